#include "app/app_form_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "about/about_box_win.h"
#include "about/version_info_win.h"
#include "app/help_page.h"
#include "ui/message_dialog_win.h"
#include "app/restart_win.h"
#include "i18n/language_chooser_win.h"
#include "settings/settings_dialog_win.h"
#include "i18n/language.h"
#include "i18n/language_loader_win.h"
#include "online/feedback_form_win.h"
#include "online/notice_link.h"
#include "overlay/placement.h"
#include "overlay/raw_input_win.h"
#include "settings/data_folder_win.h"
#include "settings/overlay_settings.h"
#include "settings/settings_values.h"
#include "ui/dpi_win.h"
#include "ui/error_report_win.h"
#include "ui/text_win.h"

namespace {

constexpr int kDesignWidth = 370;
constexpr int kDesignHeight = 140;
constexpr int kLabelMargin = 3;
constexpr int kCornerEllipse = 40;
constexpr int kNoPlacement = -99999;

// Position of "Update Notifications" in the popup menu.
constexpr size_t kUpdateNotificationsItem = 0;

// Posted to the overlay for a poll tick on the next turn of the message loop.
constexpr UINT kPollTickMessage = WM_APP + 0x42;
// Posted to the overlay to look at the z-order once more after a new line.
constexpr UINT kCoverCheckMessage = WM_APP + 0x43;

std::string UserShortDateFormat() {
  wchar_t buffer[81] = L"";
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 81) <= 1) return "";
  return Narrow(buffer);
}

std::string UserDecimalSeparator() {
  wchar_t buffer[8] = L"";
  if (GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, buffer, 8) <= 1) return ".";
  return Narrow(buffer);
}

}  // namespace

TAppForm::TAppForm() = default;

TAppForm::~TAppForm() {
  // The timers talk to the window; stop them before it goes.
  timerChecker_.reset();
  pollWake_.reset();
  presenter_.reset();
}

// The overlay's size and its font follow one DPI: that of the monitor it is on.
int TAppForm::ScaleDimension(int x) const { return MulDiv(x, UsableDpi(state_.LastMonitorDpi), 96); }

bool TAppForm::Create() {
  if (!application_.Create()) return false;
  // Layered, topmost and a tool window: no taskbar button, no Alt+Tab entry,
  // and a placement in screen coordinates. A press on the overlay does not
  // activate it (WM_MOUSEACTIVATE), so the program being shown keeps the
  // focus; the popup menu still brings the overlay to the front on purpose.
  const DWORD exStyle = WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // Made at its design position (1, 1), so at the DPI of the monitor there
  // until the restore places it.
  state_.LastMonitorDpi = UsableDpi(DpiOfMonitor(MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTOPRIMARY)));
  if (!CreateWindowOf({L"TAppForm", CS_DBLCLKS}, exStyle, WS_POPUP, L"Pressglow", 1, 1,
                      ScaleDimension(kDesignWidth), ScaleDimension(kDesignHeight), application_.Handle())) {
    return false;
  }
  SetLayeredWindowAttributes(Handle(), 0, NormalAlpha, LWA_ALPHA);
  if (!label1_.Create(Handle())) return false;
  LayoutLabel();

  timers_ = std::make_unique<WindowTimerHost>(Handle());
  pollWake_ = std::make_unique<PollWake>(
      *timers_, 10, [this](bool read) { return TimerKeyTimer(read); },
      [this] { PostMessageW(Handle(), kPollTickMessage, 0, 0); }, &Win32KeyState::ForgetButtonPresses);
  presenter_ = std::make_unique<OverlayPresenter>(state_, *this, *timers_);
  // Ticks from the window's creation; its first tick starts the update check.
  timerChecker_ = std::make_unique<Timer>(*timers_, 1000, true, [this] { TimerCheckerTimer(); });

  try {
    FormCreate();
  } catch (const std::exception& e) {
    ShowErrorReport(e.what());
  }
  // With press notifications the poll sleeps while nothing is held;
  // without them it ticks every 10 ms.
  pollWake_->SetNotificationsAvailable(RegisterPressNotifications(Handle()));
  pollWake_->SetNotificationsArriving(&PressNotificationsArrive);
  return true;
}

