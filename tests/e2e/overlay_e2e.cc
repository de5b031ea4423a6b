// The whole program under Wine: start-up, the caption, keys shown, single instance.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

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
  EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(run.Overlay(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 2000));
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

// Whether `upper` lies above `lower` in the z-order.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    if (w == upper) return true;
  }
  return false;
}

// A topmost window of another program, made after the overlay and lying over
// it: the overlay comes above it when a line shows, and again when it is
// raised over the overlay while a combination stays held.
TEST_F(OverlayE2E, TheOverlayComesAboveNewerTopmostWindows) {
  ProgramRun run("newer-topmost");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 6000)) << run.Describe();
  const RECT r = run.Rect();
  HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"cover",
                               WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(cover, nullptr);
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(IsAbove(cover, run.Overlay()));

  KeysDown({VK_LCONTROL, VK_F7});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F7]"; }, 2000)) << run.Describe();
  // It came up above it. Looked at with a little patience: once in a while,
  // under Wine, the z-order read right after the line still has the overlay
  // under the cover; it is above it a moment later.
  EXPECT_TRUE(WaitFor([&] { return IsAbove(run.Overlay(), cover); }, 1000));

  // HWND_TOP: Wine leaves a window that is topmost already where it is when
  // asked for HWND_TOPMOST again.
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_TRUE(IsAbove(cover, run.Overlay()));
  EXPECT_TRUE(WaitFor([&] { return IsAbove(run.Overlay(), cover); }, 2000));
  KeysUp({VK_F7, VK_LCONTROL});
  DestroyWindow(cover);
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

namespace {

// The overlay's size and its font follow one DPI. A WM_DPICHANGED (sent here
// as a move onto a 144-dpi monitor brings it) rescales both, once: the same
// DPI again, or a DPI of 0, changes nothing. The next move finds the monitor
// as it really is (96 dpi) and rescales back, and that move is saved.
TEST_F(OverlayE2E, ADpiChangeRescalesSizeAndFontOnce) {
  ProgramRun run("dpi-change");
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nLeft=300\r\nTop=200\r\nDisplayDuration=600000\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  const auto size = [&] {
    const RECT r = run.Rect();
    return std::make_pair(int(r.right - r.left), int(r.bottom - r.top));
  };
  // The caption's two lines, black on the overlay: their height follows the font.
  const auto textHeight = [&] {
    const RECT r = run.Rect();
    const auto [first, last] = ScreenCapture(r).RowsWith(RGB(0, 0, 0));
    return first < 0 ? 0 : last - first;
  };
  ASSERT_EQ(size(), std::make_pair(370, 140)) << run.Describe();
  // Shown is not yet painted: wait for the caption's pixels.
  ASSERT_TRUE(WaitFor([&] { return textHeight() > 20; }, 2000)) << textHeight();
  const int text96 = textHeight();

  const auto sendDpi = [&](int dpi) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(run.Overlay(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0, SMTO_ABORTIFHUNG, 2000, &result);
  };
  for (int dpi : {144, 144, 0}) {
    SCOPED_TRACE(dpi);
    sendDpi(dpi);
    EXPECT_TRUE(WaitFor([&] { return size() == std::make_pair(555, 210); }, 2000)) << run.Describe();
  }
  EXPECT_TRUE(WaitFor([&] { return textHeight() > text96 * 13 / 10; }, 2000)) << textHeight() << " vs " << text96;
  EXPECT_LT(textHeight(), text96 * 17 / 10);

  SetWindowPos(run.Overlay(), nullptr, 320, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitFor([&] { return size() == std::make_pair(370, 140); }, 2000)) << run.Describe();
  EXPECT_TRUE(WaitFor([&] { return textHeight() == text96; }, 2000)) << textHeight() << " vs " << text96;
  EXPECT_TRUE(WaitFor([&] {
    const std::string ini = ReadFileText(run.Path("settings.ini"));
    return ini.find("Left=320") != std::string::npos && ini.find("Top=220") != std::string::npos;
  }, 2000)) << ReadFileText(run.Path("settings.ini"));
}

}  // namespace
