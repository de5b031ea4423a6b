#include "app/tray_icon_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include "ui/text_win.h"

TrayIcon::TrayIcon(HWND host, std::string tip, std::function<void()> mouseDown, std::function<void()> rightUp)
    : host_(host),
      tip_(Widen(tip).substr(0, 127)),
      mouseDown_(std::move(mouseDown)),
      rightUp_(std::move(rightUp)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
  // The small icon for the system DPI, picked from the icon's drawn sizes.
  if (FAILED(LoadIconMetric(GetModuleHandleW(nullptr), L"MAINICON", LIM_SMALL, &icon_))) {
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  Add();
}

TrayIcon::~TrayIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = host_;
  data.uID = 1;
  Shell_NotifyIconW(NIM_DELETE, &data);
  if (icon_) DestroyIcon(icon_);
}

void TrayIcon::Add() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = host_;
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  wcsncpy(data.szTip, tip_.c_str(), 127);
  Shell_NotifyIconW(NIM_ADD, &data);
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
}

bool TrayIcon::HandleMessage(UINT msg, WPARAM, LPARAM lp) {
  if (msg == taskbarCreated_) {
    Add();
    return true;
  }
  if (msg != kCallbackMessage) return false;
  switch (LOWORD(lp)) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      mouseDown_();
      break;
    case WM_RBUTTONUP:
      rightUp_();
      break;
    default:
      break;
  }
  return true;
}
