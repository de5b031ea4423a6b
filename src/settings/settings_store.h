#pragma once
#include <stdexcept>
#include <string>

// A refused write of the settings file; its message is "Unable to write to <path>".
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file as the program sees it: every read and every write goes
// to the file at that moment; nothing is cached.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) = 0;
  // Throws SettingsWriteError when the system refuses the write.
  virtual void WriteString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
  virtual bool ValueExists(const std::string& section, const std::string& key) = 0;
};
