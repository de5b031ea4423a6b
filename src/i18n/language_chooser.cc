/*
 * Turns the language folder's file names into the chooser's sorted entries, maps each entry to a
 * flag code and its translators, and decides what "OK" does. SortedEntries builds the list that
 * InitialSelection then searches for the loaded language. TranslatorsOf reads an entry's file with
 * LoadLanguageLines through the given file system and splits its credit line. Each function works
 * only on its arguments and the constant tables.
 */
#include "i18n/language_chooser.h"

#include "ui/text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kLangSuffix = ".lang.txt";
constexpr std::string_view kCreditKey = "INFO:Translated By";
constexpr std::string_view kMakerCredit = "Zorvate";

// Language names and their flags, looked up in this order.
constexpr std::pair<std::string_view, std::string_view> kFlags[] = {
    {"English", "flag"},
    {"German", "de"},
    {"French", "fr"},
    {"Turkish", "tr"},
    {"Albanian", "al"},
    {"Arabic", "sa"},
    {"Bulgarian", "bg"},
    {"ChineseSimplified", "cn"},
    {"ChineseTraditional", "tw"},
    {"Czech", "cz"},
    {"Dutch", "nl"},
    {"Finnish", "fi"},
    {"Greek", "gr"},
    {"Hebrew", "il"},
    {"Hungarian", "hu"},
    {"Italian", "it"},
    {"Japanese", "jp"},
    {"Korean", "kr"},
    {"Persian", "ir"},
    {"Polish", "pl"},
    {"PortugueseBrazil", "br"},
    {"PortuguesePortugal", "pt"},
    {"Russian", "ru"},
    {"Slovenian", "si"},
    {"Spanish", "es"},
    {"Swedish", "se"},
    {"Ukrainian", "ua"},
    {"Vietnamese", "vi"},
};

// Folds only A to Z, so the bytes of UTF-8 sequences keep their values and non-ASCII letters
// compare byte by byte.
unsigned char LowerAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

}  // namespace

// A linear, case-sensitive search: "german" gives "xx".
std::string_view FlagCodeOf(std::string_view entry) {
  for (const auto& [name, code] : kFlags) {
    if (entry == name) return code;
  }
  return "xx";
}

std::string EntryNameOf(std::string_view fileName) {
  // find takes the first occurrence, so "a.lang.txt.lang.txt" gives "a".
  const size_t suffix = fileName.find(kLangSuffix);
  return suffix == std::string_view::npos ? std::string() : std::string(fileName.substr(0, suffix));
}

std::vector<std::string> SortedEntries(const std::vector<std::string>& fileNames) {
  std::vector<std::string> entries{std::string(kEnglishEntry)};
  for (const std::string& name : fileNames) entries.push_back(EntryNameOf(name));
  // The stable sort keeps equal entries in their input order, so the built-in English stays ahead
  // of a file named english.lang.txt.
  std::stable_sort(entries.begin(), entries.end(), LessIgnoringAsciiCase);
  return entries;
}

int InitialSelection(const std::vector<std::string>& entries, const std::string& languageName) {
  // An empty name means that no language is loaded: English is in use, even
  // when a stray file has given an entry with empty text.
  const std::string_view wanted = languageName.empty() ? kEnglishEntry : std::string_view(languageName);
  // The exact match is tried first; the second pass falls back to English when the loaded name is
  // not listed.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == wanted) return static_cast<int>(i);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == kEnglishEntry) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> SplitCredit(std::string_view credit) {
  std::vector<std::string> names;
  // Each pass takes the text up to the next comma; " Ann, ,Bo" gives "Ann" and "Bo", since the
  // blank piece trims to empty.
  while (true) {
    const size_t comma = credit.find(',');
    const std::string_view name = TrimBlanksAndControls(credit.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    credit.remove_prefix(comma + 1);
  }
  return names;
}

std::vector<std::string> TranslatorsOf(const std::string& entry, const std::string& languageFolder,
                                       LanguageFileSystem& fs) {
  if (entry == kEnglishEntry) return {std::string(kMakerCredit)};
  // The file name is rebuilt from the entry; a file that fails to load gives an empty list.
  const auto lines = LoadLanguageLines(languageFolder + "\\" + entry + std::string(kLangSuffix), fs);
  if (!lines) return {};
  return SplitCredit(TranslateFromLines(std::string(kCreditKey), *lines));
}

OkAction DecideOk(const std::string& selected, const std::string& atOpen) {
  // Compares entry texts, not list positions.
  return selected == atOpen ? OkAction::Close : OkAction::AskRestart;
}

std::string TranslationPageAddress(const std::string& host) { return "https://" + host + "/translation/"; }
