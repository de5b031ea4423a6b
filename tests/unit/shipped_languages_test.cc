// The language files in the repository's Languages folder, checked against
// the program's own sources: every file loads, every text the program looks
// up is translated in every file, and LanguageCodes.csv names only files that
// are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "i18n/language.h"
#include "i18n/language_chooser.h"
#include "i18n/language_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRepo = PRESSGLOW_SOURCE_DIR;
const fs::path kLanguages = kRepo / "Languages";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The loader's port over the real disk. The loader joins paths with "\\" as
// on Windows; here they become "/".
class DiskLanguageFs : public LanguageFileSystem {
 public:
  uint16_t uiLanguage = 1033;

  bool FolderExists(const std::string& path) override { return fs::is_directory(OnDisk(path)); }
  bool FileExists(const std::string& path) override { return fs::is_regular_file(OnDisk(path)); }
  std::vector<std::string> List(const std::string& folder, const std::string& pattern) override {
    EXPECT_EQ(pattern, "*lang.txt");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OnDisk(folder))) {
      const std::string name = entry.path().filename().string();
      // Windows matches the wildcard without regard to case.
      if (entry.is_regular_file() && AsciiLower(name).ends_with("lang.txt")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::optional<std::string> ReadAll(const std::string& path) override {
    if (!FileExists(path)) return std::nullopt;
    return ReadFile(OnDisk(path));
  }
  uint16_t UserUiLanguage() override { return uiLanguage; }
  std::string AnsiToUtf8(std::string_view bytes) override { return std::string(bytes); }

 private:
  static fs::path OnDisk(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
};

// ---------------------------------------------------------------------------
// The texts of the program, read from its sources.

struct Token {
  enum Kind { kName, kText, kPunct } kind;
  std::string text;  // a string literal's value, escapes resolved
};

char EscapedChar(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '0': return '\0';
    default: return c;  // \" \' \\ \?
  }
}

// Cuts C++ source into names, string literals and punctuation. Comments and
// character literals are dropped, adjacent string literals are joined as the
// compiler joins them, and raw strings and digit separators (1'000) are read
// whole, so that no quote inside them starts a literal.
std::vector<Token> Tokenize(std::string_view src) {
  std::vector<Token> tokens;
  auto addText = [&](std::string value) {
    if (!tokens.empty() && tokens.back().kind == Token::kText) {
      tokens.back().text += value;
    } else {
      tokens.push_back({Token::kText, std::move(value)});
    }
  };
  size_t i = 0;
  while (i < src.size()) {
    const char c = src[i];
    if (src.substr(i, 2) == "//") {
      i = src.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (src.substr(i, 2) == "/*") {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string_view::npos ? src.size() : end + 2;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < src.size() && (std::isalnum(static_cast<unsigned char>(src[end])) || src[end] == '_')) ++end;
      std::string_view name = src.substr(i, end - i);
      i = end;
      if (i < src.size() && src[i] == '"' && name.ends_with('R')) {  // R"delim(...)delim"
        const size_t open = src.find('(', i);
        const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
        const size_t stop = src.find(close, open);
        addText(std::string(src.substr(open + 1, stop - open - 1)));
        i = stop + close.size();
      } else if (i >= src.size() || src[i] != '"') {  // a prefix such as L"" or u8"" is read with its literal
        tokens.push_back({Token::kName, std::string(name)});
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < src.size() &&
             (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '.' || src[i] == '\'' || src[i] == '_')) {
        ++i;
      }
    } else if (c == '"' || c == '\'') {
      std::string value;
      for (++i; i < src.size() && src[i] != c; ++i) value += src[i] == '\\' ? EscapedChar(src[++i]) : src[i];
      ++i;
      if (c == '"') addText(std::move(value));
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      tokens.push_back({Token::kPunct, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// The functions whose literal arguments are texts of the program: the lookup
// itself, and the mark of texts that reach it by another way.
constexpr std::string_view kTextFunctions[] = {"TranslateString", "TextToTranslate"};

struct SourceTexts {
  std::set<std::string> texts;
  std::vector<std::string> indirect;  // arguments without a literal, spelled without blanks
};

void CollectTexts(std::string_view src, SourceTexts& out) {
  const std::vector<Token> tokens = Tokenize(src);
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const bool isCall =
        tokens[i].kind == Token::kName && tokens[i + 1].text == "(" &&
        std::find(std::begin(kTextFunctions), std::end(kTextFunctions), tokens[i].text) != std::end(kTextFunctions);
    if (!isCall || tokens[i + 1].kind != Token::kPunct) continue;
    size_t end = i + 2;
    for (int depth = 1; end < tokens.size(); ++end) {
      if (tokens[end].kind != Token::kPunct) continue;
      if (tokens[end].text == "(") ++depth;
      if (tokens[end].text == ")" && --depth == 0) break;
    }
    // The declarations and definitions of the two functions take a parameter.
    if (end > i + 2 && tokens[i + 2].text == "const") continue;
    std::string spelled;
    bool literal = false;
    for (size_t k = i + 2; k < end; ++k) {
      if (tokens[k].kind == Token::kText) {
        out.texts.insert(tokens[k].text);
        literal = true;
      }
      spelled += tokens[k].text;
    }
    if (!literal) out.indirect.push_back(spelled);
  }
}

// Every text of the program's sources.
const SourceTexts& ProgramTexts() {
  static const SourceTexts collected = [] {
    SourceTexts texts;
    for (const auto& entry : fs::recursive_directory_iterator(kRepo / "src")) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cc" || ext == ".h")) CollectTexts(ReadFile(entry.path()), texts);
    }
    return texts;
  }();
  return collected;
}

TEST(ProgramTextsTest, ReadsLookupsFromSource) {
  SourceTexts found;
  CollectTexts(R"src(
    std::string TranslateString(const std::string& text);
    consteval const char* TextToTranslate(const char* text) { return text; }
    // TranslateString("In a comment") and /* TranslateString("Another") */
    const char quote = '"';
    const int big = 1'000'000;
    const char* pattern = R"re(^"[a-z]+"$)re";
    Show(TranslateString("About %s"), TranslateString( "Multi" "part" ));
    Label(TranslateString(swapped ? "Right Click" : "Left Click"));
    AddLock(vk, TextToTranslate("Caps Lock: ON"), TextToTranslate("Tab\tand \"quotes\""));
    Box(TranslateString(check.caption), TranslateString(Name(a, b)));
    TranslateStringLater("Not a lookup");
  )src",
               found);
  EXPECT_EQ(found.texts, (std::set<std::string>{"About %s", "Multipart", "Right Click", "Left Click", "Caps Lock: ON",
                                                "Tab\tand \"quotes\""}));
  EXPECT_EQ(found.indirect, (std::vector<std::string>{"check.caption", "Name(a,b)"}));
}

// Lookups whose argument is no literal. Their texts are marked with
// TextToTranslate where they are written; a new lookup of this kind fails
// here until its texts are marked and it is added.
TEST(ProgramTextsTest, EveryIndirectLookupIsKnown) {
  const std::set<std::string> known = {
      "keys_.IsToggled(vk)?onText:offText",  // the lock keys (key_scan.cc)
      "text",                                // the mouse buttons (key_scan.cc)
      "caption",                             // the spin boxes' labels (settings dialog)
      "check.caption",                       // the check boxes (settings dialog)
      "kLikeWords",                          // the feedback choices (feedback.h)
      "kDislikeWords",
  };
  ASSERT_FALSE(ProgramTexts().texts.empty());
  for (const std::string& argument : ProgramTexts().indirect) {
    EXPECT_TRUE(known.count(argument)) << "TranslateString(" << argument
                                       << "): mark the texts it can receive with TextToTranslate";
  }
}

// ---------------------------------------------------------------------------
// The shipped files.

std::vector<std::string> ShippedLanguageFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kLanguages)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".lang.txt")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The placeholders ("%s") and the bracketed key names ("[SHIFT]") of a text,
// in order: a translation must keep them all.
std::vector<std::string> FixedParts(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      parts.push_back(text.substr(i, 2));
      ++i;
    } else if (text[i] == '[') {
      const size_t close = text.find(']', i);
      if (close == std::string::npos) break;
      parts.push_back(text.substr(i, close - i + 1));
      i = close;
    }
  }
  return parts;
}

