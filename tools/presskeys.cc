// Presses or releases keys with SendInput, for the demo:
//   presskeys down CTRL SHIFT S | presskeys up S SHIFT CTRL | presskeys rect
// "rect" prints the overlay's screen rectangle as WIDTHxHEIGHT+X+Y.
// For the benchmarks, "presskeys load PATTERN SECONDS" makes input for a while:
//   taps    Ctrl+F1 pressed every 200 ms (held 50 ms)
//   hold    Ctrl+F1 held the whole time
//   repeat  Ctrl held and F1 repeating 30 times a second, as a held key does
//   mouse   the pointer moving all the time (every 10 ms), no button
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

int Load(const std::string& pattern, int seconds) {
  using namespace std::chrono;
  const auto end = steady_clock::now() + std::chrono::seconds(seconds);
  const auto sleep = [](int ms) { std::this_thread::sleep_for(milliseconds(ms)); };
  if (pattern == "taps") {
    while (steady_clock::now() < end) {
      SendKey(VK_LCONTROL, false);
      SendKey(VK_F1, false);
      sleep(50);
      SendKey(VK_F1, true);
      SendKey(VK_LCONTROL, true);
      sleep(150);
    }
  } else if (pattern == "hold" || pattern == "repeat") {
    SendKey(VK_LCONTROL, false);
    SendKey(VK_F1, false);
    while (steady_clock::now() < end) {
      sleep(pattern == "hold" ? 100 : 33);
      if (pattern == "repeat") SendKey(VK_F1, false);
    }
    SendKey(VK_F1, true);
    SendKey(VK_LCONTROL, true);
  } else if (pattern == "mouse") {
    // Relative moves, as a mouse makes them (they reach raw input).
    for (int step = 0; steady_clock::now() < end; ++step) {
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dx = step % 100 < 50 ? 2 : -2;
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &input, sizeof input);
      sleep(10);
    }
  } else {
    return 2;
  }
  return 0;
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
  if (argc >= 4 && std::strcmp(argv[1], "load") == 0) return Load(argv[2], std::atoi(argv[3]));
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
