#include "about/about_box_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <vector>

#include "about/letter_rain.h"
#include "about/popup_memory.h"
#include "ui/label_win.h"
#include "ui/popup_menu_win.h"
#include "i18n/language.h"
#include "online/notice_link.h"
#include "ui/text_win.h"

namespace {

// Sizes at 96 dpi.
constexpr int kClientWidth = 446;
constexpr int kClientHeight = 374;
struct Bounds {
  int x, y, width, height;
};
constexpr Bounds kPanel1{48, 42, 350, 291};
// Inside Panel1.
constexpr Bounds kImage2{2, 3, 344, 105};
constexpr Bounds kBevel1{9, 122, 34, 34};
constexpr Bounds kImage1{10, 123, 32, 32};
constexpr Bounds kLabel2{49, 122, 290, 40};
constexpr Bounds kBitBtn1{49, 224, 122, 33};
constexpr Bounds kBitBtn2{177, 224, 122, 33};
constexpr int kLinkHeight = 14;
constexpr Bounds kLabel5{3, kPanel1.height - 3 - kLinkHeight, kPanel1.width - 6, kLinkHeight};
constexpr int kEggWidth = 324;
constexpr int kEggHeight = 220;
// Inside PanelEgg.
constexpr Bounds kImageEgg{2, 3, 320, 214};
constexpr int kIconSize = 32;
constexpr int kArrowSize = 16;
constexpr int kArrowGap = 6;
constexpr int kSlideStep = 5;

// The letter grid's cells.
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 12;
constexpr char kMatrixLetters[] = "zor";

constexpr int kIdOk = IDOK;
constexpr int kIdInfo = 101;

// A command of the Info menu, posted to the box; wParam says which.
constexpr UINT kMenuCommand = WM_APP + 0x61;
enum : WPARAM { kCredits, kHowToUninstall, kLicense };

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kButtonFace = RGB(36, 36, 36);
constexpr COLORREF kButtonPushed = RGB(64, 64, 64);
constexpr COLORREF kButtonEdge = RGB(112, 112, 112);
constexpr COLORREF kButtonFocusEdge = RGB(124, 252, 0);

// The widths the two large pictures are drawn at: 100, 150 and 200 % of their size at 96 dpi.
constexpr int kLogoWidths[] = {344, 516, 688};
constexpr int kHiddenPictureWidths[] = {320, 480, 640};

using UniquePen = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;

// ---- Pictures ----

// ---- Shell ----

void OpenWebPage(const std::string& address) {
  // Failures of the shell are not examined. SW_SHOWNORMAL: a browser that
  // is not running yet would otherwise start with a hidden window.
  ShellExecuteW(GetDesktopWindow(), L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// True when the path names a file that can be opened; a link counts when its
// target exists, a folder does not.
bool FileExistsAt(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// ---- Letter rain ----

class SystemRainRandom : public RainRandom {
 public:
  SystemRainRandom() : engine_(std::random_device{}() ^ static_cast<unsigned>(GetTickCount64())) {}
  int Below(int bound) override { return std::uniform_int_distribution<int>(0, bound - 1)(engine_); }

 private:
  std::minstd_rand engine_;
};

// Draws the rain's cells straight onto the box's client area. Cells that lie
// wholly under a panel or outside the client area are skipped: the system
// would clip them anyway, and every call counts at 20 steps a second.
class WindowRainCanvas : public RainCanvas {
 public:
  WindowRainCanvas(HDC dc, int cellWidth, int cellHeight, RECT client, std::vector<RECT> covered)
      : dc_(dc), cellWidth_(cellWidth), cellHeight_(cellHeight), client_(client), covered_(std::move(covered)) {}

  void EraseCell(int column, int row) override {
    RECT cell = Cell(column, row);
    if (Hidden(cell)) return;
    FillRect(dc_, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  void DrawLetter(int column, int row, char letter, RainColor color) override {
    RECT cell = Cell(column, row);
    if (Hidden(cell)) return;
    SetTextColor(dc_, RGB(color.red, color.green, color.blue));
    const wchar_t text = static_cast<wchar_t>(static_cast<unsigned char>(letter));
    // Opaque: every letter cell gets its black background in the same call.
    ExtTextOutW(dc_, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, &text, 1, nullptr);
  }

 private:
  RECT Cell(int column, int row) const {
    const int x = column * cellWidth_;
    const int y = row * cellHeight_;
    return RECT{x, y, x + cellWidth_, y + cellHeight_};
  }
  bool Hidden(const RECT& cell) const {
    if (cell.left >= client_.right || cell.top >= client_.bottom) return true;
    for (const RECT& r : covered_) {
      if (cell.left >= r.left && cell.right <= r.right && cell.top >= r.top && cell.bottom <= r.bottom) return true;
    }
    return false;
  }

  HDC dc_;
  int cellWidth_;
  int cellHeight_;
  RECT client_;
  std::vector<RECT> covered_;
};

// The last popup opened below a button, for the whole process.
PopupMemory& LastPopup() {
  static PopupMemory memory;
  return memory;
}

}  // namespace

// ---- Parts ----

// The box's child windows: the two panels, the three pictures and the two
// labels. Each draws itself on black; the ones the box can be dragged by
// pass their mouse messages to it.
class TAboutBox::Part : public Window {
 public:
  enum class Kind { kPanel, kPicture, kIcon, kText, kLink };

  Part(TAboutBox& owner, Kind kind, bool drags) : owner_(owner), kind_(kind), drags_(drags) {}

  bool Create(HWND parent, int id, DWORD style = WS_VISIBLE, DWORD exStyle = 0) {
    // Own class names: the double-click of the icon and the hidden picture
    // needs CS_DBLCLKS, which a class of the same name registered elsewhere
    // might lack.
    const wchar_t* className = kind_ == Kind::kPanel ? L"TAboutPanel" : L"TAboutPart";
    if (!CreateWindowOf({className, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr},
                        WS_EX_NOPARENTNOTIFY | exStyle, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | style, L"", 0,
                        0, 0, 0, parent)) {
      return false;
    }
    SetWindowLongPtrW(Handle(), GWLP_ID, id);
    return true;
  }

  void SetText(const std::string& text) {
    SetWindowTextW(Handle(), Widen(text).c_str());
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // Neither the font nor the picture is owned by the part.
  void SetFont(HFONT font) {
    font_ = font;
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  void SetTextColor(COLORREF color) { textColor_ = color; }
  void SetBitmap(HBITMAP bitmap) {
    bitmap_ = bitmap;
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  void SetIcon(HICON icon, int size) {
    icon_ = icon;
    iconSize_ = size;
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // A frame drawn on a panel, in the panel's client coordinates.
  void SetFrame(RECT frame) { frame_ = frame; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_LBUTTONDBLCLK) {
      if (this == owner_.image1_.get()) {
        owner_.Image1DblClick();
        return 0;
      }
      if (this == owner_.imageEgg_.get()) {
        owner_.ImageEggDblClick();
        return 0;
      }
    }
    if (drags_ && owner_.DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
    if (kind_ == Kind::kLink) {
      LRESULT result = 0;
      if (link_.HandleMessage(Handle(), msg, lp, result, [this] { owner_.Label5Click(); })) return result;
    }
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        PaintBuffered(dc);
        EndPaint(Handle(), &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        PaintBuffered(reinterpret_cast<HDC>(wp));
        return 0;
      case WM_CAPTURECHANGED:
        if (drags_) owner_.dragging_ = false;
        return 0;
      // The buttons on Panel1 tell their parent; the box answers.
      case WM_COMMAND:
        owner_.OnCommand(wp, lp);
        return 0;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (!item || item->CtlType != ODT_BUTTON ||
            (item->hwndItem != owner_.bitBtn1_ && item->hwndItem != owner_.bitBtn2_)) {
          break;
        }
        owner_.DrawButton(*item);
        return TRUE;
      }
      default:
        break;
    }
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  // Drawn off screen and copied in one go, so the panel never flickers.
  void PaintBuffered(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP buffer = CreateCompatibleBitmap(dc, client.right, client.bottom);
    if (!memory || !buffer) {
      if (buffer) DeleteObject(buffer);
      if (memory) DeleteDC(memory);
      Paint(dc, client);
      return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, buffer);
    Paint(memory, client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(buffer);
    DeleteDC(memory);
  }

  void Paint(HDC dc, RECT client) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    switch (kind_) {
      case Kind::kPanel:
        if (frame_.right > frame_.left) DrawEdge(dc, &frame_, BDR_SUNKENOUTER, BF_RECT);
        break;
      case Kind::kPicture:
        if (bitmap_) DrawImage(dc, bitmap_, 0, 0);
        break;
      case Kind::kIcon:
        if (icon_) {
          DrawIconEx(dc, (client.right - iconSize_) / 2, (client.bottom - iconSize_) / 2, icon_, iconSize_, iconSize_,
                     0, nullptr, DI_NORMAL);
        }
        break;
      case Kind::kText:
      case Kind::kLink: {
        const int length = GetWindowTextLengthW(Handle());
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(Handle(), text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, textColor_);
        const UINT format = kind_ == Kind::kLink ? DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX
                                                 : DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
        DrawTextW(dc, text.c_str(), length, &client, format);
        if (oldFont) SelectObject(dc, oldFont);
        break;
      }
    }
  }

  TAboutBox& owner_;
  Kind kind_;
  bool drags_;
  HFONT font_ = nullptr;
  COLORREF textColor_ = kWhite;
  HBITMAP bitmap_ = nullptr;
  HICON icon_ = nullptr;
  int iconSize_ = 0;
  RECT frame_{};
  LinkClick link_;
};

// ---- The box ----

void TAboutBox::Show(MainWindow& main) {
  auto box = std::make_unique<TAboutBox>(main.State());
  if (!box->Create()) return;
  TAboutBox* raw = box.get();
  OpenInFront(std::move(box));
  SetFocus(raw->bitBtn1_);
}

TAboutBox::TAboutBox(const AppState& state) : product_(state.AppProduct), version_(state.AppVersion) {}

TAboutBox::~TAboutBox() {
  // The timers draw on the window and the tooltip watches Label5: both go first.
  tmTimer_.reset();
  timerEgg_.reset();
  tooltip_.reset();
  if (Handle()) DestroyWindow(Handle());
}

bool TAboutBox::Create() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!CreateDialogWindow(L"TAboutBox", "", kClientWidth, kClientHeight, kStyle, kExStyle)) return false;

  panelEgg_ = std::make_unique<Part>(*this, Part::Kind::kPanel, /*drags=*/false);
  imageEgg_ = std::make_unique<Part>(*this, Part::Kind::kPicture, /*drags=*/true);
  panel1_ = std::make_unique<Part>(*this, Part::Kind::kPanel, /*drags=*/true);
  image2_ = std::make_unique<Part>(*this, Part::Kind::kPicture, /*drags=*/true);
  image1_ = std::make_unique<Part>(*this, Part::Kind::kIcon, /*drags=*/true);
  label2_ = std::make_unique<Part>(*this, Part::Kind::kText, /*drags=*/true);
  label5_ = std::make_unique<Part>(*this, Part::Kind::kLink, /*drags=*/false);
  // PanelEgg lies beneath Panel1; Panel1 holds the buttons, so Tab walks into it.
  if (!panelEgg_->Create(Handle(), 2, 0) || !imageEgg_->Create(panelEgg_->Handle(), 21) ||
      !panel1_->Create(Handle(), 1, WS_VISIBLE, WS_EX_CONTROLPARENT) || !image2_->Create(panel1_->Handle(), 11) ||
      !image1_->Create(panel1_->Handle(), 12) || !label2_->Create(panel1_->Handle(), 13) ||
      !label5_->Create(panel1_->Handle(), 15)) {
    return false;
  }
  SetWindowPos(panel1_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Owner-drawn: white text on a dark face, which a themed push button would not show.
  const auto addButton = [this](int id) {
    return CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_OWNERDRAW, 0, 0,
                           0, 0, panel1_->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  };
  bitBtn1_ = addButton(kIdOk);
  bitBtn2_ = addButton(kIdInfo);
  if (!bitBtn1_ || !bitBtn2_) return false;

  // The box has no countdown for the menu to hold.
  popupMenu1_ = std::make_unique<TPopupMenu>(Handle());

  timers_ = std::make_unique<WindowTimerHost>(Handle());
  tmTimer_ = std::make_unique<Timer>(*timers_, 50, false, [this] { MatrixStep(); });
  // 10 ms: the shortest period Windows keeps (a shorter one is raised to
  // it there); under Wine a 5 ms timer fires far more slowly than this one.
  timerEgg_ = std::make_unique<Timer>(*timers_, 10, false, [this] { TimerEggTimer(); });

  FormCreate();
  return true;
}

void TAboutBox::FormCreate() {
  InitMatrix();
  std::string caption = TranslateString("About %s");
  const size_t at = caption.find("%s");
  if (at != std::string::npos) caption.replace(at, 2, product_);
  SetWindowTextW(Handle(), Widen(caption).c_str());
  label2_->SetText(product_ + " " + version_);
  SetWindowTextW(bitBtn1_, Widen(TranslateString("OK")).c_str());
  SetWindowTextW(bitBtn2_, Widen(TranslateString("Info")).c_str());
  label5_->SetText(PRESSGLOW_MAKER_HOST);
  // The chosen command runs on a later turn of the message loop, once
  // PopupBelowButton has noted when the menu closed: a message box that the
  // command shows then neither holds the menu's call open nor counts as
  // time the menu was open.
  const auto post = [this](WPARAM command) { return [this, command] { PostMessageW(Handle(), kMenuCommand, command, 0); }; };
  popupMenu1_->SetItems({
      {TranslateString("Acknowledgements..."), "", post(kCredits)},
      {TranslateString("How to uninstall..."), "", post(kHowToUninstall)},
      {TranslateString("License..."), "", post(kLicense)},
  });

  // The link's tooltip: the address a click opens.
  tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr));
  if (tooltip_) {
    std::wstring tip = Widen(HomePageAddress(PRESSGLOW_MAKER_HOST));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = panel1_->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(label5_->Handle());
    tool.lpszText = tip.data();
    SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  LoadLook();
  panel1Left96_ = kPanel1.x;
  Layout();
}

// Fonts and pictures for the present DPI. The parts get the new ones before
// the old ones are freed.
void TAboutBox::LoadLook() {
  UniqueFont formFont(CreateFontW(-Scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  UniqueFont bigFont(CreateFontW(-Scale(16), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  UniqueFont linkFont(CreateFontW(-Scale(11), 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                  L"MS Sans Serif"));
  // The rain's letters fill their cells: the height is the cell's.
  UniqueFont rainFont(CreateFontW(Scale(kCharHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  label2_->SetFont(bigFont.get());
  label2_->SetTextColor(kWhite);
  label5_->SetFont(linkFont.get());
  label5_->SetTextColor(kLime);
  if (tooltip_) SendMessageW(tooltip_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(formFont.get()), FALSE);
  formFont_ = std::move(formFont);
  bigFont_ = std::move(bigFont);
  linkFont_ = std::move(linkFont);
  rainFont_ = std::move(rainFont);

  // HighDPIImageYukle: both pictures drawn anew at the size for this DPI.
  UniqueBitmap logo = LoadPicture("about_logo", std::span<const int>(kLogoWidths), Scale(kImage2.width), Scale(kImage2.height));
  UniqueBitmap hidden =
      LoadPicture("about_cat", std::span<const int>(kHiddenPictureWidths), Scale(kImageEgg.width), Scale(kImageEgg.height));
  image2_->SetBitmap(logo.get());
  imageEgg_->SetBitmap(hidden.get());
  logo_ = std::move(logo);
  hiddenPicture_ = std::move(hidden);

  const int iconSize = Scale(kIconSize);
  decltype(icon_) icon(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));
  image1_->SetIcon(icon.get(), iconSize);
  icon_ = std::move(icon);
  arrow_ = LoadImageForDpi("glyph_arrow", kArrowSize, Dpi());
  InvalidateRect(bitBtn1_, nullptr, FALSE);
  InvalidateRect(bitBtn2_, nullptr, FALSE);
}

void TAboutBox::Layout() {
  const auto place = [this](HWND window, const Bounds& b) {
    PlaceChild(window, Scale(b.x), Scale(b.y), Scale(b.width), Scale(b.height));
  };
  PlacePanel1();
  place(image2_->Handle(), kImage2);
  place(image1_->Handle(), kImage1);
  place(label2_->Handle(), kLabel2);
  place(bitBtn1_, kBitBtn1);
  place(bitBtn2_, kBitBtn2);
  place(label5_->Handle(), kLabel5);
  panel1_->SetFrame(RECT{Scale(kBevel1.x), Scale(kBevel1.y), Scale(kBevel1.x + kBevel1.width),
                         Scale(kBevel1.y + kBevel1.height)});
  // PanelEgg centred in the client area, rounding toward zero.
  RECT client;
  GetClientRect(Handle(), &client);
  const int eggWidth = Scale(kEggWidth);
  const int eggHeight = Scale(kEggHeight);
  PlaceChild(panelEgg_->Handle(), (client.right - eggWidth) / 2, (client.bottom - eggHeight) / 2, eggWidth,
             eggHeight);
  place(imageEgg_->Handle(), kImageEgg);
  InvalidateRect(Handle(), nullptr, TRUE);
  RedrawWindow(panel1_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TAboutBox::PlacePanel1() {
  PlaceChild(panel1_->Handle(), Scale(panel1Left96_), Scale(kPanel1.y), Scale(kPanel1.width), Scale(kPanel1.height));
}

void TAboutBox::OnDpiChanged() {
  if (!panel1_ || !rain_) return;  // still being created
  LoadLook();
  Layout();
  // The rain covers the box at its new size, with cells of the new size.
  RECT outer{};
  GetWindowRect(Handle(), &outer);
  bitmapWidth_ = outer.right - outer.left;
  bitmapHeight_ = outer.bottom - outer.top;
  ResetMatrix();
}

void TAboutBox::FormPaint(HDC dc, const RECT& area) const {
  // Letters in the repainted area are gone until drops draw them again.
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// ---- Letter rain ----

void TAboutBox::InitMatrix() {
  random_ = std::make_unique<SystemRainRandom>();
  rain_ = std::make_unique<LetterRain>(*random_, kMatrixLetters);
  RECT outer{};
  GetWindowRect(Handle(), &outer);
  bitmapWidth_ = outer.right - outer.left;
  bitmapHeight_ = outer.bottom - outer.top;
  ResetMatrix();
  tmTimer_->SetInterval(50);
  tmTimer_->SetEnabled(true);
}

void TAboutBox::ResetMatrix() {
  if (!rain_) return;
  if (HDC dc = GetDC(Handle())) {
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(Handle(), dc);
  }
  rain_->Reset(bitmapWidth_, bitmapHeight_, Scale(kCharWidth), Scale(kCharHeight));
}

void TAboutBox::MatrixStep() {
  if (!rain_ || !IsWindowVisible(Handle())) return;
  RECT client;
  GetClientRect(Handle(), &client);
  std::vector<RECT> covered;
  for (const Part* panel : {panel1_.get(), panelEgg_.get()}) {
    if (!IsWindowVisible(panel->Handle())) continue;
    RECT r{};
    GetWindowRect(panel->Handle(), &r);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    covered.push_back(r);
  }
  // Child windows are clipped out of the window's own drawing surface.
  HDC dc = GetDC(Handle());
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, rainFont_.get());
  SetBkColor(dc, kBlack);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  WindowRainCanvas canvas(dc, Scale(kCharWidth), Scale(kCharHeight), client, std::move(covered));
  rain_->Step(canvas);
  SelectObject(dc, oldFont);
  ReleaseDC(Handle(), dc);
}

// ---- Commands ----

void TAboutBox::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  const HWND from = reinterpret_cast<HWND>(lp);
  switch (id) {
    case kIdOk:
      // Enter comes from the dialog manager with no control: it presses the
      // focused button.
      if (!from && GetFocus() == bitBtn2_) {
        BitBtn2Click();
      } else {
        RequestClose();
      }
      break;
    case IDCANCEL:  // Esc
      RequestClose();
      break;
    case kIdInfo:
      if (HIWORD(wp) == BN_CLICKED && from == bitBtn2_) BitBtn2Click();
      break;
    default:
      break;
  }
}

void TAboutBox::BitBtn2Click() { PopupBelowButton(bitBtn2_, *popupMenu1_); }

void TAboutBox::PopupBelowButton(HWND button, TPopupMenu& menu) {
  const auto buttonId = reinterpret_cast<uintptr_t>(button);
  const auto menuId = reinterpret_cast<uintptr_t>(&menu);
  if (inPopup_ || !LastPopup().ShouldOpen(buttonId, menuId, GetTickCount())) return;
  RECT client{};
  GetClientRect(button, &client);
  POINT at{0, client.bottom};
  ClientToScreen(button, &at);
  inPopup_ = true;
  menu.Popup(at.x, at.y);
  inPopup_ = false;
  LastPopup().Closed(buttonId, menuId, GetTickCount());
  if (closePending_) RequestClose();
}

void TAboutBox::Label5Click() { OpenWebPage(HomePageAddress(PRESSGLOW_MAKER_HOST)); }

void TAboutBox::Credits1Click() {
  OpenWebPage(std::string("https://") + PRESSGLOW_MAKER_HOST + "/blog/credits-and-acknowledgements/");
}

void TAboutBox::Howtouninstall1Click() {
  OpenWebPage(std::string("http://") + PRESSGLOW_MAKER_HOST + "/blog/how-to-uninstall-zorvate-software/");
}

void TAboutBox::LicensePrivacyPolicy1Click() {
  const std::wstring path = ProgramFolder() + L"license.txt";
  if (FileExistsAt(path)) {
    // Quoted, so a program folder with blanks opens the right file.
    const std::wstring parameters = L"\"" + path + L"\"";
    ShellExecuteW(Handle(), nullptr, L"notepad.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
  } else {
    MessageBoxW(Handle(), Widen(TranslateString("File not found!")).c_str(), Widen(TranslateString("License")).c_str(),
                MB_OK | MB_ICONERROR);
  }
}

void TAboutBox::RequestClose() {
  // The menu and what it runs use the box: it goes only after they return.
  if (inPopup_) {
    closePending_ = true;
    EndMenu();
    return;
  }
  closePending_ = false;
  EndDrag();
  tmTimer_->SetEnabled(false);
  timerEgg_->SetEnabled(false);
  Close();
}

// ---- Slide show ----

void TAboutBox::Image1DblClick() {
  if (timerEgg_->Enabled()) return;
  ShowWindow(panelEgg_->Handle(), SW_SHOWNA);
  timerEgg_->SetEnabled(true);
}

void TAboutBox::TimerEggTimer() {
  panel1Left96_ += kSlideStep;
  PlacePanel1();
  // Out of the client area entirely: the hidden picture is uncovered.
  if (kClientWidth < panel1Left96_) timerEgg_->SetEnabled(false);
}

void TAboutBox::ImageEggDblClick() {
  if (timerEgg_->Enabled()) return;
  ShowWindow(panelEgg_->Handle(), SW_HIDE);
  panel1Left96_ = (kClientWidth - kPanel1.width) / 2;
  PlacePanel1();
}

// ---- Dragging ----

bool TAboutBox::DragMouse(HWND from, UINT msg, LPARAM lp) {
  POINT point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      ClientToScreen(from, &point);
      dragging_ = true;
      dragFrom_ = point;
      // Moves and the release come here even when the cursor leaves the window.
      SetCapture(from);
      return true;
    case WM_MOUSEMOVE: {
      if (!dragging_) return false;
      ClientToScreen(from, &point);
      RECT r{};
      GetWindowRect(Handle(), &r);
      SetWindowPos(Handle(), nullptr, r.left + point.x - dragFrom_.x, r.top + point.y - dragFrom_.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      dragFrom_ = point;
      return true;
    }
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      EndDrag();
      return true;
    default:
      return false;
  }
}

void TAboutBox::EndDrag() {
  dragging_ = false;
  HWND capture = GetCapture();
  if (capture && (capture == Handle() || IsChild(Handle(), capture))) ReleaseCapture();
}

// ---- Drawing ----

void TAboutBox::DrawButton(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  UniqueBrush face(CreateSolidBrush(pushed ? kButtonPushed : kButtonFace));
  FillRect(dc, &r, face.get());
  UniquePen edge(CreatePen(PS_SOLID, 1, focused ? kButtonFocusEdge : kButtonEdge));
  HGDIOBJ oldPen = SelectObject(dc, edge.get());
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);

  const int length = GetWindowTextLengthW(item.hwndItem);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(item.hwndItem, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  HGDIOBJ oldFont = SelectObject(dc, bigFont_.get());
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
  BITMAP glyph{};
  const bool withArrow =
      item.hwndItem == bitBtn2_ && arrow_ && GetObjectW(arrow_.get(), sizeof glyph, &glyph) == sizeof glyph;
  const int gap = withArrow ? Scale(kArrowGap) : 0;
  const int contentWidth = extent.cx + (withArrow ? gap + glyph.bmWidth : 0);
  const int shift = pushed ? 1 : 0;
  const int left = r.left + (r.right - r.left - contentWidth) / 2 + shift;
  const int top = r.top + (r.bottom - r.top - extent.cy) / 2 + shift;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, (item.itemState & ODS_DISABLED) ? kButtonEdge : kWhite);
  TextOutW(dc, left, top, text.c_str(), length);
  SelectObject(dc, oldFont);
  // The arrow right of the text: this button opens a menu.
  if (withArrow) {
    DrawImage(dc, arrow_.get(), left + extent.cx + gap, r.top + (r.bottom - r.top - glyph.bmHeight) / 2 + shift);
  }
}

// ---- Messages ----

LRESULT TAboutBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The Info menu draws its items through its owner, the box.
  LRESULT result = 0;
  if (popupMenu1_ && popupMenu1_->HandleOwnerMessage(msg, wp, lp, result)) return result;
  if (DragMouse(Handle(), msg, lp)) return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      FormPaint(dc, ps.rcPaint);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_TIMER:
      if (timers_) timers_->Dispatch(wp);
      return 0;
    case WM_SIZE:
      // FormResize.
      ResetMatrix();
      return 0;
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return 0;
    case WM_ACTIVATE:
      // The keyboard focus returns to the control that had it.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else if (bitBtn1_) {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : bitBtn1_);
      }
      return 0;
    case WM_CLOSE:
      RequestClose();
      return 0;
    case kMenuCommand:
      // Any process may post this message: only the three known values count,
      // and only while the box is open.
      if (!IsWindowVisible(Handle())) return 0;
      if (wp == kCredits) Credits1Click();
      if (wp == kHowToUninstall) Howtouninstall1Click();
      if (wp == kLicense) LicensePrivacyPolicy1Click();
      return 0;
    default:
      return ModelessDialog::HandleMessage(msg, wp, lp);
  }
}