void TAppForm::ReadVersionStrings(const std::string& program) {
  TEXEVersionData data;
  // The build always gives the program its version resource. Should it be
  // unreadable all the same, the error is reported and start-up goes on with
  // empty names rather than leaving a half-made window behind.
  try {
    ReadEXEVersionData(program, data);
  } catch (const OsError& e) {
    ShowErrorReport(e.what());
  }
  state_.AppCompany = data.CompanyName;
  state_.AppProduct = data.ProductName;
  state_.AppVersion = VersionText(FixedFileVersionMs(program));
  state_.AppCaption = CaptionOf(state_.AppCompany, state_.AppProduct);
}

void TAppForm::FormCreate() {
  const std::string program = ProgramFilePath();
  const std::string programFolder = FolderOf(program);
  ReadVersionStrings(program);
  state_.DecimalSeparator = UserDecimalSeparator();
  const LCID threadLocale = GetThreadLocale();
  state_.UserLocaleId = threadLocale != 0 ? threadLocale : 1033;
  state_.ShortDateFormat = UserShortDateFormat();

  state_.DataFolder = ChooseDataFolder(programFolder, state_.AppCompany, state_.AppProduct);
  settingsIni_ = std::make_unique<IniSettingsStore>(state_.DataFolder + "settings.ini");
  presenter_->BindSettings(settingsIni_.get());

  SettingsStore& ini = *settingsIni_;
  const RECT made = WindowRect();
  const OverlaySettings stored =
      OverlaySettings::Read(ini, OverlaySettings::Of(state_, made.right - made.left, made.bottom - made.top));
  state_.ScreenSnap = stored.screenSnap;  // snapping applies to the placement already
  RestoreFromSettings();
  stored.ApplyTo(state_);
  presenter_->TimerFadeout().SetInterval(state_.DisplayDuration);
  state_.PositionSavingEnabled = true;

  LoadInterfaceLanguage(ini.ReadString(kSettingsSection, "LanguageFile", ""), programFolder);

  captions_.UpdateNotifications1 = TranslateString("Update Notifications");
  captions_.Language1 = TranslateString("Language...");
  captions_.SendFeedback1 = TranslateString("Send Feedback...");
  captions_.About1 = TranslateString("About...");
  captions_.Help1 = TranslateString("Online Help");
  captions_.Exit1 = TranslateString("Exit");
  captions_.BalloonTitle = state_.AppCaption;
  captions_.BalloonText = TranslateString("Indicates status of keys");
  captions_.Settings1 = TranslateString("Settings...");
  captions_.ResettoDefaults1 = TranslateString("Reset to Defaults");

  poll_ = std::make_unique<KeyPoll>(state_, keyState_);
  ApplyLook();
  presenter_->YuvarlakKoseler();
  CreateTrayAndMenu();
}

// ---- Tray icon and popup menu ----

void TAppForm::CreateTrayAndMenu() {
  popupMenu1_ = std::make_unique<TPopupMenu>(Handle(), presenter_->TimerFadeout());
  popupMenu1_->SetItems({
      {captions_.UpdateNotifications1, "", [this] { UpdateNotifications1Click(); }, /*checked=*/true,
       /*enabled=*/false},
      {},
      {captions_.Help1, "help", [this] { Help1Click(); }},
      {captions_.Language1, "flag", [this] { Language1Click(); }},
      {captions_.SendFeedback1, "feedback", [this] { SendFeedback1Click(); }},
      {captions_.About1, "about", [this] { About1Click(); }},
      {},
      {captions_.Settings1, "pencil", [this] { Settings1Click(); }},
      {captions_.ResettoDefaults1, "", [this] { ResettoDefaults1Click(); }},
      {},
      {captions_.Exit1, "exit", [this] { Exit1Click(); }},
  });
  trayIcon1_ = std::make_unique<TrayIcon>(application_.Handle(), "Pressglow",
                                          TrayIcon::Handlers{[this] { TrayIcon1MouseDown(); },
                                                             [this](POINT at, bool fromKeyboard) {
                                                               TrayIcon1Menu(at, fromKeyboard);
                                                             }});
  application_.onMessage = [this](UINT msg, WPARAM wp, LPARAM lp) {
    return trayIcon1_ && trayIcon1_->HandleMessage(msg, wp, lp);
  };
}

