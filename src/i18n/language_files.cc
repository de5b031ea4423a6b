/*
 * Turns the raw bytes of language files and LanguageCodes.csv into UTF-8 lines and picks the
 * language file to load. LoadLanguageFile drives the rest: it finds the Languages folder through
 * the LanguageFileSystem, resolves a blank setting by matching the user's interface language
 * identifier in LanguageCodes.csv against the listed files, then reads the chosen file through
 * LoadLanguageLines and DecodeLanguageFile. Each failing step returns early, leaving the state as
 * reset apart from the folder and list already filled in.
 */
#include "i18n/language_files.h"

#include "ui/text.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLangSuffix = ".lang.txt";

// A zero length from Utf8SequenceAt ends the walk with false, so one bad sequence anywhere rejects
// the whole text; empty text is valid.
bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t length = Utf8SequenceAt(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// UTF-16 without its mark to UTF-8. A lone surrogate becomes U+FFFD and an odd
// last byte is dropped, so no input can give invalid UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const size_t units = bytes.size() / 2;
  auto unitAt = [&](size_t i) -> uint32_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (uint32_t(b0) << 8 | b1) : (uint32_t(b1) << 8 | b0);
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t unit = unitAt(i);
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. The i + 1 < units test keeps a high surrogate in the last unit
    // from reading past the end.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const uint32_t next = unitAt(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
  }
  return out;
}

}  // namespace

// Empty text gives no lines; "a\n\n" gives "a" and an empty line, and "a\r\rb" gives "a", "", "b".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // Treats CR directly followed by LF as one line end; without this step "a\r\nb" would give an
    // empty line between a and b.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::optional<std::vector<std::string>> DecodeLanguageFile(std::string_view bytes) {
  // Only the UTF-8 mark is removed; the lines are split only when every remaining byte passes the
  // check.
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  if (!IsValidUtf8(bytes)) return std::nullopt;
  return SplitLines(bytes);
}

// The mark chooses the decoding and is dropped from the result; the UTF-8 case is copied without
// validation, and text with none of the three marks goes whole to ansiToUtf8.
std::string DecodeBomText(std::string_view bytes, const std::function<std::string(std::string_view)>& ansiToUtf8) {
  if (bytes.starts_with(kUtf8Bom)) return std::string(bytes.substr(kUtf8Bom.size()));
  if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
  return ansiToUtf8(bytes);
}

std::optional<std::string> MatchLanguageCode(const std::vector<std::string>& lines, uint16_t languageId) {
  // Compared as text, so "01031" or another sublanguage's number never matches.
  const std::string id = std::to_string(languageId);
  // Lines without a comma are skipped and both sides are trimmed, so " 1031 , x.lang.txt" gives
  // "x.lang.txt" for identifier 1031; the first matching line wins.
  for (const std::string& line : lines) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    if (TrimBlanksAndControls(std::string_view(line).substr(0, comma)) == id) {
      return std::string(TrimBlanksAndControls(std::string_view(line).substr(comma + 1)));
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> LoadLanguageLines(const std::string& path, LanguageFileSystem& fs) {
  std::optional<std::string> bytes = fs.ReadAll(path);
  if (!bytes) return std::nullopt;
  return DecodeLanguageFile(*bytes);
}

void LoadLanguageFile(const std::string& setting, const std::string& programFolder, LanguageFileSystem& fs,
                      LanguageState& state) {
  state = LanguageState{};
  state.LanguageFolder = programFolder;
  // "C:\App" and "C:\App\" both end up as "C:\App\Languages"; an empty program folder gives the
  // relative "Languages".
  if (!state.LanguageFolder.empty() && state.LanguageFolder.back() != '\\' && state.LanguageFolder.back() != '/') {
    state.LanguageFolder += '\\';
  }
  state.LanguageFolder += "Languages";
  if (!fs.FolderExists(state.LanguageFolder)) return;
  state.LanguageFileList = fs.List(state.LanguageFolder, "*lang.txt");

  std::string name = setting;
  const std::string codesPath = state.LanguageFolder + "\\LanguageCodes.csv";
  // A name from the codes file is used only when it equals a listed file ignoring ASCII case;
  // otherwise name stays the blank setting and the check below returns.
  if (TrimBlanksAndControls(setting).empty() && fs.FileExists(codesPath)) {
    std::vector<std::string> lines;
    if (std::optional<std::string> bytes = fs.ReadAll(codesPath)) {
      lines = SplitLines(DecodeBomText(*bytes, [&](std::string_view ansi) { return fs.AnsiToUtf8(ansi); }));
    }
    if (std::optional<std::string> chosen = MatchLanguageCode(lines, fs.UserUiLanguage())) {
      for (const std::string& entry : state.LanguageFileList) {
        if (EqualsIgnoreAsciiCase(entry, *chosen)) {
          name = entry;  // spelled as the file is
          break;
        }
      }
    }
  }

  // The setting is a bare file name; one that reaches into other folders
  // names no language file.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return;
  const std::string path = state.LanguageFolder + "\\" + name;
  if (!fs.FileExists(path)) return;

  // A file that cannot be read or is not UTF-8 leaves the program in English.
  std::optional<std::vector<std::string>> lines = LoadLanguageLines(path, fs);
  if (!lines) return;
  // "Czech.lang.txt" gives the display name "Czech"; a name without that suffix still loads but
  // keeps the reset LanguageName.
  const size_t suffix = name.find(kLangSuffix);
  if (suffix != std::string::npos) state.LanguageName = name.substr(0, suffix);
  state.LanguageFilePath = path;
  state.LanguageLines = std::move(*lines);
}
