// The notification-area icon, the popup menu and its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/tray_icon_win.h"
#include "driver.h"
#include "ui/text_win.h"

namespace {

const char kCaption[] = "ZORVATE\rPressglow 3.1";
const char kQuickSettings[] = "[Settings]\r\nDisplayDuration=300\r\nFadeout=OFF\r\n";

// The notification area: the task bar right of its last button. Wine draws
// the icons into the task bar itself; they are no windows of their own.
RECT NotificationArea() {
  HWND bar = FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT area{};
  if (!bar) return area;
  GetWindowRect(bar, &area);
  for (HWND button = FindWindowExW(bar, nullptr, nullptr, nullptr); button;
       button = FindWindowExW(bar, button, nullptr, nullptr)) {
    RECT r{};
    if (IsWindowVisible(button) && GetWindowRect(button, &r)) area.left = std::max(area.left, r.right);
  }
  return area;
}

// Starts the program and finds the icon it adds to the notification area:
// the first run of columns there whose pixels change. A new icon goes left
// of the icons already shown, which stay where they are.
std::optional<POINT> StartAndFindTrayIcon(ProgramRun& run) {
  const RECT area = NotificationArea();
  if (area.right - area.left < 20) return std::nullopt;
  const ScreenCapture before(area);
  if (!run.Start()) return std::nullopt;
  std::optional<POINT> icon;
  WaitFor([&] {
    const ScreenCapture now(area);
    const auto changed = [&](int x) {
      for (int y = area.top; y < area.bottom; ++y) {
        if (now.At(x, y) != before.At(x, y)) return true;
      }
      return false;
    };
    int left = area.left;
    while (left < area.right && !changed(left)) ++left;
    if (left == area.right) return false;
    int right = left;
    while (right < area.right && changed(right)) ++right;
    icon = POINT{(left + right) / 2, (area.top + area.bottom) / 2};
    return true;
  }, 5000);
  return icon;
}

void ClickAt(POINT p, DWORD down, DWORD up) {
  // Arrive with a real move, so the window under the pointer is known afresh.
  MoveCursor(p.x - 5, p.y - 5);
  Sleep(30);
  MoveCursor(p.x, p.y);
  Sleep(30);
  MouseButton(down);
  MouseButton(up);
}

POINT CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Keys for the open menu, posted to its window. Wine's menu loop reads every
// keyboard message of its thread, while keys injected with SendInput reach
// it only in some pointer positions under Wine; X key events (what a person
// types) always do.
void MenuKey(WORD vk) {
  HWND menu = OpenMenu();
  PostMessageW(menu, WM_KEYDOWN, vk, 1);
  PostMessageW(menu, WM_KEYUP, vk, 0xC0000001);
  Sleep(50);
}

// The program's hidden application window, which hosts its tray icon.
HWND ApplicationWindowOf(const ProgramRun& run) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"TApplication", nullptr); w;
       w = FindWindowExW(nullptr, w, L"TApplication", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == run.ProcessId()) return w;
  }
  return nullptr;
}

// What the shell sends for an icon event with notification version 4: the
// event and the icon in lParam, the icon's anchor point in wParam. Wine's tray
// has no keyboard navigation, so the keyboard's messages are sent this way.
void TrayEvents(HWND application, std::initializer_list<UINT> events, POINT anchor) {
  for (UINT event : events) {
    PostMessageW(application, TrayIcon::kCallbackMessage,
                 MAKEWPARAM(static_cast<WORD>(anchor.x), static_cast<WORD>(anchor.y)), MAKELPARAM(event, 1));
  }
}

bool WindowOfProcessIsOpen(const wchar_t* cls, DWORD process) {
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process && IsWindowVisible(w)) return true;
  }
  return false;
}

class MenuE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    if (MenuIsOpen()) MenuKey(VK_ESCAPE);
    ReleaseEveryKey();
    MoveCursor(600, 5);
  }
};

TEST_F(MenuE2E, TrayClickShowsTheCaption) {
  ProgramRun run("tray-click");
  WriteFileText(run.Path("settings.ini"), kQuickSettings);
  const std::optional<POINT> icon = StartAndFindTrayIcon(run);
  ASSERT_TRUE(icon) << "no tray icon; " << run.Describe();
  KeysDown({VK_LCONTROL, VK_F3});
  ASSERT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F3]"; }, 3000)) << run.Describe();
  KeysUp({VK_F3, VK_LCONTROL});
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 5000)) << run.Describe();
  ClickAt(*icon, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(WaitFor([&] { return run.Visible() && run.LabelText() == kCaption; }, 3000)) << run.Describe();
}

