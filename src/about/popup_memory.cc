/*
 * One remembered button, menu and close time; ShouldOpen consults and clears it.
 */
#include "about/popup_memory.h"

bool PopupMemory::ShouldOpen(uintptr_t button, uintptr_t menu, uint32_t nowMs) {
  // Closed at 0xFFFFFFF0, now 0x20: the difference is 48.
  if (button_ != 0 && button == button_ && menu == menu_ && static_cast<uint32_t>(nowMs - closedAt_) < kReopenDelayMs) {
    button_ = 0;
    menu_ = 0;
    return false;
  }
  return true;
}

void PopupMemory::Closed(uintptr_t button, uintptr_t menu, uint32_t nowMs) {
  button_ = button;
  menu_ = menu;
  closedAt_ = nowMs;
}
