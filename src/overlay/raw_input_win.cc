#include "overlay/raw_input_win.h"

#include <cstddef>

namespace {

constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;
constexpr USHORT kKeyboardUsage = 0x06;

constexpr USHORT kAnyButtonDown = RI_MOUSE_BUTTON_1_DOWN | RI_MOUSE_BUTTON_2_DOWN | RI_MOUSE_BUTTON_3_DOWN |
                                  RI_MOUSE_BUTTON_4_DOWN | RI_MOUSE_BUTTON_5_DOWN;
constexpr USHORT kAnyButtonUp = RI_MOUSE_BUTTON_1_UP | RI_MOUSE_BUTTON_2_UP | RI_MOUSE_BUTTON_3_UP |
                                RI_MOUSE_BUTTON_4_UP | RI_MOUSE_BUTTON_5_UP;

}  // namespace

bool RegisterPressNotifications(HWND target) {
  RAWINPUTDEVICE devices[] = {
      {kGenericDesktopPage, kKeyboardUsage, RIDEV_INPUTSINK, target},
      {kGenericDesktopPage, kMouseUsage, RIDEV_INPUTSINK, target},
  };
  return RegisterRawInputDevices(devices, ARRAYSIZE(devices), sizeof(RAWINPUTDEVICE)) != FALSE;
}

bool PressNotificationsArrive() { return GetForegroundWindow() != nullptr; }

RawPress ReadRawPress(LPARAM lParam) {
  const auto handle = reinterpret_cast<HRAWINPUT>(lParam);
  RAWINPUT input{};
  // One call: a keyboard or mouse record always fits a RAWINPUT; anything
  // larger fails with a too-small buffer and is ignored. Under Wine each call
  // is a round trip to the server, and a moving mouse sends a record per move.
  UINT size = sizeof input;
  const UINT copied = GetRawInputData(handle, RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER));
  if (copied == static_cast<UINT>(-1) || copied < sizeof(RAWINPUTHEADER) || copied > sizeof input) return {};
  if (input.header.dwSize > copied) return {};
  const size_t body = offsetof(RAWINPUT, data);
  if (input.header.dwType == RIM_TYPEKEYBOARD && copied >= body + sizeof(RAWKEYBOARD)) {
    const RAWKEYBOARD& key = input.data.keyboard;
    // 0xFF marks the extra codes of escaped scan-code sequences, not a key.
    if (key.VKey == 0 || key.VKey >= 0xFF) return {};
    return {(key.Flags & RI_KEY_BREAK) ? RawPress::Kind::kKeyUp : RawPress::Kind::kKeyDown, key.VKey};
  }
  if (input.header.dwType == RIM_TYPEMOUSE && copied >= body + sizeof(RAWMOUSE)) {
    // A record with a press and a release in it counts as the press.
    const USHORT buttons = input.data.mouse.usButtonFlags;
    if (buttons & kAnyButtonDown) return {RawPress::Kind::kButtonDown, 0};
    if (buttons & kAnyButtonUp) return {RawPress::Kind::kButtonUp, 0};
  }
  return {};
}