void TAppForm::TrayIcon1MouseDown() {
  presenter_->Kaybolma();
  presenter_->LabelSifirla();
}

void TAppForm::TrayIcon1Menu(POINT at, bool fromKeyboard) {
  // While a question of ours is open the application window is disabled; a
  // second menu would let the user ask it twice.
  if (!IsWindowEnabled(application_.Handle())) return;
  // The hidden application window must be in front, or the menu does not
  // close when the user clicks elsewhere.
  SetForegroundWindow(application_.Handle());
  // Right-to-left systems drop menus to the left of the point.
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  if (popupMenu1_) popupMenu1_->Popup(at.x, at.y, align, 0, fromKeyboard);
}

void TAppForm::PopupAtCursor() {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (popupMenu1_) popupMenu1_->Popup(cursor.x, cursor.y);
  // The chosen item may have brought a dialog to the front. It is not topmost,
  // yet under Wine the window system then stacks it over the overlay and
  // clicks there reach the dialog: the topmost state is set again.
  if (presenter_ && presenter_->Visible()) {
    DropTopmost();
    RaiseTopmost();
  }
}

void TAppForm::Help1Click() {
  // Errors of the shell are of no consequence here. A browser that is not
  // running yet would start hidden with show command 0.
  ShellExecuteW(GetDesktopWindow(), L"open", Widen(HelpPageAddress(PRESSGLOW_MAKER_HOST, state_.AppProduct)).c_str(),
                nullptr, nullptr, SW_SHOWNORMAL);
}

void TAppForm::Language1Click() { TTranslateForm::Show(*this); }

void TAppForm::SendFeedback1Click() { TFeedbackForm::Show(*this); }

void TAppForm::About1Click() { TAboutBox::Show(*this); }

void TAppForm::Settings1Click() { TSettingsF::Show(*this); }

void TAppForm::ResettoDefaults1Click() {
  const int answer =
      MessageDlgCustom(TranslateString("Restart Application?"), MsgDlgType::Confirmation, mbYes | mbNo,
                       {TranslateString("Yes"), TranslateString("No")}, TranslateString("Confirmation"));
  if (answer != 6) return;
  // Moves while the program ends must not write a new settings file.
  state_.PositionSavingEnabled = false;
  DeleteFileW(Widen(state_.DataFolder + "settings.ini").c_str());
  Restart();
}

void TAppForm::Exit1Click() { PostQuitMessage(0); }

