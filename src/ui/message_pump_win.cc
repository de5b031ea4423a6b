/*
 * Drains this thread's queue without blocking, letting modeless dialogs take their messages before
 * translation and dispatch.
 */
#include "ui/message_pump_win.h"

#include <windows.h>

#include "ui/dialog_win.h"

void ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (ModelessDialog::RouteDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
