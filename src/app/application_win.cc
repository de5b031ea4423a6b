/*
 * Creates the hidden tool window, registers it as the modeless dialogs' reaper, and handles its
 * messages: dialog releases first, then the owner's handler, then the default handling.
 */
#include "app/application_win.h"

#include "ui/dialog_win.h"

bool ApplicationWindow::Create() {
  if (!CreateWindowOf({L"TApplication"}, WS_EX_TOOLWINDOW, WS_POPUP, L"Pressglow", 0, 0, 0, 0, nullptr)) {
    return false;
  }
  ModelessDialog::SetReaper(Handle());
  return true;
}

LRESULT ApplicationWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == ModelessDialog::kReleaseMessage) {
    ModelessDialog::Release(reinterpret_cast<ModelessDialog*>(lp));
    return 0;
  }
  if (onMessage && onMessage(msg, wp, lp)) return 0;
  return Window::HandleMessage(msg, wp, lp);
}
