#include "app/tray_icon_win.h"

#include <commctrl.h>

#include "ui/text_win.h"

TrayIcon::TrayIcon(HWND host, std::string tip, Handlers handlers, NotifyFunction notify, int addRetryMs)
    : host_(host),
      tip_(Widen(tip).substr(0, 127)),
      handlers_(std::move(handlers)),
      notify_(std::move(notify)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      timers_(host),
      addRetry_(timers_, addRetryMs, false, [this] { Add(); }) {
  // The small icon for the system DPI, picked from the icon's drawn sizes.
  if (FAILED(LoadIconMetric(GetModuleHandleW(nullptr), L"MAINICON", LIM_SMALL, &icon_))) {
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  Add();
}

TrayIcon::~TrayIcon() {
  addRetry_.SetEnabled(false);
  NOTIFYICONDATAW data = Data();
  notify_(NIM_DELETE, &data);
  if (icon_) DestroyIcon(icon_);
}

NOTIFYICONDATAW TrayIcon::Data() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = host_;
  data.uID = 1;
  return data;
}

void TrayIcon::Add() {
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  wcsncpy(data.szTip, tip_.c_str(), 127);
  // While the shell is starting, NIM_ADD fails and the timer tries again. An
  // icon the shell still has refuses NIM_ADD, and NIM_MODIFY finds it.
  added_ = notify_(NIM_ADD, &data) || notify_(NIM_MODIFY, &data);
  if (added_) {
    data.uVersion = NOTIFYICON_VERSION_4;
    version4_ = notify_(NIM_SETVERSION, &data) != FALSE;
  }
  addRetry_.SetEnabled(!added_);
}

bool TrayIcon::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    timers_.Dispatch(wp);
    return false;  // other timers of the host window are not the icon's business
  }
  if (msg == taskbarCreated_) {
    Add();
    return true;
  }
  if (msg != kCallbackMessage) return false;
  // With version 4 the anchor point comes in wParam, as signed coordinates:
  // monitors left of or above the primary one have negative ones. Earlier
  // versions give no point; the cursor stands in for it.
  POINT anchor{};
  if (version4_) {
    anchor = POINT{static_cast<short>(LOWORD(wp)), static_cast<short>(HIWORD(wp))};
  } else {
    GetCursorPos(&anchor);
  }
  const UINT event = LOWORD(lp);
  switch (event) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      // A left click brings both its button-down and NIN_SELECT, and Enter
      // may bring NIN_KEYSELECT twice: the press action gives the same
      // result however often it runs.
      rightReleased_ = false;
      handlers_.press();
      break;
    case WM_RBUTTONUP:
      // With version 4 the shell follows this with WM_CONTEXTMENU, which
      // opens the menu; before it, the release is the only sign.
      if (version4_) {
        rightReleased_ = true;
      } else {
        handlers_.openMenu(anchor, false);
      }
      break;
    case WM_CONTEXTMENU: {
      const bool fromKeyboard = !rightReleased_;
      rightReleased_ = false;
      handlers_.openMenu(anchor, fromKeyboard);
      break;
    }
    default:
      break;
  }
  return true;
}
