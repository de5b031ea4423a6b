// A web answer from arbitrary bytes and an arbitrary Content-Type: the charset
// comes out lower-cased and trimmed, and the text is valid UTF-8 in every
// charset, over http and https.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "i18n/language_files.h"
#include "online/http_text.h"

namespace {

// DecodeLanguageFile refuses anything that is not strict UTF-8.
bool IsValidUtf8(const std::string& text) { return DecodeLanguageFile(text).has_value(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const char* const known[] = {"", "; charset=utf-8", "; charset=us-ascii", "; charset=latin1", "; charset=cp1252"};
  // Either a header of fuzz bytes or one naming a known charset, so that every decoder is reached.
  std::string contentType = provider.ConsumeRandomLengthString(128);
  if (provider.ConsumeBool()) contentType = std::string("text/plain") + known[provider.ConsumeIntegralInRange(0, 4)];
  const std::string body = provider.ConsumeRemainingBytesAsString();

  const std::string charset = CharsetOf(contentType);
  for (const char c : charset) {
    if (c >= 'A' && c <= 'Z') std::abort();
  }
  if (!charset.empty() && (uint8_t(charset.front()) <= ' ' || uint8_t(charset.back()) <= ' ')) std::abort();

  const bool ascii = std::all_of(body.begin(), body.end(), [](char c) { return uint8_t(c) < 0x80; });
  for (const bool secure : {false, true}) {
    const std::string text = AnswerText(body, contentType, secure);
    if (!IsValidUtf8(text)) std::abort();
    // ASCII reads the same in every charset, NUL bytes included.
    if (ascii && text != body) std::abort();
  }
  // Valid UTF-8 (without a byte-order mark) comes through unchanged.
  if (!body.starts_with("\xEF\xBB\xBF") && IsValidUtf8(body) && AnswerText(body, "text/plain", true) != body) {
    std::abort();
  }
  return 0;
}
