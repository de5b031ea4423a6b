#include "i18n/language_chooser_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "ui/message_dialog_win.h"
#include "i18n/language.h"
#include "i18n/language_chooser.h"
#include "i18n/language_loader_win.h"
#include "ui/error_report_win.h"
#include "ui/text_win.h"

namespace {

// Client area and control bounds in 96-dpi pixels, scaled to the window's DPI.
constexpr int kClientWidth = 622;
constexpr int kClientHeight = 227;
constexpr int kItemHeight = 18;
constexpr int kFlagSize = 16;
constexpr int kVisibleItems = 12;

struct Bounds {
  int x, y, width, height;
};
constexpr Bounds kLabel1Bounds{16, 14, 282, 22};
constexpr Bounds kComboBounds{16, 40, 282, 0};  // height: the list's items
constexpr Bounds kLabel2Bounds{322, 14, 284, 22};
constexpr Bounds kRichEditBounds{322, 40, 284, 112};
constexpr Bounds kBevelBounds{0, 168, kClientWidth, 2};
constexpr Bounds kLabel3Bounds{16, 188, 390, 22};  // width: at most; the label fits its text
constexpr Bounds kBitBtn1Bounds{422, 183, 88, 30};
constexpr Bounds kBitBtn2Bounds{518, 183, 88, 30};

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The labels and the translators box at 12 pt, the link underlined, the list
// and the buttons at 10 pt.
const FontDescription kLabelFont{"Tahoma", 1, 12, 0};
const FontDescription kLinkFont{"Tahoma", 1, 12, FontDescription::kUnderline};
const FontDescription kListFont{"Tahoma", 1, 10, 0};

std::string Join(const std::vector<std::string>& lines, const char* separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += separator;
    text += lines[i];
  }
  return text;
}

void SetText(HWND control, const std::string& text) { SetWindowTextW(control, Widen(text).c_str()); }

}  // namespace

void TTranslateForm::Show(MainWindow& mainWindow) {
  auto form = std::make_unique<TTranslateForm>(mainWindow);
  if (form->Create()) OpenInFront(std::move(form));
}

TTranslateForm::TTranslateForm(MainWindow& mainWindow) : mainWindow_(mainWindow) {}

TTranslateForm::~TTranslateForm() = default;

bool TTranslateForm::Create() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  if (!CreateDialogWindow(L"TTranslateForm", "", kClientWidth, kClientHeight, kStyle, 0)) return false;
  UseProgramIcon();

  const auto add = [this](const wchar_t* cls, DWORD style, const Bounds& b, int id, DWORD exStyle = 0) {
    return AddControl(cls, "", style, b.x, b.y, b.width, b.height, id, exStyle);
  };
  // Created in tab order.
  label1_ = add(L"STATIC", SS_LEFT | SS_NOPREFIX, kLabel1Bounds, kLabel1);
  Bounds combo = kComboBounds;
  combo.height = kItemHeight * (kVisibleItems + 1) + 8;
  comboBox1_ = add(L"COMBOBOX",
                   WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT | CBS_HASSTRINGS,
                   combo, kComboBox1);
  label2_ = add(L"STATIC", SS_LEFT | SS_NOPREFIX, kLabel2Bounds, kLabel2);
  richEdit1_ = add(L"EDIT",
                   WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_READONLY,
                   kRichEditBounds, kRichEdit1, WS_EX_CLIENTEDGE);
  label3_ = add(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kLabel3Bounds, kLabel3);
  bevel_ = add(L"STATIC", SS_ETCHEDHORZ, kBevelBounds, -1);
  bitBtn1_ = add(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, kBitBtn1Bounds, kBitBtn1);
  bitBtn2_ = add(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, kBitBtn2Bounds, kBitBtn2);
  SendMessageW(comboBox1_, CB_SETMINVISIBLE, kVisibleItems, 0);

  // The link's hint: a tooltip with the page's address.
  hintText_ = Widen(TranslationPageAddress(PRESSGLOW_MAKER_HOST));
  hint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hint_) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(label3_);
    tool.lpszText = hintText_.data();
    SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  SetControlFont(label1_, kLabelFont);
  SetControlFont(label2_, kLabelFont);
  SetControlFont(richEdit1_, kLabelFont);
  SetControlFont(label3_, kLinkFont);
  SetControlFont(comboBox1_, kListFont);
  SetControlFont(bitBtn1_, kListFont);
  SetControlFont(bitBtn2_, kListFont);
  SetItemHeights();
  FormCreate();
  Layout();
  lastFocus_ = comboBox1_;
  return true;
}

