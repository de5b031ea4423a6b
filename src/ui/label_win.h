#pragma once
#include <functional>
#include <string>

#include "ui/window_win.h"

// A static text that draws its text centred both ways with word wrap, on the
// colour of its parent. It lets the mouse through to the parent, so a press
// on the text behaves like a press on the window. WM_GETTEXT returns what it
// shows.
class Label : public Window {
 public:
  bool Create(HWND parent);
  void SetBounds(int x, int y, int width, int height);
  // Returns whether the text changed (and the label is to be drawn again).
  bool SetText(const std::string& text);
  void SetFont(HFONT font);  // not owned
  void SetColors(COLORREF text, COLORREF background);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint();
  HFONT font_ = nullptr;
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF backColor_ = RGB(255, 255, 255);
};

// The mouse side of a text that works as a link: the hand cursor, and a click
// that is a press and a release both on the window (a press dragged off and
// released elsewhere is no click). The window passes its messages here first.
class LinkClick {
 public:
  // Returns true, with the message's result, when it took the message.
  bool HandleMessage(HWND window, UINT msg, LPARAM lp, LRESULT& result, const std::function<void()>& clicked);

 private:
  bool pressed_ = false;
};
