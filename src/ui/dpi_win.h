#pragma once
#include <windows.h>

// The system DPI (LOGPIXELSY of the screen), read once.
int SystemDpi();

// DPI of the monitor nearest to the window: the effective DPI where the
// system offers it (Windows 8.1 and later), else LOGPIXELSY. May be 0 when
// the query fails.
int MonitorDpiOf(HWND hwnd);
// The same for a monitor; may be 0.
int DpiOfMonitor(HMONITOR monitor);

// A DPI that can be scaled by: the given one when positive, else the system DPI.
inline int UsableDpi(int dpi) { return dpi > 0 ? dpi : SystemDpi(); }

inline int ScaleForDpi(int value96, int dpi) { return MulDiv(value96, dpi, 96); }

// Turns a client rectangle into the window rectangle of a window with that
// style at the DPI: AdjustWindowRectExForDpi where user32 has it (Windows 10
// 1607 and later), else AdjustWindowRectEx, which knows only the system DPI.
void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// The system's non-client metrics (menu and message fonts among them) for a
// DPI: SystemParametersInfoForDpi where user32 has it, else the system's
// values scaled from the system DPI. False when neither can be read.
bool NonClientMetricsForDpi(int dpi, NONCLIENTMETRICSW& metrics);

// The rectangle a WM_DPICHANGED suggests, or null while the thread serves a
// message sent from another thread or process (InSendMessage): that pointer
// need not be the window manager's, and is not read. A window then keeps
// its place and only rescales.
const RECT* SuggestedRectOf(LPARAM lp);

// A function of a system DLL, taken from the copy the process has loaded or
// else loaded from the system folder only, never from the current folder.
// Null when the system lacks it.
FARPROC SystemFunction(const wchar_t* module, const char* name);

template <typename Fn>
Fn SystemFunctionAs(const wchar_t* module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemFunction(module, name)));
}
