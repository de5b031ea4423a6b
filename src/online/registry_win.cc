#include "online/registry_win.h"

#include "ui/text_win.h"

RegistryRead ReadRegistryString(HKEY key, const std::wstring& name, std::string& value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return RegistryRead::Missing;
  }
  if (type != REG_SZ) return RegistryRead::WrongType;
  // The value may change between the two calls; the second one says so.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS) {
    return RegistryRead::Missing;
  }
  if (type != REG_SZ) return RegistryRead::WrongType;
  // A stored string need not end with a NUL; it ends at the first one.
  text.resize(size / sizeof(wchar_t));
  const size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  value = Narrow(text);
  return RegistryRead::Found;
}
