#pragma once
#include <functional>

#include "ui/window_win.h"

// The hidden application window. It owns the overlay, so the overlay gets no
// taskbar button, and it is the window brought to the foreground before the
// popup menu opens.
class ApplicationWindow : public Window {
 public:
  bool Create();
  // Messages for the window's owner (the tray icon's); true when handled.
  std::function<bool(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};
