// Starts one installed or unpacked pressglow.exe, holds Ctrl+Shift+S and checks
// that its overlay shows the combination, then closes it. Prints what it saw.
//   program_probe.exe PATH\TO\pressglow.exe
// Exit code 0 when the overlay showed "[CTRL] + [SHIFT] + [S]".
//   program_probe.exe start PATH\TO\pressglow.exe
// starts the program and leaves it running once its overlay exists (exit code 0).
//   program_probe.exe running
// exit code 0 while a copy runs (its single-instance mutex exists), 1 otherwise.
//   program_probe.exe stop
// closes every running copy as "Exit" does; exit code 0 once none runs.
// Built by tests/install/run with the MinGW compiler; self-contained, so it
// needs nothing but the built program.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HWND OverlayOf(DWORD processId) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"TAppForm", nullptr); w;
       w = FindWindowExW(nullptr, w, L"TAppForm", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == processId) return w;
  }
  return nullptr;
}

std::wstring LabelText(HWND overlay) {
  HWND label = FindWindowExW(overlay, nullptr, nullptr, nullptr);
  wchar_t buffer[256] = L"";
  DWORD_PTR result = 0;
  if (!label || !SendMessageTimeoutW(label, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                                     2000, &result)) {
    return L"<no label>";
  }
  return buffer;
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

bool AnyCopyRuns() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"ZORVATE_Pressglow");
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc == 3 || argc == 2 ? argv[1] : L"";
  if (argc == 2 && mode == L"running") return AnyCopyRuns() ? 0 : 1;
  if (argc == 2 && mode == L"stop") {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"TAppForm", nullptr); w;
         w = FindWindowExW(nullptr, w, L"TAppForm", nullptr)) {
      PostMessageW(w, WM_CLOSE, 0, 0);
    }
    return WaitFor([] { return !AnyCopyRuns(); }, 10000) ? 0 : 1;
  }
  const bool leaveRunning = argc == 3 && mode == L"start";
  if (argc != 2 && !leaveRunning) {
    std::fprintf(stderr, "usage: program_probe [start] PATH\\pressglow.exe | program_probe running\n");
    return 2;
  }
  const std::wstring program = argv[argc - 1];
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "probe: program not found\n");
    return 1;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    std::fprintf(stderr, "probe: CreateProcess failed with %lu\n", GetLastError());
    return 1;
  }
  HWND overlay = nullptr;
  bool shown = WaitFor([&] { return (overlay = OverlayOf(process.dwProcessId)) != nullptr; }, 10000);
  if (leaveRunning) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("probe: %s\n", shown ? "started" : "no overlay");
    return shown ? 0 : 1;
  }
  std::wstring seen = L"<no overlay>";
  if (shown) {
    for (WORD vk : {WORD{VK_LCONTROL}, WORD{VK_LSHIFT}, WORD{'S'}}) SendKey(vk, false);
    shown = WaitFor([&] { return (seen = LabelText(overlay)) == L"[CTRL] + [SHIFT] + [S]"; }, 5000);
    for (WORD vk : {WORD{'S'}, WORD{VK_LSHIFT}, WORD{VK_LCONTROL}}) SendKey(vk, true);
    PostMessageW(overlay, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("probe: overlay showed \"%ls\"\n", seen.c_str());
  return shown ? 0 : 1;
}
