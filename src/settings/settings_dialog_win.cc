/*
 * Builds and runs the settings dialog as a modeless window over a SettingsDialogModel. FormCreate
 * fills the model from the main window, creates the controls with the model's values, then sizes
 * everything from text metrics and the current DPI. While the dialog is open, colour and font
 * handlers update the model and re-sync the owner-drawn colour lists at once, and the spin boxes
 * and check boxes are only read back into the model when Save is pressed. Save writes through the
 * model, then resizes and recolours the overlay and closes; a refused write is reported and the
 * dialog stays open.
 */
#include "settings/settings_dialog_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "i18n/language.h"
#include "ui/dpi_win.h"
#include "ui/error_report_win.h"
#include "ui/gdi_win.h"
#include "ui/images_win.h"
#include "ui/text_win.h"

namespace {

// Client size at 96 dpi.
constexpr int kClientWidth = 302;
constexpr int kClientHeight = 445;

// Links a spin box's edit control to its up-down control and range; the kSpinBoxes order is width,
// height, display duration, minimum buttons, and CreateControls picks boxes by that index.
struct SpinBox {
  int edit;
  int upDown;
  SpinRange range;
};
constexpr SpinBox kSpinBoxes[] = {
    {TSettingsF::kSpinEdit1, TSettingsF::kUpDown1, kOverlaySizeRange},
    {TSettingsF::kSpinEdit2, TSettingsF::kUpDown2, kOverlaySizeRange},
    {TSettingsF::kSpinEdit3, TSettingsF::kUpDown3, kDisplayDurationRange},
    {TSettingsF::kSpinEdit4, TSettingsF::kUpDown4, kMinimumButtonsRange},
};

// Linear search by edit id. The nullptr for any other id lets HandleMessage ignore focus loss from
// every other control, and makes ReadSpin return 0.
const SpinBox* SpinBoxOf(int editId) {
  for (const SpinBox& box : kSpinBoxes) {
    if (box.edit == editId) return &box;
  }
  return nullptr;
}

// The custom colours of the colour picker, kept for the whole session as the
// picker itself keeps them between openings.
COLORREF customColors[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};

std::wstring WindowText(HWND hwnd) {
  // The buffer has room for the terminating null, which GetWindowTextW writes and the resize then
  // drops; an empty control gives an empty string.
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(size_t(length) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(size_t(length));
  return text;
}

// Size of a control's text in its own font: one line, or wrapped to a width.
SIZE TextSize(HWND control, int wrapWidth = 0) {
  // The control's own font is selected into its DC, so the size matches what the control draws,
  // and the old object is put back before the DC is released.
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring text = WindowText(control);
  RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
  // With a wrap width, DT_CALCRECT keeps the width and grows the height over the wrapped lines.
  // Without one, it measures a single line from a zero-width start.
  const UINT format = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  // An empty caption is measured as one space, so the result keeps the height of one line.
  DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, format);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int HeightOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return r.bottom - r.top;
}

// An icon with alpha from a premultiplied image: buttons draw icons with
// their alpha everywhere, also without visual styles.
HICON IconFromImage(HBITMAP image) {
  // Only a 32-bit DIB section with accessible bits is used; any other handle, including null,
  // gives no icon.
  DIBSECTION section{};
  if (!image || GetObjectW(image, sizeof section, &section) != sizeof section || !section.dsBm.bmBits ||
      section.dsBm.bmBitsPixel != 32) {
    return nullptr;
  }
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  BITMAPINFO info{};
  // A negative height makes the new bitmap top-down, so row 0 is the top row in memory.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color) return nullptr;
  // The source may be bottom-up; its rows are then read from the last one so the copy comes out
  // upright.
  const bool bottomUp = section.dsBmih.biHeight > 0;
  for (int row = 0; row < height; ++row) {
    const auto* from = static_cast<const BYTE*>(section.dsBm.bmBits) +
                       size_t(bottomUp ? height - 1 - row : row) * size_t(section.dsBm.bmWidthBytes);
    auto* to = static_cast<BYTE*>(bits) + size_t(row) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
      const BYTE alpha = from[3];
      // Undoes the premultiplication. With alpha 128, a stored 64 becomes 64 * 255 / 128 = 127. A
      // stored value above alpha is capped at 255, and a fully transparent pixel becomes black.
      for (int c = 0; c < 3; ++c) to[c] = alpha ? BYTE(std::min(255, from[c] * 255 / alpha)) : 0;
      to[3] = alpha;
    }
  }
  // A monochrome row is padded to a 16-bit boundary, so width 16 needs 2 bytes and width 20 needs
  // 4. The all-zero mask hides nothing, which leaves transparency to the alpha channel.
  std::vector<BYTE> zeros(size_t((width + 15) / 16 * 2) * size_t(height), 0);
  UniqueBitmap mask(CreateBitmap(width, height, 1, 1, zeros.data()));
  ICONINFO icon{TRUE, 0, 0, mask.get(), color.get()};
  // The caller owns the returned icon; LoadEditImage keeps it in editIcon_ and destroys the one it
  // replaces.
  return CreateIconIndirect(&icon);
}

