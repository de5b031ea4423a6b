#include "overlay/presentation.h"

OverlayPresenter::OverlayPresenter(AppState& state, OverlayView& view, TimerHost& timers)
    : state_(state),
      view_(view),
      timerDisplay_(timers, 1, true, [this] { TimerDisplayTimer(); }),
      timerFadeout_(timers, 5000, false, [this] { TimerFadeoutTimer(); }),
      timerActive_(timers, 100, false, [this] { TimerActiveTimer(); }) {}

std::string OverlayPresenter::ProductCaption() const {
  return state_.AppCompany + "\r" + state_.AppProduct + " " + state_.AppVersion;
}

void OverlayPresenter::SetOpacity(int alpha) {
  alpha &= 0xFF;
  if (alpha == opacity_) return;
  opacity_ = alpha;
  view_.SetOpacity(alpha);
}

// Turning visible writes the product caption, so a hidden overlay always comes
// up with it; a key line replaces it at the next poll tick.
void OverlayPresenter::MarkVisible() {
  if (visible_) return;
  visible_ = true;
  timerActive_.SetEnabled(true);
  view_.OnShowing();
  LabelSifirla();
}

// Runs at every poll tick that has a line, up to 100 times a second: it
// dispatches no messages (nothing runs nested inside a tick) and changes the
// z-order only when it must.
void OverlayPresenter::YapYap() {
  SetOpacity(NormalAlpha);
  if (!visible_) {
    // Coming up it is put above the windows that became topmost after it.
    // Its first paint is left to the system: a poll tick that brought it up
    // is followed at once by the tick that writes the line over the caption.
    view_.ShowOnTop();
    MarkVisible();
  } else {
    // Dropping and setting the topmost state again lifts the overlay above
    // a window that became topmost and has come above it since. Looking
    // walks the z-order, so a held combination looks at every
    // kCoverCheckCalls-th call only (the view looks once more after each
    // new line as well).
    if (++callsSinceCoverCheck_ >= kCoverCheckCalls) {
      callsSinceCoverCheck_ = 0;
      if (view_.IsCovered()) {
        view_.DropTopmost();
        view_.RaiseTopmost();
      }
    }
    view_.PaintNow();
  }
  // A countdown already running with this period goes on; a stopped one, or
  // the 50 ms fade clock, starts counting the display duration from zero.
  timerFadeout_.SetInterval(state_.DisplayDuration);
  timerFadeout_.SetEnabled(true);
}

void OverlayPresenter::Kaybolma() {
  timerFadeout_.SetEnabled(false);
  SetOpacity(state_.MouseOverOverlay ? HoverAlpha : NormalAlpha);
  if (!visible_) {
    view_.ShowNoActivate();
    MarkVisible();
  }
  timerFadeout_.SetInterval(state_.DisplayDuration);
  timerFadeout_.SetEnabled(true);
}

void OverlayPresenter::LabelSifirla() { view_.SetLabelText(ProductCaption()); }

void OverlayPresenter::YuvarlakKoseler() { view_.SetRoundRegion(); }

void OverlayPresenter::HideAndRearm() {
  view_.Hide();
  visible_ = false;
  // With the pointer on the overlay the hover check runs once more and ends
  // the hover (or shows the overlay again, as it would have while shown).
  if (!state_.MouseOverOverlay) timerActive_.SetEnabled(false);
  timerFadeout_.SetInterval(state_.DisplayDuration);
  timerFadeout_.SetEnabled(false);
}

void OverlayPresenter::TimerFadeoutTimer() {
  // Read at every tick, so the settings dialog's change applies at once.
  const std::string fadeout = settings_ ? settings_->ReadString("Settings", "Fadeout", "") : "";
  if (fadeout == "OFF") {
    HideAndRearm();
    return;
  }
  timerFadeout_.SetInterval(kFadeStepMs);
  // Every opacity outside the fade is 5 modulo 10, so the fade always meets 5.
  SetOpacity(opacity_ - 10);
  if (opacity_ == 5) HideAndRearm();
}

void OverlayPresenter::TimerDisplayTimer() {
  timerDisplay_.SetEnabled(false);
  YapYap();
}

void OverlayPresenter::TimerActiveTimer() {
  if (state_.MouseOverOverlay) {
    if (view_.IsPointerOver()) {
      Kaybolma();
    } else {
      FormMouseLeave();
    }
  }
  if (!visible_ && !state_.MouseOverOverlay) timerActive_.SetEnabled(false);
}

void OverlayPresenter::FormMouseEnter() {
  state_.MouseOverOverlay = true;
  timerActive_.SetEnabled(true);
}

void OverlayPresenter::FormMouseLeave() {
  state_.MouseOverOverlay = false;
  SetOpacity(NormalAlpha);
}
