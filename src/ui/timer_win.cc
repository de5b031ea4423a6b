#include "ui/timer_win.h"

void WindowTimerHost::StartTimer(Timer& timer, int periodMs) {
  // SetTimer with an existing identifier replaces the timer and counts anew.
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(&timer);
  if (SetTimer(hwnd_, id, static_cast<UINT>(periodMs), nullptr)) running_.insert(id);
}

void WindowTimerHost::StopTimer(Timer& timer) {
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(&timer);
  KillTimer(hwnd_, id);
  running_.erase(id);
}

void WindowTimerHost::Dispatch(WPARAM id) {
  if (running_.count(id)) reinterpret_cast<Timer*>(id)->Fire();
}
