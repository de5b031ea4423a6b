#pragma once
#include <bitset>
#include <functional>
#include <utility>

#include "overlay/key_scan.h"
#include "overlay/presentation.h"
#include "ui/timer.h"

// When the 10 ms key poll runs. Everything the poll can show needs a key or a
// mouse button down, so TimerKey ticks only while something is held:
// - a press notification from the system (any key, any mouse button, in any
//   program) starts TimerKey and runs one tick at once, so a new line shows
//   without waiting for the next period;
// - a TimerKey tick that finds nothing held stops it;
// - while something stays held and the system reports no change (a key or a
//   button going down or up), a TimerKey tick shows the line of the last read
//   again instead of reading the whole keyboard: the state is read again at
//   once after a reported change, while reads keep finding changes, and at
//   least every kReadEveryTicks ticks, which bounds how long a change whose
//   report was lost can go unseen.
// - a tick whose line brought the hidden overlay up wrote the product caption
//   over it; the tick that puts the line back runs on the next turn of the
//   message loop instead of a period later.
// A press whose notification was lost is still seen by the ticks while
// anything else keeps the poll awake; a key that stays down in the system's
// state (its release was missed) keeps it polling as it would without
// notifications, until the state says nothing is held.
class PollWake {
 public:
  struct TickResult {
    bool held = false;       // a key or a mouse button is down
    bool broughtUp = false;  // its line brought the hidden overlay up
    bool changed = false;    // the read found another outcome than the one before
  };

  // While nothing is reported, every this many ticks read the state all the same.
  static constexpr int kReadEveryTicks = 5;

  // `tick(read)` runs one poll tick: with `read` it reads the key state, without
  // it it repeats the outcome of the last read. `requestTick` asks the
  // platform to call TickNow on the next turn of the message loop.
  // `forgetButtonPresses` drops the mouse presses the system remembers since
  // the last tick (a button pressed and released since counts as active).
  PollWake(TimerHost& timers, int periodMs, std::function<TickResult(bool read)> tick, std::function<void()> requestTick,
           std::function<void()> forgetButtonPresses = {});

  // Without press notifications (they could not be registered) the poll
  // never sleeps: it ticks every period for the life of the program.
  void SetNotificationsAvailable(bool available);

  // Registered notifications may still not arrive for a while (under Wine,
  // presses sent with SendInput reach raw input only while some window has
  // the foreground). While `arriving()` says no, a tick that finds nothing
  // held does not stop TimerKey: the poll runs as without notifications
  // until they would arrive again.
  void SetNotificationsArriving(std::function<bool()> arriving) { arriving_ = std::move(arriving); }

  // A key went down, or repeats while held. A repeat changes nothing the
  // running ticks do not see anyway, so it runs no extra tick. A new key
  // first drops the button presses the system remembers since the last
  // query: over a sleep, or any stretch in which no tick ran, that is a click
  // long past and no line to show; a button still down shows all the same.
  void KeyWentDown(int vk);
  void KeyWentUp(int vk);
  // A mouse button went down. Moves and releases do not wake the poll.
  void ButtonWentDown();
  // A mouse button went up: the next tick reads the state.
  void ButtonWentUp() { changeReported_ = true; }

  // The tick asked for with `requestTick`, which puts the line back over the
  // caption. It follows the read that brought the overlay up by a moment and
  // reads again only when a change was reported since. TimerKey goes on as it is.
  void TickNow();

  Timer& TimerKey() { return timerKey_; }

 private:
  void Wake();
  void TimerKeyTimer();
  bool RunTick(bool read);

  std::function<TickResult(bool read)> tick_;
  std::function<void()> requestTick_;
  std::function<void()> forgetButtonPresses_;
  std::function<bool()> arriving_;
  bool notifications_ = false;
  // Keys whose down notification came without a release since: a second
  // down for one of them is the keyboard's repeat.
  std::bitset<256> notifiedDown_;
  bool changeReported_ = false;  // since the last read
  int ticksSinceRead_ = 0;
  TickResult lastRead_;
  Timer timerKey_;
};

// One poll tick of the overlay: the line of the held keys, when it passes the
// filter, goes into the label and shows the overlay.
// With `read` false it shows the line of the last read again.
PollWake::TickResult ShowHeldKeys(KeyPoll& poll, OverlayPresenter& presenter, OverlayView& view, bool read);
