#include "ui/message_dialog_win.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "ui/dialog_win.h"
#include "ui/dpi_win.h"
#include "ui/gdi_win.h"
#include "ui/text_win.h"

namespace {

struct ButtonKind {
  unsigned flag;
  int result;  // also the control identifier, so IDOK, IDCANCEL, IDYES... line up
  const char* caption;
};

// The fixed order in which the buttons are created and laid out.
constexpr ButtonKind kButtonKinds[] = {
    {mbYes, mrYes, "&Yes"},
    {mbNo, mrNo, "&No"},
    {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancel"},
    {mbAbort, mrAbort, "&Abort"},
    {mbRetry, mrRetry, "&Retry"},
    {mbIgnore, mrIgnore, "&Ignore"},
    {mbAll, mrAll, "&All"},
    {mbNoToAll, mrNoToAll, "N&o to All"},
    {mbYesToAll, mrYesToAll, "Yes to &All"},
    {mbHelp, mrHelp, "&Help"},
    {mbClose, mrClose, "&Close"},
};

// Layout in 96-dpi pixels, scaled by the DPI of the monitor.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconTextSpacing = 12;
constexpr int kMaxTextWidth = 400;
constexpr int kTextButtonSpacing = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 6;
constexpr int kButtonTextPadding = 16;  // room for the border and the focus rectangle

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// Topmost: the program lives in the notification area and its overlay is
// topmost too, so the question must not open behind it.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

// The system's message font at the given DPI; Tahoma 8 pt when it cannot be had.
UniqueFont MessageFontFor(int dpi) {
  NONCLIENTMETRICSW metrics{};
  if (NonClientMetricsForDpi(dpi, metrics)) {
    if (UniqueFont font{CreateFontIndirectW(&metrics.lfMessageFont)}) return font;
  }
  return CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi);
}

struct IconDeleter {
  bool owned = true;  // shared system icons must not be destroyed
  void operator()(HICON icon) const {
    if (owned) DestroyIcon(icon);
  }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The system icon at the given size, scaled down from a larger image where
// the system can; otherwise the shared icon, which DrawIconEx then stretches.
UniqueIcon LoadSystemIcon(const wchar_t* id, int size) {
  using ScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto scaleDown = SystemFunctionAs<ScaleDownFn>(L"comctl32.dll", "LoadIconWithScaleDown");
  HICON icon = nullptr;
  if (scaleDown && SUCCEEDED(scaleDown(nullptr, id, size, size, &icon)) && icon) return UniqueIcon(icon);
  return UniqueIcon(LoadIconW(nullptr, id), IconDeleter{false});
}

const wchar_t* IconIdOf(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return IDI_WARNING;
    case MsgDlgType::Error:
      return IDI_ERROR;
    case MsgDlgType::Information:
      return IDI_INFORMATION;
    case MsgDlgType::Confirmation:
      return IDI_QUESTION;
    case MsgDlgType::Custom:
      break;
  }
  return nullptr;
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A device context of the window with the given font selected.
class FontDc {
 public:
  FontDc(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)), old_(SelectObject(dc_, font)) {}
  ~FontDc() {
    SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
};

int SingleLineWidth(HDC dc, const std::wstring& text) {
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE);
  return rect.right - rect.left;
}

// Disables the thread's other top-level windows for the life of the dialog
// and enables them again afterwards. Hidden windows of the program's own
// classes are included, so a window that shows itself meanwhile (the overlay
// on a key press) cannot be clicked either; the system's hidden helper
// windows of the thread (the input method's) are left alone. Windows that
// were disabled already stay so.
class ThreadWindowsDisabler {
 public:
  explicit ThreadWindowsDisabler(HWND dialog) : dialog_(dialog) {
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
    for (HWND hwnd : disabled_) EnableWindow(hwnd, FALSE);
  }
  ~ThreadWindowsDisabler() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
      if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
  }
  ThreadWindowsDisabler(const ThreadWindowsDisabler&) = delete;
  ThreadWindowsDisabler& operator=(const ThreadWindowsDisabler&) = delete;

 private:
  static BOOL CALLBACK Collect(HWND hwnd, LPARAM param) {
    auto* self = reinterpret_cast<ThreadWindowsDisabler*>(param);
    if (hwnd == self->dialog_ || !IsWindowEnabled(hwnd)) return TRUE;
    const bool ownClass = reinterpret_cast<HMODULE>(GetClassLongPtrW(hwnd, GCLP_HMODULE)) == GetModuleHandleW(nullptr);
    if (IsWindowVisible(hwnd) || ownClass) self->disabled_.push_back(hwnd);
    return TRUE;
  }
  HWND dialog_;
  std::vector<HWND> disabled_;
};