// Size and position from the settings file, before the display options.
void TAppForm::RestoreFromSettings() {
  SettingsStore& ini = *settingsIni_;

  // A stored size is in the pixels of the monitor it was saved on, where the
  // stored position puts the overlay again. The design size (no value, or
  // one that is not a number) is scaled to the DPI the overlay was made at,
  // and follows the monitor that the placement lands on.
  const auto stored = [&ini](const char* key) {
    return ini.ValueExists(kSettingsSection, key) && ReadInteger(ini, kSettingsSection, key, 0) == ReadInteger(ini, kSettingsSection, key, 1);
  };
  const bool designWidth = !stored("Width");
  const bool designHeight = !stored("Height");
  const RECT current = WindowRect();
  const int width = ini.ValueExists(kSettingsSection, "Width")
                        ? ReadInteger(ini, kSettingsSection, "Width", ScaleDimension(kDesignWidth))
                        : static_cast<int>(current.right - current.left);
  const int height = ini.ValueExists(kSettingsSection, "Height")
                         ? ReadInteger(ini, kSettingsSection, "Height", ScaleDimension(kDesignHeight))
                         : static_cast<int>(current.bottom - current.top);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = ReadInteger(ini, kSettingsSection, "Left", ClampToInt(int64_t(work.right) - work.left - width));
  const int top = ReadInteger(ini, kSettingsSection, "Top", ClampToInt(int64_t(work.bottom) - work.top - height));
  FormDuzgunYerlestir(height, width, left, top);

  // A query that reports 0 keeps the DPI the overlay was made at.
  const int dpi = MonitorDpiOf(Handle());
  if (dpi <= 0 || dpi == state_.LastMonitorDpi) return;
  if (designWidth || designHeight) {
    const RECT placed = WindowRect();
    int w = placed.right - placed.left;
    int h = placed.bottom - placed.top;
    if (designWidth) w = RescaleForDpi(w, dpi, state_.LastMonitorDpi);
    if (designHeight) h = RescaleForDpi(h, dpi, state_.LastMonitorDpi);
    SetOverlaySize(w, h);
  }
  state_.LastMonitorDpi = dpi;
}

void TAppForm::ApplyLook() {
  fontHandle_ = CreateFontFor(state_.LabelFont, UsableDpi(state_.LastMonitorDpi));
  backBrush_.reset(CreateSolidBrush(ResolveColor(state_.BackColor, GetSysColor(COLOR_BTNFACE))));
  label1_.SetFont(fontHandle_.get());
  label1_.SetColors(ResolveColor(state_.TextColor, GetSysColor(COLOR_WINDOWTEXT)),
                    ResolveColor(state_.BackColor, GetSysColor(COLOR_BTNFACE)));
  InvalidateRect(Handle(), nullptr, TRUE);
}

