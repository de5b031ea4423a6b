#include "ui/timer_win.h"

void WindowTimerHost::StartTimer(Timer& timer, int periodMs) {
  // SetTimer with an existing identifier replaces the timer and counts anew.
  SetTimer(hwnd_, reinterpret_cast<UINT_PTR>(&timer), static_cast<UINT>(periodMs), nullptr);
}

void WindowTimerHost::StopTimer(Timer& timer) { KillTimer(hwnd_, reinterpret_cast<UINT_PTR>(&timer)); }
