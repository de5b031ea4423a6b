/*
 * Drives OverlayPresenter on a simulated clock and checks, through a recording window, when the
 * start caption shows, how the display countdown on TimerFadeout leads to a stepped fade and a
 * hide, and how lines, hovering and re-enabling restart that countdown. The fixture gives the
 * presenter one AppState, view and clock, and binds the fake settings file, which tests edit
 * afterwards. ShowLine mirrors a key poll tick: the label is set first and YapYap then reacts to
 * it.
 */
#include "overlay/presentation.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"

namespace {

// Records what the presentation does to the window, with the simulated time.
class FakeView : public OverlayView {
 public:
  explicit FakeView(SimulatedClock& clock) : clock_(clock) {}
  bool shown = false;
  int alpha = NormalAlpha;
  std::string label;
  std::vector<std::pair<long long, int>> alphaLog;
  long long hiddenAt = -1;
  int regions = 0;
  int raises = 0;

  void SetOpacity(int a) override {
    alpha = a;
    alphaLog.emplace_back(clock_.now, a);
  }
  void ShowNoActivate() override { shown = true; }
  void Hide() override {
    shown = false;
    hiddenAt = clock_.now;
  }
  void DropTopmost() override {}
  void RaiseTopmost() override { ++raises; }
  void SetLabelText(const std::string& text) override { label = text; }
  void SetRoundRegion() override { ++regions; }
  bool IsPointerOver() override { return pointerOver; }
  // True by default, so a hover begun with FormMouseEnter lasts until a test clears this.
  bool pointerOver = true;

 private:
  SimulatedClock& clock_;
};

class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() {
    // The start caption joins these as company, a carriage return, then product and version with a
    // blank between.
    state.AppCompany = "ZORVATE";
    state.AppProduct = "Pressglow";
    state.AppVersion = "3.1";
    // Bound rather than read once: the Fadeout key is looked up when a fade is due, so tests that
    // edit settings.values after construction still change the outcome.
    presenter.BindSettings(&settings);
  }

  // A poll tick that shows a line, as the key poll does it.
  void ShowLine(const std::string& line) {
    view.SetLabelText(line);
    presenter.YapYap();
  }

  AppState state;
  SimulatedClock clock;
  FakeView view{clock};
  FakeSettings settings;
  OverlayPresenter presenter{state, view, clock};
};

TEST_F(PresentationTest, StartShowsTheCaptionThenFadesInTwentyStepsAndHides) {
  clock.Advance(1);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.label, "ZORVATE\rPressglow 3.1");
  EXPECT_FALSE(clock.IsRunning(presenter.TimerDisplay()));  // fires once

  clock.Advance(999);
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(view.alphaLog.empty());  // full 205 for the whole display duration

  clock.Advance(1);  // 1001: the countdown ran out, first fade step
  ASSERT_EQ(view.alphaLog.size(), 1u);
  EXPECT_EQ(view.alpha, 195);

  clock.Advance(2000);
  ASSERT_EQ(view.alphaLog.size(), 20u);
  // The countdown ends at 1001, the 1 ms start plus 1000 ms. Step i comes at 1001 + 50i with alpha
  // 195 - 10i, so the twentieth step (i = 19) lands at 1951 with alpha 5, the moment the window
  // hides.
  for (size_t i = 0; i < view.alphaLog.size(); ++i) {
    EXPECT_EQ(view.alphaLog[i].first, 1001 + 50 * static_cast<long long>(i));
    EXPECT_EQ(view.alphaLog[i].second, 195 - 10 * static_cast<int>(i));
  }
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.hiddenAt, 1001 + 950);
  EXPECT_FALSE(presenter.TimerFadeout().Enabled());
  // Stopped and back at 1000 ms, so the next enable counts a full display duration.
  EXPECT_EQ(presenter.TimerFadeout().Interval(), 1000);
  EXPECT_EQ(presenter.Opacity(), 5);  // kept until the next show
}

TEST_F(PresentationTest, FadeoutOffHidesAtOnceWithoutChangingOpacity) {
  settings.values["Settings/Fadeout"] = "OFF";
  clock.Advance(1001);
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.hiddenAt, 1001);
  EXPECT_TRUE(view.alphaLog.empty());
  // The window hid at 1001 with the fade off; the lowercase word leaves fading on, so this line's
  // countdown ends in a fade step instead of a hide.
  settings.values["Settings/Fadeout"] = "off";  // only the exact word switches it off
  ShowLine("[F1]");
  clock.Advance(1000);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.alpha, 195);
}

TEST_F(PresentationTest, ALineMidDisplayDoesNotExtendIt) {
  clock.Advance(1);
  clock.Advance(600);
  ShowLine("[CTRL] + [S]");
  clock.Advance(399);
  EXPECT_TRUE(view.alphaLog.empty());
  clock.Advance(1);  // still 1000 ms after the first show
  EXPECT_EQ(view.alpha, 195);
  EXPECT_EQ(view.label, "[CTRL] + [S]");
}

TEST_F(PresentationTest, HeldCombinationDipsTo195OncePerDisplayDuration) {
  std::vector<long long> dips;
  for (int t = 0; t < 3200; t += 10) {
    clock.Advance(10);
    // Checked before the tick's line, which brings the alpha straight back; each countdown's end
    // thus shows as one dip, seen at the first tick after it.
    if (view.alpha != NormalAlpha) dips.push_back(clock.now);
    ShowLine("[CTRL] + [S]");  // the poll tick, every 10 ms
  }
  EXPECT_TRUE(view.shown);
  // Each dip lasts one poll interval; a new countdown follows each.
  ASSERT_GE(dips.size(), 3u);
  // That same tick restarts the countdown, so every dip falls within 20 ms past a whole second.
  for (long long at : dips) EXPECT_LE(at % 1000, 20) << at;
}

