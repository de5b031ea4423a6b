/*
 * Creates top-level dialog windows on the monitor under the cursor and keeps them sized and
 * lettered correctly as their DPI changes. Layout is given in 96-dpi units and scaled at the
 * current DPI. Fonts are cached per description in fonts_, and each control's choice is recorded
 * as an index into that cache, so a DPI change can rebuild every font and hand each control its
 * replacement before the old ones are freed. ModelessDialog owns every open dialog in one static
 * list: the message loop routes keyboard input through RouteDialogMessage, and closing hides the
 * window and posts it to a reaper window, whose message leads to Release. CreateDialogWindow must
 * run before AddControl, because AddControl needs both the window handle and the dialog font.
 */
#include "ui/dialog_win.h"

#include <algorithm>

#include "ui/dpi_win.h"
#include "ui/text_win.h"

#ifndef WM_GETDPISCALEDSIZE
// Some headers do not declare this message; the define lets the handler below compile against
// them.
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace {

// This is the key of the font cache: descriptions that differ in any single field, size included,
// get separate fonts.
bool SameFont(const FontDescription& a, const FontDescription& b) {
  return a.name == b.name && a.charset == b.charset && a.sizePt == b.sizePt && a.style == b.style;
}

// If the monitor gives no information, this falls back to the primary work area. If even that
// query fails, it uses the whole primary screen.
RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

// ---- DialogWindow ----

DialogWindow::~DialogWindow() {
  // The controls use the fonts and the title bar the icons: the window goes first.
  if (Handle()) DestroyWindow(Handle());
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

bool DialogWindow::CreateDialogWindow(const wchar_t* className, const std::string& title, int clientWidth96,
                                      int clientHeight96, DWORD style, DWORD exStyle) {
  POINT cursor{};
  GetCursorPos(&cursor);
  HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
  const RECT work = WorkAreaOf(monitor);
  dpi_ = UsableDpi(DpiOfMonitor(monitor));
  style_ = style;
  exStyle_ = exStyle;
  // Negative sizes clamp to 0. A zero size turns off the initial sizing below, the client fitting
  // in ApplyDpi and the WM_GETDPISCALEDSIZE answer, leaving sizing to the caller.
  clientWidth96_ = std::max(clientWidth96, 0);
  clientHeight96_ = std::max(clientHeight96, 0);
  // Made on that monitor, so that the system gives the window its DPI from
  // the start and sends no change of DPI when it is centred there.
  if (!CreateWindowOf({className, 0, nullptr, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)},
                      exStyle, style, Widen(title).c_str(), (work.left + work.right) / 2,
                      (work.top + work.bottom) / 2, 1, 1, nullptr)) {
    return false;
  }
  // Made only after the window exists, at the monitor's DPI; every later AddControl hands this
  // font to its control.
  dialogFont_ = MakeDialogFont(dpi_);
  if (clientWidth96_ > 0 && clientHeight96_ > 0) {
    SetClientSize(Scale(clientWidth96_), Scale(clientHeight96_), Placement::Centred);
  }
  return true;
}

UniqueFont DialogWindow::MakeDialogFont(int dpi) const {
  return CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi);
}

// Position and size are in 96-dpi units scaled at the current DPI. The id travels in the HMENU
// argument, which is how child windows receive a control id.
HWND DialogWindow::AddControl(const wchar_t* className, const std::string& text, DWORD style, int x, int y,
                              int width, int height, int id, DWORD exStyle) {
  HWND control = CreateWindowExW(exStyle, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x),
                                 Scale(y), Scale(width), Scale(height), Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.get()), TRUE);
  return control;
}

// This is a linear search. Each distinct description is created only once at the current DPI, and
// the returned handle is owned by fonts_.
HFONT DialogWindow::FontAtDpi(const FontDescription& font) {
  for (const ScaledFont& scaled : fonts_) {
    if (SameFont(scaled.description, font)) return scaled.font.get();
  }
  fonts_.push_back({font, CreateFontFor(font, dpi_)});
  return fonts_.back().font.get();
}