TEST_F(MenuE2E, MenuHoldsTheOverlayAndClosingGivesOneMoreDuration) {
  ProgramRun run("menu-hold");
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nDisplayDuration=1000\r\nFadeout=OFF\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  const RECT before = run.Rect();
  ClickAt(CentreOf(run.Overlay()), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << "menu did not open; " << run.Describe();
  // Held open for longer than the display duration, the overlay stays.
  EXPECT_FALSE(WaitFor([&] { return !run.Visible(); }, 2000)) << run.Describe();
  EXPECT_EQ(run.Rect().left, before.left);  // a right press never drags
  MoveCursor(600, 5);  // off the overlay, so hovering does not keep it
  MenuKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return !MenuIsOpen(); }, 3000));
  MoveCursor(610, 5);
  EXPECT_TRUE(WaitFor([&] { return !run.Visible(); }, 3000)) << run.Describe();
}

TEST_F(MenuE2E, RightClickOnTheTrayIconOpensTheMenu) {
  ProgramRun run("tray-menu");
  WriteFileText(run.Path("settings.ini"), kQuickSettings);
  const std::optional<POINT> icon = StartAndFindTrayIcon(run);
  ASSERT_TRUE(icon) << "no tray icon; " << run.Describe();
  ClickAt(*icon, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << run.Describe();
  EXPECT_TRUE(run.Visible());
  EXPECT_EQ(run.LabelText(), kCaption);
  MenuKey(VK_ESCAPE);
}

// Enter or Space on the icon (NIN_KEYSELECT, sometimes twice for one Enter)
// does what a press does.
TEST_F(MenuE2E, KeyboardSelectOnTheTrayIconShowsTheCaption) {
  ProgramRun run("tray-keyselect");
  WriteFileText(run.Path("settings.ini"), kQuickSettings);
  ASSERT_TRUE(run.Start());
  HWND application = ApplicationWindowOf(run);
  ASSERT_TRUE(application) << run.Describe();
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
  ASSERT_TRUE(WaitFor([&] { return !run.Visible(); }, 5000)) << run.Describe();
  TrayEvents(application, {NIN_KEYSELECT, NIN_KEYSELECT}, POINT{1270, 790});
  EXPECT_TRUE(WaitFor([&] { return run.Visible() && run.LabelText() == kCaption; }, 3000)) << run.Describe();
  EXPECT_TRUE(WaitFor([&] { return !run.Visible(); }, 5000)) << "the overlay stays; " << run.Describe();
}

// Shift+F10 or the menu key on the icon: the menu opens at the icon's anchor
// with its first item highlighted, so the arrow keys go on from there: four
// Down keys reach "About..." (from no highlight they would reach
// "Send Feedback...").
TEST_F(MenuE2E, KeyboardMenuOpensAtTheAnchorWithTheFirstItemHighlighted) {
  ProgramRun run("tray-keymenu");
  WriteFileText(run.Path("settings.ini"), kQuickSettings);
  MoveCursor(900, 700);  // away from where the menu opens, and resting: a keyboard user's mouse
  ASSERT_TRUE(run.Start());
  HWND application = ApplicationWindowOf(run);
  ASSERT_TRUE(application) << run.Describe();
  const POINT anchor{300, 200};
  TrayEvents(application, {WM_CONTEXTMENU}, anchor);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << run.Describe();
  RECT menu{};
  GetWindowRect(OpenMenu(), &menu);
  EXPECT_EQ(menu.left, anchor.x);
  EXPECT_EQ(menu.top, anchor.y);
  // The highlight's colour, on the screen, only in the first item's rows.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  std::pair<int, int> rows{-1, -1};
  EXPECT_TRUE(WaitFor([&] {
    rows = ScreenCapture(menu).RowsWith(highlight);
    return rows.first >= 0;
  }, 3000)) << "nothing highlighted";
  EXPECT_LT(rows.second - menu.top, (menu.bottom - menu.top) / 6) << "rows " << rows.first << "-" << rows.second;
  for (int i = 0; i < 4; ++i) MenuKey(VK_DOWN);
  MenuKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return WindowOfProcessIsOpen(L"TAboutBox", run.ProcessId()); }, 3000))
      << "feedback form instead: " << WindowOfProcessIsOpen(L"TFeedbackForm", run.ProcessId());
}

// A right click brings the button's down and up and then WM_CONTEXTMENU: one
// menu, which does not come back once closed.
TEST_F(MenuE2E, RightClickOnTheTrayIconOpensTheMenuOnce) {
  ProgramRun run("tray-menu-once");
  WriteFileText(run.Path("settings.ini"), kQuickSettings);
  ASSERT_TRUE(run.Start());
  HWND application = ApplicationWindowOf(run);
  ASSERT_TRUE(application) << run.Describe();
  MoveCursor(900, 700);
  TrayEvents(application, {WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}, POINT{300, 200});
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << run.Describe();
  MenuKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return !MenuIsOpen(); }, 3000));
  EXPECT_FALSE(WaitFor(MenuIsOpen, 1000)) << "a second menu opened";
}

