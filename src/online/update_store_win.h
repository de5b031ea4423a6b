#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "online/registry_win.h"
#include "online/update_check.h"

// The update check's state in the current user's registry, under
// Software\<company>\<product>\Settings; every value a REG_SZ.
class RegistryUpdateStore : public UpdateStateStore {
 public:
  // Opens the key with full access, creating it when missing; null when the
  // system refuses.
  static std::unique_ptr<RegistryUpdateStore> Open(const std::string& company, const std::string& product);
  explicit RegistryUpdateStore(UniqueRegistryKey key) : key_(std::move(key)) {}
  ReadResult ReadText(const std::string& name, std::string& value) override;
  bool WriteText(const std::string& name, const std::string& value, std::string& message) override;

 private:
  UniqueRegistryKey key_;
};

// The key path below HKEY_CURRENT_USER that holds the values.
std::wstring UpdateStateKeyPath(const std::string& company, const std::string& product);
