/*
 * Implements the LanguageFileSystem calls with Win32 wide-character functions, turning each UTF-8
 * path into UTF-16 with Widen and each found name back with Narrow. LoadInterfaceLanguage builds
 * one on the stack and passes it to LoadLanguageFile together with the process-wide
 * CurrentLanguage state.
 */
#include "i18n/language_loader_win.h"

#include <windows.h>

#include "ui/text_win.h"

namespace {

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

}  // namespace

bool Win32LanguageFileSystem::FolderExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // A path that does not exist gives INVALID_FILE_ATTRIBUTES, so it counts as neither folder nor
  // file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32LanguageFileSystem::FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Win32LanguageFileSystem::List(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // No match, or a folder that cannot be searched, gives an empty list; found subfolders are
  // skipped.
  HANDLE search = FindFirstFileW(Widen(folder + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::optional<std::string> Win32LanguageFileSystem::ReadAll(const std::string& path) {
  // Sharing read and write lets a file that another program holds open for writing still be read.
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> content;
  LARGE_INTEGER size{};
  // Language files are small; anything past 256 MB is no language file.
  if (GetFileSizeEx(file, &size) && size.QuadPart <= (256LL << 20)) {
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and gives an empty string; a short read gives nothing. The 256
    // MB cap keeps the size within a DWORD.
    if (bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                          read == bytes.size())) {
      content = std::move(bytes);
    }
  }
  CloseHandle(file);
  return content;
}

uint16_t Win32LanguageFileSystem::UserUiLanguage() { return GetUserDefaultUILanguage(); }

std::string Win32LanguageFileSystem::AnsiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  // The first call only asks for the UTF-16 length; the second converts into a buffer of that
  // length.
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return Narrow(wide);
}

void LoadInterfaceLanguage(const std::string& setting, const std::string& programFolder) {
  Win32LanguageFileSystem fs;
  LoadLanguageFile(setting, programFolder, fs, CurrentLanguage());
}
