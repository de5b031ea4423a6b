/*
 * Binds a Window object to its native window. The class is registered on first use with WndProc.
 * The object pointer travels in the create parameters into GWLP_USERDATA. WndProc then hands each
 * message to the virtual HandleMessage until WM_NCDESTROY unbinds it.
 */
#include "ui/window_win.h"

#include <exception>

#include "ui/error_report_win.h"

Window::~Window() {
  // Clearing the user data first sends messages raised during DestroyWindow to DefWindowProcW
  // rather than to an object that is being destroyed.
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool Window::CreateWindowOf(const ClassInfo& cls, DWORD exStyle, DWORD style, const wchar_t* title, int x, int y,
                            int width, int height, HWND parent) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  // A class already registered under this name is reused with its first settings, and the other
  // ClassInfo fields are then ignored.
  if (!GetClassInfoExW(instance, cls.name, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = cls.style;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hIcon = cls.icon;
    wc.hCursor = cls.cursor;
    wc.hbrBackground = cls.background;
    wc.lpszClassName = cls.name;
    if (!RegisterClassExW(&wc)) return false;
  }
  return CreateWindowExW(exStyle, cls.name, title, style, x, y, width, height, parent, nullptr, instance, this) !=
         nullptr;
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK Window::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Messages that arrive before WM_NCCREATE have no object yet.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // hwnd_ becomes null here, so the destructor does not destroy the window a second time.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // No exception may cross the system's message dispatch: report it and go on.
  try {
    return self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    ShowErrorReport(e.what());
  } catch (...) {
    ShowErrorReport("Unexpected error");
  }
  return 0;
}
