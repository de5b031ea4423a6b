#include "overlay/poll_wake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fakes.h"

namespace {

// A keyboard that notes the time of every read of its state.
class TimedKeys : public FakeKeyState {
 public:
  explicit TimedKeys(SimulatedClock& clock) : clock_(clock) {}
  std::vector<long long> reads;
  void Snapshot() override { reads.push_back(clock_.now); }

 private:
  SimulatedClock& clock_;
};

class RecordingView : public OverlayView {
 public:
  bool shown = false;
  bool covered = false;
  std::string label;
  int raises = 0;
  int paints = 0;

  void SetOpacity(int) override {}
  void ShowNoActivate() override { shown = true; }
  void Hide() override { shown = false; }
  void DropTopmost() override {}
  void RaiseTopmost() override {
    ++raises;
    covered = false;
  }
  void PaintNow() override { ++paints; }
  bool IsCovered() override { return covered; }
  void SetLabelText(const std::string& text) override { label = text; }
  void SetRoundRegion() override {}
  bool IsPointerOver() override { return pointerOver; }
  bool pointerOver = true;
};

class PollWakeTest : public ::testing::Test {
 protected:
  PollWakeTest() {
    state.AppCompany = "ZORVATE";
    state.AppProduct = "Pressglow";
    state.AppVersion = "3.1";
    presenter.BindSettings(&settings);
    wake.SetNotificationsAvailable(true);
  }

  // A key goes down and the system says so.
  void Press(int vk) {
    keys.Press({vk});
    wake.KeyWentDown(vk);
  }
  // The posted follow-up tick, run as the message loop would run it.
  void RunFollowUps() {
    while (followUps > 0) {
      --followUps;
      wake.TickNow();
    }
  }
  static size_t CountSince(const std::vector<long long>& times, long long from) {
    return static_cast<size_t>(std::count_if(times.begin(), times.end(), [from](long long at) { return at >= from; }));
  }
  size_t TicksSince(long long from) const { return CountSince(ticks, from); }
  size_t ReadsSince(long long from) const { return CountSince(keys.reads, from); }
  bool AnyTimerRuns() {
    return clock.IsRunning(wake.TimerKey()) || clock.IsRunning(presenter.TimerDisplay()) ||
           clock.IsRunning(presenter.TimerFadeout()) || clock.IsRunning(presenter.TimerActive());
  }

  AppState state;
  SimulatedClock clock;
  TimedKeys keys{clock};
  RecordingView view;
  FakeSettings settings;
  OverlayPresenter presenter{state, view, clock};
  KeyPoll poll{state, keys};
  int followUps = 0;
  std::vector<long long> ticks;
  PollWake wake{clock, 10,
                [this](bool read) {
                  ticks.push_back(clock.now);
                  return ShowHeldKeys(poll, presenter, view, read);
                },
                [this] { ++followUps; }, [this] { keys.mouseActive.clear(); }};
};

TEST_F(PollWakeTest, IdleProgramRunsNoTimerAndAPressShowsItsLineAtOnce) {
  clock.Advance(60000);
  EXPECT_EQ(ticks, (std::vector<long long>{10}));  // the first tick found nothing held
  EXPECT_FALSE(view.shown);                            // the start caption came and went
  EXPECT_FALSE(AnyTimerRuns());

  const long long pressed = clock.now;
  Press(162);  // left Ctrl alone passes no filter
  Press('S');
  EXPECT_EQ(TicksSince(pressed), 2u);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.label, "ZORVATE\rPressglow 3.1");  // a hidden overlay comes up with the caption
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [s]");  // and the next tick, at once, puts the line back
  EXPECT_EQ(clock.now, pressed);
  EXPECT_EQ(ReadsSince(pressed), 2u);  // without reading the keyboard a third time

  clock.Advance(1000);  // held: the 10 ms ticks go on as without notifications
  EXPECT_EQ(TicksSince(pressed + 1), 100u);
  EXPECT_EQ(view.label, "[CTRL] + [s]");
  // Nothing was reported meanwhile: the ticks show the line of the last read
  // and read the whole keyboard only at every kReadEveryTicks-th tick.
  EXPECT_LE(ReadsSince(pressed + 1), 100u / PollWake::kReadEveryTicks + 1);