SIZE TAppForm::OverlaySize() const {
  const RECT r = WindowRect();
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void TAppForm::SetOverlaySize(int width, int height) {
  SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TAppForm::SetLanguageFile(const std::string& filename) {
  settingsIni_->WriteString(kSettingsSection, "LanguageFile", filename);
}

void TAppForm::Restart() { RestartApplication(Handle(), state_.DataFolder); }

// ---- Update check ----

void TAppForm::TimerCheckerTimer() {
  if (!checkStarted_) {
    checkStarted_ = true;
    // Everything the worker reads is copied here, before it exists.
    updateCheck_ = std::make_shared<UpdateCheckJob>(
        UpdateCheckRequest{state_.AppCaption, state_.AppVersion, PRESSGLOW_MAKER_HOST}, state_.AppCompany,
        state_.AppProduct, state_.UserLocaleId, state_.ShortDateFormat, Handle());
    TChecker::Start(updateCheck_);
    return;
  }
  const UpdateCheckOutcome& outcome = updateCheck_->outcome;
  if (outcome.CheckDone.load(std::memory_order_acquire)) {
    timerChecker_->SetEnabled(false);
    TPopupMenu::Item& item = popupMenu1_->ItemAt(kUpdateNotificationsItem);
    item.enabled = true;
    if (outcome.ShowUpdate == 0) item.checked = false;
    if (outcome.NewVersionAvailable) {
      newVer_ = std::make_unique<TNewVer>(
          NoticeContent{state_.AppProduct, outcome.LatestVersion, outcome.DownloadUrl,
                        HomePageAddress(PRESSGLOW_MAKER_HOST)},
          Handle());
      if (!newVer_->Create()) newVer_.reset();
    }
  } else if (outcome.WorkerEnded.load(std::memory_order_acquire)) {
    // A run that ended early leaves the menu item disabled; nothing more
    // will come, so the timer need not go on ticking.
    timerChecker_->SetEnabled(false);
  }
}

// The choice is stored for the next start; this run keeps what it read.
void TAppForm::UpdateNotifications1Click() {
  TPopupMenu::Item& item = popupMenu1_->ItemAt(kUpdateNotificationsItem);
  item.checked = !item.checked;
  UpdateStateStore* store = updateCheck_ ? updateCheck_->outcome.Store.get() : nullptr;
  std::string message = "The update settings cannot be stored in the registry";
  if (!store || !store->WriteText("ShowUpdate", item.checked ? "1" : "0", message)) ShowErrorReport(message);
}

PollWake::TickResult TAppForm::TimerKeyTimer(bool read) {
  if (!poll_) return {};
  return ShowHeldKeys(*poll_, *presenter_, *this, read);
}

void TAppForm::OnRawInput(LPARAM lp) {
  if (!pollWake_) return;
  const RawPress press = ReadRawPress(lp);
  switch (press.kind) {
    case RawPress::Kind::kKeyDown:
      pollWake_->KeyWentDown(press.vk);
      break;
    case RawPress::Kind::kKeyUp:
      pollWake_->KeyWentUp(press.vk);
      break;
    case RawPress::Kind::kButtonDown:
      pollWake_->ButtonWentDown();
      break;
    case RawPress::Kind::kButtonUp:
      pollWake_->ButtonWentUp();
      break;
    case RawPress::Kind::kNone:
      break;
  }
}

// ---- Placement and dragging ----

void TAppForm::FormDuzgunYerlestir(int noteheight, int notewidth, int noteleft, int notetop) {
  if (noteheight == kNoPlacement || notewidth == kNoPlacement || noteleft == kNoPlacement ||
      notetop == kNoPlacement) {
    return;
  }
  RememberFormPosition(noteheight, notewidth, noteleft, notetop);
  RememberFormPosition(noteheight, notewidth, noteleft, notetop);
}

// Applies a placement; the system brings a rectangle that lies wholly off
// every monitor back into view. As a tool window the overlay's placement is
// in screen coordinates, the same as the saved Left and Top.
void TAppForm::RememberFormPosition(int noteheight, int notewidth, int noteleft, int notetop) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.flags = 0;
  placement.showCmd = IsWindowVisible(Handle()) ? SW_SHOWNOACTIVATE : SW_HIDE;
  const Rect r = PlacementRect(noteleft, notetop, notewidth, noteheight);
  placement.rcNormalPosition = RECT{r.left, r.top, r.right, r.bottom};
  SetWindowPlacement(Handle(), &placement);
}

RECT TAppForm::WindowRect() const {
  RECT r{};
  GetWindowRect(Handle(), &r);
  return r;
}

void TAppForm::LayoutLabel() {
  RECT client;
  GetClientRect(Handle(), &client);
  label1_.SetBounds(kLabelMargin, kLabelMargin, std::max(0L, client.right - 2 * kLabelMargin),
                    std::max(0L, client.bottom - 2 * kLabelMargin));
}

void TAppForm::FormMouseDown(int button, POINT screen) {
  if (button != VK_RBUTTON) {
    dragging_ = true;
    dx_ = screen.x;
    dy_ = screen.y;
    SetCapture(Handle());
  }
  presenter_->Kaybolma();
  if (button == VK_RBUTTON) PopupAtCursor();
}

void TAppForm::FormMouseMove(POINT screen) {
  if (dragging_) {
    const RECT r = WindowRect();
    const int newLeft = r.left + screen.x - dx_;
    const int newTop = r.top + screen.y - dy_;
    dx_ = screen.x;
    dy_ = screen.y;
    SetWindowPos(Handle(), nullptr, newLeft, newTop, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  presenter_->Kaybolma();
}

void TAppForm::FormMouseUp() {
  // Releasing the capture ends the drag through WM_CAPTURECHANGED; when the
  // capture is already gone, the drag ends here.
  if (GetCapture() == Handle()) ReleaseCapture();
  EndDrag();
}

void TAppForm::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (positionPending_) SavePosition();
}

// Snaps a pure move (same size, not to (0, 0)) to the edges of the work area
// of the monitor that holds the window now.
void TAppForm::SnapPosition(WINDOWPOS& pos) {
  if (!state_.ScreenSnap || (pos.flags & SWP_NOMOVE)) return;
  const RECT r = WindowRect();
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const int newWidth = (pos.flags & SWP_NOSIZE) ? width : pos.cx;
  const int newHeight = (pos.flags & SWP_NOSIZE) ? height : pos.cy;
  if (!SnapApplies(pos.x, pos.y, newWidth, newHeight, width, height)) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &info)) return;
  const Rect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  int x = pos.x;
  int y = pos.y;
  SnapToWorkArea(x, y, width, height, work, snapBuffer_);
  pos.x = x;
  pos.y = y;
}

