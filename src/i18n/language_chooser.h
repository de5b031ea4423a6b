#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_files.h"

// What the language chooser decides without a window: the entries it lists,
// the flag of each, the translators it shows and what "OK" does.

// The program's own language, always listed even without a file.
inline constexpr std::string_view kEnglishEntry = "English";

// The image code of an entry's flag (the images are named "flag_<code>"): a
// known language name, compared exactly, or "xx" for any other text.
std::string_view FlagCodeOf(std::string_view entry);

// The entry a language file is listed under: its name up to the first
// ".lang.txt"; empty when the name has no ".lang.txt" (such as Notes-lang.txt).
std::string EntryNameOf(std::string_view fileName);

// The entries in list order: English and one per file name, sorted without
// regard to ASCII case. Equal entries are all kept, in the order they came.
std::vector<std::string> SortedEntries(const std::vector<std::string>& fileNames);

// The entry selected when the chooser opens: the first that equals the loaded
// language's name exactly, else the first "English"; -1 when there is neither.
int InitialSelection(const std::vector<std::string>& entries, const std::string& languageName);

// The names in a translators credit: split at every comma, each trimmed of
// blanks and control characters; empty pieces are left out.
std::vector<std::string> SplitCredit(std::string_view credit);

// The translators of an entry, one per line: the program's maker for English,
// else the "INFO:Translated By" line of the entry's file in languageFolder.
// A file that cannot be read, or is not UTF-8, gives no lines.
std::vector<std::string> TranslatorsOf(const std::string& entry, const std::string& languageFolder,
                                       LanguageFileSystem& fs);

// "OK" with the entry that was selected at open just closes; with another one
// it asks whether to restart.
enum class OkAction { Close, AskRestart };
OkAction DecideOk(const std::string& selected, const std::string& atOpen);

// The maker's page for contributing translations, on the given host.
std::string TranslationPageAddress(const std::string& host);
