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

namespace {

// The private-profile calls write a file they create in the ANSI code page,
// where a font name in another script turns into question marks. A file that
// starts with a UTF-16LE byte-order mark is written in UTF-16, so a new file
// gets only that mark before the first write. CREATE_NEW leaves a file that
// exists, ANSI or not, as it is. False when the file can be neither found
// nor made.
bool CreateAsUnicodeUnlessPresent(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  static const BYTE kUtf16LeMark[2] = {0xFF, 0xFE};
  DWORD written = 0;
  const bool ok = WriteFile(file, kUtf16LeMark, sizeof kUtf16LeMark, &written, nullptr) && written == 2;
  CloseHandle(file);
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

}  // namespace

void IniSettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::wstring path = Widen(path_);
  if (!CreateAsUnicodeUnlessPresent(path) ||
      !WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(), path.c_str())) {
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