// Every move is saved while position saving is on, a drag's when it ends. A move onto a monitor with
// another DPI, and the system's WM_DPICHANGED for it, both come to
// FollowMonitorDpi; whichever arrives first rescales, and the other then
// finds LastMonitorDpi already at the new DPI, so one change of monitor scale
// never resizes twice.
void TAppForm::OnMove() {
  if (!state_.PositionSavingEnabled) return;
  FollowMonitorDpi(MonitorDpiOf(Handle()));
  // A drag moves the overlay once per mouse move: its last position is
  // written when it ends, not the file once per pixel.
  if (dragging_) {
    positionPending_ = true;
    return;
  }
  SavePosition();
}

void TAppForm::SavePosition() {
  positionPending_ = false;
  if (!state_.PositionSavingEnabled) return;
  const RECT r = WindowRect();
  try {
    WriteInteger(*settingsIni_, kSettingsSection, "Left", r.left);
    WriteInteger(*settingsIni_, kSettingsSection, "Top", r.top);
    positionWriteRefused_ = false;
  } catch (const SettingsWriteError&) {
    // A read-only settings.ini refuses every move: one report is enough.
    if (positionWriteRefused_) return;
    positionWriteRefused_ = true;
    throw;
  }
}

// The suggested rectangle is not used: the overlay keeps its top-left corner
// where the user put it, and its size follows the DPI ratio like a move's.
void TAppForm::OnDpiChanged(int dpi) {
  if (!state_.PositionSavingEnabled) return;  // the restore at start sizes the overlay itself
  FollowMonitorDpi(dpi);
}

// Size by the ratio of the new DPI to LastMonitorDpi, the rounded shape, and
// the font at the new DPI. A DPI of 0 (a failed query) changes nothing.
void TAppForm::FollowMonitorDpi(int dpi) {
  if (dpi <= 0 || dpi == state_.LastMonitorDpi) return;
  const int oldDpi = state_.LastMonitorDpi;
  // Recorded before the resize, which may itself bring another DPI message.
  state_.LastMonitorDpi = dpi;
  if (oldDpi > 0) {
    const RECT r = WindowRect();
    SetOverlaySize(RescaleForDpi(r.right - r.left, dpi, oldDpi), RescaleForDpi(r.bottom - r.top, dpi, oldDpi));
    presenter_->YuvarlakKoseler();
  }
  ApplyLook();
}

// ---- OverlayView ----

void TAppForm::SetOpacity(int alpha) {
  SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

void TAppForm::ShowNoActivate() {
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  paintPending_ = true;
}

// One call shows the window and puts it at the top of the topmost windows.
// The overlay is topmost from its creation (a drop of that state is always
// followed by its raise), so HWND_TOP moves it there: Wine leaves a topmost
// window where it is when asked for HWND_TOPMOST again.
void TAppForm::ShowOnTop() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  paintPending_ = true;
}

void TAppForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

