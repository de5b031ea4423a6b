#pragma once
#include "app/main_window_win.h"

// The about box, opened from the popup menu; a new one per click.
class TAboutBox {
 public:
  static void Show(MainWindow& main);
};
