#include "i18n/language.h"

LanguageState& CurrentLanguage() {
  static LanguageState state;
  return state;
}

namespace {

// The translation of a line "{key}translation", or nullptr when the line is
// for another key. Everything after the first "}" is the translation.
const char* TranslationIn(const std::string& line, const std::string& key) {
  if (line.size() < key.size() + 2 || line[0] != '{') return nullptr;
  if (line.compare(1, key.size(), key) != 0 || line[key.size() + 1] != '}') return nullptr;
  return line.c_str() + key.size() + 2;
}

}  // namespace

std::string TranslateString(const std::string& text) {
  const LanguageState& lang = CurrentLanguage();
  if (lang.LanguageFilePath.empty()) return text;
  for (const std::string& line : lang.LanguageLines) {
    if (const char* translation = TranslationIn(line, text)) {
      return *translation ? std::string(translation) : text;
    }
  }
  return text;
}

std::string TranslateFromLines(const std::string& key, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (const char* translation = TranslationIn(line, key)) return translation;
  }
  return key;
}
