#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"

// What the language loader needs from the platform's file system.
class LanguageFileSystem {
 public:
  virtual ~LanguageFileSystem() = default;
  virtual bool FolderExists(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Names (without folder) of the files, not folders, in `folder` that match
  // the wildcard `pattern`, in the order the platform lists them.
  virtual std::vector<std::string> List(const std::string& folder, const std::string& pattern) = 0;
  // The file's raw bytes; nothing when it cannot be read.
  virtual std::optional<std::string> ReadAll(const std::string& path) = 0;
  // The user's interface language identifier (a Windows LANGID).
  virtual uint16_t UserUiLanguage() = 0;
  // Text in the system's 8-bit code page, converted to UTF-8.
  virtual std::string AnsiToUtf8(std::string_view bytes) = 0;
};

// Lines ended by CR LF, LF or CR; a final line end does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// A language file's lines: UTF-8 with an optional byte-order mark; nothing
// when the bytes are not valid UTF-8.
std::optional<std::vector<std::string>> DecodeLanguageFile(std::string_view bytes);

// Text whose encoding a byte-order mark names (UTF-8, UTF-16 LE or BE), in
// UTF-8; without a mark it is taken as the system's 8-bit code page.
std::string DecodeBomText(std::string_view bytes, const std::function<std::string(std::string_view)>& ansiToUtf8);

// The file name that LanguageCodes.csv lines give for a language identifier:
// the first line "number,name" whose number is the identifier's decimal text.
std::optional<std::string> MatchLanguageCode(const std::vector<std::string>& lines, uint16_t languageId);

// Chooses and loads the interface language from the LanguageFile setting
// (automatically from LanguageCodes.csv when it is empty) into `state`.
// programFolder is the folder of the program file. Every failure leaves the
// program in English.
void LoadLanguageFile(const std::string& setting, const std::string& programFolder, LanguageFileSystem& fs,
                      LanguageState& state);

// The lines of a language file, by the same rules; nothing when the file
// cannot be read or is not valid UTF-8.
std::optional<std::vector<std::string>> LoadLanguageLines(const std::string& path, LanguageFileSystem& fs);