void TTranslateForm::FormCreate() {
  // The captions come out in the language loaded at start, not in the one
  // selected in the list.
  SetText(Handle(), TranslateString("Language"));
  SetText(label1_, TranslateString("User Interface Language:"));
  SetText(label2_, TranslateString("Translated by:"));
  SetText(bitBtn1_, TranslateString("OK"));
  SetText(bitBtn2_, TranslateString("Cancel"));
  SetText(label3_, TranslateString("Contribute to Translation"));

  const LanguageState& language = CurrentLanguage();
  for (const std::string& entry : SortedEntries(language.LanguageFileList)) {
    SendMessageW(comboBox1_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
  }
  // The list keeps its own order; the selection is looked up in it as it is.
  std::vector<std::string> entries;
  const int count = static_cast<int>(SendMessageW(comboBox1_, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) entries.push_back(EntryAt(i));
  SendMessageW(comboBox1_, CB_SETCURSEL, InitialSelection(entries, language.LanguageName), 0);

  ComboBox1Change();
  languageAtOpen_ = SelectedEntry();
}

void TTranslateForm::ComboBox1Change() {
  Win32LanguageFileSystem fs;
  const std::vector<std::string> names = TranslatorsOf(SelectedEntry(), CurrentLanguage().LanguageFolder, fs);
  SetText(richEdit1_, Join(names, "\r\n"));
}

void TTranslateForm::ComboBox1DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& rect = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  if (item.itemState & ODS_DISABLED) text = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF oldBack = SetBkColor(dc, back);
  const COLORREF oldText = SetTextColor(dc, text);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);

  if (item.itemID != static_cast<UINT>(-1)) {
    const std::string entry = EntryAt(static_cast<int>(item.itemID));
    const int flagSize = Scale(kFlagSize);
    const int height = rect.bottom - rect.top;
    DrawImage(dc, FlagImage(std::string(FlagCodeOf(entry))), rect.left, rect.top + (height - flagSize) / 2);
    // The text starts one image width right of the edge, as the flags have
    // blank margins only above and below; a small gap keeps it off the flag.
    RECT textRect = rect;
    textRect.left += flagSize + Scale(4);
    HGDIOBJ oldFont = SelectObject(dc, FontAtDpi(kListFont));
    const std::wstring wide = Widen(entry);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
  }
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &rect);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

