#include "settings/data_folder_win.h"

#include <windows.h>
#include <shlobj.h>

#include "ui/text_win.h"

std::string WithTrailingBackslash(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
  return folder + "\\";
}

std::string FolderOf(const std::string& filePath) {
  const size_t slash = filePath.find_last_of("\\/");
  if (slash == std::string::npos) return "";
  // "C:\pressglow.exe" keeps "C:\" so the folder still names the drive root.
  if (slash == 2 && filePath.size() > 1 && filePath[1] == ':') return filePath.substr(0, 3);
  return filePath.substr(0, slash);
}

bool IsFolderWritable(const std::string& folder) {
  const std::wstring probe = Widen(WithTrailingBackslash(folder) + "chk.tmp");
  // Create-new, unshared, deleted by the system when the handle closes.
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string ChooseDataFolder(const std::string& programFolder, const std::string& company,
                             const std::string& product) {
  if (IsFolderWritable(programFolder)) return WithTrailingBackslash(programFolder);
  wchar_t appData[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  const std::string base = Narrow(appData);
  // A failed creation (the folder exists, or cannot be made) shows up at the first write.
  CreateDirectoryW(Widen(base + "\\" + company).c_str(), nullptr);
  CreateDirectoryW(Widen(base + "\\" + company + "\\" + product).c_str(), nullptr);
  return base + "\\" + company + "\\" + product + "\\";
}
