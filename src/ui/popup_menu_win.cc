#include "ui/popup_menu_win.h"

#include <algorithm>

#include "ui/dpi_win.h"
#include "ui/text_win.h"

// Why the items are drawn here: given as item bitmaps (hbmpItem) with the
// MNS_CHECKORBMP style, the images depend on how each system draws them.
// Wine copies the bitmap with BitBlt, so the transparent pixels of a
// premultiplied image come out black (and inverted on the highlighted
// item), and it places the image at the column's left edge with its own
// width while the caption starts after the width of a check mark, so a 16
// or 24 pixel image covers the first letter. Drawn by the menu, the column,
// the caption and the alpha are the same everywhere, at any DPI.

namespace {

// Sizes in 96-dpi pixels.
constexpr int kImageSize = 16;
constexpr int kColumnPadding = 4;  // each side of the image or the check mark
constexpr int kTextGap = 4;        // between the column and the caption
constexpr int kRightMargin = 12;
constexpr int kItemPadding = 6;    // added to the taller of text and image
constexpr int kSeparatorHeight = 8;

// DrawFrameControl's check mark, black on white, as a stencil painted in
// the wanted colour: D = S ? D : P.
constexpr DWORD kPaintWhereBlack = 0x00B8074A;

UniqueFont MenuFontFor(int dpi) {
  NONCLIENTMETRICSW metrics{};
  if (NonClientMetricsForDpi(dpi, metrics)) {
    if (UniqueFont font{CreateFontIndirectW(&metrics.lfMenuFont)}) return font;
  }
  return CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi);
}

bool FlatMenus() {
  BOOL flat = FALSE;
  return SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0) && flat;
}

void FillColor(HDC dc, const RECT& rect, int colorIndex) { FillRect(dc, &rect, GetSysColorBrush(colorIndex)); }

void BlendImage(HDC dc, HBITMAP image, int x, int y, BYTE opacity) {
  BITMAP info{};
  if (!image || !GetObjectW(image, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, blend);
  SelectObject(memory, old);
  DeleteDC(memory);
}

wchar_t UpperCase(wchar_t c) {
  wchar_t buffer[1] = {c};
  CharUpperBuffW(buffer, 1);
  return buffer[0];
}

}  // namespace

TPopupMenu::~TPopupMenu() = default;

HMENU TPopupMenu::Build() {
  const int dpi = metrics_.dpi;
  const auto scale = [dpi](int value96) { return ScaleForDpi(value96, dpi); };
  font_ = MenuFontFor(dpi);
  int textHeight = scale(13);
  if (HDC dc = GetDC(owner_)) {
    HGDIOBJ old = SelectObject(dc, font_.get());
    TEXTMETRICW text{};
    if (GetTextMetricsW(dc, &text)) textHeight = text.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(owner_, dc);
  }
  metrics_.imageSize = scale(kImageSize);
  metrics_.column = metrics_.imageSize + 2 * scale(kColumnPadding);
  metrics_.textLeft = metrics_.column + scale(kTextGap);
  metrics_.rightMargin = scale(kRightMargin);
  metrics_.itemHeight = std::max(textHeight, metrics_.imageSize) + scale(kItemPadding);
  metrics_.separatorHeight = scale(kSeparatorHeight);

  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  // The space around the items in the colour the items are drawn on.
  MENUINFO style{};
  style.cbSize = sizeof style;
  style.fMask = MIM_BACKGROUND;
  style.hbrBack = GetSysColorBrush(COLOR_MENU);
  SetMenuInfo(menu, &style);

  images_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    UniqueBitmap image;
    if (!item.caption.empty() && !item.image.empty()) image = LoadImageForDpi("menu_" + item.image, kImageSize, dpi);
    images_.push_back(std::move(image));

    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_DATA;
    info.fType = MFT_OWNERDRAW;
    info.wID = static_cast<UINT>(i + 1);
    // Compared with this menu when a message names an item, never followed.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    std::wstring caption = Widen(item.caption);
    if (item.caption.empty()) {
      info.fType |= MFT_SEPARATOR;
    } else {
      // The text stays with the item for screen readers and GetMenuString.
      info.fMask |= MIIM_STRING;
      info.dwTypeData = caption.data();
      info.fState = (item.checked ? MFS_CHECKED : 0) | (item.enabled ? 0 : MFS_DISABLED);
    }
    InsertMenuItemW(menu, static_cast<UINT>(i), TRUE, &info);
  }
  return menu;
}