TEST(ShippedLanguagesTest, FixedPartsOfAText) {
  EXPECT_EQ(FixedParts("About %s"), (std::vector<std::string>{"%s"}));
  EXPECT_EQ(FixedParts("[CTRL] + [SHIFT] %s and %d"), (std::vector<std::string>{"[CTRL]", "[SHIFT]", "%s", "%d"}));
  EXPECT_EQ(FixedParts("no key [here"), std::vector<std::string>{});
}

constexpr std::string_view kCreditKey = "INFO:Translated By";

TEST(ShippedLanguagesTest, EveryFileLoadsAndTranslatesEveryText) {
  const std::vector<std::string> files = ShippedLanguageFiles();
  ASSERT_FALSE(files.empty());
  const std::set<std::string>& texts = ProgramTexts().texts;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string name = EntryNameOf(file);
    DiskLanguageFs disk;
    LanguageState state;
    LoadLanguageFile(file, kRepo.string(), disk, state);
    ASSERT_TRUE(DecodeLanguageFile(ReadFile(kLanguages / file))) << "not valid UTF-8";
    ASSERT_NE(std::find(state.LanguageFileList.begin(), state.LanguageFileList.end(), file),
              state.LanguageFileList.end());
    ASSERT_EQ(state.LanguageName, name) << "the loader fell back to English";

    // A last line that only a missing key reaches tells a missing line apart
    // from a translation that is the same as the English text.
    const std::string missing = "\x01missing";
    for (const std::string& text : texts) {
      std::vector<std::string> lines = state.LanguageLines;
      lines.push_back("{" + text + "}" + missing);
      const std::string translation = TranslateFromLines(text, lines);
      EXPECT_NE(translation, missing) << "no line for \"" << text << "\"";
      EXPECT_NE(translation, "") << "empty translation of \"" << text << "\"";
      EXPECT_EQ(FixedParts(translation), FixedParts(text)) << "\"" << text << "\" -> \"" << translation << "\"";
    }

    // Every line is for a text of the program, once: a key that the program
    // no longer uses, or spells otherwise, would be a dead translation.
    std::set<std::string> keys;
    for (const std::string& line : state.LanguageLines) {
      if (!line.starts_with("{")) continue;
      const std::string key = line.substr(1, line.find('}') - 1);
      EXPECT_TRUE(texts.count(key) || key == kCreditKey) << "the program has no text \"" << key << "\"";
      EXPECT_TRUE(keys.insert(key).second) << "two lines for \"" << key << "\"";
    }
    EXPECT_FALSE(SplitCredit(TranslateFromLines(std::string(kCreditKey), state.LanguageLines)).empty())
        << "no translators named";
  }
}

