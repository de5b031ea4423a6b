#include "settings/ini_store_win.h"

#include <windows.h>

#include <vector>

#include "ui/text_win.h"

std::string IniSettingsStore::ReadString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  // A 2048-character buffer: values come back cut to 2047 characters.
  wchar_t buffer[2048];
  GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(defaultValue).c_str(), buffer, 2048,
                           Widen(path_).c_str());
  return Narrow(buffer);
}

void IniSettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (!WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                  Widen(path_).c_str())) {
    throw SettingsWriteError("Unable to write to " + path_);
  }
}

bool IniSettingsStore::ValueExists(const std::string& section, const std::string& key) {
  // The section's key names, NUL-separated; grow the buffer until they fit.
  std::vector<wchar_t> names(4096);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(Widen(section).c_str(), nullptr, L"", names.data(),
                                             static_cast<DWORD>(names.size()), Widen(path_).c_str());
    if (n < names.size() - 2) break;
    names.resize(names.size() * 4);
  }
  const std::wstring wanted = Widen(key);
  for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1) {
    if (CompareStringOrdinal(name, -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}
