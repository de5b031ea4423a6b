#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/images_win.h"
#include "ui/timer.h"

// The program's popup menu. Popup holds the overlay's display countdown while
// the menu is open and starts it again, from zero, when the menu closes.
class TPopupMenu {
 public:
  struct Item {
    std::string caption;  // empty: a separator
    std::string image;    // base name of the drawn image, or empty
    std::function<void()> onClick;
    bool checked = false;
    bool enabled = true;
  };

  TPopupMenu(HWND owner, Timer& timerFadeout) : owner_(owner), timerFadeout_(timerFadeout) {}
  ~TPopupMenu();

  // Items from top to bottom; images are drawn for the DPI at each Popup.
  void SetItems(std::vector<Item> items) { items_ = std::move(items); }
  // The item at a position from the top (separators count); the next Popup
  // shows what is changed here.
  Item& ItemAt(size_t index) { return items_.at(index); }

  void Popup(int x, int y);

 private:
  HMENU Build(int dpi);

  HWND owner_;
  Timer& timerFadeout_;
  std::vector<Item> items_;
  std::vector<UniqueBitmap> images_;
};
