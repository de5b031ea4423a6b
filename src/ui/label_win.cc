#include "ui/label_win.h"

#include <windowsx.h>

#include "ui/text_win.h"

bool Label::Create(HWND parent) {
  return CreateWindowOf({L"TLabel"}, 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 0, 0, parent);
}

void Label::SetBounds(int x, int y, int width, int height) {
  SetWindowPos(Handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Label::SetText(const std::string& text) {
  const std::wstring wide = Widen(text);
  // The poll writes the same line a hundred times a second while keys are
  // held; repaint only when it really changes.
  const int length = GetWindowTextLengthW(Handle());
  if (length == static_cast<int>(wide.size())) {
    std::wstring current(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(Handle(), current.data(), length + 1);
    current.resize(static_cast<size_t>(length));
    if (current == wide) return false;
  }
  SetWindowTextW(Handle(), wide.c_str());
  InvalidateRect(Handle(), nullptr, FALSE);
  return true;
}

void Label::SetFont(HFONT font) {
  font_ = font;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void Label::SetColors(COLORREF text, COLORREF background) {
  textColor_ = text;
  backColor_ = background;
  InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT Label::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFONT:
      // As other controls do, so a dialog can hand it the font of a new DPI.
      font_ = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}

void Label::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  // Double-buffered so the text never flickers when a key line replaces another.
  HDC memory = CreateCompatibleDC(dc);
  // A DIB section rather than a device bitmap: the system's own renderer then
  // draws the text, with the same glyphs on every display driver.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HBRUSH background = CreateSolidBrush(backColor_);
  FillRect(memory, &client, background);
  DeleteObject(background);

  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(Handle(), text.data(), length + 1);
  text.resize(static_cast<size_t>(length));

  HGDIOBJ oldFont = font_ ? SelectObject(memory, font_) : nullptr;
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, textColor_);
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  RECT measured = client;
  DrawTextW(memory, text.c_str(), -1, &measured, format | DT_CALCRECT);
  const int textHeight = measured.bottom - measured.top;
  RECT target = client;
  if (textHeight < client.bottom) target.top = (client.bottom - textHeight) / 2;
  DrawTextW(memory, text.c_str(), -1, &target, format);
  if (oldFont) SelectObject(memory, oldFont);

  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(Handle(), &ps);
}

bool LinkClick::HandleMessage(HWND window, UINT msg, LPARAM lp, LRESULT& result,
                              const std::function<void()>& clicked) {
  switch (msg) {
    case WM_SETCURSOR:
      if (LOWORD(lp) != HTCLIENT) return false;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCapture(window);
      result = 0;
      return true;
    case WM_LBUTTONUP: {
      const bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == window) ReleaseCapture();
      RECT client;
      GetClientRect(window, &client);
      if (wasPressed && PtInRect(&client, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) clicked();
      result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return false;  // the window may have its own use for it
    default:
      return false;
  }
}
