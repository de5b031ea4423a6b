// Floor programs for the benchmarks, the least a Wine GUI process costs for a
// given job, measured beside pressglow.exe:
//   floor_program          one empty window, no timer (also the memory floor)
//   floor_program timer    the same window with a 10 ms timer that does nothing
//   floor_program label    a 10 ms timer that reads the keyboard once per tick
//                          and writes "[CTRL] + [Fn]" into a label while
//                          Ctrl and a function key are down
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

HWND label = nullptr;

void ShowHeldKeys() {
  BYTE keys[256];
  GetKeyState(0);  // brings this thread's key state up to date, as the program does
  if (!GetKeyboardState(keys)) return;
  std::wstring text;
  if (keys[VK_CONTROL] & 0x80) {
    for (int vk = VK_F1; vk <= VK_F12; ++vk) {
      if (keys[vk] & 0x80) text = L"[CTRL] + [F" + std::to_wstring(vk - VK_F1 + 1) + L"]";
    }
  }
  if (text.empty()) return;
  wchar_t current[64] = L"";
  GetWindowTextW(label, current, 64);
  if (text != current) SetWindowTextW(label, text.c_str());
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && label) {
    ShowHeldKeys();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const bool timer = std::wcscmp(commandLine, L"timer") == 0;
  const bool withLabel = std::wcscmp(commandLine, L"label") == 0;
  WNDCLASSW wc{};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"FloorProgram";
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, L"FloorProgram", L"floor", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
  if (withLabel) {
    label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window, nullptr, instance, nullptr);
  }
  if (timer || withLabel) SetTimer(window, 1, 10, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
