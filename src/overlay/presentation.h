#pragma once
#include <string>

#include "core/app_state.h"
#include "settings/settings_store.h"
#include "ui/timer.h"

// The overlay window as the presentation drives it.
class OverlayView {
 public:
  virtual ~OverlayView() = default;
  virtual void SetOpacity(int alpha) = 0;  // constant alpha of the layered window
  virtual void ShowNoActivate() = 0;
  virtual void Hide() = 0;
  virtual void DropTopmost() = 0;
  virtual void RaiseTopmost() = 0;
  // Shows the hidden window without activating it, at the top of the topmost
  // windows (above those that became topmost after it). A platform can do it
  // in one step.
  virtual void ShowOnTop() {
    ShowNoActivate();
    DropTopmost();
    RaiseTopmost();
  }
  // Draws what changed (the label) now, without dispatching any other message.
  virtual void PaintNow() {}
  // Whether a visible window lies above the overlay where it is, so that the
  // topmost state needs setting again.
  virtual bool IsCovered() { return false; }
  virtual void SetLabelText(const std::string& text) = 0;
  virtual void SetRoundRegion() = 0;  // rounded shape for the current client size
  // Runs when the window turns from hidden to shown, before the caption is written.
  virtual void OnShowing() {}
  // Whether the pointer is over the overlay now. A leave notification can be
  // lost (another window held the mouse meanwhile); the hover check asks.
  virtual bool IsPointerOver() { return true; }
};

// When the overlay is visible, how opaque it is and when it fades: the display
// countdown, the 50 ms fade, the hover keep-alive and the first show at start.
// TimerFadeout and TimerActive tick only while the overlay is shown (the
// hover check also once more after a hide while the pointer was on it).
class OverlayPresenter {
 public:
  static constexpr int kFadeStepMs = 50;
  // A held combination calls YapYap at every poll tick; this many calls pass
  // between two looks at whether another window covers the overlay.
  static constexpr int kCoverCheckCalls = 25;

  OverlayPresenter(AppState& state, OverlayView& view, TimerHost& timers);

  // The settings file, read for "Fadeout" at every countdown tick; until it is
  // bound the switch reads as empty, which means fade on.
  void BindSettings(SettingsStore* settings) { settings_ = settings; }

  void YapYap();        // show and arm the countdown without restarting it
  void Kaybolma();      // keep shown and restart the countdown
  void LabelSifirla();  // product caption into the label
  void YuvarlakKoseler();

  void TimerDisplayTimer();
  void TimerFadeoutTimer();
  void TimerActiveTimer();
  void FormMouseEnter();
  void FormMouseLeave();

  std::string ProductCaption() const;
  int Opacity() const { return opacity_; }
  bool Visible() const { return visible_; }

  Timer& TimerDisplay() { return timerDisplay_; }
  Timer& TimerFadeout() { return timerFadeout_; }
  Timer& TimerActive() { return timerActive_; }

 private:
  void SetOpacity(int alpha);
  void MarkVisible();
  void HideAndRearm();

  AppState& state_;
  OverlayView& view_;
  SettingsStore* settings_ = nullptr;
  int opacity_ = NormalAlpha;
  bool visible_ = false;
  int callsSinceCoverCheck_ = 0;
  Timer timerDisplay_;
  Timer timerFadeout_;
  Timer timerActive_;
};
