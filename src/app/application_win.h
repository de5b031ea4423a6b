#pragma once
#include "ui/window_win.h"

// The hidden application window. It owns the overlay, so the overlay gets no
// taskbar button, and it is the window brought to the foreground before the
// popup menu opens.
class ApplicationWindow : public Window {
 public:
  bool Create();
};