void DialogWindow::SetControlFont(HWND control, const FontDescription& font) {
  if (!control) return;
  HFONT handle = FontAtDpi(font);
  // Stores the position rather than the handle, because ApplyDpi replaces fonts in place and looks
  // the new one up by that position. The loop always ends, since FontAtDpi returned a handle that
  // is held in fonts_.
  size_t index = 0;
  while (fonts_[index].font.get() != handle) ++index;
  auto it = std::find_if(controlFonts_.begin(), controlFonts_.end(),
                         [control](const ControlFont& c) { return c.control == control; });
  // A control given a font a second time has its entry overwritten rather than duplicated.
  if (it != controlFonts_.end()) {
    it->font = index;
  } else {
    controlFonts_.push_back({control, index});
  }
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
}

void DialogWindow::UseProgramIcon() {
  // The flag makes ApplyDpi load the icons again at the size for the new DPI.
  programIcon_ = true;
  LoadIcons();
}

void DialogWindow::LoadIcons() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HICON big = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, Scale(32), Scale(32), 0));
  HICON small = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, Scale(16), Scale(16), 0));
  // The new icons are set before the old ones are destroyed, so the title bar never refers to a
  // freed icon.
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = big;
  smallIcon_ = small;
}

void DialogWindow::FitFrame(int left, int top, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustFrameForDpi(frame, style_, exStyle_, dpi_);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(Handle(), nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top, flags);
  // A system that draws the frame at another DPI than it was asked about
  // (one without per-monitor frames) leaves the client area off by the
  // difference: measure and correct it.
  RECT client{}, window{};
  GetClientRect(Handle(), &client);
  // For example, asking for 400 pixels and getting a 396-pixel client widens the window by the 4
  // missing pixels, keeping its position.
  if (client.right == width && client.bottom == height) return;
  GetWindowRect(Handle(), &window);
  SetWindowPos(Handle(), nullptr, 0, 0, (window.right - window.left) + width - client.right,
               (window.bottom - window.top) + height - client.bottom, flags | SWP_NOMOVE);
}

void DialogWindow::SetClientSize(int width, int height, Placement placement) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  int left = window.left;
  int top = window.top;
  // Example: a work area from 0 to 1920 and a 500-pixel frame give left 710. A 2000-pixel frame
  // would give -40, which the max raises to 0.
  if (placement == Placement::Centred) {
    RECT frame{0, 0, width, height};
    AdjustFrameForDpi(frame, style_, exStyle_, dpi_);
    const RECT work = WorkAreaOf(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST));
    // A dialog larger than the work area keeps its title bar on screen.
    left = std::max<int>(work.left, work.left + (work.right - work.left - (frame.right - frame.left)) / 2);
    top = std::max<int>(work.top, work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2);
  }
  FitFrame(left, top, width, height);
}

