// Form fields of arbitrary bytes: the body uses only the form alphabet with
// well-formed escapes, and a server's reading of it gives the fields back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "online/form_encoding.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower-case hex is not what the encoder writes
}

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("*-._+%&=").find(c) != std::string_view::npos;
}

// "+" is a space, "%XX" a byte; aborts on anything a server could not read.
std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!InAlphabet(c) || c == '&' || c == '=') std::abort();
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) std::abort();
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) std::abort();
      out += char(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::string> fields;
  while (provider.remaining_bytes() > 0 && fields.size() < 16) {
    fields.push_back(provider.ConsumeRandomLengthString(256));
  }

  for (const std::string& field : fields) {
    if (Decode(FormEncodeText(field)) != field) std::abort();
  }

  const std::string body = FormEncode(fields);
  if (fields.empty() != body.empty()) std::abort();
  size_t start = 0;
  for (const std::string& field : fields) {
    const size_t amp = body.find('&', start);
    const std::string_view sent = std::string_view(body).substr(start, amp == std::string::npos ? amp : amp - start);
    const size_t equals = sent.find('=');
    if (equals == std::string_view::npos) std::abort();
    // A field without "=" arrives with an empty value, so it is read back with one.
    const std::string expected = field.find('=') == std::string::npos ? field + "=" : field;
    if (Decode(sent.substr(0, equals)) + "=" + Decode(sent.substr(equals + 1)) != expected) std::abort();
    start = amp == std::string::npos ? body.size() + 1 : amp + 1;
  }
  if (start != body.size() + 1 && !fields.empty()) std::abort();  // no fields beyond the ones sent
  return 0;
}
