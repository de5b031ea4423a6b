#include "online/update_store_win.h"

#include "about/version_info_win.h"
#include "ui/text_win.h"

std::wstring UpdateStateKeyPath(const std::string& company, const std::string& product) {
  return L"Software\\" + Widen(company) + L"\\" + Widen(product) + L"\\Settings";
}

std::unique_ptr<RegistryUpdateStore> RegistryUpdateStore::Open(const std::string& company,
                                                               const std::string& product) {
  // Without names from the version resource there is no key of our own.
  if (company.empty() || product.empty()) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, UpdateStateKeyPath(company, product).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryUpdateStore>(UniqueRegistryKey(key));
}

UpdateStateStore::ReadResult RegistryUpdateStore::ReadText(const std::string& name, std::string& value) {
  switch (ReadRegistryString(key_.get(), Widen(name), value)) {
    case RegistryRead::Found:
      return ReadResult::Found;
    case RegistryRead::WrongType:
      return ReadResult::WrongType;
    default:
      return ReadResult::Missing;
  }
}

bool RegistryUpdateStore::WriteText(const std::string& name, const std::string& value, std::string& message) {
  const std::wstring text = Widen(value);
  const LONG status = RegSetValueExW(key_.get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  if (status == ERROR_SUCCESS) return true;
  message = "Unable to write the registry value " + name + ": " + SystemErrorMessage(static_cast<DWORD>(status));
  return false;
}
