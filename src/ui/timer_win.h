#pragma once
#include <windows.h>

#include <set>

#include "ui/timer.h"

// Window timers (SetTimer) on the user-interface thread; the timer's address
// is its identifier, so WM_TIMER finds it again.
class WindowTimerHost : public TimerHost {
 public:
  explicit WindowTimerHost(HWND hwnd) : hwnd_(hwnd) {}
  void StartTimer(Timer& timer, int periodMs) override;
  void StopTimer(Timer& timer) override;
  // Handles a WM_TIMER of the host window. Any process can post WM_TIMER,
  // so the identifier is used only when it names a running timer of ours.
  void Dispatch(WPARAM id);

 private:
  HWND hwnd_;
  std::set<UINT_PTR> running_;
};
