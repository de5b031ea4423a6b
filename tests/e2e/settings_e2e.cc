// settings.ini and the language file applied at start, dragging and saving the position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace {

// Makes a file truly unwritable for the program (the tests run as root, so the
// read-only attribute alone would not stop a write), and writable again.
void SetImmutable(const std::string& path, bool immutable) {
  std::wstring line = std::wstring(L"Z:\\usr\\bin\\chattr ") + (immutable ? L"+i " : L"-i ");
  for (char c : path.substr(2)) line += c == '\\' ? L'/' : static_cast<wchar_t>(c);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// Drags the overlay by its middle, ten mouse moves up and to the left, with
// X input as a person's hand gives it: moves injected with SendInput lose a
// step now and then on Wine's virtual desktop. Callers wait for the result.
void DragOverlay(const RECT& from) {
  const int x = (from.left + from.right) / 2;
  const int y = (from.top + from.bottom) / 2;
  std::string moves = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int step = 1; step <= 10; ++step) {
    moves += " sleep 0.015 mousemove " + std::to_string(x - 12 * step) + " " + std::to_string(y - 6 * step);
  }
  HostInput(moves + " sleep 0.05 mouseup 1");
}

class SettingsE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseEveryKey();
    MouseButton(MOUSEEVENTF_LEFTUP);
  }
};

TEST_F(SettingsE2E, StoredLookAndPlacementAreAppliedAtStart) {
  ProgramRun run("settings-fixture");
  WriteFileText(run.Path("settings.ini"),
                "[Settings]\r\nWidth=500\r\nHeight=200\r\nLeft=100\r\nTop=150\r\nTextColor=clRed\r\n"
                "BackColor=$00FFFF00\r\nFontName=Tahoma\r\nFontSize=24\r\nFontStyle=2\r\nScreenSnap=OFF\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  const RECT r = run.Rect();
  EXPECT_EQ(r.left, 100) << run.Describe();
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 200);

  // Colours and font as painted (another process cannot read the font handle
  // under Wine): aqua background, red text whose two caption lines span about
  // two line heights of a 24-point font (32 pixels at 96 dpi).
  EXPECT_TRUE(WaitFor([&] { return ScreenCapture(r).At(r.left + 30, r.top + 100) == RGB(0, 255, 255); }, 3000));
  const ScreenCapture screen(r);
  const auto [first, last] = screen.RowsWith(RGB(255, 0, 0));
  ASSERT_GE(first, 0) << "no text pixels in the text colour";
  EXPECT_GT(last - first, 50);
  EXPECT_LT(last - first, 80);
}

