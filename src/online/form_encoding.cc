/*
 * Builds application/x-www-form-urlencoded bodies: FormEncodeText escapes one text byte by byte,
 * and FormEncode splits each field at its first "=" and joins the encoded parts in order.
 */
#include "online/form_encoding.h"

namespace {

bool StaysAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string FormEncodeText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (StaysAsIs(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High nibble first, then low nibble, so the byte 0xC3 becomes "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string FormEncode(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '&';
    const std::string_view text(fields[i]);
    const size_t equals = text.find('=');
    out += FormEncodeText(text.substr(0, equals));
    out += '=';
    // Without an "=", the whole field is the name and "=" still follows, so the field "x" gives
    // "x=".
    if (equals != std::string_view::npos) out += FormEncodeText(text.substr(equals + 1));
  }
  return out;
}
