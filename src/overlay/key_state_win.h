#pragma once
#include <windows.h>

#include "overlay/key_scan.h"

// The key state of the system. The keyboard is read once per tick with
// GetKeyboardState: one call instead of 248 GetKeyState round trips, with the
// same down (0x80) and toggle (0x01) bits.
class Win32KeyState : public KeyStatePort {
 public:
  void Snapshot() override;
  bool IsKeyDown(int vk) const override { return (keys_[vk & 0xFF] & 0x80) != 0; }
  bool IsToggled(int vk) const override { return (keys_[vk & 0xFF] & 0x01) != 0; }
  bool IsMouseButtonActive(int vk) override { return GetAsyncKeyState(vk) != 0; }
  bool AreButtonsSwapped() override { return GetSystemMetrics(SM_SWAPBUTTON) != 0; }
  std::string KeyboardLocaleName() override;
  // Queries the buttons once, which clears what GetAsyncKeyState remembers
  // of presses since the previous query.
  static void ForgetButtonPresses();

 private:
  BYTE keys_[256] = {};
};
