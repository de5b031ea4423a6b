/*
 * Builds the update notice as a topmost popup that never activates: a bevelled panel holds the
 * icon picture, a text panel with the title and link labels, and a narrow panel with the
 * owner-drawn close button. Create makes every window, then FormCreate loads fonts and images,
 * sizes the notice and lays out the parts. Three timers on the notice's own window drive the work:
 * one shows the notice, one counts the shared countdown down to a self-close, and one recolours
 * the link while the cursor is over it. Presses on the window, Panel1, Panel3, the picture and the
 * title go through DragMouse to move the whole notice. Every close only hides the window and sets
 * closed_, which the timers and dragging check.
 */
#include "online/new_version_notice_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "i18n/language.h"
#include "online/notice_link.h"
#include "ui/dpi_win.h"
#include "ui/label_win.h"
#include "ui/text_win.h"

// Each tick of any notice's TimerClose takes one off, so the first notice closes on its eleventh
// tick (10, 9, … 0). A later notice in the same process finds the count already used up and closes
// on its first tick.
std::int64_t NoticeCloseCountdown = 11;

namespace {

// Sizes at 96 dpi.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 68;
constexpr int kBevel = 1;
// The picture's frame; the 48-pixel icon is centred in it, leaving (60 - 48) / 2 = 6 pixels on
// each side at 96 dpi.
constexpr int kImageSize = 60;
constexpr int kImageMargin = 3;
constexpr int kIconSize = 48;
constexpr int kPanel3Width = 22;
// Equal to kPanel3Width, so the square button fills the close panel's width; Layout still clamps
// the button to that width.
constexpr int kButtonSize = 22;
constexpr int kGlyphSize = 16;
constexpr int kTitleTop = 4;
constexpr int kTextMargin = 2;

// FormCreate passes these same styles to AdjustWindowRectEx, so they must match the ones given to
// CreateWindowOf.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;
// Topmost, no taskbar button, and never activated by a click.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// Used both for the opening animation and for the hide at the end of the countdown.
constexpr UINT kAnimationMs = 100;

using UniquePen = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;

// True for the root itself or any of its descendants; a null window, as GetFocus gives when this
// thread has no focus, is never within.
bool IsWithin(HWND root, HWND window) { return window && (window == root || IsChild(root, window)); }

}  // namespace

// ---- Parts ----

// A plain panel on the button face, with or without a raised bevel. Panels
// pass their buttons' notifications on to the notice.
class TNewVer::Panel : public Window {
 public:
  // bevel draws a raised inner edge round the client area; drags sends mouse messages to the
  // notice's dragging first.
  Panel(TNewVer& owner, bool bevel, bool drags) : owner_(owner), bevel_(bevel), drags_(drags) {}
  bool Create(HWND parent) {
    // Created with no size; Layout places it later.
    return CreateWindowOf({L"TPanel", 0, nullptr, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)},
                          WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", 0, 0, 0, 0, parent);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // Win32 expects TRUE back from a handled X-button message, while the other mouse messages
    // return 0.
    if (drags_ && owner_.DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
    switch (msg) {
      // Paint fills the whole client area, so skipping the erase avoids a flicker between the two.
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        Paint(BeginPaint(Handle(), &ps));
        EndPaint(Handle(), &ps);
        return 0;
      }
      // AnimateWindow draws the windows into its own device context through this message, so the
      // parts must paint here as they do for WM_PAINT.
      case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wp));
        return 0;
      // The close button's parent is Panel3, so its notifications reach only that panel; the
      // handle check keeps any other control's notifications out.
      case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED && reinterpret_cast<HWND>(lp) == owner_.button1_) owner_.Button1Click();
        return 0;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Any other owner-drawn item is left to the default handling.
        if (!item || item->CtlType != ODT_BUTTON || item->hwndItem != owner_.button1_) break;
        owner_.DrawButton1(*item);
        return TRUE;
      }
      case WM_SETCURSOR:
        // The button asks its parent first.
        if (reinterpret_cast<HWND>(wp) == owner_.button1_ && LOWORD(lp) == HTCLIENT) {
          // Returning TRUE stops the default handling from putting the arrow back.
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
        break;
      default:
        break;
    }
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  void Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (bevel_) DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
  }

  TNewVer& owner_;
  bool bevel_;
  bool drags_;
};

