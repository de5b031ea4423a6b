#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/gdi_win.h"
#include "ui/images_win.h"
#include "ui/timer.h"

// The program's popup menus. The items are drawn by the menu itself, at the
// DPI of the monitor the menu opens on, with the system's menu font and
// colours: the check mark and the images share one column left of the
// captions, and the images keep their transparency. The owner window passes
// its WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR to HandleOwnerMessage.
//
// A menu made with a countdown timer (the overlay's display countdown) holds
// it while the menu is open and starts it again, from zero, when it closes.
class TPopupMenu {
 public:
  struct Item {
    std::string caption;  // empty: a separator
    std::string image;    // base name of the drawn image, or empty
    std::function<void()> onClick;
    bool checked = false;
    bool enabled = true;
  };

  TPopupMenu(HWND owner, Timer& timerFadeout) : owner_(owner), timerFadeout_(&timerFadeout) {}
  explicit TPopupMenu(HWND owner) : owner_(owner) {}
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  // Items from top to bottom; images are drawn for the DPI at each Popup.
  void SetItems(std::vector<Item> items) { items_ = std::move(items); }
  // The item at a position from the top (separators count); the next Popup
  // shows what is changed here.
  Item& ItemAt(size_t index) { return items_.at(index); }

  // Shows the menu at a screen point and runs the chosen item's handler after
  // the menu has closed. `flags` adds TrackPopupMenuEx alignment flags;
  // `dpi` 0 draws at the DPI of the monitor at the point; `fromKeyboard`
  // opens it with its first item highlighted, ready for the arrow keys.
  void Popup(int x, int y, UINT flags = 0, int dpi = 0, bool fromKeyboard = false);

  // For the owner window's procedure (WM_MEASUREITEM, WM_DRAWITEM,
  // WM_MENUCHAR and WM_ENTERIDLE): true when the message was about this
  // menu's items, with the value to return in `result`.
  bool HandleOwnerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

 private:
  struct Metrics {
    int dpi = 96;
    int imageSize = 16;
    int column = 0;        // width of the check and image column
    int textLeft = 0;      // from the item's left edge
    int rightMargin = 0;
    int itemHeight = 0;
    int separatorHeight = 0;
  };
  HMENU Build();
  void MeasureItem(MEASUREITEMSTRUCT& item) const;
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  LRESULT MenuChar(wchar_t typed) const;
  const Item* ItemOf(UINT id, ULONG_PTR data) const;
  void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) const;

  HWND owner_;
  Timer* timerFadeout_ = nullptr;
  std::vector<Item> items_;
  // While the menu is open:
  HMENU menu_ = nullptr;
  bool highlightFirstWhenIdle_ = false;  // opened from the keyboard, first item not highlighted yet
  Metrics metrics_;
  UniqueFont font_;
  std::vector<UniqueBitmap> images_;  // by item position; empty where there is none
};