void DialogWindow::ApplyDpi(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  // The new fonts are made and handed to every control before the old ones
  // are freed: a control must never hold a deleted font, not even while it
  // repaints in between.
  UniqueFont dialogFont = MakeDialogFont(dpi_);
  // Index i here matches fonts_[i], so the indices stored in controlFonts_ still pick the right
  // font.
  std::vector<UniqueFont> fonts;
  for (const ScaledFont& scaled : fonts_) fonts.push_back(CreateFontFor(scaled.description, dpi_));
  // Entries for destroyed controls are dropped, so the list keeps no handles that no longer name a
  // control.
  controlFonts_.erase(std::remove_if(controlFonts_.begin(), controlFonts_.end(),
                                     [](const ControlFont& c) { return !IsWindow(c.control); }),
                      controlFonts_.end());
  for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    auto own = std::find_if(controlFonts_.begin(), controlFonts_.end(),
                            [child](const ControlFont& c) { return c.control == child; });
    // Children with no font of their own get the dialog font.
    HFONT font = own != controlFonts_.end() ? fonts[own->font].get() : dialogFont.get();
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // Only now are the old fonts released, after every child holds a new one.
  dialogFont_ = std::move(dialogFont);
  for (size_t i = 0; i < fonts_.size(); ++i) fonts_[i].font = std::move(fonts[i]);
  if (programIcon_) LoadIcons();

  RECT window{};
  GetWindowRect(Handle(), &window);
  const int left = suggested ? suggested->left : window.left;
  const int top = suggested ? suggested->top : window.top;
  if (clientWidth96_ > 0 && clientHeight96_ > 0) {
    // The suggested rectangle scales the whole frame, title bar included;
    // the client area is to be exactly its 96-dpi size scaled.
    FitFrame(left, top, Scale(clientWidth96_), Scale(clientHeight96_));
  } else if (suggested) {
    SetWindowPos(Handle(), nullptr, left, top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // This runs after the fonts and frame are in place, so a derived dialog can lay out its controls
  // at the new size.
  OnDpiChanged();
  InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT DialogWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DPICHANGED: {
      // The low word of wParam is the new horizontal DPI. When it is 0, the monitor's DPI is asked
      // instead, and a failure there changes nothing.
      const int dpi = LOWORD(wp) > 0 ? LOWORD(wp) : MonitorDpiOf(Handle());
      if (dpi > 0) ApplyDpi(dpi, SuggestedRectOf(lp));
      return 0;
    }
    case WM_GETDPISCALEDSIZE: {
      // Tells the system the frame of the new DPI, so that its suggested
      // rectangle already has the size the dialog will take.
      const int dpi = static_cast<int>(wp);
      if (clientWidth96_ <= 0 || clientHeight96_ <= 0 || dpi <= 0 || !lp || InSendMessage()) break;
      // Example: a 300 by 200 client at 144 dpi is 450 by 300 before the frame is added.
      RECT frame{0, 0, MulDiv(clientWidth96_, dpi, 96), MulDiv(clientHeight96_, dpi, 96)};
      AdjustFrameForDpi(frame, style_, exStyle_, dpi);
      auto* size = reinterpret_cast<SIZE*>(lp);
      size->cx = frame.right - frame.left;
      size->cy = frame.bottom - frame.top;
      return TRUE;
    }
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

// ---- ModelessDialog ----

namespace {

// A function-local static that owns every open dialog; a dialog lives until Release erases its
// entry.
std::vector<std::unique_ptr<ModelessDialog>>& OpenDialogs() {
  static std::vector<std::unique_ptr<ModelessDialog>> dialogs;
  return dialogs;
}

HWND reaperWindow = nullptr;

}  // namespace

ModelessDialog* ModelessDialog::Open(std::unique_ptr<ModelessDialog> dialog) {
  ModelessDialog* raw = dialog.get();
  // Ownership moves into the list, and the raw pointer stays usable until Release.
  OpenDialogs().push_back(std::move(dialog));
  return raw;
}

ModelessDialog* ModelessDialog::OpenInFront(std::unique_ptr<ModelessDialog> dialog) {
  ModelessDialog* raw = Open(std::move(dialog));
  ShowWindow(raw->Handle(), SW_SHOW);
  SetForegroundWindow(raw->Handle());
  return raw;
}

bool ModelessDialog::RouteDialogMessage(MSG& msg) {
  for (const auto& dialog : OpenDialogs()) {
    HWND hwnd = dialog->Handle();
    // Only the first dialog that owns the target window handles it. A true result means
    // IsDialogMessageW consumed the message (Tab, Enter, Esc and so on), so the loop must not
    // dispatch it again.
    if (hwnd && (msg.hwnd == hwnd || IsChild(hwnd, msg.hwnd))) return IsDialogMessageW(hwnd, &msg) != FALSE;
  }
  return false;
}

void ModelessDialog::SetReaper(HWND reaper) { reaperWindow = reaper; }

void ModelessDialog::Release(ModelessDialog* dialog) {
  // Only compared, never followed: a stale or foreign value finds nothing.
  auto& dialogs = OpenDialogs();
  // Erasing destroys the unique_ptr, whose destructor in turn destroys the window and its icons.
  auto it = std::find_if(dialogs.begin(), dialogs.end(), [dialog](const auto& d) { return d.get() == dialog; });
  if (it != dialogs.end()) dialogs.erase(it);
}

void ModelessDialog::Close() {
  ShowWindow(Handle(), SW_HIDE);
  if (reaperWindow) {
    // Posting, rather than releasing here, keeps the object alive until this handler has returned.
    // The pointer in lParam is what Release compares against.
    PostMessageW(reaperWindow, kReleaseMessage, 0, reinterpret_cast<LPARAM>(this));
  } else {
    // With no reaper, only the window goes and the object stays in the list.
    DestroyWindow(Handle());
  }
}

LRESULT ModelessDialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The close box and Alt+F4 take the same path as Close instead of the default destruction.
  if (msg == WM_CLOSE) {
    Close();
    return 0;
  }
  return DialogWindow::HandleMessage(msg, wp, lp);
}
