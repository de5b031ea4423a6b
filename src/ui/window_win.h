#pragma once
#include <windows.h>

// Base of every window of the program: registers its class once and binds the
// object to its handle, so messages reach HandleMessage.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND Handle() const { return hwnd_; }

 protected:
  struct ClassInfo {
    const wchar_t* name;
    UINT style = 0;
    HICON icon = nullptr;
    HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
    HBRUSH background = nullptr;
  };
  // Creates the window; returns false when the system refuses.
  bool CreateWindowOf(const ClassInfo& cls, DWORD exStyle, DWORD style, const wchar_t* title, int x, int y,
                      int width, int height, HWND parent);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};