// Modal, but built on the same dialog base as the program's other dialogs:
// it opens on the monitor of the cursor and follows a change of DPI.
class TMessageForm : public DialogWindow {
 public:
  bool Create(const std::string& message, MsgDlgType type, unsigned buttons);
  void SetCaptions(const std::string& caption, const std::vector<std::string>& buttonCaptions);
  int ShowModal();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  UniqueFont MakeDialogFont(int dpi) const override { return MessageFontFor(dpi); }
  void OnDpiChanged() override;

 private:
  struct Button {
    HWND hwnd;
    int result;
    std::wstring englishCaption;
  };
  void LoadIcon();
  void Layout(Placement placement);
  void Paint();
  void OnCommand(int id, int code, HWND control);
  void MakeDefault(HWND button);
  void EndModal(int result);

  std::wstring message_;
  const wchar_t* iconId_ = nullptr;
  HWND text_ = nullptr;
  std::vector<Button> buttons_;
  int defaultId_ = mrNone;     // the button Enter answers when the focus is not on a button
  int cancelResult_ = mrNone;  // the answer of Esc; none: Esc does nothing
  HWND lastFocus_ = nullptr;   // the control that gets the focus back when the dialog is activated
  UniqueIcon icon_;
  int iconSize_ = 0;
  POINT iconPos_{};
  bool done_ = false;
  int result_ = mrCancel;
};