void TAppForm::DropTopmost() {
  SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TAppForm::RaiseTopmost() {
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

// Only after a change: asking the system for the update regions at every
// tick of a held combination would cost a round trip each time under Wine.
// A new line may come with a new window: the shortcut shown, or the menu
// item chosen with it, may have opened one above the overlay. Once the
// messages already queued have run, the z-order is looked at again.
void TAppForm::PaintNow() {
  if (!paintPending_) return;
  paintPending_ = false;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (!coverCheckPosted_) coverCheckPosted_ = PostMessageW(Handle(), kCoverCheckMessage, 0, 0) != FALSE;
}

// Windows above the overlay in the z-order are topmost ones that came after
// it; one that is shown and overlaps it hides part of it.
bool TAppForm::IsCovered() {
  const RECT mine = WindowRect();
  for (HWND above = GetWindow(Handle(), GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    RECT theirs{};
    RECT overlap{};
    if (IsWindowVisible(above) && GetWindowRect(above, &theirs) && IntersectRect(&overlap, &mine, &theirs)) {
      return true;
    }
  }
  return false;
}

bool TAppForm::IsPointerOver() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return true;
  HWND under = WindowFromPoint(cursor);
  const bool over = under == Handle() || GetParent(under) == Handle();
  if (!over) trackingMouse_ = false;  // the next move over the overlay counts as entering
  return over;
}

void TAppForm::SetLabelText(const std::string& text) {
  if (label1_.SetText(text)) paintPending_ = true;
}

void TAppForm::SetRoundRegion() {
  RECT client;
  GetClientRect(Handle(), &client);
  // The system owns the region once it is set.
  HRGN region = CreateRoundRectRgn(0, 0, client.right, client.bottom, kCornerEllipse, kCornerEllipse);
  if (region && !SetWindowRgn(Handle(), region, TRUE)) DeleteObject(region);
}

// ---- Messages ----

LRESULT TAppForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (timers_) timers_->Dispatch(wp);
      return 0;
    case WM_INPUT:
      OnRawInput(lp);
      // Input seen while in the foreground is freed by the default handling.
      if (GET_RAWINPUT_CODE_WPARAM(wp) == RIM_INPUT) return Window::HandleMessage(msg, wp, lp);
      return 0;
    case kPollTickMessage:
      if (pollWake_) pollWake_->TickNow();
      return 0;
    case kCoverCheckMessage:
      coverCheckPosted_ = false;
      if (presenter_ && presenter_->Visible() && IsCovered()) {
        DropTopmost();
        RaiseTopmost();
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wp), &client, backBrush_ ? backBrush_.get() : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SIZE:
      LayoutLabel();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(Handle(), &p);
      FormMouseDown(msg == WM_LBUTTONDOWN ? VK_LBUTTON : msg == WM_MBUTTONDOWN ? VK_MBUTTON : VK_RBUTTON, p);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!trackingMouse_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        trackingMouse_ = TrackMouseEvent(&track) != FALSE;
        presenter_->FormMouseEnter();
      }
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(Handle(), &p);
      FormMouseMove(p);
      return 0;
    }
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      presenter_->FormMouseLeave();
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      FormMouseUp();
      return 0;
    case WM_CAPTURECHANGED:
      EndDrag();
      return 0;
    case WM_WINDOWPOSCHANGING:
      SnapPosition(*reinterpret_cast<WINDOWPOS*>(lp));
      return Window::HandleMessage(msg, wp, lp);
    case WM_MOVE:
      OnMove();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wp));
      return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
    case WM_ENTERIDLE: {
      // The popup menu draws its own items; this window owns it.
      LRESULT result = 0;
      if (popupMenu1_ && popupMenu1_->HandleOwnerMessage(msg, wp, lp, result)) return result;
      return Window::HandleMessage(msg, wp, lp);
    }
    case Win32UpdateEnvironment::kAnnouncementMessage:
      if (updateCheck_) updateCheck_->environment.ShowPendingAnnouncement();
      return 0;
    case WM_CLOSE:
      // Closing the main window (the task manager, the end of the session)
      // ends the program like "Exit", so the tray icon goes with it.
      Exit1Click();
      return 0;
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}
