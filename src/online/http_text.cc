#include "online/http_text.h"

#include <cstdint>

#include "ui/text.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
// Each maximal piece of a broken sequence becomes one U+FFFD, the way browsers
// count them. A leading byte-order mark is dropped so that the first line
// reads like any other.
std::string DecodeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    size_t broken = 1;
    const size_t length = Utf8SequenceAt(bytes, i, &broken);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      AppendUtf8(out, kReplacement);
      i += broken;
    }
  }
  return out;
}

std::string DecodeAscii(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    if (static_cast<unsigned char>(ch) < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, kReplacement);
    }
  }
  return out;
}

std::string DecodeLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) AppendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

// Windows-1252 is Latin-1 except for 0x80-0x9F. The five bytes it leaves
// unassigned keep their C1 control code points, as Windows and browsers read them.
std::string DecodeWindows1252(std::string_view bytes) {
  static constexpr uint16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c);
  }
  return out;
}

// A quoted-string's content from just after its opening quote; `text` is left
// after the closing quote. A backslash takes the next character as it is; an
// unclosed quote runs to the end.
std::string ReadQuoted(std::string_view& text) {
  std::string value;
  size_t i = 0;
  while (i < text.size() && text[i] != '"') {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i++];
  }
  text.remove_prefix(i < text.size() ? i + 1 : i);
  return value;
}

}  // namespace

std::string CharsetOf(std::string_view contentType) {
  // The media type comes first and holds no ";"; each parameter follows a
  // ";". A quoted value may hold ";" or "=" without ending the parameter.
  const size_t first = contentType.find(';');
  if (first == std::string_view::npos) return "";
  std::string_view rest = contentType.substr(first + 1);
  while (!rest.empty()) {
    const size_t end = rest.find_first_of(";=");
    if (end == std::string_view::npos) break;
    const std::string_view name = TrimBlanksAndControls(rest.substr(0, end));
    const bool hasValue = rest[end] == '=';
    rest.remove_prefix(end + 1);
    if (!hasValue) continue;

    while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= ' ') rest.remove_prefix(1);
    std::string value;
    if (rest.starts_with('"')) {
      rest.remove_prefix(1);
      value = ReadQuoted(rest);
    } else {
      value = std::string(rest.substr(0, rest.find(';')));
      rest.remove_prefix(value.size());
    }
    // On to the next parameter; anything after a closing quote is dropped.
    const size_t next = rest.find(';');
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    if (EqualsIgnoreAsciiCase(name, "charset")) return ToLowerAscii(TrimBlanksAndControls(value));
  }
  return "";
}

std::string AnswerText(std::string_view body, std::string_view contentType, bool secure) {
  const std::string charset = CharsetOf(contentType);
  if (charset == "utf-8" || charset == "utf8") return DecodeUtf8(body);
  if (charset == "us-ascii") return DecodeAscii(body);
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "l1") return DecodeLatin1(body);
  if (charset == "windows-1252" || charset == "cp1252") return DecodeWindows1252(body);
  return secure ? DecodeUtf8(body) : DecodeLatin1(body);
}
