// The whole program under Wine: start-up, the caption, keys shown, single instance.
#include <gtest/gtest.h>

#include <chrono>

#include "driver.h"

namespace {

const char kCaption[] = "ZORVATE\rPressglow 3.1";

class OverlayE2E : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseEveryKey(); }
};

TEST_F(OverlayE2E, StartShowsTheCaptionThenHides) {
  ProgramRun run("start-caption");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  const auto shownAt = std::chrono::steady_clock::now();
  EXPECT_EQ(run.LabelText(), kCaption);
  EXPECT_EQ(run.Alpha(), 205);
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  const auto shownFor = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shownAt);
  // 1000 ms of display and 950 ms of fade; generous bounds for a loaded machine.
  EXPECT_GT(shownFor.count(), 1400);
  EXPECT_LT(shownFor.count(), 5000);
  EXPECT_EQ(run.Alpha(), 5);  // a hidden overlay keeps the last fade step
}

TEST_F(OverlayE2E, DefaultPlacementIsTheBottomRightOfTheWorkArea) {
  ProgramRun run("default-placement");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();  // placed by then
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT r = run.Rect();
  EXPECT_EQ(r.right - r.left, 370) << run.Describe();
  EXPECT_EQ(r.bottom - r.top, 140);
  EXPECT_EQ(r.left, work.right - work.left - 370);
  EXPECT_EQ(r.top, work.bottom - work.top - 140);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(run.Overlay(), region), COMPLEXREGION);  // rounded corners
  DeleteObject(region);
  EXPECT_TRUE(GetWindowLongW(run.Overlay(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(OverlayE2E, ShortcutsAreShownAndLoneLettersAreNot) {
  ProgramRun run("shortcuts");
  ASSERT_TRUE(run.Start());

  KeysDown({VK_LCONTROL, VK_LSHIFT, 'S'});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [SHIFT] + [S]"; }, 3000)) << run.Describe();
  EXPECT_TRUE(run.Visible());
  EXPECT_EQ(run.Alpha(), 205);
  KeysUp({'S', VK_LSHIFT, VK_LCONTROL});

  KeysDown({VK_LSHIFT, '1'});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[SHIFT] + [1]"; }, 3000)) << run.Describe();
  KeysUp({'1', VK_LSHIFT});

  KeysDown({'A'});
  // A lone letter never passes the filter: the label keeps its line.
  EXPECT_FALSE(WaitFor([&] { return run.LabelText().find("[a]") != std::string::npos; }, 400)) << run.Describe();
  KeysUp({'A'});
}

TEST_F(OverlayE2E, KeysAreSeenWhileAnotherProgramHasTheFocus) {
  ProgramRun run("background-keys");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND other = FocusDriverWindow();
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 3000));
  KeysDown({VK_LCONTROL, VK_F7});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F7]"; }, 3000)) << run.Describe();
  KeysUp({VK_F7, VK_LCONTROL});
  EXPECT_EQ(GetForegroundWindow(), other);  // the overlay never takes the focus
}

TEST_F(OverlayE2E, SecondCopyExitsAtOnceAndTheFirstRunsOn) {
  ProgramRun run("single-instance");
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.StartSecondCopy(10000), 0);
  EXPECT_TRUE(run.IsRunning());
  KeysDown({VK_LCONTROL, VK_F5});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F5]"; }, 3000)) << run.Describe();
  KeysUp({VK_F5, VK_LCONTROL});
}

// Any process may post WM_TIMER to a window; an identifier that names no
// timer of the program's own is ignored rather than followed.
TEST_F(OverlayE2E, ForeignTimerMessagesAreIgnored) {
  ProgramRun run("foreign-timer");
  ASSERT_TRUE(run.Start());
  for (WPARAM id : {WPARAM{1}, WPARAM{0x1234}, ~WPARAM{0}}) PostMessageW(run.Overlay(), WM_TIMER, id, 0);
  KeysDown({VK_LCONTROL, VK_F6});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F6]"; }, 3000)) << run.Describe();
  KeysUp({VK_F6, VK_LCONTROL});
  EXPECT_TRUE(run.IsRunning());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
