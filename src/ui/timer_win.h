#pragma once
#include <windows.h>

#include "ui/timer.h"

// Window timers (SetTimer) on the user-interface thread; the timer's address
// is its identifier, so WM_TIMER finds it again.
class WindowTimerHost : public TimerHost {
 public:
  explicit WindowTimerHost(HWND hwnd) : hwnd_(hwnd) {}
  void StartTimer(Timer& timer, int periodMs) override;
  void StopTimer(Timer& timer) override;
  // Handles a WM_TIMER of the host window.
  static void Dispatch(WPARAM id) { reinterpret_cast<Timer*>(id)->Fire(); }

 private:
  HWND hwnd_;
};
