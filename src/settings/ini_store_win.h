#pragma once
#include <string>

#include "settings/settings_store.h"

// settings.ini through the system's private-profile calls: every read and
// write reaches the file at once; a UTF-16 file stays UTF-16.
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  bool ValueExists(const std::string& section, const std::string& key) override;

 private:
  std::string path_;
};
