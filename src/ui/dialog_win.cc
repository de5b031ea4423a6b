#include "ui/dialog_win.h"

#include <algorithm>
#include <vector>

#include "ui/dpi_win.h"
#include "ui/text_win.h"

namespace {

std::vector<std::unique_ptr<ModelessDialog>>& OpenDialogs() {
  static std::vector<std::unique_ptr<ModelessDialog>> dialogs;
  return dialogs;
}

HWND reaperWindow = nullptr;

}  // namespace

ModelessDialog* ModelessDialog::Open(std::unique_ptr<ModelessDialog> dialog) {
  ModelessDialog* raw = dialog.get();
  OpenDialogs().push_back(std::move(dialog));
  return raw;
}

bool ModelessDialog::RouteDialogMessage(MSG& msg) {
  for (const auto& dialog : OpenDialogs()) {
    HWND hwnd = dialog->Handle();
    if (hwnd && (msg.hwnd == hwnd || IsChild(hwnd, msg.hwnd))) return IsDialogMessageW(hwnd, &msg) != FALSE;
  }
  return false;
}

void ModelessDialog::SetReaper(HWND reaper) { reaperWindow = reaper; }

void ModelessDialog::Release(ModelessDialog* dialog) {
  auto& dialogs = OpenDialogs();
  auto it = std::find_if(dialogs.begin(), dialogs.end(), [dialog](const auto& d) { return d.get() == dialog; });
  if (it != dialogs.end()) dialogs.erase(it);
}

void ModelessDialog::Close() {
  ShowWindow(Handle(), SW_HIDE);
  if (reaperWindow) {
    PostMessageW(reaperWindow, kReleaseMessage, 0, reinterpret_cast<LPARAM>(this));
  } else {
    DestroyWindow(Handle());
  }
}

bool ModelessDialog::CreateDialogWindow(const wchar_t* className, const std::string& title, int clientWidth96,
                                        int clientHeight96, DWORD style, DWORD exStyle) {
  POINT cursor{};
  GetCursorPos(&cursor);
  HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  // Laid out for the monitor it opens on; WM_DPICHANGED handles later moves.
  dpi_ = SystemDpi();
  if (!CreateWindowOf({className, 0, nullptr, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)},
                      exStyle, style, Widen(title).c_str(), 0, 0, 100, 100, nullptr)) {
    return false;
  }
  const int monitorDpi = MonitorDpiOf(Handle());
  if (monitorDpi > 0) dpi_ = monitorDpi;
  font_ = CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi_);
  RECT frame{0, 0, Scale(clientWidth96), Scale(clientHeight96)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const RECT& work = info.rcWork;
  SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

HWND ModelessDialog::AddControl(const wchar_t* className, const std::string& text, DWORD style, int x, int y,
                                int width, int height, int id, DWORD exStyle) {
  HWND control = CreateWindowExW(exStyle, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x),
                                 Scale(y), Scale(width), Scale(height), Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  return control;
}

LRESULT ModelessDialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wp);
      font_ = CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi_);
      const RECT* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
      }
      OnDpiChanged();
      return 0;
    }
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}
