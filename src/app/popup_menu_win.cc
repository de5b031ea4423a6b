#include "app/popup_menu_win.h"

#include "ui/dpi_win.h"
#include "ui/text_win.h"

TPopupMenu::~TPopupMenu() = default;

HMENU TPopupMenu::Build(int dpi) {
  HMENU menu = CreatePopupMenu();
  // One column for the check mark or the image, so the checked item and the
  // items with images line up.
  MENUINFO style{};
  style.cbSize = sizeof style;
  style.fMask = MIM_STYLE;
  style.dwStyle = MNS_CHECKORBMP;
  SetMenuInfo(menu, &style);
  images_.clear();
  UINT id = 1;
  for (const Item& item : items_) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    std::wstring caption = Widen(item.caption);
    if (item.caption.empty()) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
      info.wID = id;
      info.dwTypeData = caption.data();
      info.fState = (item.checked ? MFS_CHECKED : 0) | (item.enabled ? 0 : MFS_DISABLED);
      if (!item.image.empty()) {
        // 32-bit premultiplied images keep their alpha in menus.
        UniqueBitmap image = LoadImageForDpi("menu_" + item.image, 16, dpi);
        if (image) {
          info.fMask |= MIIM_BITMAP;
          info.hbmpItem = image.get();
          images_.push_back(std::move(image));
        }
      }
    }
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
    ++id;
  }
  return menu;
}

void TPopupMenu::Popup(int x, int y) {
  timerFadeout_.SetEnabled(false);
  // The menu takes keyboard input and closes on a click elsewhere only when
  // its owner is in front.
  SetForegroundWindow(owner_);
  POINT at{x, y};
  HMENU menu = Build(MonitorDpiOf(owner_) > 0 ? MonitorDpiOf(owner_) : SystemDpi());
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner_, nullptr));
  // Lets the menu close properly when it was opened from the notification area.
  PostMessageW(owner_, WM_NULL, 0, 0);
  DestroyMenu(menu);
  images_.clear();
  timerFadeout_.SetEnabled(true);
  // The command runs after the menu has closed, as a posted command would.
  if (chosen >= 1 && chosen <= items_.size() && items_[chosen - 1].onClick) items_[chosen - 1].onClick();
}
