#pragma once
#include <windows.h>

// Press notifications from the system through raw input: every key and every
// mouse button of every program reaches the target window as WM_INPUT, also
// while another program has the focus (RIDEV_INPUTSINK).
bool RegisterPressNotifications(HWND target);

// Whether the registered notifications arrive now. Under Wine 8 the server
// hands a press to raw input only when it finds a foreground thread: with no
// window in the foreground, presses sent with SendInput reach no raw input
// reader (keys from the real keyboard carry their window and still do). On
// Windows the answer is almost always yes; a no only keeps the poll running.
bool PressNotificationsArrive();

struct RawPress {
  enum class Kind { kNone, kKeyDown, kKeyUp, kButtonDown, kButtonUp };
  Kind kind = Kind::kNone;
  int vk = 0;  // virtual-key code of a key
};

// What a WM_INPUT reports. Its lParam is only ever handed to GetRawInputData,
// whose answer is used only when it holds a whole record that fits; mouse
// moves without a button are kNone.
RawPress ReadRawPress(LPARAM lParam);