void TTranslateForm::Label3Click() {
  // What the shell makes of it is of no consequence here.
  ShellExecuteW(Handle(), L"open", hintText_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TTranslateForm::BitBtn1Click() {
  if (confirming_) return;  // a second press queued while the first one is at work
  const std::string entry = SelectedEntry();
  if (DecideOk(entry, languageAtOpen_) == OkAction::Close) {
    Close();
    return;
  }
  confirming_ = true;
  const int answer = MessageDlgCustom(TranslateString("Restart Application?"), MsgDlgType::Confirmation, mbYes | mbNo,
                                      {TranslateString("Yes"), TranslateString("No")},
                                      TranslateString("Confirmation"));
  if (answer != mrYes) {
    confirming_ = false;
    return;  // the dialog stays open with the new selection
  }
  try {
    mainWindow_.SetLanguageFile(entry + ".lang.txt");
    mainWindow_.Restart();
  } catch (const std::exception& e) {
    // Nothing is restarted; the dialog stays open.
    ShowErrorReport(e.what());
  }
  confirming_ = false;
}

void TTranslateForm::BitBtn2Click() {
  // Not while "OK" is at work: it still needs the dialog.
  if (!confirming_) Close();
}

void TTranslateForm::SetItemHeights() {
  // The selection field (-1) and the list's entries.
  SendMessageW(comboBox1_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scale(kItemHeight));
  SendMessageW(comboBox1_, CB_SETITEMHEIGHT, 0, Scale(kItemHeight));
}

void TTranslateForm::Layout() {
  const auto place = [this](HWND control, const Bounds& b) {
    MoveWindow(control, Scale(b.x), Scale(b.y), Scale(b.width), Scale(b.height), TRUE);
  };
  place(label1_, kLabel1Bounds);
  Bounds combo = kComboBounds;
  combo.height = kItemHeight * (kVisibleItems + 1) + 8;
  place(comboBox1_, combo);
  place(label2_, kLabel2Bounds);
  place(richEdit1_, kRichEditBounds);
  place(bevel_, kBevelBounds);
  place(bitBtn1_, kBitBtn1Bounds);
  place(bitBtn2_, kBitBtn2Bounds);

  // The link is as wide as its text, so only a click on the text opens the page.
  HDC dc = GetDC(label3_);
  HGDIOBJ old = SelectObject(dc, FontAtDpi(kLinkFont));
  const int length = GetWindowTextLengthW(label3_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(label3_, text.data(), length + 1);
  RECT extent{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), length, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label3_, dc);
  const int width = std::min<int>(extent.right - extent.left + Scale(2), Scale(kLabel3Bounds.width));
  const int height = std::max<int>(extent.bottom - extent.top, Scale(kLabel3Bounds.height));
  const int buttonsMiddle = Scale(kBitBtn1Bounds.y) + Scale(kBitBtn1Bounds.height) / 2;
  MoveWindow(label3_, Scale(kLabel3Bounds.x), buttonsMiddle - height / 2, width, height, TRUE);
}

void TTranslateForm::OnDpiChanged() {
  flags_.clear();  // drawn again at the new size when the list next paints
  SetItemHeights();
  Layout();
}

std::string TTranslateForm::EntryAt(int index) const {
  const LRESULT length = SendMessageW(comboBox1_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(comboBox1_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
  return Narrow(text);
}

std::string TTranslateForm::SelectedEntry() const {
  return EntryAt(static_cast<int>(SendMessageW(comboBox1_, CB_GETCURSEL, 0, 0)));
}

HBITMAP TTranslateForm::FlagImage(const std::string& code) {
  auto it = flags_.find(code);
  if (it == flags_.end()) it = flags_.emplace(code, LoadImageForDpi("flag_" + code, kFlagSize, Dpi())).first;
  return it->second.get();
}

LRESULT TTranslateForm::ColorStatic(HDC dc, HWND control) {
  // The translators box is read-only, so it asks here too: it wears the
  // colour of buttons, and the link is blue.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, control == label3_ ? RGB(0, 0, 255) : GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT TTranslateForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if (id == kComboBox1 && code == CBN_SELCHANGE) {
        ComboBox1Change();
      } else if (id == kLabel3 && code == STN_CLICKED) {
        Label3Click();
      } else if (id == IDOK && code == BN_CLICKED) {
        BitBtn1Click();  // may have closed the dialog: nothing of it is used afterwards
      } else if (id == IDCANCEL && code == BN_CLICKED) {
        BitBtn2Click();
      }
      return 0;
    }
    case WM_CLOSE:
      BitBtn2Click();
      return 0;
    case DM_GETDEFID:  // asked by IsDialogMessage when Enter is pressed
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (item->CtlID != static_cast<UINT>(kComboBox1)) break;
      item->itemHeight = static_cast<UINT>(Scale(kItemHeight));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item->CtlID != static_cast<UINT>(kComboBox1)) break;
      ComboBox1DrawItem(*item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lp);
      if (control != richEdit1_ && control != label3_) break;
      return ColorStatic(reinterpret_cast<HDC>(wp), control);
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) == label3_ && LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the user returns.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : comboBox1_);
      }
      return 0;
    default:
      break;
  }
  return ModelessDialog::HandleMessage(msg, wp, lp);
}
