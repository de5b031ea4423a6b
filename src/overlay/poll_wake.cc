#include "overlay/poll_wake.h"

#include <utility>

PollWake::PollWake(TimerHost& timers, int periodMs, std::function<TickResult()> tick,
                   std::function<void()> requestTick, std::function<void()> forgetButtonPresses)
    : tick_(std::move(tick)),
      requestTick_(std::move(requestTick)),
      forgetButtonPresses_(std::move(forgetButtonPresses)),
      timerKey_(timers, periodMs, true, [this] { TimerKeyTimer(); }) {}

void PollWake::SetNotificationsAvailable(bool available) {
  notifications_ = available;
  if (!available) timerKey_.SetEnabled(true);
}

void PollWake::KeyWentDown(int vk) {
  const size_t key = static_cast<size_t>(vk & 0xFF);
  if (timerKey_.Enabled() && notifiedDown_.test(key)) return;
  notifiedDown_.set(key);
  if (forgetButtonPresses_) forgetButtonPresses_();
  Wake();
}

void PollWake::KeyWentUp(int vk) { notifiedDown_.reset(static_cast<size_t>(vk & 0xFF)); }

void PollWake::ButtonWentDown() { Wake(); }

// The tick run on a notification never stops TimerKey, even when it finds
// nothing held: the system may report the press before its key state shows
// it, and a tap shorter than a period would then be lost. The next TimerKey
// tick decides.
void PollWake::Wake() {
  timerKey_.SetEnabled(true);  // a running TimerKey keeps its rhythm
  TickNow();
}

void PollWake::TickNow() { RunTick(); }

// Returns whether anything is held.
bool PollWake::RunTick() {
  const TickResult result = tick_();
  if (result.broughtUp && requestTick_) requestTick_();
  return result.held;
}

void PollWake::TimerKeyTimer() {
  if (RunTick() || !notifications_) return;
  timerKey_.SetEnabled(false);
  notifiedDown_.reset();
}

PollWake::TickResult ShowHeldKeys(KeyPoll& poll, OverlayPresenter& presenter, OverlayView& view) {
  PollWake::TickResult result;
  std::string line;
  if (poll.TimerKeyTimer(line)) {
    result.broughtUp = !presenter.Visible();
    view.SetLabelText(line);
    presenter.YapYap();
  }
  result.held = poll.AnythingHeld();
  return result;
}