// What the open menu shows, read from the screen: the bands of rows that
// hold something other than the menu's background (separators left out),
// and in each band the runs of columns that do.
struct MenuPicture {
  struct Run {
    int left, right;  // screen x, right exclusive
  };
  struct Band {
    int top, bottom;
    std::vector<Run> runs;
  };
  RECT inner{};
  std::vector<Band> bands;
  bool nearBlackIn(const ScreenCapture& screen, const Band& band, const Run& run) const {
    for (int y = band.top; y < band.bottom; ++y) {
      for (int x = run.left; x < run.right; ++x) {
        const COLORREF c = screen.At(x, y);
        if (std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 48) return true;
      }
    }
    return false;
  }
};

MenuPicture ReadMenu(const ScreenCapture& screen, RECT menu) {
  const COLORREF background = GetSysColor(COLOR_MENU);
  MenuPicture picture;
  picture.inner = RECT{menu.left + 3, menu.top + 3, menu.right - 3, menu.bottom - 3};
  const RECT& in = picture.inner;
  const auto marked = [&](int x, int y) { return screen.At(x, y) != background; };
  std::vector<bool> rows;
  for (int y = in.top; y < in.bottom; ++y) {
    int count = 0;
    for (int x = in.left; x < in.right; ++x) count += marked(x, y) ? 1 : 0;
    // A separator's line runs across most of the width; an item's content does not.
    rows.push_back(count > 0 && count < (in.right - in.left) * 3 / 4);
  }
  for (int y = in.top; y < in.bottom;) {
    if (!rows[size_t(y - in.top)]) {
      ++y;
      continue;
    }
    MenuPicture::Band band{y, y, {}};
    while (y < in.bottom && rows[size_t(y - in.top)]) ++y;
    band.bottom = y;
    for (int x = in.left; x < in.right;) {
      bool any = false;
      for (int row = band.top; row < band.bottom && !any; ++row) any = marked(x, row);
      if (!any) {
        ++x;
        continue;
      }
      const int left = x;
      for (;;) {
        bool more = false;
        for (int row = band.top; row < band.bottom && !more; ++row) more = x < in.right && marked(x, row);
        if (!more) break;
        ++x;
      }
      band.runs.push_back({left, x});
    }
    picture.bands.push_back(band);
  }
  return picture;
}

// The items' images in a column of their own left of the captions, with
// their transparency (no black where the image is transparent), the check
// mark in the same column, every caption starting at the same place and
// ending inside the menu.
TEST_F(MenuE2E, TheMenuShowsImagesAndCheckMarkInOneColumnBesideWholeCaptions) {
  ProgramRun run("menu-look");
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nDisplayDuration=60000\r\n");
  const std::optional<POINT> icon = StartAndFindTrayIcon(run);
  ASSERT_TRUE(icon) << "no tray icon; " << run.Describe();
  ClickAt(*icon, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << run.Describe();
  MoveCursor(600, 5);  // no item under the pointer, so none is highlighted
  Sleep(300);
  RECT menu{};
  GetWindowRect(OpenMenu(), &menu);
  const ScreenCapture screen(menu);
  const MenuPicture picture = ReadMenu(screen, menu);
  MenuKey(VK_ESCAPE);

  // Update Notifications (checked), Online Help, Language, Send Feedback,
  // About, Settings, Reset to Defaults (no image), Exit.
  ASSERT_EQ(picture.bands.size(), 8u);
  const int imageSize = 16;  // the test prefix runs at 96 dpi
  std::vector<int> columnCentres;
  std::vector<int> captionStarts;
  for (size_t i = 0; i < picture.bands.size(); ++i) {
    SCOPED_TRACE(i);
    const MenuPicture::Band& band = picture.bands[i];
    ASSERT_FALSE(band.runs.empty());
    EXPECT_LT(band.runs.back().right, picture.inner.right - 2) << "caption cut at the right";
    if (i == 6) {
      captionStarts.push_back(band.runs.front().left);
      continue;
    }
    ASSERT_GE(band.runs.size(), 2u);
    const MenuPicture::Run& mark = band.runs[0];
    EXPECT_LE(mark.right - mark.left, imageSize) << "the image or mark runs into the caption";
    EXPECT_GE(band.runs[1].left - mark.right, 3) << "no gap between the image and the caption";
    if (i != 0) {
      EXPECT_FALSE(picture.nearBlackIn(screen, band, mark)) << "black where the image is transparent";
    }
    columnCentres.push_back((mark.left + mark.right) / 2);
    captionStarts.push_back(band.runs[1].left);
  }
  const auto [lowCentre, highCentre] = std::minmax_element(columnCentres.begin(), columnCentres.end());
  EXPECT_LE(*highCentre - *lowCentre, 2) << "images and check mark not in one column";
  const auto [firstCaption, lastCaption] = std::minmax_element(captionStarts.begin(), captionStarts.end());
  EXPECT_LE(*lastCaption - *firstCaption, 2) << "captions do not start in one column";
  EXPECT_GT(*firstCaption, *highCentre + imageSize / 2);
}

TEST_F(MenuE2E, ExitEndsTheProgram) {
  ProgramRun run("menu-exit");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  ClickAt(CentreOf(run.Overlay()), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << run.Describe();
  MenuKey(VK_UP);  // from no selection, Up selects the last item: "Exit"
  MenuKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !run.IsRunning(); }, 5000)) << run.Describe();
  EXPECT_EQ(run.ExitCode(), 0u);
}

