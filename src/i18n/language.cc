#include "i18n/language.h"

#include <optional>
#include <string_view>

LanguageState& CurrentLanguage() {
  static LanguageState state;
  return state;
}

namespace {

// The translation of a line that begins with "{key}", or nothing when the line
// is for another key. Everything after the line's first "}" is the translation
// (the same as after "{key}" for every key without a brace); it is taken by
// length, so a NUL byte inside it does not cut it short.
std::optional<std::string_view> TranslationIn(const std::string& line, const std::string& key) {
  if (line.size() < key.size() + 2 || line[0] != '{') return std::nullopt;
  if (line.compare(1, key.size(), key) != 0 || line[key.size() + 1] != '}') return std::nullopt;
  return std::string_view(line).substr(line.find('}') + 1);
}

}  // namespace

std::string TranslateString(const std::string& text) {
  const LanguageState& lang = CurrentLanguage();
  if (lang.LanguageFilePath.empty()) return text;
  for (const std::string& line : lang.LanguageLines) {
    if (auto translation = TranslationIn(line, text)) return translation->empty() ? text : std::string(*translation);
  }
  return text;
}

std::string TranslateFromLines(const std::string& key, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (auto translation = TranslationIn(line, key)) return std::string(*translation);
  }
  return key;
}
