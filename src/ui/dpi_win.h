#pragma once
#include <windows.h>

// The system DPI (LOGPIXELSY of the screen), read once.
int SystemDpi();

// DPI of the monitor nearest to the window: the effective DPI where the
// system offers it (Windows 8.1 and later), else LOGPIXELSY. May be 0 when
// the query fails.
int MonitorDpiOf(HWND hwnd);

inline int ScaleForDpi(int value96, int dpi) { return MulDiv(value96, dpi, 96); }