// The application's icon, centred on the button face.
class TNewVer::Picture : public Window {
 public:
  explicit Picture(TNewVer& owner) : owner_(owner) {}
  bool Create(HWND parent) {
    return CreateWindowOf({L"TImage"}, WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_VISIBLE, L"", 0, 0, 0, 0, parent);
  }
  void SetIcon(HICON icon, int size) {
    icon_ = icon;
    size_ = size;
    InvalidateRect(Handle(), nullptr, FALSE);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (owner_.DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        Paint(BeginPaint(Handle(), &ps));
        EndPaint(Handle(), &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wp));
        return 0;
      default:
        return Window::HandleMessage(msg, wp, lp);
    }
  }

 private:
  void Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (icon_) {
      // Centred by halving the spare room: a 60-pixel client and a 48-pixel icon put it at (6, 6).
      DrawIconEx(dc, (client.right - size_) / 2, (client.bottom - size_) / 2, icon_, size_, size_, 0, nullptr,
                 DI_NORMAL);
    }
  }

  TNewVer& owner_;
  HICON icon_ = nullptr;  // owned by the notice
  int size_ = 0;
};

// A label that takes the mouse itself: Label1 moves the notice, Label2 is
// the link.
class TNewVer::Text : public Label {
 public:
  enum class Role { kDrags, kLink };
  Text(TNewVer& owner, Role role) : owner_(owner), role_(role) {}

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // Claiming the client area at every point makes the label itself the target of the mouse
    // messages below.
    if (msg == WM_NCHITTEST) return HTCLIENT;
    if (role_ == Role::kDrags) {
      if (owner_.DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
      return Label::HandleMessage(msg, wp, lp);
    }
    LRESULT result = 0;
    // link_ decides which messages make a click and then calls Label2Click; when it takes a
    // message, it also supplies the result.
    if (link_.HandleMessage(Handle(), msg, lp, result, [this] { owner_.Label2Click(); })) return result;
    if (msg == WM_CAPTURECHANGED) return 0;
    return Label::HandleMessage(msg, wp, lp);
  }

 private:
  TNewVer& owner_;
  Role role_;
  LinkClick link_;
};

// Each returns null before Create has made the part.
HWND TNewVer::Panel1() const { return panel1_ ? panel1_->Handle() : nullptr; }
HWND TNewVer::Image1() const { return image1_ ? image1_->Handle() : nullptr; }
HWND TNewVer::Panel2() const { return panel2_ ? panel2_->Handle() : nullptr; }
HWND TNewVer::Label1() const { return label1_ ? label1_->Handle() : nullptr; }
HWND TNewVer::Label2() const { return label2_ ? label2_->Handle() : nullptr; }
HWND TNewVer::Panel3() const { return panel3_ ? panel3_->Handle() : nullptr; }

// ---- The notice ----

