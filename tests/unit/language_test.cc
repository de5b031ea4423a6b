/*
 * Tests the translation layer from raw bytes to looked-up strings: line splitting, UTF-8 checking
 * of language files, decoding of the codes file by its byte order mark, matching a UI language
 * code to a file name, and LoadLanguageFile choosing and reading a file. LoadLanguageFile fills a
 * LanguageState with the folder, the listed files, the name, the path and the lines;
 * TranslateString then reads the process-wide state from CurrentLanguage. Tests that write that
 * global reset it in TearDown, so the order of tests does not matter. FakeLanguageFs serves bytes
 * by path in the order they were added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "i18n/language.h"
#include "i18n/language_files.h"

namespace {

// A file system in memory. Paths use "\\" as on Windows; a file is listed
// under the folder its path starts with, in the order it was added.
class FakeLanguageFs : public LanguageFileSystem {
 public:
  // FolderExists matches these strings exactly; left empty, the languages folder counts as absent.
  std::vector<std::string> folders;
  // A vector, not a map, so List returns names in the order Add was called, which is the order
  // LanguageFileList is expected to have.
  std::vector<std::pair<std::string, std::string>> files;  // path, bytes
  // Paths here exist for FileExists but fail in ReadAll, modelling a locked file.
  std::vector<std::string> unreadable;
  // 1033 by default; tests set 1031 so that the "1031,..." lines of a codes file match.
  uint16_t uiLanguage = 1033;

  // Adding a path twice keeps both entries, and Find then returns the first.
  void Add(const std::string& path, const std::string& bytes) { files.emplace_back(path, bytes); }

  bool FolderExists(const std::string& path) override {
    return std::find(folders.begin(), folders.end(), path) != folders.end();
  }
  bool FileExists(const std::string& path) override { return Find(path) != nullptr; }
  std::vector<std::string> List(const std::string& folder, const std::string& pattern) override {
    // Fails the test if the code under test asks for any other pattern.
    EXPECT_EQ(pattern, "*lang.txt");
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files) {
      // The trailing "\\" keeps a sibling folder whose name starts with the same text from
      // matching; deeper paths still pass this prefix test.
      if (!path.starts_with(folder + "\\")) continue;
      std::string name = path.substr(folder.size() + 1);
      std::string lower = name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      // The suffix test ignores case and needs no dot, so "Notes-lang.txt" is listed while
      // "LanguageCodes.csv" is not.
      if (lower.ends_with("lang.txt")) names.push_back(name);
    }
    return names;
  }
  std::optional<std::string> ReadAll(const std::string& path) override {
    // Checked before the lookup, so an unreadable path fails even though it is stored.
    if (std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end()) return std::nullopt;
    const std::string* bytes = Find(path);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
  }
  uint16_t UserUiLanguage() override { return uiLanguage; }
  // Latin-1 stands in for the system code page.
  std::string AnsiToUtf8(std::string_view bytes) override {
    std::string out;
    for (char c : bytes) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x80) {
        out += c;
      } else {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
      }
    }
    return out;
  }

 private:
  const std::string* Find(const std::string& path) const {
    for (const auto& [p, bytes] : files) {
      if (p == path) return &bytes;
    }
    return nullptr;
  }
};

// The Languages folder below the application folder passed to LoadLanguageFile, which the loader
// is expected to derive.
const std::string kFolder = "C:\\Apps\\Pressglow\\Languages";

// Tests that fill the process-wide language leave it empty again.
class TranslateStringTest : public ::testing::Test {
 protected:
  // Assigning a default-constructed state clears path, lines and name, so the next test starts
  // with English.
  void TearDown() override { CurrentLanguage() = LanguageState{}; }
};

TEST_F(TranslateStringTest, NoLanguageLoadedReturnsEnglish) {
  EXPECT_EQ(TranslateString("Settings..."), "Settings...");
  // Lines alone translate nothing while no file path is set.
  CurrentLanguage().LanguageLines = {"{Settings...}Einstellungen..."};
  EXPECT_EQ(TranslateString("Settings..."), "Settings...");
}

TEST_F(TranslateStringTest, LookupRules) {
  LanguageState& lang = CurrentLanguage();
  lang.LanguageFilePath = kFolder + "\\German.lang.txt";
  lang.LanguageLines = {
      "; comment line",
      "",
      "{Exit}Beenden",
      "{Exit}Verlassen",
      "{Empty}",
      " {Indented}Eingerückt",
      "{Brace}a}b{c}",
      "{Trailing}blanks  ",
      std::string("{Nul}a\0b", 8),
  };
  // The key must equal the English text exactly, case and blanks included, and the line must start
  // with "{"; the key ends at the first "}", and the rest is taken verbatim, trailing blanks and
  // NUL included. An empty translation falls back to the English text, while an empty English text
  // yields "".
  const std::pair<std::string, std::string> cases[] = {
      {"Exit", "Beenden"},  // the first line for a key wins
      {"Exit ", "Exit "},
      {"exit", "exit"},
      {"Empty", "Empty"},  // an empty translation shows the English text
      {"Indented", "Indented"},
      {"Brace", "a}b{c}"},
      {"Trailing", "blanks  "},
      {"Nul", std::string("a\0b", 3)},
      {"Missing", "Missing"},
      {"", ""},
  };
  for (const auto& [english, expected] : cases) EXPECT_EQ(TranslateString(english), expected) << english;
}

// Unlike TranslateString, an empty translation comes back as "", so a credit line without names is
// told apart from a missing one, which returns the key.
TEST(TranslateFromLinesTest, EmptyTranslationStaysEmpty) {
  const std::string key = "INFO:Translated By";
  EXPECT_EQ(TranslateFromLines(key, {}), key);
  EXPECT_EQ(TranslateFromLines(key, {"{Exit}Beenden"}), key);
  EXPECT_EQ(TranslateFromLines(key, {"{INFO:Translated By}"}), "");
  EXPECT_EQ(TranslateFromLines(key, {"{INFO:Translated By}Ann, Bo", "{INFO:Translated By}X"}), "Ann, Bo");
}

// "\r\n", "\n" and "\r" each end a line, and a final line end adds no empty line. Example:
// "a\r\r\nb" gives "a", then "" between the lone "\r" and the "\r\n", then "b".
TEST(LanguageFileTest, SplitsEveryLineEnd) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("a"), Lines{"a"});
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), Lines{"a"});
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitLines("a\r\r\nb\n\rc"), (Lines{"a", "", "b", "", "c"}));
  EXPECT_EQ(SplitLines("\n"), Lines{""});
}

// A leading UTF-8 mark is dropped before splitting; a mark alone gives an empty list, not nullopt,
// while any invalid sequence, even after a good mark, rejects the whole file.
TEST(LanguageFileTest, DecodesUtf8AndRejectsInvalidBytes) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(DecodeLanguageFile("\xEF\xBB\xBF{Exit}Beenden\r\n{Yes}Ja"), (Lines{"{Exit}Beenden", "{Yes}Ja"}));
  EXPECT_EQ(DecodeLanguageFile("\xEF\xBB\xBF"), Lines{});
  EXPECT_EQ(DecodeLanguageFile("{Exit}\xC3\x9C \xE2\x82\xAC \xF0\x9F\x98\x80"),
            Lines{"{Exit}\xC3\x9C \xE2\x82\xAC \xF0\x9F\x98\x80"});
  const char* invalid[] = {
      "{Exit}\xFC",              // Latin-1, not UTF-8
      "\xC0\x80",                // overlong NUL
      "\xE0\x80\xAF",            // overlong "/"
      "\xED\xA0\x80",            // surrogate
      "\xF4\x90\x80\x80",        // above U+10FFFF
      "\xF5\x80\x80\x80",        // no such lead byte
      "\xE2\x82",                // cut short at the end
      "\xE2\x82\nx",             // cut short by a line end
      "\x80",                    // stray continuation byte
      "\xEF\xBB\xBF\xEF\xBB",    // a good mark, then a broken one
  };
  for (const char* bytes : invalid) EXPECT_EQ(DecodeLanguageFile(bytes), std::nullopt) << bytes;
}

// A UTF-8 mark is stripped, the two UTF-16 marks select little- or big-endian conversion to UTF-8,
// and text without a mark, even empty text, goes whole to the ansi callback.
TEST(LanguageFileTest, DecodesByteOrderMarks) {
  auto ansi = [](std::string_view bytes) { return "ansi:" + std::string(bytes); };
  EXPECT_EQ(DecodeBomText("\xEF\xBB\xBF" "1031,Deutsch", ansi), "1031,Deutsch");
  // Little-endian: three code units, the last becoming a two-byte UTF-8 sequence.
  EXPECT_EQ(DecodeBomText(std::string("\xFF\xFE" "1\0,\0\xFC\0", 8), ansi), "1,\xC3\xBC");
  // Big-endian: a surrogate pair is combined into a single four-byte UTF-8 sequence.
  EXPECT_EQ(DecodeBomText(std::string("\xFE\xFF\0" "1\0,\xD8\x3D\xDE\x00", 10), ansi), "1,\xF0\x9F\x98\x80");
  // A lone surrogate and an odd last byte cannot make invalid UTF-8.
  EXPECT_EQ(DecodeBomText(std::string("\xFF\xFE\x00\xD8" "a\0" "b", 7), ansi), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(DecodeBomText("1031,German.lang.txt", ansi), "ansi:1031,German.lang.txt");
  EXPECT_EQ(DecodeBomText("", ansi), "ansi:");
}

TEST(LanguageFileTest, MatchesLanguageCodes) {
  struct Case {
    std::vector<std::string> lines;
    std::optional<std::string> expected;
  };
  // A line matches when the part before the first comma, trimmed, is the code written in decimal
  // with no leading zero; lines without a comma are skipped, the first match wins, and the value
  // is the trimmed rest, control bytes like 0x01 included. "1031," matches with an empty value
  // rather than nullopt.
  const Case cases[] = {
      {{"1031,german.lang.txt"}, "german.lang.txt"},
      {{" 1031 ,\tgerman.lang.txt \x01"}, "german.lang.txt"},
      {{"1031,a,b"}, "a,b"},  // only the first comma splits
      {{"1031 German.lang.txt", "1031,Second.lang.txt"}, "Second.lang.txt"},
      {{"1031,First.lang.txt", "1031,Second.lang.txt"}, "First.lang.txt"},
      {{"01031,German.lang.txt"}, std::nullopt},
      {{"3079,German.lang.txt"}, std::nullopt},
      {{"1031"}, std::nullopt},
      {{}, std::nullopt},
      {{"1031,"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchLanguageCode(c.lines, 1031), c.expected) << c.lines.front();
  // The largest 16-bit code must still match, so the code is not limited to a smaller range.
  EXPECT_EQ(MatchLanguageCode({"65535,Max.lang.txt"}, 65535), "Max.lang.txt");
}

struct LoadCase {
  const char* what;
  std::string setting;
  std::string codes;              // LanguageCodes.csv; not present when empty
  std::string expectedName;       // LanguageName
  std::string expectedFile;       // loaded file name; empty: English
};

TEST(LoadLanguageFileTest, ChoosesTheFile) {
  // A non-empty setting names a file in the folder; an empty or blank one means the automatic
  // choice from LanguageCodes.csv, whose file name is found in the list ignoring case and then
  // loaded with the list's spelling. A failed read, invalid UTF-8, a missing file or a path with
  // separators all leave English.
  const LoadCase cases[] = {
      {"setting names a file", "German.lang.txt", "", "German", "German.lang.txt"},
      {"setting names no file", "English.lang.txt", "1031,German.lang.txt", "", ""},
      {"automatic, case-insensitive", "", "1031,german.lang.txt", "German", "German.lang.txt"},
      {"automatic, blanks at the comma", " \t", "x\r\n1031 , german.lang.txt \r\n", "German", "German.lang.txt"},
      {"automatic, UTF-8 mark", "", "\xEF\xBB\xBF" "1031,German.lang.txt", "German", "German.lang.txt"},
      {"automatic, no line for the user", "", "3079,German.lang.txt", "", ""},
      {"automatic, file not listed", "", "1031,Deutsch.lang.txt", "", ""},
      {"no automatic choice without csv", "", "", "", ""},
      {"name without .lang.txt", "Notes-lang.txt", "", "", "Notes-lang.txt"},
      {"not valid UTF-8", "Latin.lang.txt", "", "", ""},
      {"cannot be read", "Locked.lang.txt", "", "", ""},
      {"a path is no file name", "..\\Languages\\German.lang.txt", "", "", ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file system per case, so an unreadable mark or codes file from one case cannot leak
    // into the next.
    FakeLanguageFs fs;
    fs.uiLanguage = 1031;
    fs.folders = {kFolder};
    fs.Add(kFolder + "\\German.lang.txt", "{Exit}Beenden\r\n");
    fs.Add(kFolder + "\\Notes-lang.txt", "{Exit}Notes\r\n");
    fs.Add(kFolder + "\\Latin.lang.txt", "{Exit}S\xFC\r\n");
    fs.Add(kFolder + "\\Locked.lang.txt", "{Exit}Locked\r\n");
    fs.unreadable = {kFolder + "\\Locked.lang.txt"};
    if (!c.codes.empty()) fs.Add(kFolder + "\\LanguageCodes.csv", c.codes);

    LanguageState state;
    LoadLanguageFile(c.setting, "C:\\Apps\\Pressglow\\", fs, state);
    // Folder and file list are filled whatever the outcome, the list in insertion order and
    // without the csv.
    EXPECT_EQ(state.LanguageFolder, kFolder);
    EXPECT_EQ(state.LanguageFileList,
              (std::vector<std::string>{"German.lang.txt", "Notes-lang.txt", "Latin.lang.txt", "Locked.lang.txt"}));
    EXPECT_EQ(state.LanguageName, c.expectedName);
    // English means no path and no lines; a loaded file here always holds a single line ending in
    // CRLF, hence one line.
    if (c.expectedFile.empty()) {
      EXPECT_EQ(state.LanguageFilePath, "");
      EXPECT_TRUE(state.LanguageLines.empty());
    } else {
      EXPECT_EQ(state.LanguageFilePath, kFolder + "\\" + c.expectedFile);
      EXPECT_EQ(state.LanguageLines.size(), 1u);
    }
  }
}

TEST(LoadLanguageFileTest, NoLanguagesFolder) {
  FakeLanguageFs fs;
  fs.Add(kFolder + "\\German.lang.txt", "{Exit}Beenden");
  LanguageState state;
  // A name left from before must be cleared when there is no folder.
  state.LanguageName = "stale";
  // The application folder lacks its trailing "\\", yet the same languages folder is expected, and
  // the existing German file is not loaded.
  LoadLanguageFile("German.lang.txt", "C:\\Apps\\Pressglow", fs, state);  // separator added
  EXPECT_EQ(state.LanguageFolder, kFolder);
  EXPECT_TRUE(state.LanguageFileList.empty());
  EXPECT_EQ(state.LanguageName, "");
  EXPECT_EQ(state.LanguageFilePath, "");
}

TEST(LoadLanguageFileTest, UnreadableOrUtf16CodesFile) {
  FakeLanguageFs fs;
  fs.uiLanguage = 1031;
  fs.folders = {kFolder};
  fs.Add(kFolder + "\\German.lang.txt", "{Exit}Beenden");
  // Twenty UTF-16 little-endian units after a two-byte mark give the length 42.
  fs.Add(kFolder + "\\LanguageCodes.csv", std::string("\xFF\xFE" "1\0" "0\0" "3\0" "1\0" ",\0" "G\0" "e\0" "r\0" "m\0"
                                                      "a\0" "n\0" ".\0" "l\0" "a\0" "n\0" "g\0" ".\0" "t\0" "x\0" "t\0",
                                                      42));
  LanguageState state;
  LoadLanguageFile("", "C:\\Apps\\Pressglow\\", fs, state);
  EXPECT_EQ(state.LanguageName, "German");

  fs.unreadable = {kFolder + "\\LanguageCodes.csv"};
  // Reusing the loaded state: with the codes file unreadable, the earlier choice must be cleared,
  // not kept.
  LoadLanguageFile("", "C:\\Apps\\Pressglow\\", fs, state);
  EXPECT_EQ(state.LanguageFilePath, "");
}

TEST_F(TranslateStringTest, LoadedFileTranslates) {
  FakeLanguageFs fs;
  fs.folders = {kFolder};
  // The "// German" line is not a comment to the loader; it stays a line that matches no key.
  fs.Add(kFolder + "\\German.lang.txt", "\xEF\xBB\xBF// German\r\n{Exit}Beenden\r\n{Settings...}Einstellungen...");
  LoadLanguageFile("German.lang.txt", "C:\\Apps\\Pressglow\\", fs, CurrentLanguage());
  EXPECT_EQ(TranslateString("Exit"), "Beenden");
  EXPECT_EQ(TranslateString("Settings..."), "Einstellungen...");
  EXPECT_EQ(TranslateString("About"), "About");
  // Reading the same file again must give exactly the lines that were loaded into the global
  // state.
  EXPECT_EQ(LoadLanguageLines(kFolder + "\\German.lang.txt", fs), CurrentLanguage().LanguageLines);
  EXPECT_EQ(LoadLanguageLines(kFolder + "\\Missing.lang.txt", fs), std::nullopt);
}

}  // namespace