bool IsPushButton(HWND control) {
  wchar_t name[16] = L"";
  GetClassNameW(control, name, 16);
  // Check boxes and group boxes share the Button class, so the class-name match alone is not
  // enough; the style type narrows it to push buttons.
  if (CompareStringOrdinal(name, -1, L"Button", -1, TRUE) != CSTR_EQUAL) return false;
  const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;

}  // namespace

// If FormCreate fails, the unique_ptr destroys the half-built dialog here. Otherwise
// ModelessDialog::Open takes ownership.
void TSettingsF::Show(MainWindow& mainWindow) {
  auto dialog = std::make_unique<TSettingsF>(mainWindow);
  if (!dialog->FormCreate()) return;
  ModelessDialog::Open(std::move(dialog));
}

TSettingsF::TSettingsF(MainWindow& mainWindow) : main_(mainWindow) {}

TSettingsF::~TSettingsF() {
  // The buttons draw the icon until they are gone.
  if (Handle()) DestroyWindow(Handle());
  if (editIcon_) DestroyIcon(editIcon_);
}

bool TSettingsF::FormCreate() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  const SIZE overlay = main_.OverlaySize();
  // The model is loaded before any control exists, because CreateControls takes its initial values
  // from the model.
  model_.Load(main_.Settings(), main_.State(), overlay.cx, overlay.cy);

  if (!CreateDialogWindow(L"TSettingsF", TranslateString("Settings"), kClientWidth, kClientHeight, kStyle,
                          kExStyle)) {
    return false;
  }
  // Layout comes last and measures the controls' captions, so it needs every control to exist.
  CreateControls();
  LoadEditImage();
  Layout();

  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  // The focus starts where Tab order starts.
  if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) SetFocus(first);
  return true;
}

