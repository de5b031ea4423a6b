/*
 * Checks the chooser's helpers one at a time: which flag code an entry text gets, how an entry is
 * cut from a file name, how entries are sorted with English added, which row is selected at open,
 * how a credit is split into names, and which translators an entry's file yields. One table of
 * entry texts feeds two tests: the name-to-code mapping, and the check that each code has an image
 * at each of five sizes. Translator lookup reads files through MemoryLanguageFs by full path.
 */
#include "i18n/language_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using Names = std::vector<std::string>;

// Language files in memory, by full path; nothing else is asked of it.
class MemoryLanguageFs : public LanguageFileSystem {
 public:
  // Keyed by the exact full path, so a case must build its key with the same folder and "\\"
  // separator the code under test uses, or the read finds nothing.
  std::map<std::string, std::string> files;

  // FolderExists always answers true and List always answers empty, because the translator lookup
  // needs only FileExists and ReadAll.
  bool FolderExists(const std::string&) override { return true; }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  std::vector<std::string> List(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> ReadAll(const std::string& path) override {
    const auto it = files.find(path);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  // A fixed UI language and a pass-through code page conversion keep these calls without effect on
  // the results here.
  uint16_t UserUiLanguage() override { return 1033; }
  std::string AnsiToUtf8(std::string_view bytes) override { return std::string(bytes); }
};

// code is the middle part of the image name checked below, e.g. "de" in flag_de_16.png; "xx" is
// the code every unknown entry gets.
struct FlagCase {
  const char* entry;
  const char* code;
};

// Every known name, look-alikes and near misses. The match is exact, so a
// name in other case or with a blank falls to the neutral flag.
constexpr FlagCase kFlagCases[] = {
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
    {"english", "xx"},
    {"GERMAN", "xx"},
    {"German ", "xx"},
    {"Chinese Simplified", "xx"},
    {"Portuguese", "xx"},
    {"Klingon", "xx"},
    {"", "xx"},
};

TEST(LanguageChooserFlags, EntryTextPicksItsFlag) {
  // The entry is printed in quotes so that an empty entry or a trailing blank is visible in a
  // failure message.
  for (const FlagCase& c : kFlagCases) EXPECT_EQ(FlagCodeOf(c.entry), c.code) << '"' << c.entry << '"';
}

TEST(LanguageChooserFlags, EveryFlagIsDrawnInEverySize) {
  // The images live beside the sources; the program embeds them by these names.
  const auto images = std::filesystem::path(__FILE__).parent_path() / "../../resources/images";
  for (const FlagCase& c : kFlagCases) {
    // 35 cases times 5 sizes give 175 checks; the seven "xx" rows check the same five files again.
    for (int size : {16, 20, 24, 32, 48}) {
      // For example, German at size 24 gives flag_de_24.png, and English gives flag_flag_24.png.
      const std::string file = "flag_" + std::string(c.code) + "_" + std::to_string(size) + ".png";
      EXPECT_TRUE(std::filesystem::exists(images / file)) << file;
    }
  }
}

TEST(LanguageChooserEntries, EntryIsTheNameUpToTheFirstLangTxt) {
  // The cut is at the first ".lang.txt", matched case-sensitively; a name without it yields an
  // empty entry, not the whole name, and "German.lang.txt.lang.txt" stops at the first occurrence,
  // giving "German".
  const std::pair<const char*, const char*> cases[] = {
      {"German.lang.txt", "German"},
      {"Chinese Simplified.lang.txt", "Chinese Simplified"},
      {"German.lang.txt.lang.txt", "German"},
      {".lang.txt", ""},
      // Listed by the "*lang.txt" pattern, but without ".lang.txt".
      {"Notes-lang.txt", ""},
      {"Germanlang.txt", ""},
      {"German.LANG.TXT", ""},
  };
  for (const auto& [file, entry] : cases) EXPECT_EQ(EntryNameOf(file), entry) << file;
}

TEST(LanguageChooserEntries, ListIsSortedWithEnglishAlwaysPresent) {
  struct Case {
    const char* what;
    Names files;  // in folder order
    Names entries;
  };
  // English is added whether or not a file gives it, order ignores case, and the sort is stable,
  // so equal entries keep folder order; the empty entry from a name without ".lang.txt" sorts
  // before everything.
  const Case cases[] = {
      {"no files", {}, {"English"}},
      {"folder order", {"Turkish.lang.txt", "German.lang.txt", "Albanian.lang.txt"},
       {"Albanian", "English", "German", "Turkish"}},
      {"case is ignored", {"dutch.lang.txt", "Czech.lang.txt", "FRENCH.lang.txt"},
       {"Czech", "dutch", "English", "FRENCH"}},
      {"an English file lists English twice", {"English.lang.txt"}, {"English", "English"}},
      {"equal entries stay in the order they came", {"english.lang.txt", "ENGLISH.lang.txt"},
       {"English", "english", "ENGLISH"}},
      {"a file without .lang.txt comes first", {"German.lang.txt", "Notes-lang.txt"}, {"", "English", "German"}},
      {"a prefix sorts before the longer name", {"PortuguesePortugal.lang.txt", "Portuguese.lang.txt"},
       {"English", "Portuguese", "PortuguesePortugal"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortedEntries(c.files), c.entries) << c.what;
}

TEST(LanguageChooserEntries, SelectionAtOpenFollowsTheLoadedLanguage) {
  struct Case {
    const char* what;
    Names entries;
    const char* languageName;
    int selected;
  };
  // The result is the index of the first exact match; an empty name means English and selects the
  // "English" row, and no match selects row 0. Example: "German" in {"English", "German",
  // "German"} gives 1, not 2.
  const Case cases[] = {
      {"German in use", {"Albanian", "English", "German"}, "German", 2},
      {"English in use", {"Albanian", "English", "German"}, "", 1},
      {"the name is compared exactly", {"English", "German"}, "german", 0},
      {"a loaded language missing from the list", {"English", "German"}, "French", 0},
      {"the first of equal entries", {"English", "German", "German"}, "German", 1},
      // No language loaded: the entry with empty text is no match for it.
      {"English in use beside an empty entry", {"", "English", "German"}, "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(InitialSelection(c.entries, c.languageName), c.selected) << c.what;
}

TEST(LanguageChooserCredit, CreditIsSplitIntoTrimmedNames) {
  struct Case {
    const char* credit;
    Names names;
  };
  // Only commas separate names; each piece loses leading and trailing blanks, tabs and CR, and
  // empty pieces are dropped, so " , ," yields nothing. Non-ASCII bytes pass through unchanged,
  // and a semicolon is ordinary text.
  const Case cases[] = {
      {"Name One, Name Two", {"Name One", "Name Two"}},
      {"Ada", {"Ada"}},
      {" \tAda Lovelace \r", {"Ada Lovelace"}},
      {"", {}},
      {" , ,", {}},
      {"Ada,,Grace,", {"Ada", "Grace"}},
      {"Ünal Çelik,  李小龍 ", {"Ünal Çelik", "李小龍"}},
      {"Ada; Grace", {"Ada; Grace"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCredit(c.credit), c.names) << '"' << c.credit << '"';
}

TEST(LanguageChooserCredit, TranslatorsComeFromTheEntrysFile) {
  MemoryLanguageFs fs;
  const std::string folder = "C:\\P\\Languages";
  // The file opens with a UTF-8 mark and a comment line and uses CRLF, so the credit must be found
  // past both and without the trailing CR.
  fs.files[folder + "\\German.lang.txt"] = "\xEF\xBB\xBF; German\r\n{INFO:Translated By}Anna Berg, Bernd Kurz\r\n";
  fs.files[folder + "\\Turkish.lang.txt"] = "{Exit}Çıkış\n";
  fs.files[folder + "\\Dutch.lang.txt"] = "{INFO:Translated By}\n{INFO:Translated By}Later Line\n";
  // Bytes that are not valid UTF-8 make the whole file unusable, so no names result although the
  // credit key is present.
  fs.files[folder + "\\Greek.lang.txt"] = "{INFO:Translated By}\xC0\xAF\n";  // not UTF-8
  // The English entry does not take its credit from this file: the expected result is a fixed
  // name, not the one written here.
  fs.files[folder + "\\English.lang.txt"] = "{INFO:Translated By}Someone Else\n";
  // The empty entry still builds a path, the folder plus "\\.lang.txt", and reads it.
  fs.files[folder + "\\.lang.txt"] = "{INFO:Translated By}Nameless\n";

  struct Case {
    const char* entry;
    Names translators;
  };
  const Case cases[] = {
      {"German", {"Anna Berg", "Bernd Kurz"}},
      // The lookup's fallback is its key.
      {"Turkish", {"INFO:Translated By"}},
      // The first line counts, even when it is empty.
      {"Dutch", {}},
      {"Greek", {}},
      {"Missing", {}},
      {"English", {"Zorvate"}},
      {"", {"Nameless"}},
  };
  // An entry without a file, like "Missing", gives an empty list rather than the lookup key.
  for (const Case& c : cases) EXPECT_EQ(TranslatorsOf(c.entry, folder, fs), c.translators) << c.entry;
}

}  // namespace
