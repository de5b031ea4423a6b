#include "overlay/key_state_win.h"

#include <cstring>

#include "i18n/keyboard_locale_win.h"

void Win32KeyState::Snapshot() {
  // GetKeyState first brings this thread's key state up to date with the
  // input of other threads, which GetKeyboardState then copies whole.
  GetKeyState(0);
  if (!GetKeyboardState(keys_)) std::memset(keys_, 0, sizeof keys_);
}

std::string Win32KeyState::KeyboardLocaleName() { return ::KeyboardLocaleName(); }

void Win32KeyState::ForgetButtonPresses() {
  for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) GetAsyncKeyState(vk);
}