TEST_F(PresentationTest, ALineDuringTheFadeRestores205AndAFullDuration) {
  clock.Advance(1001 + 50 * 5);  // six steps into the fade
  EXPECT_EQ(view.alpha, 145);
  ShowLine("[ALT] + [TAB]");
  EXPECT_EQ(view.alpha, NormalAlpha);
  // A line during the fade restores the 1000 ms interval, so the next fade step comes a full
  // second after it.
  EXPECT_EQ(presenter.TimerFadeout().Interval(), 1000);
  const long long restart = clock.now;
  clock.Advance(999);
  EXPECT_EQ(view.alpha, NormalAlpha);
  clock.Advance(1);
  EXPECT_EQ(view.alpha, 195);
  EXPECT_EQ(view.alphaLog.back().first, restart + 1000);
}

TEST_F(PresentationTest, HoverKeepsTheOverlayAt245AndLeavingGoesBackTo205) {
  clock.Advance(1);
  presenter.FormMouseEnter();
  EXPECT_EQ(view.alpha, NormalAlpha);  // changes at the next hover tick
  clock.Advance(100);
  EXPECT_EQ(view.alpha, HoverAlpha);
  clock.Advance(5000);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.alpha, HoverAlpha);
  presenter.FormMouseLeave();
  EXPECT_EQ(view.alpha, NormalAlpha);
  const long long left = clock.now;
  clock.Advance(3000);
  EXPECT_FALSE(view.shown);
  // The countdown ends within 1000 ms of leaving and the fade adds 950 ms, which bounds the hide
  // from both sides.
  EXPECT_LE(view.hiddenAt, left + 1000 + 950);
  EXPECT_GT(view.hiddenAt, left + 950);
}

TEST_F(PresentationTest, LostLeaveNotificationEndsTheHoverAtTheNextCheck) {
  clock.Advance(1);
  presenter.FormMouseEnter();
  clock.Advance(100);
  ASSERT_EQ(view.alpha, HoverAlpha);
  // With the leave notification lost, only the periodic IsPointerOver check ends the hover.
  view.pointerOver = false;  // the pointer left while another window held the mouse
  clock.Advance(100);
  EXPECT_FALSE(state.MouseOverOverlay);
  EXPECT_EQ(view.alpha, NormalAlpha);
  clock.Advance(3000);
  EXPECT_FALSE(view.shown);
}

TEST_F(PresentationTest, ShortDurationWithHoverDipsAndComesBackTo245) {
  state.DisplayDuration = 50;
  clock.Advance(1);
  presenter.FormMouseEnter();
  int lowest = 255;
  for (int i = 0; i < 1000; ++i) {
    clock.Advance(1);
    // After 200 ms a 50 ms countdown keeps ending under the hover; the alpha may drop below 245,
    // but by no more than 30 before it comes back.
    if (clock.now > 200) lowest = std::min(lowest, view.alpha);
  }
  EXPECT_TRUE(view.shown);
  EXPECT_LT(lowest, HoverAlpha);
  EXPECT_GE(lowest, HoverAlpha - 30);
}

TEST_F(PresentationTest, KaybolmaShowsAHiddenOverlayWithTheCaption) {
  settings.values["Settings/Fadeout"] = "OFF";
  clock.Advance(1001);
  ASSERT_FALSE(view.shown);
  view.label = "[CTRL] + [S]";
  presenter.Kaybolma();
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.label, "ZORVATE\rPressglow 3.1");
  clock.Advance(999);
  EXPECT_TRUE(view.shown);
  clock.Advance(1);
  EXPECT_FALSE(view.shown);
}

TEST_F(PresentationTest, ShowingAHiddenOverlayPutsTheCaptionFirst) {
  settings.values["Settings/Fadeout"] = "OFF";
  clock.Advance(1001);
  ShowLine("[CTRL] + [S]");
  EXPECT_EQ(view.label, "ZORVATE\rPressglow 3.1");
  ShowLine("[CTRL] + [S]");  // the next tick replaces it
  EXPECT_EQ(view.label, "[CTRL] + [S]");
}

TEST_F(PresentationTest, StoppedCountdownRestartsFromZeroWhenEnabled) {
  clock.Advance(1);
  clock.Advance(500);
  // What the popup menu does around its modal loop.
  presenter.TimerFadeout().SetEnabled(false);
  clock.Advance(3000);
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(view.alphaLog.empty());
  // Re-enabling counts from zero, so the first step comes 1000 ms later, not after the 500 ms that
  // were left.
  presenter.TimerFadeout().SetEnabled(true);
  clock.Advance(999);
  EXPECT_TRUE(view.alphaLog.empty());
  clock.Advance(1);
  EXPECT_EQ(view.alpha, 195);
}

TEST_F(PresentationTest, DisplayDurationChangesApplyAtTheNextArming) {
  // Read when the countdown is armed: set before the start at 1 ms, it puts the first fade step at
  // 301.
  state.DisplayDuration = 300;
  clock.Advance(1);
  clock.Advance(300);
  EXPECT_EQ(view.alpha, 195);
}

}  // namespace
