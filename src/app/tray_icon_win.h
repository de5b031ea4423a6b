#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The notification-area icon, hosted by the hidden application window. It is
// added again whenever the task bar is re-created.
class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 0x41;

  // mouseDown: any button pressed on the icon; rightUp: the right button released there.
  TrayIcon(HWND host, std::string tip, std::function<void()> mouseDown, std::function<void()> rightUp);
  ~TrayIcon();

  // For the host window's procedure; true when the message was the icon's.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  void Add();

  HWND host_;
  std::wstring tip_;
  std::function<void()> mouseDown_;
  std::function<void()> rightUp_;
  UINT taskbarCreated_;
  HICON icon_ = nullptr;
};