// From the bottom of the menu: Exit, then Reset to Defaults.
void OpenResetQuestion(ProgramRun& run, int offset) {
  ASSERT_TRUE(ChooseFromMenu(run, 2, offset)) << run.Describe();
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"TMessageForm", nullptr) != nullptr; }, 3000)) << "no question";
}

TEST_F(MenuE2E, ResetToDefaultsAsksAndRestartsWithoutSettings) {
  InstallTimeoutExe();

  ProgramRun run("reset");
  WriteFileText(run.Path("settings.ini"),
                "[Settings]\r\nWidth=500\r\nLeft=200\r\nTop=200\r\nDisplayDuration=60000\r\n");
  // A web page or another user may drop a timeout.bat into a writable program folder,
  // where the batch file runs: the restart must take the system's timeout.exe.
  WriteFileText(run.Path("timeout.bat"), "@ECHO planted> planted.txt\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  OpenResetQuestion(run, 0);
  HostInput("sleep 0.3 key Escape");  // answers No, once the question has the keyboard
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"TMessageForm", nullptr) == nullptr; }, 3000));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(run.Overlay()) != FALSE; }, 3000));
  EXPECT_TRUE(run.IsRunning());
  EXPECT_NE(ReadFileText(run.Path("settings.ini")).find("Width=500"), std::string::npos);

  OpenResetQuestion(run, 10);
  HostInput("sleep 0.3 key Return");  // Yes is the default button
  ASSERT_TRUE(WaitFor([&] { return !run.IsRunning(); }, 5000)) << run.Describe();
  EXPECT_FALSE(FileExists(run.Path("settings.ini")));
  EXPECT_NE(ReadFileText(run.Path("start.bat")).find("\\System32\\timeout.exe\" 1\r\n"), std::string::npos);
  // The batch file starts the program again about a second later, from the defaults.
  EXPECT_TRUE(WaitFor([&] { return InstanceStartedFrom(run.Path("pressglow.exe")) != 0; }, 10000))
      << "no new instance";
  RECT r{};
  GetWindowRect(FindWindowW(L"TAppForm", nullptr), &r);
  EXPECT_EQ(r.right - r.left, 370);
  EXPECT_FALSE(FileExists(run.Path("planted.txt"))) << "the planted timeout.bat ran";
  EndEveryInstance();
}

TEST_F(MenuE2E, ResetThatCannotRestartSaysSoAndKeepsRunning) {
  ProgramRun run("reset-blocked");
  // A folder where the batch file should go: it cannot be written, so nothing would start the program again.
  ASSERT_TRUE(CreateDirectoryW(Widen(run.Path("start.bat")).c_str(), nullptr));
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  OpenResetQuestion(run, 0);
  HostInput("sleep 0.3 key Return");  // Yes
  ASSERT_TRUE(WaitFor([] { return !ErrorReports().empty(); }, 5000)) << "no error report; " << run.Describe();
  EXPECT_TRUE(run.IsRunning());
  for (HWND box : ErrorReports()) PostMessageW(box, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([] { return ErrorReports().empty(); }, 3000));

  // Still at work: a combination typed as a person types it shows. X input, because the
  // driver's window takes the X focus back from the closed box, and Wine then sets its key
  // state from X: keys sent with SendInput just before would be dropped.
  FocusDriverWindow();
  HostInput("keydown ctrl keydown F3");
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F3]"; }, 3000)) << run.Describe();
  HostInput("keyup F3 keyup ctrl");
  EXPECT_TRUE(run.IsRunning());
}

}  // namespace