  keys.ReleaseAll();
  wake.KeyWentUp('S');
  wake.KeyWentUp(162);
  const long long released = clock.now;
  clock.Advance(60000);
  EXPECT_EQ(TicksSince(released + 1), 1u);  // the first tick that finds nothing stops TimerKey
  EXPECT_FALSE(view.shown);
  EXPECT_FALSE(AnyTimerRuns());
}

TEST_F(PollWakeTest, TheTickOfANotificationNeverPutsThePollToSleep) {
  clock.Advance(5000);
  // The system reports the press before its key state shows it.
  wake.KeyWentDown(9);
  EXPECT_TRUE(clock.IsRunning(wake.TimerKey()));
  keys.Press({162, 9});
  clock.Advance(10);
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [TAB]");
}

TEST_F(PollWakeTest, KeyRepeatsAddNoTicksButANewKeyShowsAtOnce) {
  clock.Advance(5000);
  Press(162);
  Press('S');
  RunFollowUps();
  const long long held = clock.now;
  for (int i = 0; i < 30; ++i) {  // the keyboard repeats S 30 times a second
    clock.Advance(33);
    wake.KeyWentDown('S');
  }
  EXPECT_EQ(TicksSince(held + 1), 99u);  // only the 10 ms ticks

  clock.Advance(3);
  Press(160);  // Shift added to the held combination
  EXPECT_EQ(view.label, "[CTRL] + [SHIFT] + [S]");
  EXPECT_EQ(TicksSince(clock.now), 1u);
}

TEST_F(PollWakeTest, LostNotificationsNeitherHideAPressNorKeepThePollAwake) {
  clock.Advance(5000);
  // Ctrl went down while notifications were lost (a locked workstation);
  // the next press noticed brings it in.
  keys.Press({162});
  clock.Advance(3000);
  EXPECT_EQ(ticks.size(), 1u);
  Press(112);
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [F1]");

  // Its release was lost too: the state says F1 is up, the notifications
  // never did. TimerKey stops all the same, and the next presses wake it.
  keys.ReleaseAll();
  wake.KeyWentUp(162);
  clock.Advance(20);
  EXPECT_FALSE(clock.IsRunning(wake.TimerKey()));
  clock.Advance(5000);
  Press(162);
  Press(112);
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [F1]");

  // A key the state keeps down (its release happened while the program was
  // blocked) keeps the poll ticking, as without notifications, until it is up.
  const long long stuck = clock.now;
  keys.ReleaseAll();
  keys.Press({112});
  clock.Advance(2000);
  EXPECT_EQ(TicksSince(stuck + 1), 200u);
  keys.ReleaseAll();
  clock.Advance(2000);
  EXPECT_FALSE(AnyTimerRuns());
}

// While a combination is held, a reported change is read at the next tick; a
// change whose report was lost is read within kReadEveryTicks ticks.
TEST_F(PollWakeTest, AChangeToAHeldCombinationShowsAtTheNextReadingTick) {
  clock.Advance(5000);
  Press(162);
  Press('S');
  RunFollowUps();
  clock.Advance(200);

  keys.down['S'] = false;
  wake.KeyWentUp('S');
  keys.Press({'X'});  // its press went unreported
  clock.Advance(10);
  EXPECT_EQ(view.label, "[CTRL] + [x]");

  clock.Advance(200);
  keys.down['X'] = false;  // so did its release
  keys.Press({160});
  clock.Advance(10 * PollWake::kReadEveryTicks);
  EXPECT_EQ(view.label, "[SHIFT] + [CTRL]");  // the scan meets left Shift first

  keys.mouseActive = {1};
  wake.ButtonWentDown();
  EXPECT_EQ(view.label, "[SHIFT] + [CTRL] + [Left Click]");
  clock.Advance(200);
  keys.mouseActive.clear();
  wake.ButtonWentUp();
  clock.Advance(10);
  EXPECT_EQ(view.label, "[SHIFT] + [CTRL]");
}

