#pragma once
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

#include "ui/timer.h"
#include "ui/timer_win.h"

// The notification-area icon, hosted by the hidden application window. It is
// added again whenever the task bar is re-created, and added later when the
// notification area is not ready yet (a slow shell at log-on).
class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 0x41;
  static constexpr int kAddRetryMs = 1000;

  // Shell_NotifyIconW, or a stand-in in tests.
  using NotifyFunction = std::function<BOOL(DWORD, NOTIFYICONDATAW*)>;

  struct Handlers {
    // A mouse button pressed on the icon, or the icon selected (click or keyboard).
    std::function<void()> press;
    // The menu asked for, at a screen point; `fromKeyboard` when no mouse
    // click led to it (Shift+F10 or the menu key), so the menu takes the
    // keyboard focus on its first item.
    std::function<void(POINT at, bool fromKeyboard)> openMenu;
  };

  TrayIcon(HWND host, std::string tip, Handlers handlers, NotifyFunction notify = Shell_NotifyIconW,
           int addRetryMs = kAddRetryMs);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // For the host window's procedure; true when the message was the icon's.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

  bool Added() const { return added_; }
  // Whether a failed add is being tried again.
  bool Retrying() const { return addRetry_.Enabled(); }

 private:
  void Add();
  NOTIFYICONDATAW Data() const;

  HWND host_;
  std::wstring tip_;
  Handlers handlers_;
  NotifyFunction notify_;
  UINT taskbarCreated_;
  HICON icon_ = nullptr;
  bool added_ = false;
  // The shell took NOTIFYICON_VERSION_4: events come in the low word of
  // lParam with the anchor point in wParam, and a right click ends with
  // WM_CONTEXTMENU.
  bool version4_ = false;
  // A right button went up on the icon; the WM_CONTEXTMENU that follows is the mouse's.
  bool rightReleased_ = false;
  WindowTimerHost timers_;
  Timer addRetry_;
};