// The chooser shows each shipped language with its own flag, which the
// program carries at every size that the neutral flag comes in.
TEST(ShippedLanguagesTest, EveryLanguageHasItsFlag) {
  const fs::path images = kRepo / "resources" / "images";
  std::vector<std::string> sizes;
  for (const auto& entry : fs::directory_iterator(images)) {
    const std::string stem = entry.path().stem().string();
    if (stem.starts_with("flag_xx_")) sizes.push_back(stem.substr(8));
  }
  ASSERT_FALSE(sizes.empty());
  const std::string resources = ReadFile(kRepo / "resources" / "images.rc");
  for (const std::string& file : ShippedLanguageFiles()) {
    const std::string code(FlagCodeOf(EntryNameOf(file)));
    EXPECT_NE(code, "xx") << file << " is listed with the neutral flag";
    for (const std::string& size : sizes) {
      const std::string image = "flag_" + code + "_" + size + ".png";
      EXPECT_TRUE(fs::is_regular_file(images / image)) << image;
      EXPECT_NE(resources.find("images/" + image), std::string::npos) << image << " is not in images.rc";
    }
  }
}

// Each line of LanguageCodes.csv leads the loader to the file it names, so no
// line names a missing file or hides behind an earlier line for the same
// identifier; and each shipped language is chosen for some identifier.
TEST(ShippedLanguagesTest, LanguageCodesNameShippedFiles) {
  DiskLanguageFs disk;
  const std::optional<std::vector<std::string>> lines = DecodeLanguageFile(ReadFile(kLanguages / "LanguageCodes.csv"));
  ASSERT_TRUE(lines);
  std::set<std::string> chosen;
  for (const std::string& line : *lines) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;  // a comment
    SCOPED_TRACE(line);
    const std::string id = line.substr(0, comma);
    const std::string file = line.substr(comma + 1);
    ASSERT_TRUE(!id.empty() && id.size() <= 5 &&
                std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                std::stoi(id) <= 0xFFFF)
        << "not a language identifier";
    disk.uiLanguage = static_cast<uint16_t>(std::stoi(id));
    LanguageState state;
    LoadLanguageFile("", kRepo.string(), disk, state);
    const std::string& path = state.LanguageFilePath;
    EXPECT_EQ(path.substr(path.rfind('\\') + 1), file);
    chosen.insert(file);
  }
  for (const std::string& file : ShippedLanguageFiles()) EXPECT_TRUE(chosen.count(file)) << file << " has no line";
}

}  // namespace