TEST_F(PollWakeTest, MouseButtonsWakeThePoll) {
  clock.Advance(5000);
  keys.Press({162});
  keys.mouseActive = {1};
  wake.ButtonWentDown();
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [Left Click]");
  keys.ReleaseAll();
  wake.KeyWentUp(162);
  wake.ButtonWentUp();
  clock.Advance(20);
  EXPECT_FALSE(clock.IsRunning(wake.TimerKey()));
}

// The system remembers a click since the last query; over a sleep that is a
// click long past, or one whose notification was lost.
TEST_F(PollWakeTest, AKeyWakingThePollShowsNoClickFromTheSleep) {
  clock.Advance(5000);
  keys.mouseActive = {2};  // right-clicked a while ago, released since
  clock.Advance(3000);
  Press(13);
  Press(160);
  RunFollowUps();
  EXPECT_EQ(view.label, "[SHIFT] + [ENTER]");

  keys.mouseActive = {2};  // a press noticed while awake still counts
  wake.ButtonWentDown();
  EXPECT_EQ(view.label, "[SHIFT] + [Right Click] + [ENTER]");
}

TEST_F(PollWakeTest, WithoutNotificationsThePollNeverSleepsAndReadsAtEveryTick) {
  wake.SetNotificationsAvailable(false);
  keys.Press({162, 'S'});
  clock.Advance(1000);
  EXPECT_EQ(ticks.size(), 100u);
  EXPECT_EQ(keys.reads.size(), 100u);
  EXPECT_TRUE(clock.IsRunning(wake.TimerKey()));
}

// While the system would not deliver notifications, the ticks go on reading
// as without them, so a press that brings none is still shown; the first tick
// that finds nothing held once they arrive again stops TimerKey.
TEST_F(PollWakeTest, WhileNotificationsCannotArriveThePollStaysAwake) {
  bool arriving = false;
  wake.SetNotificationsArriving([&] { return arriving; });
  clock.Advance(3000);
  EXPECT_EQ(ticks.size(), 300u);
  keys.Press({162, 'S'});  // no notification
  clock.Advance(10);
  RunFollowUps();
  EXPECT_EQ(view.label, "[CTRL] + [s]");
  keys.ReleaseAll();
  clock.Advance(100);
  EXPECT_TRUE(clock.IsRunning(wake.TimerKey()));
  arriving = true;
  const long long back = clock.now;
  clock.Advance(3000);
  EXPECT_EQ(TicksSince(back + 1), 1u);
  EXPECT_FALSE(clock.IsRunning(wake.TimerKey()));
}

TEST_F(PollWakeTest, AHeldCombinationRaisesTheOverlayOnlyWhenNeeded) {
  clock.Advance(5000);
  const int before = view.raises;
  Press(162);
  Press('S');
  RunFollowUps();
  clock.Advance(500);
  EXPECT_EQ(view.raises - before, 1);  // when it came up
  view.covered = true;                 // a topmost window opened over it
  clock.Advance(10 * OverlayPresenter::kCoverCheckCalls);
  EXPECT_EQ(view.raises - before, 2);
  clock.Advance(500);
  EXPECT_EQ(view.raises - before, 2);
  EXPECT_GE(view.paints, 100);  // the label is drawn at every tick, at once
}

TEST_F(PollWakeTest, HoverCheckEndsOnceTheHiddenOverlayIsNoLongerUnderThePointer) {
  settings.values["Settings/Fadeout"] = "OFF";
  state.DisplayDuration = 50;
  clock.Advance(1);
  presenter.FormMouseEnter();
  clock.Advance(30);
  view.pointerOver = false;  // hidden at 51; the pointer rests where it was
  clock.Advance(100);
  EXPECT_FALSE(state.MouseOverOverlay);
  EXPECT_FALSE(view.shown);
  clock.Advance(1000);
  EXPECT_FALSE(AnyTimerRuns());
}

}  // namespace