const TPopupMenu::Item* TPopupMenu::ItemOf(UINT id, ULONG_PTR data) const {
  if (!menu_ || data != reinterpret_cast<ULONG_PTR>(this) || id < 1 || id > items_.size()) return nullptr;
  return &items_[id - 1];
}

void TPopupMenu::MeasureItem(MEASUREITEMSTRUCT& measure) const {
  const Item& item = items_[measure.itemID - 1];
  if (item.caption.empty()) {
    measure.itemWidth = 0;
    measure.itemHeight = static_cast<UINT>(metrics_.separatorHeight);
    return;
  }
  int textWidth = 0;
  if (HDC dc = GetDC(owner_)) {
    HGDIOBJ old = SelectObject(dc, font_.get());
    const std::wstring caption = Widen(item.caption);
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
    textWidth = extent.right - extent.left;
    SelectObject(dc, old);
    ReleaseDC(owner_, dc);
  }
  measure.itemWidth = static_cast<UINT>(metrics_.textLeft + textWidth + metrics_.rightMargin);
  measure.itemHeight = static_cast<UINT>(metrics_.itemHeight);
}

void TPopupMenu::DrawCheckMark(HDC dc, const RECT& box, COLORREF color) const {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  HDC stencilDc = CreateCompatibleDC(dc);
  HBITMAP stencil = CreateBitmap(width, height, 1, 1, nullptr);
  if (!stencilDc || !stencil) {
    if (stencil) DeleteObject(stencil);
    if (stencilDc) DeleteDC(stencilDc);
    return;
  }
  HGDIOBJ oldStencil = SelectObject(stencilDc, stencil);
  RECT area{0, 0, width, height};
  DrawFrameControl(stencilDc, &area, DFC_MENU, DFCS_MENUCHECK);
  UniqueBrush paint(CreateSolidBrush(color));
  HGDIOBJ oldBrush = SelectObject(dc, paint.get());
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  BitBlt(dc, box.left, box.top, width, height, stencilDc, 0, 0, kPaintWhereBlack);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldBrush);
  SelectObject(stencilDc, oldStencil);
  DeleteObject(stencil);
  DeleteDC(stencilDc);
}

void TPopupMenu::DrawItem(const DRAWITEMSTRUCT& draw) const {
  const size_t index = draw.itemID - 1;
  const Item& item = items_[index];
  HDC dc = draw.hDC;
  const RECT& r = draw.rcItem;
  const bool flat = FlatMenus();

  if (item.caption.empty()) {
    FillColor(dc, r, COLOR_MENU);
    RECT line{r.left + 1, (r.top + r.bottom) / 2, r.right - 1, (r.top + r.bottom) / 2 + 2};
    if (flat) {
      line.bottom = line.top + std::max(1, ScaleForDpi(1, metrics_.dpi));
      FillColor(dc, line, COLOR_BTNSHADOW);
    } else {
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    return;
  }

  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  const bool grayed = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  if (selected && flat) {
    FillColor(dc, r, COLOR_HIGHLIGHT);
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    FillColor(dc, inner, COLOR_MENUHILIGHT);
  } else {
    FillColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  }
  const COLORREF text = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);

  // The check mark or the image, centred in the column; a checked item
  // shows the mark in place of its image.
  const int size = metrics_.imageSize;
  const int x = r.left + (metrics_.column - size) / 2;
  const int y = r.top + (r.bottom - r.top - size) / 2;
  if (item.checked) {
    DrawCheckMark(dc, RECT{x, y, x + size, y + size}, text);
  } else if (index < images_.size() && images_[index]) {
    BlendImage(dc, images_[index].get(), x, y, grayed ? 96 : 255);
  }

  RECT caption{r.left + metrics_.textLeft, r.top, r.right, r.bottom};
  const std::wstring wide = Widen(item.caption);
  HGDIOBJ oldFont = SelectObject(dc, font_.get());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, text);
  UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  if (draw.itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &caption, format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

LRESULT TPopupMenu::MenuChar(wchar_t typed) const {
  // The system finds no mnemonic in items it does not draw: an "&x" in a
  // caption (a translation may bring one) picks its item here.
  const wchar_t wanted = UpperCase(typed);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].enabled) continue;
    const std::wstring caption = Widen(items_[i].caption);
    for (size_t k = 0; k + 1 < caption.size(); ++k) {
      if (caption[k] != L'&') continue;
      if (caption[k + 1] == L'&') {
        ++k;  // "&&" is a plain "&"
        continue;
      }
      if (UpperCase(caption[k + 1]) == wanted) return MAKELRESULT(static_cast<WORD>(i), MNC_EXECUTE);
      break;
    }
  }
  return MAKELRESULT(0, MNC_IGNORE);
}