bool TMessageForm::Create(const std::string& message, MsgDlgType type, unsigned buttons) {
  message_ = Widen(message);
  iconId_ = IconIdOf(type);

  // Sized by its content once the captions are known (ShowModal).
  if (!CreateDialogWindow(L"TMessageForm", "", 0, 0, kStyle, kExStyle)) return false;
  // SS_NOPREFIX: an ampersand in the message is shown as it is.
  text_ = AddControl(L"STATIC", message, SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, 0xFFFF);
  if (!text_) return false;

  defaultId_ = (buttons & mbOK) ? mrOk : (buttons & mbYes) ? mrYes : (buttons & mbRetry) ? mrRetry : mrNone;
  cancelResult_ = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : (buttons & mbOK) ? mrOk : mrNone;

  for (const ButtonKind& kind : kButtonKinds) {
    if (!(buttons & kind.flag)) continue;
    // BS_NOTIFY for BN_SETFOCUS: the default-button frame follows the focus.
    const DWORD style = WS_TABSTOP | BS_NOTIFY | (kind.result == defaultId_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = AddControl(L"BUTTON", kind.caption, style, 0, 0, 0, 0, kind.result);
    if (!button) return false;
    buttons_.push_back({button, kind.result, Widen(kind.caption)});
    if (kind.result == defaultId_) lastFocus_ = button;
  }
  // Without a default button the keyboard starts on the first one.
  if (!lastFocus_ && !buttons_.empty()) lastFocus_ = buttons_.front().hwnd;
  if (!lastFocus_) lastFocus_ = Handle();
  LoadIcon();
  return true;
}

void TMessageForm::SetCaptions(const std::string& caption, const std::vector<std::string>& buttonCaptions) {
  SetWindowTextW(Handle(), Widen(caption).c_str());
  // Button k takes caption k; buttons beyond the list keep their English text.
  for (size_t k = 0; k < buttons_.size() && k < buttonCaptions.size(); ++k) {
    SetWindowTextW(buttons_[k].hwnd, Widen(buttonCaptions[k]).c_str());
  }
}

void TMessageForm::LoadIcon() {
  iconSize_ = iconId_ ? Scale(kIconSize) : 0;
  icon_ = iconId_ ? LoadSystemIcon(iconId_, iconSize_) : UniqueIcon();
  if (!icon_) iconSize_ = 0;
}

void TMessageForm::OnDpiChanged() {
  LoadIcon();
  Layout(Placement::KeepTopLeft);
}

void TMessageForm::Layout(Placement placement) {
  const auto scale = [this](int value96) { return Scale(value96); };

  RECT textRect{0, 0, scale(kMaxTextWidth), 0};
  int widestCaption = 0;
  {
    FontDc dc(Handle(), DialogFont());
    DrawTextW(dc.Get(), message_.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // The buttons are sized for their English captions. A caller's caption
    // that needs more room widens them all rather than being cut off.
    for (const Button& button : buttons_) {
      widestCaption = std::max({widestCaption, SingleLineWidth(dc.Get(), button.englishCaption),
                                SingleLineWidth(dc.Get(), WindowText(button.hwnd))});
    }
  }
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;
  const int margin = scale(kMargin);
  const int textLeft = margin + (iconSize_ ? iconSize_ + scale(kIconTextSpacing) : 0);
  const int topHeight = std::max(iconSize_, textHeight);

  const int count = static_cast<int>(buttons_.size());
  const int buttonWidth = std::max(scale(kButtonWidth), widestCaption + scale(kButtonTextPadding));
  const int buttonHeight = scale(kButtonHeight);
  const int spacing = scale(kButtonSpacing);
  const int rowWidth = count ? count * buttonWidth + (count - 1) * spacing : 0;
  const int buttonTop = margin + topHeight + scale(kTextButtonSpacing);

  const int clientWidth = std::max(textLeft + textWidth + margin, rowWidth + 2 * margin);
  const int clientHeight = count ? buttonTop + buttonHeight + margin : topHeight + 2 * margin;

  // A one-line message sits level with the middle of the icon.
  iconPos_ = {margin, margin + (topHeight - iconSize_) / 2};
  MoveWindow(text_, textLeft, margin + (topHeight - textHeight) / 2, textWidth, textHeight, FALSE);
  int x = (clientWidth - rowWidth) / 2;
  for (const Button& button : buttons_) {
    MoveWindow(button.hwnd, x, buttonTop, buttonWidth, buttonHeight, FALSE);
    x += buttonWidth + spacing;
  }

  SetClientSize(clientWidth, clientHeight, placement);
  InvalidateRect(Handle(), nullptr, TRUE);
}

int TMessageForm::ShowModal() {
  Layout(Placement::Centred);
  HWND previousActive = GetActiveWindow();
  {
    ThreadWindowsDisabler disabled(Handle());
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(lastFocus_);

    // Our own loop: IsDialogMessage gives Enter, Esc, Tab and the mnemonics;
    // everything else, the thread's timers included, is dispatched as usual.
    while (!done_ && Handle()) {
      MSG msg;
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // The program is ending: leave that to the outer loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (got == -1) break;
      if (!IsDialogMessageW(Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // The other windows are enabled again before the dialog goes, so that the
  // window that was active before can take the activation back.
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
  if (previousActive && IsWindow(previousActive) && IsWindowVisible(previousActive) &&
      IsWindowEnabled(previousActive)) {
    SetActiveWindow(previousActive);
  }
  return done_ ? result_ : mrCancel;
}

void TMessageForm::EndModal(int result) {
  result_ = result;
  done_ = true;
  // Wakes the loop when this came as a sent message, which GetMessage does not return.
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TMessageForm::MakeDefault(HWND target) {
  const auto it =
      std::find_if(buttons_.begin(), buttons_.end(), [target](const Button& b) { return b.hwnd == target; });
  if (it == buttons_.end()) return;
  defaultId_ = it->result;
  for (const Button& button : buttons_) {
    const DWORD type = button.hwnd == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(button.hwnd, GWL_STYLE));
    if ((style & BS_TYPEMASK) != type) {
      SendMessageW(button.hwnd, BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | type, TRUE);
    }
  }
}

void TMessageForm::OnCommand(int id, int code, HWND control) {
  if (code == BN_SETFOCUS) {
    // Enter answers the button that has the focus, and that one wears the
    // default frame, as in the system's dialogs.
    MakeDefault(control);
    return;
  }
  if (code != BN_CLICKED) return;
  if (id == IDCANCEL) {  // Esc, or the Cancel button itself
    if (cancelResult_ != mrNone) EndModal(cancelResult_);
    return;
  }
  for (const Button& button : buttons_) {
    if (button.result == id) {
      EndModal(id);
      return;
    }
  }
}

void TMessageForm::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  if (icon_) DrawIconEx(dc, iconPos_.x, iconPos_.y, icon_.get(), iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
  EndPaint(Handle(), &paint);
}

LRESULT TMessageForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case DM_GETDEFID:  // asked by IsDialogMessage when Enter is pressed
      return defaultId_ != mrNone ? MAKELRESULT(defaultId_, DC_HASDEFID) : 0;
    case WM_CLOSE:  // the close box, Alt+F4
      EndModal(mrCancel);
      return 0;
    case WM_ACTIVATE:
      // Keep the focus on the control that had it when the user comes back.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Handle());
      }
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      break;
  }
  return DialogWindow::HandleMessage(msg, wp, lp);
}

}  // namespace

int MessageDlgCustom(const std::string& message, MsgDlgType type, unsigned buttons,
                     const std::vector<std::string>& buttonCaptions, const std::string& caption) {
  TMessageForm form;
  if (!form.Create(message, type, buttons)) return mrCancel;
  form.SetCaptions(caption, buttonCaptions);
  return form.ShowModal();
}
