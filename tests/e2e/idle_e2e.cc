// The key poll sleeps while nothing is held: the first press after a long
// idle time and a combination held for long are shown as without the sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "driver.h"

namespace {

class IdleE2E : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseEveryKey(); }
};

TEST_F(IdleE2E, FirstPressAfterALongIdleTimeIsShown) {
  ProgramRun run("idle-first-press");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  // The idle time under test, not a wait for a condition: the start caption
  // is gone and the update check ended, so no timer of the program runs.
  std::this_thread::sleep_for(std::chrono::seconds(3));

  const auto pressed = std::chrono::steady_clock::now();
  KeysDown({VK_LCONTROL, VK_F8});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F8]"; }, 2000, 1)) << run.Describe();
  const auto seen = std::chrono::steady_clock::now();
  EXPECT_TRUE(run.Visible());
  EXPECT_EQ(run.Alpha(), 205);
  // For the log only: how long the line took under this Wine.
  std::printf("first press after idle: line after %.1f ms\n",
              std::chrono::duration<double, std::milli>(seen - pressed).count());
  KeysUp({VK_F8, VK_LCONTROL});

  // Asleep again after the release, the poll wakes again at the next press.
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  KeysDown({VK_LSHIFT, VK_F3});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[SHIFT] + [F3]"; }, 2000)) << run.Describe();
  KeysUp({VK_F3, VK_LSHIFT});
}

// Under Wine, a press sent with SendInput reaches no raw input reader while
// no window is in the foreground: the program started in that state keeps
// polling, and the press is shown all the same.
TEST_F(IdleE2E, APressIsShownWhileNoWindowIsInTheForeground) {
  ProgramRun run("no-foreground");
  ASSERT_TRUE(run.Start(ProgramRun::Foreground::kNone));
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  ASSERT_EQ(GetForegroundWindow(), nullptr);
  KeysDown({VK_LCONTROL, VK_F4});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F4]"; }, 2000)) << run.Describe();
  KeysUp({VK_F4, VK_LCONTROL});
}

// Held for 5 s: longer than every timer of the program (the longest is the
// 1000 ms display countdown followed by the 950 ms fade), so each of them
// runs out at least twice while the keys are down.
TEST_F(IdleE2E, ACombinationHeldForLongStaysShownAndFollowsAnAddedKey) {
  ProgramRun run("held-long");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 8000)) << run.Describe();

  KeysDown({VK_LCONTROL, VK_F9});
  ASSERT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F9]"; }, 2000)) << run.Describe();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string lost;
  while (std::chrono::steady_clock::now() < until && lost.empty()) {
    if (!run.Visible() || run.LabelText() != "[CTRL] + [F9]") lost = run.Describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(lost, "");

  KeysDown({VK_LSHIFT});  // no letter: the scan order of the codes gives the order
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[SHIFT] + [CTRL] + [F9]"; }, 2000)) << run.Describe();
  KeysUp({VK_LSHIFT, VK_F9, VK_LCONTROL});
  // Released: the line stays for the display duration, then fades and hides.
  EXPECT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  EXPECT_EQ(run.LabelText(), "[SHIFT] + [CTRL] + [F9]");
}

// WM_INPUT's lParam names a raw input record only the system can read; any
// process can post the message with any value, and the program goes on.
TEST_F(IdleE2E, ForeignRawInputMessagesAreHarmless) {
  ProgramRun run("foreign-raw-input");
  ASSERT_TRUE(run.Start());
  for (LPARAM value : {LPARAM{0}, LPARAM{1}, LPARAM{0x1234}, ~LPARAM{0}}) {
    PostMessageW(run.Overlay(), WM_INPUT, RIM_INPUTSINK, value);
    PostMessageW(run.Overlay(), WM_INPUT, RIM_INPUT, value);
  }
  KeysDown({VK_LCONTROL, VK_F10});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F10]"; }, 3000)) << run.Describe();
  KeysUp({VK_F10, VK_LCONTROL});
  EXPECT_TRUE(run.IsRunning());
}

}  // namespace
