// The least a Wine GUI process costs: one empty window, no timer. The
// benchmark measures the program's memory as its growth over this floor.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"FloorProgram";
  RegisterClassW(&wc);
  CreateWindowExW(0, L"FloorProgram", L"floor", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
