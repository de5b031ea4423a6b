/*
 * Tests the two steps of reading an HTTP answer as text. CharsetOf pulls a lowercased charset
 * parameter out of a Content-Type value, and AnswerText uses it to decode the body into UTF-8,
 * putting U+FFFD in place of malformed sequences. When no charset is named, or the named one is
 * unknown, the rows expect UTF-8 over https and Latin-1 over http. Expected values are UTF-8 byte
 * strings.
 */
#include "online/http_text.h"

#include <gtest/gtest.h>

namespace {

// The rows expect the media type to be skipped and the parameters to be split at semicolons
// outside quotes, escaped quotes included. The name matches in any case, with blanks allowed
// around the =. The value loses its quotes and outer blanks and is lowercased. The first charset
// wins, and an empty value gives empty.
TEST(HttpTextTest, FindsTheCharsetParameter) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"text/plain", ""},
      {"text/plain;", ""},
      {"text/plain; charset=utf-8", "utf-8"},
      {"text/plain; Charset=\"UTF-8\"", "utf-8"},
      {"text/plain;charset=ISO-8859-1", "iso-8859-1"},
      {"text/plain ; CHARSET = windows-1252 ", "windows-1252"},
      {"text/plain; charset=\" utf-8 \"", "utf-8"},
      {"text/plain; charset=\tutf-8\t; format=flowed", "utf-8"},
      {"text/plain; format=flowed; charset=us-ascii", "us-ascii"},
      {"text/plain; name=\"a;charset=latin1\"; charset=utf-8", "utf-8"},  // a quoted ";" is no separator
      {"text/plain; name=\"a\\\"b;charset=latin1\"; charset=utf-8", "utf-8"},
      {"text/plain; xcharset=latin1", ""},
      {"text/plain; charsets=latin1", ""},
      {"text/plain; charset", ""},
      {"text/plain; charset=", ""},
      {"text/plain; charset=\"\"", ""},
      {"text/plain; charset=\"utf-8", "utf-8"},  // unclosed quote
      {"text/plain; charset=\"utf-8\"junk; x=y", "utf-8"},
      {"text/plain; flowed; charset=utf-8", "utf-8"},
      {"text/plain; charset=utf-8; charset=latin1", "utf-8"},  // the first one counts
      {"charset=utf-8", ""},                                   // the media type comes first
      {"; charset=utf-8", "utf-8"},
  };
  for (const auto& [contentType, expected] : cases) EXPECT_EQ(CharsetOf(contentType), expected) << contentType;
}

TEST(HttpTextTest, DecodesTheBodyByCharset) {
  // "Grüße €" in three encodings; Latin-1 has no euro sign.
  const std::string utf8 = "Gr\u00FC\u00DFe \u20AC";
  // Latin-1 cannot hold the last sign, so the Latin-1 rows expect this shorter text.
  const std::string utf8NoEuro = "Gr\u00FC\u00DFe";
  // The concatenation keeps the following e out of the hex escape, since a \x escape would take e
  // as one more hex digit.
  const std::string latin1 = "Gr\xFC\xDF" + std::string("e");
  // The one added byte must decode under windows-1252 to the last sign of utf8, as the cp1252 rows
  // expect.
  const std::string cp1252 = latin1 + " \x80";
  const std::string fffd = "\uFFFD";
  struct Case {
    std::string body;
    const char* contentType;
    bool secure;
    std::string expected;
  };
  // Under us-ascii each byte of 0x80 or above becomes its own U+FFFD: two for each two-byte letter
  // and three for the three-byte sign. Latin-1 read as UTF-8 over https gives one U+FFFD per lone
  // high byte.
  const Case cases[] = {
      {utf8, "text/plain; charset=utf-8", false, utf8},
      {utf8, "text/plain; charset=UTF8", false, utf8},
      {latin1, "text/plain; charset=iso-8859-1", true, utf8NoEuro},
      {latin1, "text/plain; charset=latin1", true, utf8NoEuro},
      {latin1, "text/plain; charset=L1", true, utf8NoEuro},
      {cp1252, "text/plain; charset=windows-1252", true, utf8},
      {cp1252, "text/plain; charset=cp1252", true, utf8},
      {"\x80", "text/plain; charset=iso-8859-1", true, "\xC2\x80"},  // in Latin-1 a C1 control
      {"\x85\x8A\x9F\x81", "text/plain; charset=windows-1252", true,
       "\xE2\x80\xA6\xC5\xA0\xC5\xB8\xC2\x81"},  // …, Š, Ÿ and an unassigned byte
      {"\xA0\xFF", "text/plain; charset=windows-1252", true, "\xC2\xA0\xC3\xBF"},
      {utf8, "text/plain; charset=us-ascii", false, "Gr" + fffd + fffd + fffd + fffd + "e " + fffd + fffd + fffd},
      {"<result>1</result>", "text/plain; charset=us-ascii", false, "<result>1</result>"},
      // No charset: UTF-8 over https, Latin-1 over http.
      {utf8, "text/plain", true, utf8},
      {latin1, "text/plain", true, "Gr" + fffd + fffd + "e"},
      {latin1, "", false, utf8NoEuro},
      {utf8, "", false, "Gr\u00C3\u00BC\u00C3\u009Fe \u00E2\u0082\u00AC"},  // each byte a character
      // An unknown charset is read as if none were named.
      {utf8, "text/plain; charset=koi8-r", true, utf8},
      {latin1, "text/plain; charset=koi8-r", false, utf8NoEuro},
      {std::string("a\0b", 3), "text/plain; charset=utf-8", true, std::string("a\0b", 3)},
      {std::string("a\0b", 3), "", false, std::string("a\0b", 3)},
      {"", "text/plain; charset=utf-8", true, ""},
  };
  for (const Case& c : cases) {
    // Both the body and the content type are printed, because the same body is used under several
    // charsets.
    EXPECT_EQ(AnswerText(c.body, c.contentType, c.secure), c.expected) << c.body << " / " << c.contentType;
  }
}

// The rows expect a well-started sequence that is cut short to become a single U+FFFD. Overlong
// forms, surrogates, values above U+10FFFF and bytes that never start a sequence give one U+FFFD
// per byte. A byte-order mark is removed only at the very start.
TEST(HttpTextTest, ReplacesInvalidUtf8) {
  const std::string fffd = "\uFFFD";
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF<result>1</result>", "<result>1</result>"},  // a byte-order mark is dropped
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},                        // only at the start
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"\xFC", fffd},
      {"a\xFC" + std::string("b"), "a" + fffd + "b"},
      {"\x80\xBF", fffd + fffd},                        // stray continuation bytes
      {"\xC0\x80", fffd + fffd},                        // overlong NUL
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong "/"
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF5\x80", fffd + fffd},
      {"\xFF\xFE", fffd + fffd},
      {"\xE2\x82", fffd},                           // cut short at the end
      {"\xE2\x82" + std::string("a"), fffd + "a"},  // cut short by an ASCII byte
      {"\xE2\x82\xE2\x82\xAC", fffd + "\xE2\x82\xAC"},
      {"\xF0\x9F\x98", fffd},
      {"\xF0\x9F\x98\n", fffd + "\n"},
  };
  // Each body must decode the same way whether it is labelled utf-8 over http or has no charset
  // over https.
  for (const auto& [body, expected] : cases) {
    EXPECT_EQ(AnswerText(body, "text/plain; charset=utf-8", false), expected) << body;
    EXPECT_EQ(AnswerText(body, "text/plain", true), expected) << body;
  }
}

}  // namespace
