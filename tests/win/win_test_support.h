#pragma once
// Helpers shared by the tests that run under Wine.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <string>

#include "about/version_info_win.h"
#include "settings/data_folder_win.h"

// Folder of the running test program, where the build puts every executable.
inline std::string BuildFolder() { return FolderOf(ProgramFilePath()); }

#include <cstdio>

#include "ui/dialog_win.h"
#include "ui/text_win.h"

// Dispatches every pending message of this thread and returns, as a test's
// stand-in for the main loop between two steps. A WM_QUIT is put back.
inline void ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (ModelessDialog::RouteDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A fresh empty folder under the build folder, for one test.
inline std::string FreshFolder(const std::string& name) {
  const std::string folder = BuildFolder() + "\\win-test-" + name;
  const std::wstring wide = Widen(folder);
  SHFILEOPSTRUCTW op{};
  const std::wstring from = wide + L'\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
  CreateDirectoryW(wide.c_str(), nullptr);
  return folder;
}

inline std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = _wfopen(Widen(path).c_str(), L"rb")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
  }
  return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  if (FILE* f = _wfopen(Widen(path).c_str(), L"wb")) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

// Runs a Linux command from inside Wine (Wine starts ELF programs itself).
// Used for what Windows calls cannot do when the tests run as root, such as
// making a file or folder truly unwritable. Wine does not wait for the
// command, so callers wait for its effect.
inline void RunHostCommand(const std::wstring& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// The Linux path of a folder on Wine's Z: drive.
inline std::wstring HostPathOf(const std::string& windowsPath) {
  std::wstring path = Widen(windowsPath.substr(2));
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

// Polls until the condition holds, at most `limit`.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(2);
  }
  return true;
}

inline std::string ClassOf(HWND hwnd) {
  wchar_t name[64] = L"";
  GetClassNameW(hwnd, name, 64);
  return Narrow(name);
}

// Through a timed send, so that a thread that stopped pumping cannot hang the reader.
inline std::string TextOf(HWND hwnd) {
  wchar_t buffer[2048] = L"";
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied);
  return Narrow(buffer);
}

// Sets or clears the immutable attribute of a path on the Z: drive and waits
// until creating a file beside or in it behaves accordingly.
inline bool SetImmutable(const std::string& path, bool immutable) {
  RunHostCommand(std::wstring(L"Z:\\usr\\bin\\chattr ") + (immutable ? L"+i " : L"-i ") + HostPathOf(path));
  // The host command runs on its own, so the first probes may come before chattr. A folder is probed by
  // creating a new file under a name never used before: a probe file left behind when the flag came between
  // its creation and its removal cannot make a later probe look writable.
  static int probes = 0;
  return WaitUntil([&] {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::wstring probe = Widen(path + "\\probe" + std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(++probes) + ".tmp");
    HANDLE h = folder ? CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)
                      : CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    const bool writable = h != INVALID_HANDLE_VALUE;
    if (writable) {
      CloseHandle(h);
      if (folder) DeleteFileW(probe.c_str());
    }
    return writable != immutable;
  });
}