void TSettingsF::CreateControls() {
  // Creation order is z-order and so tab order: the bottom bar first, then
  // top to bottom. Each label comes just before the control it names.
  const DWORD tab = WS_TABSTOP;
  // WS_GROUP on Save starts the bottom bar's group, and each later WS_GROUP starts the next one.
  AddControl(L"Button", TranslateString("Save"), BS_PUSHBUTTON | tab | WS_GROUP, 0, 0, 0, 0, kBitBtn1);
  AddControl(L"Button", TranslateString("Cancel"), BS_PUSHBUTTON | tab, 0, 0, 0, 0, kBitBtn2);

  const DWORD label = SS_LEFT | SS_NOPREFIX;
  const DWORD spin = ES_NUMBER | ES_AUTOHSCROLL | ES_LEFT | tab;
  const DWORD upDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
  // Each spin box is a label, an edit and an up-down buddied to it. UDS_SETBUDDYINT makes the
  // arrows rewrite the edit text. SetSpin then sets both the text and the arrow position to the
  // model value.
  auto addSpin = [&](int labelId, const char* caption, const SpinBox& box, int32_t value) {
    AddControl(L"Static", TranslateString(caption), label | WS_GROUP, 0, 0, 0, 0, labelId);
    HWND edit = AddControl(L"Edit", std::to_string(value), spin, 0, 0, 0, 0, box.edit, WS_EX_CLIENTEDGE);
    HWND arrows = AddControl(UPDOWN_CLASSW, "", upDown, 0, 0, 0, 0, box.upDown);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(arrows, UDM_SETRANGE32, WPARAM(box.range.lower), LPARAM(box.range.upper));
    SetSpin(box.edit, value);
  };
  addSpin(kLabel1, TextToTranslate("Width:"), kSpinBoxes[0], model_.width);
  addSpin(kLabel2, TextToTranslate("Height:"), kSpinBoxes[1], model_.height);

  AddControl(L"Button", TranslateString("Text"), BS_GROUPBOX | WS_GROUP, 0, 0, 0, 0, kGroupBox1);
  AddControl(L"Button", TranslateString("Change Font..."), BS_PUSHBUTTON | tab, 0, 0, 0, 0, kButton3);
  const DWORD colorBox = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | tab;
  const std::string editHint = TranslateString("Edit");
  AddControl(L"Static", TranslateString("Text Color:"), label, 0, 0, 0, 0, kLabel3);
  AddControl(L"ComboBox", "", colorBox, 0, 0, 0, 0, kColorBox1);
  AddControl(L"Button", editHint, BS_PUSHBUTTON | tab, 0, 0, 0, 0, kButton1);
  AddControl(L"Static", TranslateString("Background Color:"), label, 0, 0, 0, 0, kLabel4);
  AddControl(L"ComboBox", "", colorBox, 0, 0, 0, 0, kColorBox2);
  AddControl(L"Button", editHint, BS_PUSHBUTTON | tab, 0, 0, 0, 0, kButton2);
  // Load has already added the running text and background colours to the lists when they are not
  // plain colours, so the combos can select them here.
  SyncColorBox(kColorBox1, model_.textColors);
  SyncColorBox(kColorBox2, model_.backColors);

  struct Check {
    int id;
    const char* caption;
    bool checked;
  };
  // The array order is the tab order, with Fade-out first. The loop gives WS_GROUP only to
  // kCheckBox3, the first of them.
  const Check checks[] = {
      {kCheckBox3, TextToTranslate("Fade-out Animation"), model_.fadeout},
      {kCheckBox2, TextToTranslate("ScreenSnap"), model_.screenSnap},
      {kCheckBox1, TextToTranslate("Show Letters and Numbers"), model_.showLettersAndNumbers},
      {kCheckBox4, TextToTranslate("Show Mouse Buttons"), model_.showMouseButtons},
      {kCheckBox5, TextToTranslate("Show Square Brackets"), model_.showSquareBrackets},
  };
  for (const Check& check : checks) {
    const DWORD group = check.id == kCheckBox3 ? WS_GROUP : 0;
    HWND box = AddControl(L"Button", TranslateString(check.caption), BS_AUTOCHECKBOX | tab | group, 0, 0, 0, 0,
                          check.id);
    SendMessageW(box, BM_SETCHECK, check.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  addSpin(kLabel5, TextToTranslate("Display Duration:"), kSpinBoxes[2], model_.displayDuration);
  AddControl(L"Static", TranslateString("milliseconds"), label, 0, 0, 0, 0, kLabel6);
  addSpin(kLabel7, TextToTranslate("Minimum Number of Pressed Buttons:"), kSpinBoxes[3], model_.minimumButtons);

  // The etched line carries WS_GROUP so that the check box group ends before it.
  AddControl(L"Static", "", SS_ETCHEDHORZ | WS_GROUP, 0, 0, 0, 0, kBevel1);

  // The two small buttons show the pencil; their hint names them.
  hint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  const std::wstring hintText = Widen(editHint);
  for (int id : {kButton1, kButton2}) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the button's handle, and TTF_SUBCLASS lets the tooltip watch that
    // button's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Item(id));
    tool.lpszText = const_cast<wchar_t*>(hintText.c_str());
    SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void TSettingsF::LoadEditImage() {
  // Runs at creation and again on each DPI change. The pencil is loaded at 16 pixels scaled for
  // the current DPI.
  UniqueBitmap pencil = LoadImageForDpi("menu_pencil", 16, Dpi());
  HICON icon = IconFromImage(pencil.get());
  for (int id : {kButton1, kButton2}) {
    HWND button = Item(id);
    // Without the image the button shows its hint as a caption instead.
    LONG style = GetWindowLongW(button, GWL_STYLE) & ~LONG(BS_ICON);
    if (icon) style |= BS_ICON;
    SetWindowLongW(button, GWL_STYLE, style);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    InvalidateRect(button, nullptr, TRUE);
  }
  // The old icon is destroyed only after both buttons have been given the new one.
  if (editIcon_) DestroyIcon(editIcon_);
  editIcon_ = icon;
}

int TSettingsF::ColorItemHeight() const {
  // Each colour item is at least Scale(14) tall, with Scale(2) added for the square's padding. A
  // 20-pixel font with Scale(14) below 20 gives items of 20 + Scale(2).
  return std::max(FontHeight(Handle(), DialogFont()), Scale(14)) + Scale(2);
}

// Works top to bottom with a running y; every size comes from Scale or from measured text, so the
// layout follows both the DPI and the length of translated captions.
void TSettingsF::Layout() {
  RECT client{};
  GetClientRect(Handle(), &client);
  const int width = client.right;
  const int height = client.bottom;
  const int margin = Scale(12);
  const int gap = Scale(8);
  const int rowGap = Scale(9);
  const int textHeight = FontHeight(Handle(), DialogFont());
  const int editHeight = std::max(Scale(21), textHeight + Scale(8));
  const int spinWidth = Scale(80);

  // Spin boxes share one column right of the widest label, leaving room for
  // the unit after the duration; a label too wide for that wraps.
  const SIZE unit = TextSize(Item(kLabel6));
  int labelWidth = 0;
  for (int id : {kLabel1, kLabel2, kLabel5, kLabel7}) labelWidth = std::max<int>(labelWidth, TextSize(Item(id)).cx);
  // The column sits just right of the widest label, but never so far right that the edit, its
  // arrows and the unit label would cross the right margin; labels wider than that wrap at
  // wrapWidth.
  const int spinColumn =
      std::min(margin + labelWidth + gap, width - margin - spinWidth - Scale(4) - int(unit.cx));
  // At least Scale(40), so a very wide unit label cannot squeeze the labels to nothing.
  const int wrapWidth = std::max(spinColumn - gap - margin, Scale(40));

  int y = Scale(10);
  auto spinRow = [&](int labelId, int editId, int upDownId) {
    const int labelHeight = TextSize(Item(labelId), wrapWidth).cy;
    const int rowHeight = std::max(labelHeight, editHeight);
    PlaceChild(Item(labelId), margin, y + (rowHeight - labelHeight) / 2, wrapWidth, labelHeight);
    PlaceChild(Item(editId), spinColumn, y + (rowHeight - editHeight) / 2, spinWidth, editHeight);
    // Re-attaching the buddy lets the arrows take their place at its right edge.
    SendMessageW(Item(upDownId), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(editId)), 0);
    const int top = y;
    y += rowHeight + rowGap;
    // Returns the edit's top, so the caller can align the unit label with the duration box.
    return top + (rowHeight - editHeight) / 2;
  };
  spinRow(kLabel1, kSpinEdit1, kUpDown1);
  spinRow(kLabel2, kSpinEdit2, kUpDown2);

  // The "Text" frame.
  const int groupLeft = Scale(8);
  const int groupRight = width - Scale(8);
  const int groupTop = y - Scale(2);
  const int inner = groupLeft + Scale(10);
  // The first row starts below the group box caption, which is one text line tall.
  int gy = groupTop + textHeight + Scale(6);
  const SIZE fontText = TextSize(Item(kButton3));
  const int buttonHeight = std::max(Scale(25), textHeight + Scale(10));
  PlaceChild(Item(kButton3), inner, gy, std::max<int>(Scale(110), fontText.cx + Scale(24)), buttonHeight);
  gy += buttonHeight + rowGap;

  const int smallButton = Scale(24);
  const int colorLabelWidth = std::max<int>(TextSize(Item(kLabel3)).cx, TextSize(Item(kLabel4)).cx);
  // At least Scale(110) is kept for the list between the label column and the small button.
  const int colorColumn = std::min(inner + colorLabelWidth + gap, groupRight - Scale(10) - smallButton - Scale(4) -
                                                                      Scale(110));
  const int colorWidth = groupRight - Scale(10) - smallButton - Scale(4) - colorColumn;
  const int itemHeight = ColorItemHeight();
  for (int id : {kColorBox1, kColorBox2}) {
    // Index -1 sets the height of the selection field, and index 0 sets the height of the list
    // items, which an owner-drawn fixed list shares.
    SendMessageW(Item(id), CB_SETITEMHEIGHT, WPARAM(-1), itemHeight);
    SendMessageW(Item(id), CB_SETITEMHEIGHT, 0, itemHeight);
  }
  struct ColorRow {
    int label, box, button;
  };
  for (const ColorRow& row : {ColorRow{kLabel3, kColorBox1, kButton1}, ColorRow{kLabel4, kColorBox2, kButton2}}) {
    // The list's height includes its drop-down part; its field is what shows.
    PlaceChild(Item(row.box), colorColumn, gy, colorWidth, itemHeight * 12);
    // The combo reports only its field height once placed; the row is centred on that, not on the
    // drop-down height given above.
    const int field = HeightOf(Item(row.box));
    const int labelWrap = colorColumn - gap - inner;
    const int labelHeight = TextSize(Item(row.label), labelWrap).cy;
    const int rowHeight = std::max(field, labelHeight);
    SetWindowPos(Item(row.box), nullptr, colorColumn, gy + (rowHeight - field) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceChild(Item(row.label), inner, gy + (rowHeight - labelHeight) / 2, labelWrap, labelHeight);
    PlaceChild(Item(row.button), groupRight - Scale(10) - smallButton, gy + (rowHeight - field) / 2, smallButton, field);
    gy += rowHeight + rowGap;
  }
  // The last row's rowGap is taken back before the group box's bottom padding is added.
  const int groupBottom = gy - rowGap + Scale(10);
  PlaceChild(Item(kGroupBox1), groupLeft, groupTop, groupRight - groupLeft, groupBottom - groupTop);
  y = groupBottom + Scale(10);

  const int checkHeight = std::max(Scale(17), textHeight + Scale(4));
  for (int id : {kCheckBox3, kCheckBox2, kCheckBox1, kCheckBox4, kCheckBox5}) {
    // Placed with no width; the next loop gives each check box the width of its caption.
    PlaceChild(Item(id), margin, y, 0, checkHeight);
    y += checkHeight + Scale(6);
  }
  // Each check box as wide as its caption plus room for the box.
  for (int id : {kCheckBox1, kCheckBox2, kCheckBox3, kCheckBox4, kCheckBox5}) {
    ResizeMyCheckBox(Item(id), width - 2 * margin);
  }
  y += Scale(8);

  const int durationTop = spinRow(kLabel5, kSpinEdit3, kUpDown3);
  // The unit label sits Scale(4) right of the duration edit, centred on the edit's height.
  PlaceChild(Item(kLabel6), spinColumn + spinWidth + Scale(4), durationTop + (editHeight - unit.cy) / 2, unit.cx,
        unit.cy);
  spinRow(kLabel7, kSpinEdit4, kUpDown4);

  // Bottom bar: Save and Cancel at the right, under a thin line.
  const int barButtonWidth = std::max<int>(
      Scale(75), std::max(TextSize(Item(kBitBtn1)).cx, TextSize(Item(kBitBtn2)).cx) + Scale(20));
  // The bar is measured from the client bottom, and the 2-pixel line sits Scale(8) above it.
  // Cancel is rightmost and Save is Scale(6) to its left.
  const int barTop = height - Scale(8) - buttonHeight;
  PlaceChild(Item(kBevel1), 0, barTop - Scale(8) - 2, width, 2);
  PlaceChild(Item(kBitBtn2), width - margin - barButtonWidth, barTop, barButtonWidth, buttonHeight);
  PlaceChild(Item(kBitBtn1), width - margin - 2 * barButtonWidth - Scale(6), barTop, barButtonWidth, buttonHeight);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TSettingsF::ResizeMyCheckBox(HWND checkBox, int availableWidth) {
  RECT r{};
  GetWindowRect(checkBox, &r);
  // A translated caption longer than the dialog is cut rather than run off it.
  const int wanted = TextSize(checkBox).cx + ScaleDimension(30);
  // The width is the caption width plus ScaleDimension(30) for the box, capped at availableWidth.
  // The height stays as Layout set it.
  SetWindowPos(checkBox, nullptr, 0, 0, std::min(wanted, availableWidth), r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TSettingsF::OnDpiChanged() {
  // The icon is reloaded first so that the buttons hold an image sized for the new DPI when Layout
  // runs.
  LoadEditImage();
  Layout();
}

void TSettingsF::SetSpin(int id, int32_t value) {
  SetWindowTextW(Item(id), std::to_wstring(value).c_str());
  // The arrow position is set only for ids in kSpinBoxes; any other id gets its text changed and
  // nothing else.
  if (const SpinBox* box = SpinBoxOf(id)) SendMessageW(Item(box->upDown), UDM_SETPOS32, 0, value);
}

int32_t TSettingsF::ReadSpin(int id) const {
  const SpinBox* box = SpinBoxOf(id);
  // Goes by ReadSpinText: for width, "5" gives 10, "abc" gives 10 and "1234567" gives 999999.
  return box ? ReadSpinText(Narrow(WindowText(Item(id))), box->range) : 0;
}

void TSettingsF::SpinEditExit(int id) {
  // On leaving, the box shows the value it will be read as.
  const int32_t value = ReadSpin(id);
  // Rewrites only when the text differs. For example, " 0042" reads as 42 and then shows "42",
  // while "42" is left alone.
  if (WindowText(Item(id)) != std::to_wstring(value)) SetSpin(id, value);
}

void TSettingsF::CollectControls() {
  // Each box is normalised first, so the values saved are the ones the dialog shows. The colours
  // and the font are already in the model, because their handlers update it as they happen.
  for (const SpinBox& box : kSpinBoxes) SpinEditExit(box.edit);
  model_.width = ReadSpin(kSpinEdit1);
  model_.height = ReadSpin(kSpinEdit2);
  model_.displayDuration = ReadSpin(kSpinEdit3);
  model_.minimumButtons = ReadSpin(kSpinEdit4);
  auto checked = [this](int id) { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
  model_.showLettersAndNumbers = checked(kCheckBox1);
  model_.screenSnap = checked(kCheckBox2);
  model_.fadeout = checked(kCheckBox3);
  model_.showMouseButtons = checked(kCheckBox4);
  model_.showSquareBrackets = checked(kCheckBox5);
}

void TSettingsF::BitBtn1Click() {
  CollectControls();
  AppState& state = main_.State();
  try {
    // Save changes the running state key by key. On a refused write, the state already holds
    // everything applied before that key.
    model_.Save(main_.Settings(), state, main_.Presenter().TimerFadeout());
  } catch (const SettingsWriteError& e) {
    // The label font may have changed before the refused write; show the
    // overlay as the running state now is, report, and stay open.
    main_.ApplyLook();
    ShowErrorReport(e.what());
    return;
  }
  main_.SetOverlaySize(model_.width, model_.height);
  // Per Save's contract, the colours are applied only after every key has been written.
  state.TextColor = model_.textColors.SelectedColor();
  state.BackColor = model_.backColors.SelectedColor();
  main_.ApplyLook();
  main_.Presenter().YuvarlakKoseler();
  main_.Presenter().Kaybolma();
  // Close runs only on success; a refused write returns above with the dialog still open.
  Close();
}

void TSettingsF::Button1Click() {
  CHOOSECOLORW picker{};
  picker.lStructSize = sizeof picker;
  picker.hwndOwner = Handle();
  // The picker knows screen colours only; a desktop colour opens as it looks now.
  picker.rgbResult = ResolveColor(model_.textColors.SelectedColor(), GetSysColor(COLOR_WINDOWTEXT));
  // Both pickers share customColors, so custom colours set in one show up in the other and in
  // later openings.
  picker.lpCustColors = customColors;
  picker.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&picker)) return;
  // The picked colour is appended even if the list already holds it, and SyncColorBox then adds
  // the new entry to the combo.
  model_.TextColorPicked(picker.rgbResult);
  SyncColorBox(kColorBox1, model_.textColors);
}

void TSettingsF::Button2Click() {
  CHOOSECOLORW picker{};
  picker.lStructSize = sizeof picker;
  picker.hwndOwner = Handle();
  // A desktop background colour opens as it currently looks, with the button face colour as the
  // fallback.
  picker.rgbResult = ResolveColor(model_.backColors.SelectedColor(), GetSysColor(COLOR_BTNFACE));
  picker.lpCustColors = customColors;
  picker.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&picker)) return;
  model_.BackColorPicked(picker.rgbResult);
  SyncColorBox(kColorBox2, model_.backColors);
}

void TSettingsF::Button3Click() {
  const FontDescription& font = model_.font;
  // The chooser turns heights into points with the screen's DPI, so the
  // height is given in that DPI for it to show the font's own point size.
  const int chooserDpi = SystemDpi();
  LOGFONTW logFont = LogFontFor(font, chooserDpi);

  CHOOSEFONTW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = Handle();
  chooser.lpLogFont = &logFont;
  chooser.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  const COLORREF offered = ResolveColor(model_.fontColor, GetSysColor(COLOR_WINDOWTEXT));
  chooser.rgbColors = offered;
  if (!ChooseFontW(&chooser)) return;

  FontDescription chosen;
  chosen.name = Narrow(logFont.lfFaceName);
  chosen.charset = logFont.lfCharSet;
  // iPointSize is in tenths of a point and is rounded: 115 gives 12 and 114 gives 11. Without it,
  // a height of -16 at 96 dpi gives 16 * 72 / 96 = 12.
  chosen.sizePt = chooser.iPointSize > 0 ? (chooser.iPointSize + 5) / 10
                                         : MulDiv(std::abs(logFont.lfHeight), 72, chooserDpi);
  chosen.sizePt = std::max(chosen.sizePt, 1);
  // A weight above 550 counts as bold, so 600 and 700 are bold and 400 and 500 are not.
  chosen.style = FontStyleOf(logFont.lfWeight, logFont.lfItalic, logFont.lfUnderline, logFont.lfStrikeOut);
  // offered is passed so the model can tell whether the user changed the colour in the chooser.
  model_.FontChosen(chosen, offered, chooser.rgbColors);
  SyncColorBox(kColorBox1, model_.textColors);
}

void TSettingsF::ColorBox1Change() {
  // CB_GETCURSEL can return -1 when nothing is selected. Select ignores that index, and
  // TextColorSelected changes fontColor only when an entry is selected.
  model_.TextColorSelected(int(SendMessageW(Item(kColorBox1), CB_GETCURSEL, 0, 0)));
}

void TSettingsF::ColorBox2Change() {
  // Only the selection changes; the background reaches the running state after a successful Save.
  model_.backColors.Select(int(SendMessageW(Item(kColorBox2), CB_GETCURSEL, 0, 0)));
}

const ColorList* TSettingsF::ListOf(int id) const {
  // Maps a combo id to the list it shows; DrawColorItem skips controls that map to nothing.
  if (id == kColorBox1) return &model_.textColors;
  if (id == kColorBox2) return &model_.backColors;
  return nullptr;
}

void TSettingsF::SyncColorBox(int id, const ColorList& list) {
  HWND box = Item(id);
  const auto& entries = list.Entries();
  // Adds only the entries beyond the combo's current count. This relies on the list growing only
  // at its end, which is the only way ColorList adds entries.
  for (size_t i = size_t(SendMessageW(box, CB_GETCOUNT, 0, 0)); i < entries.size(); ++i) {
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entries[i].text).c_str()));
  }
  // Index -1 clears the selection in the combo.
  SendMessageW(box, CB_SETCURSEL, WPARAM(list.SelectedIndex()), 0);
  // The drop-down is wide enough for the longest entry, such as a long desktop colour name.
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, DialogFont());
  int widest = 0;
  for (const ColorListEntry& entry : entries) {
    const std::wstring text = Widen(entry.text);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  // Room for the widest text, the colour square (about one item height), padding and a vertical
  // scroll bar.
  const int dropped = widest + ColorItemHeight() + Scale(12) + GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(box, CB_SETDROPPEDWIDTH, WPARAM(dropped), 0);
}