TNewVer::TNewVer(NoticeContent content, HWND mainWindow, OpenAddress open)
    : content_(std::move(content)), mainWindow_(mainWindow), open_(std::move(open)) {
  // Used when the caller gives no opener; tests can pass their own to see the address without
  // starting a browser.
  if (!open_) {
    open_ = [](const std::string& address) {
      // Failures of the shell are of no consequence here.
      ShellExecuteW(GetDesktopWindow(), L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
  }
}

TNewVer::~TNewVer() {
  // The timers talk to the window; stop them before it goes.
  timerLink_.reset();
  timerClose_.reset();
  timerStart_.reset();
}

// Stops at the first failure and returns false; the parts made so far stay with their members and
// go with the object.
bool TNewVer::Create() {
  if (!CreateWindowOf({L"TNewVer", 0, nullptr, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)},
                      kExStyle, kStyle, L"", 0, 0, 0, 0, nullptr)) {
    return false;
  }
  // Created at the primary screen's origin, so this is its DPI.
  const int monitorDpi = MonitorDpiOf(Handle());
  // Falls back to the system DPI when the monitor gives no positive value.
  dpi_ = monitorDpi > 0 ? monitorDpi : SystemDpi();

  panel1_ = std::make_unique<Panel>(*this, /*bevel=*/true, /*drags=*/true);
  image1_ = std::make_unique<Picture>(*this);
  panel2_ = std::make_unique<Panel>(*this, /*bevel=*/false, /*drags=*/false);
  label1_ = std::make_unique<Text>(*this, Text::Role::kDrags);
  label2_ = std::make_unique<Text>(*this, Text::Role::kLink);
  panel3_ = std::make_unique<Panel>(*this, /*bevel=*/false, /*drags=*/true);
  // Each parent exists before its children: Panel1 on the notice, then the picture, Panel2 and
  // Panel3 on Panel1, and the labels on Panel2.
  if (!panel1_->Create(Handle()) || !image1_->Create(panel1_->Handle()) || !panel2_->Create(panel1_->Handle()) ||
      !label1_->Create(panel2_->Handle()) || !label2_->Create(panel2_->Handle()) ||
      !panel3_->Create(panel1_->Handle())) {
    return false;
  }
  // Owner-drawn so that the glyph is centred whatever the DPI; the text is
  // not shown but names the button for screen readers.
  button1_ = CreateWindowExW(0, L"Button", Widen(TranslateString("Close")).c_str(),
                             WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_OWNERDRAW, 0, 0, 0, 0, panel3_->Handle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!button1_) return false;

  // The host gets WM_TIMER on the notice's window and hands it on to the matching timer (see
  // HandleMessage).
  timers_ = std::make_unique<WindowTimerHost>(Handle());
  timerStart_ = std::make_unique<Timer>(*timers_, 1, true, [this] { TimerStartTimer(); });
  timerClose_ = std::make_unique<Timer>(*timers_, 1000, true, [this] { TimerCloseTimer(); });
  timerLink_ = std::make_unique<Timer>(*timers_, 100, true, [this] { TimerLinkTimer(); });

  // Called last: LoadLook sends the font to button1_ and sets the labels' looks, so all of them
  // must exist first.
  FormCreate();
  return true;
}

void TNewVer::FormCreate() {
  LoadLook();
  const std::string title = TranslateString("UPDATE AVAILABLE");
  SetWindowTextW(Handle(), Widen(title).c_str());
  label1_->SetText(title);
  label2_->SetText(TranslateString("Click to download") + " " + content_.Product + " " + content_.LatestVersion);

  // At 96 dpi a 1920-pixel primary screen puts the notice's left edge at 1920 - 320 - 5 = 1595; at
  // 144 dpi the width becomes 480.
  const int width = Scale(kClientWidth);
  const int height = Scale(kClientHeight);
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  SetWindowPos(Handle(), nullptr, GetSystemMetrics(SM_CXSCREEN) - width - 5, 5, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // After SetWindowPos, because Layout reads the new client rectangle.
  Layout();
}

// Fonts, icon and glyph for the present DPI.
void TNewVer::LoadLook() {
  // Run at creation and again on every DPI change; the fonts are rebuilt for dpi_.
  formFont_ = CreateFontFor(FontDescription{"Tahoma", 1, 8, 0}, dpi_);
  titleFont_ = CreateFontFor(FontDescription{"Tahoma", 1, 10, FontDescription::kBold}, dpi_);
  linkFont_ = CreateFontFor(FontDescription{"Tahoma", 1, 10, FontDescription::kUnderline}, dpi_);
  SendMessageW(button1_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_.get()), FALSE);
  label1_->SetFont(titleFont_.get());
  label2_->SetFont(linkFont_.get());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  label1_->SetColors(GetSysColor(COLOR_WINDOWTEXT), face);
  // Reset to the plain colour, which TimerLinkTimer compares against before recolouring.
  linkColor_ = GetSysColor(COLOR_WINDOWTEXT);
  label2_->SetColors(linkColor_, face);

  const int iconSize = Scale(kIconSize);
  // The picture lets go of the old icon first, because resetting appIcon_ destroys it.
  image1_->SetIcon(nullptr, 0);
  appIcon_.reset(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));
  image1_->SetIcon(appIcon_.get(), iconSize);
  // When this load fails, DrawButton1 draws a cross in its place.
  closeGlyph_ = LoadImageForDpi("glyph_close", kGlyphSize, dpi_);
  InvalidateRect(button1_, nullptr, TRUE);
}

