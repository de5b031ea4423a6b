// LanguageCodes.csv from arbitrary bytes: decoding and matching never crash,
// a marked UTF-16 or UTF-8 file decodes without the system code page, and a
// match is trimmed.
#include <cstdlib>
#include <string_view>

#include "i18n/language_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t languageId = uint16_t(data[0] | data[1] << 8);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  bool ansiUsed = false;
  const std::string text = DecodeBomText(bytes, [&](std::string_view ansi) {
    ansiUsed = true;
    return std::string(ansi);
  });
  const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (ansiUsed == (utf16 || bytes.starts_with("\xEF\xBB\xBF"))) std::abort();
  // UTF-16 always comes out as valid UTF-8, whatever its surrogates.
  if (utf16 && !DecodeLanguageFile(text)) std::abort();

  if (std::optional<std::string> name = MatchLanguageCode(SplitLines(text), languageId)) {
    if (!name->empty() && (uint8_t(name->front()) <= ' ' || uint8_t(name->back()) <= ' ')) std::abort();
  }
  return 0;
}
