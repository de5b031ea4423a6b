// Starts one installed or unpacked pressglow.exe, holds Ctrl+Shift+S and checks
// that its overlay shows the combination, then closes it. Prints what it saw.
//   program_probe.exe PATH\TO\pressglow.exe
// Exit code 0 when the overlay showed "[CTRL] + [SHIFT] + [S]".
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: program_probe PATH\\pressglow.exe\n");
    return 2;
  }
  const std::wstring program = argv[1];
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
