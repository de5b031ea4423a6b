#pragma once
#include <string>
#include <vector>

// The loaded interface language. Written once at start-up, before any second
// thread exists, and only read afterwards, so lookups need no lock.
struct LanguageState {
  std::string LanguageFolder;                 // program folder + "Languages"
  std::vector<std::string> LanguageFileList;  // "*lang.txt" names found at start
  std::string LanguageName;                   // e.g. "German"; empty for English
  std::string LanguageFilePath;               // empty: no translation
  std::vector<std::string> LanguageLines;
};

// The process-wide language; empty (English) until a file is loaded.
LanguageState& CurrentLanguage();

// Marks an English text that reaches TranslateString through a variable or a
// table instead of as a literal argument, and gives it back unchanged. The
// check of the shipped language files reads the program's sources and takes
// these texts as well as the literals passed to TranslateString.
consteval const char* TextToTranslate(const char* text) { return text; }

// English text in, translated text out; the text itself when there is no
// translation or no language is loaded.
std::string TranslateString(const std::string& text);

// Looks a key up in the given language-file lines; an empty translation stays
// empty here, and a missing line gives the key itself.
std::string TranslateFromLines(const std::string& key, const std::vector<std::string>& lines);
