// Presses or releases keys with SendInput, for the demo:
//   presskeys down CTRL SHIFT S | presskeys up S SHIFT CTRL | presskeys rect
// "rect" prints the overlay's screen rectangle as WIDTHxHEIGHT+X+Y.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

WORD KeyCode(const char* name) {
  const struct {
    const char* name;
    WORD vk;
  } named[] = {{"CTRL", VK_LCONTROL}, {"SHIFT", VK_LSHIFT}, {"ALT", VK_LMENU}, {"WIN", VK_LWIN},
               {"TAB", VK_TAB},       {"ESC", VK_ESCAPE},   {"ENTER", VK_RETURN}, {"SPACE", VK_SPACE},
               {"DELETE", VK_DELETE}, {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT}};
  for (const auto& n : named) {
    if (std::strcmp(n.name, name) == 0) return n.vk;
  }
  if (name[0] == 'F' && name[1]) return static_cast<WORD>(VK_F1 + std::atoi(name + 1) - 1);
  return static_cast<WORD>(name[0]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "rect") == 0) {
    HWND overlay = FindWindowW(L"TAppForm", nullptr);
    RECT r{};
    if (!overlay || !GetWindowRect(overlay, &r)) return 1;
    std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    return 0;
  }
  if (argc < 3) return 2;
  const bool up = std::strcmp(argv[1], "up") == 0;
  for (int i = 2; i < argc; ++i) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = KeyCode(argv[i]);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
  }
  return 0;
}
