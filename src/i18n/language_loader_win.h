#pragma once
#include <string>

#include "i18n/language_files.h"

// The language files through the Win32 file and locale calls.
class Win32LanguageFileSystem : public LanguageFileSystem {
 public:
  bool FolderExists(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::vector<std::string> List(const std::string& folder, const std::string& pattern) override;
  std::optional<std::string> ReadAll(const std::string& path) override;
  uint16_t UserUiLanguage() override;
  std::string AnsiToUtf8(std::string_view bytes) override;
};

// Loads the interface language at start-up into the process-wide state.
void LoadInterfaceLanguage(const std::string& setting, const std::string& programFolder);
