#pragma once
#include <cstdint>

// Remembers the last popup menu opened below a button, so that the click on
// the button that closes its open menu does not open it again at once: the
// menu's own loop ends on that press, and the button then sees the click.
class PopupMemory {
 public:
  static constexpr uint32_t kReopenDelayMs = 100;

  // Whether a click on the button should open the menu, given the system's
  // tick count. A click on the same button with the same menu less than
  // kReopenDelayMs after that popup closed does not, and makes the memory
  // forget it: the click after that opens the menu. Tick counts wrap; their
  // difference is taken as an unsigned 32-bit number.
  bool ShouldOpen(uintptr_t button, uintptr_t menu, uint32_t nowMs);
  // Records that the popup of this button and menu has just closed.
  void Closed(uintptr_t button, uintptr_t menu, uint32_t nowMs);

 private:
  uintptr_t button_ = 0;
  uintptr_t menu_ = 0;
  uint32_t closedAt_ = 0;
};
