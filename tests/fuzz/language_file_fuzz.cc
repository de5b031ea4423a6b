// A language file from arbitrary bytes: decoding either refuses it or gives
// lines without line ends, and lookups in those lines behave.
#include <cstdlib>
#include <string_view>

#include "i18n/language.h"
#include "i18n/language_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<std::vector<std::string>> lines = DecodeLanguageFile(bytes);
  if (!lines) return 0;

  // Keys from the file itself, so that lookups hit as well as miss.
  std::vector<std::string> keys = {"Exit", "INFO:Translated By", ""};
  for (const std::string& line : *lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    const size_t close = line.find('}');
    if (line.starts_with('{') && close != std::string::npos) keys.push_back(line.substr(1, close - 1));
    if (keys.size() > 8) break;
  }

  LanguageState& lang = CurrentLanguage();
  lang.LanguageFilePath = "fuzz.lang.txt";
  lang.LanguageLines = *lines;
  for (const std::string& key : keys) {
    const std::string fromLines = TranslateFromLines(key, *lines);
    const std::string translated = TranslateString(key);
    // An empty translation shows the English text; any other is the same in both.
    if (translated != (fromLines.empty() ? key : fromLines)) std::abort();
  }
  lang = LanguageState{};
  return 0;
}
