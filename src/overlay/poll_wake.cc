#include "overlay/poll_wake.h"

#include <utility>

PollWake::PollWake(TimerHost& timers, int periodMs, std::function<TickResult(bool read)> tick,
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

void PollWake::KeyWentUp(int vk) {
  notifiedDown_.reset(static_cast<size_t>(vk & 0xFF));
  changeReported_ = true;
}

void PollWake::ButtonWentDown() { Wake(); }

// The tick run on a notification never stops TimerKey, even when it finds
// nothing held: the system may report the press before its key state shows
// it, and a tap shorter than a period would then be lost. The next TimerKey
// tick decides.
void PollWake::Wake() {
  timerKey_.SetEnabled(true);  // a running TimerKey keeps its rhythm
  RunTick(true);
}

void PollWake::TickNow() { RunTick(changeReported_ || !notifications_); }

// Returns whether anything is held.
bool PollWake::RunTick(bool read) {
  const TickResult result = tick_(read);
  if (read) {
    lastRead_ = result;
    changeReported_ = false;
    ticksSinceRead_ = 0;
  } else {
    ++ticksSinceRead_;
  }
  if (result.broughtUp && requestTick_) requestTick_();
  return result.held;
}

// Without notifications every tick reads: nothing would report a change.
// A read that found nothing held, or another outcome than the read before
// (the state may still be settling), is followed by another read.
void PollWake::TimerKeyTimer() {
  const bool read = !notifications_ || changeReported_ || !lastRead_.held || lastRead_.changed ||
                    ticksSinceRead_ + 1 >= kReadEveryTicks;
  if (RunTick(read) || !notifications_ || !read) return;
  if (arriving_ && !arriving_()) return;
  timerKey_.SetEnabled(false);
  notifiedDown_.reset();
}

PollWake::TickResult ShowHeldKeys(KeyPoll& poll, OverlayPresenter& presenter, OverlayView& view, bool read) {
  PollWake::TickResult result;
  std::string line;
  if (read ? poll.TimerKeyTimer(line) : poll.RepeatLastTick(line)) {
    // A hidden overlay comes up with the caption written over the label, and
    // the line comes back at the tick that follows: it is not written first.
    result.broughtUp = !presenter.Visible();
    if (!result.broughtUp) view.SetLabelText(line);
    presenter.YapYap();
  }
  result.held = poll.AnythingHeld();
  result.changed = poll.LastTickChanged();
  return result;
}
