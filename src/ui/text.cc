/*
 * Byte-level text helpers: trimming of bytes up to the space, case folding of ASCII letters only,
 * strict checking of one UTF-8 sequence, and encoding of one code point as UTF-8.
 */
#include "ui/text.h"

// Bytes are compared as unsigned, so UTF-8 bytes of 0x80 and above are kept; an all-blank text
// leaves an empty view.
std::string_view TrimBlanksAndControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Needs at < s.size(). A lead byte of 0x80–0xC1 or 0xF5–0xFF leaves length 0, so the loop is
// skipped and the broken length is 1; for E0 80 the second byte is below 0xA0, which also gives 1.
size_t Utf8SequenceAt(std::string_view s, size_t at, size_t* brokenLength) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;  // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  }
  size_t k = 1;
  // Stopping at the end of s makes a cut-off sequence broken: E2 82 as the last two bytes gives 0
  // with a broken length of 2.
  while (length > 0 && k < length && at + k < s.size()) {
    const auto next = static_cast<unsigned char>(s[at + k]);
    const bool fits = k == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
    if (!fits) break;
    ++k;
  }
  if (length > 0 && k == length) return length;
  if (brokenLength) *brokenLength = k;
  return 0;
}

// U+20AC takes the three-byte branch: E2, 82, AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}
