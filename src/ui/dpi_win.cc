/*
 * Wraps the per-DPI Windows calls that newer systems offer, each looked up at run time through
 * SystemFunction and each with a fallback to the older call that knows only the system DPI. Every
 * looked-up function pointer sits in a function-local static, so its lookup runs once per process
 * and a missing function stays null.
 */
#include "ui/dpi_win.h"

#include <initializer_list>

namespace {

// LOGPIXELSY of the screen, or 0 when no screen device context can be had.
int ScreenLogPixels() {
  HDC screen = GetDC(nullptr);
  const int value = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return value;
}

}  // namespace

FARPROC SystemFunction(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  // LOAD_LIBRARY_SEARCH_SYSTEM32 keeps a DLL of the same name in the
  // current or the program's folder out; systems too old for the flag
  // refuse the call, and they lack the newer functions anyway.
  if (!handle) handle = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return handle ? GetProcAddress(handle, name) : nullptr;
}

int SystemDpi() {
  // Read on the first call only; a failed read of 0 becomes 96.
  static const int dpi = [] {
    const int value = ScreenLogPixels();
    return value > 0 ? value : 96;
  }();
  return dpi;
}

int DpiOfMonitor(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor = SystemFunctionAs<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  if (getDpiForMonitor) {
    UINT x = 0, y = 0;
    // With shcore present, a null monitor or a failed query gives 0 rather than LOGPIXELSY;
    // callers pass it through UsableDpi.
    if (monitor && SUCCEEDED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y))) {
      return static_cast<int>(x);
    }
    return 0;
  }
  // Without GetDpiForMonitor every monitor reports the screen's single DPI.
  return ScreenLogPixels();
}

int MonitorDpiOf(HWND hwnd) { return DpiOfMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)); }

void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = SystemFunctionAs<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  // The fallback starts again from the untouched client rectangle, whatever the failed call left
  // in rect.
  const RECT client = rect;
  if (adjustForDpi && dpi > 0 && adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  rect = client;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

bool NonClientMetricsForDpi(int dpi, NONCLIENTMETRICSW& metrics) {
  using SpiForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto spiForDpi = SystemFunctionAs<SpiForDpiFn>(L"user32.dll", "SystemParametersInfoForDpi");
  metrics = NONCLIENTMETRICSW{};
  metrics.cbSize = sizeof metrics;
  if (spiForDpi && dpi > 0 &&
      spiForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    return true;
  }
  metrics = NONCLIENTMETRICSW{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  // Reported for the system DPI.
  const int from = SystemDpi();
  const int to = UsableDpi(dpi);
  for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                         &metrics.lfStatusFont, &metrics.lfMessageFont}) {
    font->lfHeight = MulDiv(font->lfHeight, to, from);
  }
  metrics.iMenuHeight = MulDiv(metrics.iMenuHeight, to, from);
  metrics.iMenuWidth = MulDiv(metrics.iMenuWidth, to, from);
  return true;
}

const RECT* SuggestedRectOf(LPARAM lp) {
  // A zero lp also gives null, so the window only rescales.
  if (!lp || InSendMessage()) return nullptr;
  return reinterpret_cast<const RECT*>(lp);
}