bool TPopupMenu::HandleOwnerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_ENTERIDLE && wp == MSGF_MENU && menu_ && highlightFirstWhenIdle_) {
    // A menu opened with the keyboard highlights its first item, as the
    // shell's own menus do. The menu's loop reads every key message of this
    // thread; a Down key posted once the menu is up and has handled the
    // pointer moves that its opening brought (a move clears the highlight)
    // selects the first item.
    highlightFirstWhenIdle_ = false;
    PostMessageW(owner_, WM_KEYDOWN, VK_DOWN, 0);
    return false;
  }
  // Sent by the menu's loop while it is open; an item is ours only when it
  // carries this menu's mark and one of its identifiers.
  if (!menu_ || !lp) return false;
  switch (msg) {
    case WM_MEASUREITEM: {
      auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (measure.CtlType != ODT_MENU || !ItemOf(measure.itemID, measure.itemData)) return false;
      MeasureItem(measure);
      result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (draw.CtlType != ODT_MENU || reinterpret_cast<HMENU>(draw.hwndItem) != menu_ ||
          !ItemOf(draw.itemID, draw.itemData)) {
        return false;
      }
      DrawItem(draw);
      result = TRUE;
      return true;
    }
    case WM_MENUCHAR:
      if (reinterpret_cast<HMENU>(lp) != menu_) return false;
      result = MenuChar(static_cast<wchar_t>(LOWORD(wp)));
      return true;
    default:
      return false;
  }
}

void TPopupMenu::Popup(int x, int y, UINT flags, int dpi, bool fromKeyboard) {
  if (menu_) return;  // one at a time: the open one is still in its loop
  if (timerFadeout_) timerFadeout_->SetEnabled(false);
  // The menu takes keyboard input and closes on a click elsewhere only when
  // its owner is in front.
  SetForegroundWindow(owner_);
  metrics_.dpi = dpi > 0 ? dpi : UsableDpi(DpiOfMonitor(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST)));
  HMENU menu = Build();
  UINT chosen = 0;
  if (menu) {
    menu_ = menu;
    // The keyboard's highlight waits for WM_ENTERIDLE, a notification that
    // TPM_NONOTIFY may hold back.
    highlightFirstWhenIdle_ = fromKeyboard;
    const UINT notify = fromKeyboard ? 0 : TPM_NONOTIFY;
    chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu, flags | TPM_RETURNCMD | TPM_RIGHTBUTTON | notify, x, y, owner_, nullptr));
    menu_ = nullptr;
    highlightFirstWhenIdle_ = false;
    // Lets the menu close properly when it was opened from the notification area.
    PostMessageW(owner_, WM_NULL, 0, 0);
    DestroyMenu(menu);
  }
  images_.clear();
  font_.reset();
  if (timerFadeout_) timerFadeout_->SetEnabled(true);
  // The command runs after the menu has closed, as a posted command would;
  // a copy, since the handler may change the items.
  if (chosen >= 1 && chosen <= items_.size() && items_[chosen - 1].onClick) {
    const std::function<void()> onClick = items_[chosen - 1].onClick;
    onClick();
  }
}
