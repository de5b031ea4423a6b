// The installer's custom action that closes a Pressglow running from the
// installation folder before Windows Installer replaces or removes its files.
// Windows Installer calls CloseRunningPressglow from its Binary table before
// it checks for files in use, on install, upgrade and uninstall alike.
//
// A copy is asked to close as "Exit" does (WM_CLOSE to its main window). If
// one still runs after ten seconds, the user is asked to quit it (Retry /
// Cancel); without a user interface (msiexec /qn) the setup stops at once,
// before it has changed anything, and the log says why.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kInstanceMutex[] = L"ZORVATE_Pressglow";  // held by every running copy
constexpr wchar_t kMainWindowClass[] = L"TAppForm";
constexpr DWORD kCloseWaitMs = 10000;

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
  DWORD size = 0;
  wchar_t empty[1] = L"";
  if (MsiGetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA) return std::wstring();
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return std::wstring();
  value.resize(size);
  return value;
}

// Sends a text to the installer: into its log, or, for a question, to the user.
// Returns the button chosen, or 0 when there is nobody to ask.
int Tell(MSIHANDLE install, INSTALLMESSAGE kind, const std::wstring& text) {
  const MSIHANDLE record = MsiCreateRecord(1);
  if (!record) return 0;
  MsiRecordSetStringW(record, 0, text.c_str());
  const int answer = MsiProcessMessage(install, kind, record);
  MsiCloseHandle(record);
  return answer;
}

std::wstring WithoutTrailingSlash(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring FolderOfProcess(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return std::wstring();
  path.resize(size);
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

struct RunningCopy {
  HWND window;
  HANDLE process;  // SYNCHRONIZE, to wait for its end
};

// The main windows of the copies whose program lies in the folder. A copy
// started from anywhere else (a portable folder) is none of the setup's business.
std::vector<RunningCopy> CopiesRunningFrom(const std::wstring& folder) {
  struct Search {
    std::wstring folder;
    std::vector<RunningCopy> found;
  } search{folder, {}};
  EnumWindows(
      [](HWND window, LPARAM lp) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(lp);
        wchar_t className[64] = {};
        if (!GetClassNameW(window, className, 64) || std::wstring(className) != kMainWindowClass) return TRUE;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
        if (!process) return TRUE;
        if (SameText(FolderOfProcess(process), search.folder)) {
          search.found.push_back({window, process});
        } else {
          CloseHandle(process);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Asks every copy of the folder to close and waits for the processes to end.
// Returns how many copies it asked, and whether all of them ended.
bool CloseCopies(const std::wstring& folder, int& asked) {
  std::vector<RunningCopy> copies = CopiesRunningFrom(folder);
  asked = static_cast<int>(copies.size());
  for (const RunningCopy& copy : copies) PostMessageW(copy.window, WM_CLOSE, 0, 0);
  const ULONGLONG deadline = GetTickCount64() + kCloseWaitMs;
  bool allEnded = true;
  for (const RunningCopy& copy : copies) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(copy.process, left) != WAIT_OBJECT_0) allEnded = false;
    CloseHandle(copy.process);
  }
  return allEnded;
}

bool AnyCopyRuns() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall CloseRunningPressglow(MSIHANDLE install) {
  const std::wstring folder = WithoutTrailingSlash(Property(install, L"INSTALLDIR"));
  if (folder.empty()) return ERROR_SUCCESS;  // no folder: nothing of ours can run from it

  for (;;) {
    int asked = 0;
    // The single-instance mutex says whether any copy runs at all.
    if (!AnyCopyRuns() || CloseCopies(folder, asked)) {
      if (asked > 0) Tell(install, INSTALLMESSAGE_INFO, L"Pressglow was running and has been closed.");
      return ERROR_SUCCESS;
    }
    const int answer = Tell(install, INSTALLMESSAGE(INSTALLMESSAGE_USER | MB_RETRYCANCEL | MB_ICONWARNING),
                            L"Pressglow is running and does not close.\n\n"
                            L"Quit it (tray icon > Exit), then choose Retry. "
                            L"Cancel stops the setup without changing anything.");
    if (answer == IDRETRY) continue;
    Tell(install, INSTALLMESSAGE_INFO,
         L"Pressglow is running from " + folder + L" and did not close: the setup stops without changes.");
    return answer == IDCANCEL ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
  }
}
