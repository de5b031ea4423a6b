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

namespace {

// A name that stays one folder level below the base; otherwise the fixed name.
std::string FolderName(const std::string& name, const char* fixed) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string::npos) return fixed;
  return name;
}

// "C:\..." or "\\server\...": an empty or relative base would put the folders
// at the root of the current drive or below the current folder.
bool IsAbsolute(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) || path.rfind("\\\\", 0) == 0;
}

std::string WithoutTrailingBackslash(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string TempFolder() {
  wchar_t path[MAX_PATH + 1] = L"";
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  return n > 0 && n <= MAX_PATH ? Narrow(path) : std::string();
}

}  // namespace

std::string ChooseDataFolder(const std::string& programFolder, const std::string& company,
                             const std::string& product) {
  if (IsFolderWritable(programFolder)) return WithTrailingBackslash(programFolder);
  wchar_t appData[MAX_PATH] = L"";
  const HRESULT found = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return ChooseDataFolderIn(programFolder, SUCCEEDED(found) ? Narrow(appData) : std::string(), company, product);
}

std::string ChooseDataFolderIn(const std::string& programFolder, const std::string& appData,
                               const std::string& company, const std::string& product) {
  std::string base = IsAbsolute(appData) ? appData : TempFolder();
  // Settings writes are then refused and reported, rather than going anywhere else.
  if (!IsAbsolute(base)) return WithTrailingBackslash(programFolder);
  base = WithoutTrailingBackslash(base);
  const std::string companyFolder = base + "\\" + FolderName(company, "ZORVATE");
  const std::string productFolder = companyFolder + "\\" + FolderName(product, "Pressglow");
  // A failed creation (the folder exists, or cannot be made) shows up at the first write.
  CreateDirectoryW(Widen(companyFolder).c_str(), nullptr);
  CreateDirectoryW(Widen(productFolder).c_str(), nullptr);
  return productFolder + "\\";
}
