#pragma once
#include "app/main_window_win.h"

// The feedback dialog, opened from the popup menu; a new one per click.
class TFeedbackForm {
 public:
  static void Show(MainWindow& main);
};