// At 96 dpi: client 320×68, inner height 66; picture at (4, 4), 60×60; Panel3 at 297, 22 wide;
// Panel2 from 67, 230 wide; labels 226 wide.
void TNewVer::Layout() {
  RECT client;
  GetClientRect(Handle(), &client);
  PlaceChild(panel1_->Handle(), 0, 0, client.right, client.bottom);
  // Inside the bevel.
  const int bevel = kBevel;
  const int innerRight = client.right - bevel;
  const int innerBottom = client.bottom - bevel;
  const int innerHeight = innerBottom - bevel;

  const int imageMargin = Scale(kImageMargin);
  const int imageSize = Scale(kImageSize);
  // The max and min keep the picture inside the panel when the inner height is less than the
  // picture's height.
  PlaceChild(image1_->Handle(), bevel + imageMargin, bevel + std::max(0, (innerHeight - imageSize) / 2), imageSize,
        std::min(imageSize, innerHeight));

  const int panel3Width = Scale(kPanel3Width);
  const int panel3Left = innerRight - panel3Width;
  PlaceChild(panel3_->Handle(), panel3Left, bevel, panel3Width, innerHeight);
  const int buttonSize = Scale(kButtonSize);
  // At the top left of Panel3, square and never wider than the panel.
  PlaceChild(button1_, 0, 0, std::min(buttonSize, panel3Width), buttonSize);

  const int panel2Left = bevel + imageMargin + imageSize + imageMargin;
  const int panel2Width = panel3Left - panel2Left;
  PlaceChild(panel2_->Handle(), panel2Left, bevel, panel2Width, innerHeight);
  const int titleTop = Scale(kTitleTop);
  // The title is as tall as its font; the link fills the rest down to the bottom margin, never
  // below zero.
  const int titleHeight = FontHeight(label1_->Handle(), titleFont_.get());
  const int margin = Scale(kTextMargin);
  label1_->SetBounds(margin, titleTop, panel2Width - 2 * margin, titleHeight);
  const int linkTop = titleTop + titleHeight;
  label2_->SetBounds(margin, linkTop, panel2Width - 2 * margin, std::max(0, innerHeight - linkTop - margin));
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TNewVer::DrawButton1(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  // A pushed button moves the glyph one pixel right and down, so it looks pressed.
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  const int shift = pushed ? 1 : 0;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  BITMAP glyph{};
  // GetObjectW returns 0 when the bitmap cannot be read, which also falls back to the cross.
  if (closeGlyph_ && GetObjectW(closeGlyph_.get(), sizeof glyph, &glyph)) {
    DrawImage(dc, closeGlyph_.get(), r.left + (width - glyph.bmWidth) / 2 + shift,
              r.top + (height - glyph.bmHeight) / 2 + shift);
  } else {
    // Without the drawn image: a plain red cross of the same size.
    const int size = Scale(kGlyphSize) / 2;
    const int left = r.left + (width - size) / 2 + shift;
    const int top = r.top + (height - size) / 2 + shift;
    // At least two pixels wide. The pen is deleted when the block ends, after the old pen is
    // selected back, so it is never deleted while still selected.
    UniquePen pen(CreatePen(PS_SOLID, std::max(2, Scale(2)), RGB(204, 36, 24)));
    HGDIOBJ old = SelectObject(dc, pen.get());
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, left + size, top + size);
    MoveToEx(dc, left + size, top, nullptr);
    LineTo(dc, left, top + size);
    SelectObject(dc, old);
  }
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    // Drawn 3 pixels inside the button's edge.
    InflateRect(&r, -3, -3);
    DrawFocusRect(dc, &r);
  }
}

// ---- Timers ----

void TNewVer::TimerStartTimer() {
  // A one-shot timer: its first tick turns it off.
  timerStart_->SetEnabled(false);
  // A close before this tick, or a second tick, shows nothing.
  if (closed_ || shown_) return;
  // Never activated: the user's program keeps the keyboard.
  AnimateWindow(Handle(), kAnimationMs, AW_CENTER | AW_HOR_POSITIVE | AW_HOR_NEGATIVE);
  if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);  // where the animation is refused
  shown_ = true;
  ReturnFocus();
}

void TNewVer::ReturnFocus() {
  // Only when the notice itself holds the focus: anywhere else, in another
  // program or in one of our dialogs, the focus stays where the user put it.
  if (!IsWithin(Handle(), GetFocus()) && GetForegroundWindow() != Handle()) return;
  if (IsWindow(mainWindow_)) SetFocus(mainWindow_);  // a refusal changes nothing
}

void TNewVer::TimerCloseTimer() {
  // Every notice's tick counts down the same shared number.
  --NoticeCloseCountdown;
  // At or past zero: a countdown that another notice of this process has
  // used up must still stop its timer.
  if (NoticeCloseCountdown > 0) return;
  timerClose_->SetEnabled(false);
  if (closed_) return;  // closed early: nothing to show
  // Only a visible notice is animated out; CloseNotice then sets closed_ and stops the other
  // timers.
  if (IsWindowVisible(Handle())) AnimateWindow(Handle(), kAnimationMs, AW_HIDE | AW_CENTER);
  CloseNotice();
}