TEST_F(SettingsE2E, UnreadableValuesFallBackToTheDefaults) {
  ProgramRun run("settings-bad-values");
  WriteFileText(run.Path("settings.ini"),
                "[Settings]\r\nWidth=wide\r\nHeight=\r\nTextColor=reddish\r\nBackColor=clred\r\n"
                "DisplayDuration=soon\r\nFontSize=big\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  const RECT r = run.Rect();
  EXPECT_EQ(r.right - r.left, 370) << run.Describe();  // the scaled design size
  EXPECT_EQ(r.bottom - r.top, 140);
  // "clred" names a colour: the names compare without regard to case.
  EXPECT_TRUE(WaitFor([&] { return ScreenCapture(r).At(r.left + 30, r.top + 70) == RGB(255, 0, 0); }, 3000));
}

TEST_F(SettingsE2E, DraggingMovesTheOverlayAndSavesLeftAndTop) {
  ProgramRun run("drag");
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nLeft=300\r\nTop=200\r\nDisplayDuration=60000\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  const RECT before = run.Rect();
  ASSERT_EQ(before.left, 300) << run.Describe();
  const int x = (before.left + before.right) / 2;
  const int y = (before.top + before.bottom) / 2;
  HostInput("mousemove " + std::to_string(x) + " " + std::to_string(y));
  ASSERT_TRUE(WaitFor([&] { return run.Alpha() == 245; }, 3000)) << run.Describe();  // hover
  DragOverlay(before);
  EXPECT_TRUE(WaitFor([&] { return run.Rect().left == 180 && run.Rect().top == 140; }, 3000)) << run.Describe();
  EXPECT_TRUE(WaitFor([&] {
    const std::string ini = ReadFileText(run.Path("settings.ini"));
    return ini.find("Left=180") != std::string::npos && ini.find("Top=140") != std::string::npos;
  }, 3000)) << ReadFileText(run.Path("settings.ini"));
  MoveCursor(640, 400);  // an empty part of the screen
  EXPECT_TRUE(WaitFor([&] { return run.Alpha() == 205; }, 3000)) << run.Describe();  // pointer left
}

TEST_F(SettingsE2E, ExtremeValuesStartAndTheOverlayStillFades) {
  // A position at the 32-bit limits, and a display duration of 0, which counts as 1 ms.
  ProgramRun run("extreme-values");
  WriteFileText(run.Path("settings.ini"),
                "[Settings]\r\nLeft=2147483647\r\nTop=-2147483648\r\nWidth=370\r\nHeight=140\r\n"
                "DisplayDuration=0\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  EXPECT_TRUE(WaitFor([&] { return !run.Visible(); }, 5000)) << run.Describe();
  EXPECT_TRUE(run.IsRunning());
}

TEST_F(SettingsE2E, DragWithAReadOnlySettingsFileReportsOnce) {
  ProgramRun run("drag-read-only");
  const std::string ini = run.Path("settings.ini");
  const std::string text = "[Settings]\r\nLeft=300\r\nTop=200\r\nDisplayDuration=60000\r\n";
  WriteFileText(ini, text);
  SetImmutable(ini, true);
  struct Writable {
    std::string path;
    ~Writable() { SetImmutable(path, false); }
  } writableAgain{ini};
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  ASSERT_EQ(run.Rect().left, 300) << run.Describe();

  DragOverlay(run.Rect());
  EXPECT_TRUE(WaitFor([&] { return run.Rect().left == 180 && run.Rect().top == 140; }, 3000)) << run.Describe();
  ASSERT_TRUE(WaitFor([] { return !ErrorReports().empty(); }, 3000)) << "the refused write was not reported";
  EXPECT_FALSE(WaitFor([] { return ErrorReports().size() > 1; }, 1000)) << "one report per move";
  for (HWND box : ErrorReports()) PostMessageW(box, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([] { return ErrorReports().empty(); }, 3000));

  // The file still refuses: a second drag moves the overlay without a new report.
  DragOverlay(run.Rect());
  EXPECT_TRUE(WaitFor([&] { return run.Rect().left == 60 && run.Rect().top == 80; }, 3000)) << run.Describe();
  EXPECT_FALSE(WaitFor([] { return !ErrorReports().empty(); }, 1000)) << "reported again";
  for (HWND box : ErrorReports()) PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.IsRunning());
  EXPECT_EQ(ReadFileText(ini), text);
}

TEST_F(SettingsE2E, GermanLanguageFileTranslatesTheLockText) {
  ProgramRun run("german", /*withLanguages=*/true);
  WriteFileText(run.Path("settings.ini"),
                "[Settings]\r\nLanguageFile=German.lang.txt\r\nMinimumButtons=1\r\n");
  ASSERT_TRUE(run.Start());
  KeysDown({VK_CAPITAL});
  EXPECT_TRUE(WaitFor([&] {
    const std::string text = run.LabelText();
    return text == "[Feststelltaste: EIN]" || text == "[Feststelltaste: AUS]";
  }, 3000)) << run.Describe();
  KeysUp({VK_CAPITAL});
  KeysDown({VK_CAPITAL});  // put the lock back as it was
  KeysUp({VK_CAPITAL});
}

}  // namespace
