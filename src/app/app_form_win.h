#pragma once
#include <memory>
#include <string>

#include "core/app_state.h"
#include "app/application_win.h"
#include "overlay/main_window_win.h"
#include "ui/popup_menu_win.h"
#include "app/tray_icon_win.h"
#include "online/new_version_notice_win.h"
#include "online/update_checker_win.h"
#include "overlay/key_scan.h"
#include "overlay/key_state_win.h"
#include "overlay/poll_wake.h"
#include "overlay/presentation.h"
#include "settings/ini_store_win.h"
#include "ui/font_description.h"
#include "ui/gdi_win.h"
#include "ui/label_win.h"
#include "ui/timer_win.h"
#include "ui/window_win.h"

// Translated captions of the popup menu, set at start.
struct MenuCaptions {
  std::string UpdateNotifications1 = "Update Notifications";
  std::string Help1 = "Online Help";
  std::string Language1 = "Language...";
  std::string SendFeedback1 = "Send Feedback...";
  std::string About1 = "About...";
  std::string Settings1 = "Settings...";
  std::string ResettoDefaults1 = "Reset to Defaults";
  std::string Exit1 = "Exit";
  std::string BalloonTitle;
  std::string BalloonText;
};

// The main window: the overlay itself, a borderless, semi-transparent,
// always-on-top window with one centred label.
class TAppForm : public Window, public OverlayView, public MainWindow {
 public:
  TAppForm();
  ~TAppForm() override;

  // Creates the windows and runs FormCreate; the overlay stays hidden until
  // the first TimerDisplay tick.
  bool Create();

  // MainWindow
  AppState& State() override { return state_; }
  SettingsStore& Settings() override { return *settingsIni_; }
  OverlayPresenter& Presenter() override { return *presenter_; }
  HWND OverlayHandle() const override { return Handle(); }
  SIZE OverlaySize() const override;
  void SetOverlaySize(int width, int height) override;
  void ApplyLook() override;
  void SetLanguageFile(const std::string& filename) override;
  void Restart() override;

  int ScaleDimension(int x) const;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void FormCreate();
  void ReadVersionStrings(const std::string& program);
  void RestoreFromSettings();
  PollWake::TickResult TimerKeyTimer(bool read);
  void OnRawInput(LPARAM lp);

  // The update check.
  void TimerCheckerTimer();
  void UpdateNotifications1Click();

  // Tray icon and popup menu.
  void CreateTrayAndMenu();
  void TrayIcon1MouseDown();
  // The icon's menu at a screen point; from the keyboard, its first item has the focus.
  void TrayIcon1Menu(POINT at, bool fromKeyboard);
  void PopupAtCursor();
  void Help1Click();
  void Language1Click();
  void SendFeedback1Click();
  void About1Click();
  void Settings1Click();
  void ResettoDefaults1Click();
  void Exit1Click();

  // Placement and dragging.
  void FormDuzgunYerlestir(int noteheight, int notewidth, int noteleft, int notetop);
  void RememberFormPosition(int noteheight, int notewidth, int noteleft, int notetop);
  void FormMouseDown(int button, POINT screen);
  void FormMouseMove(POINT screen);
  void FormMouseUp();
  // Ends a drag (button up or capture lost) and saves the position it left.
  void EndDrag();
  // Writes Left and Top; a refused write is reported once until one succeeds again.
  void SavePosition();
  void SnapPosition(WINDOWPOS& pos);
  void OnMove();
  void OnDpiChanged(int dpi);
  void FollowMonitorDpi(int dpi);
  void LayoutLabel();
  RECT WindowRect() const;

  // OverlayView
  void SetOpacity(int alpha) override;
  void ShowNoActivate() override;
  void ShowOnTop() override;
  void Hide() override;
  void DropTopmost() override;
  void RaiseTopmost() override;
  void PaintNow() override;
  bool IsCovered() override;
  void SetLabelText(const std::string& text) override;
  void SetRoundRegion() override;
  bool IsPointerOver() override;

  AppState state_;
  MenuCaptions captions_;
  ApplicationWindow application_;
  Label label1_;
  std::unique_ptr<IniSettingsStore> settingsIni_;
  std::unique_ptr<WindowTimerHost> timers_;
  std::unique_ptr<OverlayPresenter> presenter_;
  std::unique_ptr<PollWake> pollWake_;  // owns TimerKey
  Win32KeyState keyState_;
  std::unique_ptr<KeyPoll> poll_;
  std::unique_ptr<TPopupMenu> popupMenu1_;
  std::unique_ptr<TrayIcon> trayIcon1_;
  std::unique_ptr<Timer> timerChecker_;
  bool checkStarted_ = false;
  std::shared_ptr<UpdateCheckJob> updateCheck_;
  std::unique_ptr<TNewVer> newVer_;

  UniqueFont fontHandle_;
  UniqueBrush backBrush_;

  int snapBuffer_ = 3;
  bool dragging_ = false;
  bool positionPending_ = false;       // moved during the drag, not yet written
  bool positionWriteRefused_ = false;  // the last position write was refused and reported
  int dx_ = 0;
  int dy_ = 0;
  bool trackingMouse_ = false;
  bool paintPending_ = false;       // the label or the window changed since the last PaintNow
  bool coverCheckPosted_ = false;  // a z-order look is queued
};