// Every item gets the same height, the one Layout also set with CB_SETITEMHEIGHT.
void TSettingsF::MeasureColorItem(MEASUREITEMSTRUCT& item) const { item.itemHeight = UINT(ColorItemHeight()); }

void TSettingsF::DrawColorItem(const DRAWITEMSTRUCT& item) const {
  const ColorList* list = ListOf(int(item.CtlID));
  if (!list) return;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // itemID is -1 when the field is empty. An id beyond the list draws only the background and,
  // when focused, the focus frame.
  if (item.itemID == UINT(-1) || item.itemID >= list->Entries().size()) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    return;
  }
  const ColorListEntry& entry = list->Entries()[item.itemID];

  // A square of the colour, framed, then the text.
  const int pad = Scale(2);
  // The square is as tall as the item minus the padding above and below it.
  const int side = (r.bottom - r.top) - 2 * pad;
  RECT square{r.left + pad, r.top + pad, r.left + pad + side, r.top + pad + side};
  // A desktop colour is drawn as it currently looks, and the window colour is the fallback.
  UniqueBrush fill(CreateSolidBrush(ResolveColor(entry.color, GetSysColor(COLOR_WINDOW))));
  FillRect(dc, &square, fill.get());
  FrameRect(dc, &square, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

  RECT text = r;
  text.left = square.right + Scale(5);
  // The background mode, text colour and font are saved here and restored below, so the combo's DC
  // is left as it was given.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ oldFont = SelectObject(dc, DialogFont());
  const std::wstring label = Widen(entry.text);
  DrawTextW(dc, label.c_str(), int(label.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  // ODS_NOFOCUSRECT is set when keyboard cues are hidden, and the frame is then left out.
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &r);
}

LRESULT TSettingsF::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Handled commands return 0. WM_COMMAND never reaches the base handler, even for ids not listed.
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      switch (id) {
        case kBitBtn1:
          if (code == BN_CLICKED) BitBtn1Click();
          return 0;
        case kBitBtn2:
          if (code == BN_CLICKED) Close();
          return 0;
        case kButton1:
          if (code == BN_CLICKED) Button1Click();
          return 0;
        case kButton2:
          if (code == BN_CLICKED) Button2Click();
          return 0;
        case kButton3:
          if (code == BN_CLICKED) Button3Click();
          return 0;
        case kColorBox1:
          if (code == CBN_SELCHANGE) ColorBox1Change();
          return 0;
        case kColorBox2:
          if (code == CBN_SELCHANGE) ColorBox2Change();
          return 0;
        default:
          // Leaving a spin edit normalises its text at once, not only on Save.
          if (code == EN_KILLFOCUS && SpinBoxOf(id)) SpinEditExit(id);
          return 0;
      }
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // Only combo boxes are owner-drawn here; other owner-drawn items go on to ModelessDialog.
      if (item->CtlType != ODT_COMBOBOX) break;
      MeasureColorItem(*item);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item->CtlType != ODT_COMBOBOX) break;
      DrawColorItem(*item);
      return TRUE;
    }
    case DM_GETDEFID: {
      // There is no default button: Enter presses the push button that has
      // the focus and nothing else.
      HWND focus = GetFocus();
      if (focus && IsChild(Handle(), focus) && IsPushButton(focus)) {
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the dialog was left.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a child of this dialog is remembered; focus elsewhere leaves lastFocus_ unchanged.
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
        return 0;
      }
      // The IsWindow and IsChild checks guard against a remembered control that no longer exists.
      // Without a usable one, the base handler decides the focus.
      if (lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    default:
      break;
  }
  return ModelessDialog::HandleMessage(msg, wp, lp);
}
