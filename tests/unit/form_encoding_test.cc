/*
 * Tests the form encoder both by rule and by round trip. FormEncodeText escapes one value.
 * FormEncode splits each field at its first = and joins the fields with &. The local FormDecode
 * and DecodeBody act as the server, so the last test can check that every field comes back byte
 * for byte.
 */
#include "online/form_encoding.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

// Returns the value of one hex digit in either case, or -1 so that FormDecode can reject a
// malformed escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// How a web server reads a form part: "+" is a space, "%XX" a byte. Fails the
// test on a "%" without two hex digits.
std::string FormDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // An escape needs the % plus two more characters. For "%4" (size 2) at i=0, i+2 is 2, which
      // is not below the size, so it is cut off; "%41" passes.
      if (i + 2 >= text.size()) {
        ADD_FAILURE() << "cut-off escape in " << text;
        return out;
      }
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) {
        ADD_FAILURE() << "bad escape in " << text;
        return out;
      }
      // Two digits make one byte, high digit first: %3D gives 3*16+13 = 61.
      out += char(high * 16 + low);
      // Skips the two digits; the loop's ++i then moves to the next character.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A whole body back into "name=value" fields, as the server sees them.
Fields DecodeBody(std::string_view body) {
  Fields fields;
  // An empty body decodes to no fields rather than one empty field, which matches FormEncode of an
  // empty list.
  if (body.empty()) return fields;
  size_t start = 0;
  while (true) {
    const size_t amp = body.find('&', start);
    // For the last field amp is npos, and substr takes npos as "to the end".
    const std::string_view field = body.substr(start, amp == std::string_view::npos ? amp : amp - start);
    const size_t equals = field.find('=');
    // FormEncode always writes an = for each field, and encoded names and values never hold a raw
    // =, so the first = found is the split point.
    EXPECT_NE(equals, std::string_view::npos) << field;
    fields.push_back(FormDecode(field.substr(0, equals)) + "=" + FormDecode(field.substr(equals + 1)));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return fields;
}

// The rows expect ASCII letters, digits and the four marks to stay, a blank to become +, and every
// other byte, NUL and high bytes included, to become % and two uppercase hex digits. The second
// check shows FormEncode applies the same rule to the value.
TEST(FormEncodingTest, EncodesEachByteByTheFormRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"*-._", "*-._"},  // the four marks that stay
      {" ", "+"},
      {"a b  c", "a+b++c"},
      {"&", "%26"},
      {"=", "%3D"},
      {"+", "%2B"},
      {"@", "%40"},
      {"%", "%25"},
      {"/", "%2F"},
      {"~", "%7E"},
      {"!", "%21"},
      {"'", "%27"},
      {"(", "%28"},
      {")", "%29"},
      {"\r\n", "%0D%0A"},
      {"\t", "%09"},
      {std::string("a\0b", 3), "a%00b"},
      {"\x7F", "%7F"},
      {"\xC3\xA9", "%C3%A9"},                // é
      {"\xE2\x82\xAC", "%E2%82%AC"},         // €
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},  // an emoji
      {"\xFF", "%FF"},                       // a byte that is no UTF-8 still encodes
      {"C:\\Users\\Ann", "C%3A%5CUsers%5CAnn"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(FormEncodeText(text), expected) << text;
    EXPECT_EQ(FormEncode({"n=" + text}), "n=" + expected) << text;
  }
}

// The rows expect field order and duplicates to be kept, fields to be joined with &, and exactly
// one raw = per field, added after a name that has none.
TEST(FormEncodingTest, JoinsFieldsInOrder) {
  const std::pair<Fields, std::string> cases[] = {
      {{}, ""},
      {{"guid="}, "guid="},
      {{"guid"}, "guid="},  // no "=": a name with an empty value
      {{""}, "="},
      {{"=x"}, "=x"},
      {{"a=1", "b=2"}, "a=1&b=2"},
      {{"b=2", "a=1"}, "b=2&a=1"},
      {{"a=1", "a=2"}, "a=1&a=2"},
      {{"expr=a=b"}, "expr=a%3Db"},  // only the first "=" ends the name
      {{"my name=Ann Bo", "text=x&y=z"}, "my+name=Ann+Bo&text=x%26y%3Dz"},
      {{"a=", "", "b="}, "a=&=&b="},
  };
  for (const auto& [fields, expected] : cases) EXPECT_EQ(FormEncode(fields), expected) << expected;
}

// The fields gather every kind of byte the rules above treat specially, so any ambiguous encoding
// would show up as a mismatch after DecodeBody.
TEST(FormEncodingTest, ServerReadsBackWhatWasSent) {
  const Fields fields = {
      "guid=",
      "text=Line 1\r\nLine 2\ttab & more = less + 100% ~ 'quoted' (x)!",
      "name=Grüße € \xF0\x9F\x98\x80",
      std::string("nul=a\0b", 7),
      "expr=a=b==c",
      "os=Windows 10 (Version 10.0, Build 19045, 64-bit Edition)",
      "path=C:\\Program Files\\Pressglow\\pressglow.exe",
      "plus=+%2B%%",
      "bytes=\x01\x7F\x80\xFF",
      "=value without a name",
  };
  EXPECT_EQ(DecodeBody(FormEncode(fields)), fields);
}

}  // namespace