// Polls the cursor instead of waiting for mouse messages, so the colour comes back even when the
// cursor leaves without a message reaching the label.
void TNewVer::TimerLinkTimer() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return;
  HWND link = label2_->Handle();
  ScreenToClient(link, &cursor);
  RECT client;
  GetClientRect(link, &client);
  // The highlight colour while the cursor is inside the link's client area, the plain text colour
  // elsewhere.
  const COLORREF color = GetSysColor(PtInRect(&client, cursor) ? COLOR_MENUHILIGHT : COLOR_WINDOWTEXT);
  // Recolours only on a change, so the label is not redrawn on every 100-millisecond tick.
  if (color == linkColor_) return;
  linkColor_ = color;
  label2_->SetColors(color, GetSysColor(COLOR_BTNFACE));
}

// ---- Actions ----

void TNewVer::Label2Click() {
  // The download address is used only when it passes NoticeLinkTarget's check; otherwise the home
  // page is used.
  const std::string address = NoticeLinkTarget(content_.DownloadUrl, content_.HomePage);
  // An empty address would make the shell open the current folder.
  if (!address.empty()) open_(address);
  // The notice closes after any click on the link, whether or not an address was opened.
  CloseNotice();
}

void TNewVer::Button1Click() { CloseNotice(); }

// Hidden for the rest of the process; the window stays. TimerClose goes on
// counting the shared countdown and stops at zero.
void TNewVer::CloseNotice() {
  // Can be called more than once; each call leaves the same state.
  closed_ = true;
  // Ends any drag and lets go of the mouse capture.
  EndDrag();
  timerStart_->SetEnabled(false);  // a close before the first tick keeps it hidden
  timerLink_->SetEnabled(false);   // nothing to colour any more
  if (IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

// ---- Dragging ----

bool TNewVer::DragMouse(HWND from, UINT msg, LPARAM lp) {
  // Signed coordinates, since the points left of or above a captured window are negative; other
  // messages ignore the point.
  POINT point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      // Each part reports in its own client coordinates, so they are turned into screen
      // coordinates before they are compared.
      ClientToScreen(from, &point);
      BeginDrag(point);
      return true;
    case WM_RBUTTONDOWN:
      // Consumed so that it neither starts a drag nor reaches the default handling; its release
      // still ends a drag.
      return true;  // the right button does not move the notice
    case WM_MOUSEMOVE:
      ClientToScreen(from, &point);
      // Every move is consumed; DragTo does nothing unless a drag is running.
      DragTo(point);
      return true;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    case WM_XBUTTONUP:
      EndDrag();
      return true;
    default:
      return false;
  }
}

void TNewVer::BeginDrag(POINT screen) {
  // A closed notice cannot be dragged.
  if (closed_) return;
  dragging_ = true;
  dragFrom_ = screen;
  // Moves and the release come to the notice even when the cursor leaves it.
  SetCapture(Handle());
}

void TNewVer::DragTo(POINT screen) {
  if (!dragging_) return;
  RECT r{};
  GetWindowRect(Handle(), &r);
  // Moves by the distance since the last point: pressed at (1700, 30) and moved to (1690, 40), a
  // notice at (1595, 5) goes to (1585, 15).
  SetWindowPos(Handle(), nullptr, r.left + screen.x - dragFrom_.x, r.top + screen.y - dragFrom_.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Updated each time, so the next move is measured from here.
  dragFrom_ = screen;
}

void TNewVer::EndDrag() {
  dragging_ = false;
  if (GetCapture() == Handle()) ReleaseCapture();
}

// ---- Messages ----

LRESULT TNewVer::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // While a drag runs the capture sends every move and release here, whichever part it started on.
  if (DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
  switch (msg) {
    case WM_TIMER:
      // timers_ is null until Create has made it.
      if (timers_) timers_->Dispatch(wp);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the notice does not activate it.
      return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so the drag ends without calling ReleaseCapture.
      dragging_ = false;
      return 0;
    case WM_CLOSE:
      // Alt+F4 and the task manager: hidden like every other close.
      CloseNotice();
      return 0;
    case WM_DPICHANGED: {
      // Win32 gives the new DPI in both words of wp; a zero keeps the old value.
      dpi_ = HIWORD(wp) > 0 ? HIWORD(wp) : dpi_;
      const RECT* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      // The looks are rebuilt after the resize and before Layout, because Layout measures the new
      // title font.
      LoadLook();
      Layout();
      return 0;
    }
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}
