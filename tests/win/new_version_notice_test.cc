#include "online/new_version_notice_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "i18n/language.h"
#include "ui/dpi_win.h"
#include "ui/gdi_win.h"
#include "ui/text_win.h"
#include "win_test_support.h"

// The notice runs on the test thread, as in the program, beside a window of
// the test that stands for the program the user works in. The test pumps
// messages while it waits and drives the notice through window messages.

namespace {

using namespace std::chrono_literals;

constexpr char kHome[] = "https://www.zorvate.example/";
constexpr char kDownload[] = "https://www.zorvate.example/download/pressglow-3.2.zip";

template <typename Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds limit = 5s) {
  return WaitUntil(
      [&] {
        ProcessMessages();
        return condition();
      },
      limit);
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreatePlainWindow(DWORD style, int x, int y, int width, int height) {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"NoticeTestWindow";
    return RegisterClassW(&wc);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), L"", style, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

POINT CentreOf(HWND hwnd) {
  const RECT r = WindowRectOf(hwnd);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
  ScreenToClient(hwnd, &screen);
  return MAKELPARAM(screen.x, screen.y);
}

// Whether some pixel of the window shows the colour now.
bool ShowsColor(HWND hwnd, COLORREF color) {
  RECT client{};
  GetClientRect(hwnd, &client);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  bool found = false;
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (LONG i = 0; i < client.right * client.bottom && !found; ++i) {
    const DWORD p = pixels[i];
    found = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == color;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, dc);
  return found;
}

class NoticeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Far enough that no notice closes itself unless a test asks for it.
    NoticeCloseCountdown = 1000;
    main_ = CreatePlainWindow(WS_POPUP, 0, 0, 10, 10);
    user_ = CreatePlainWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 300, 300, 200);
    ASSERT_TRUE(main_ && user_);
    SetForegroundWindow(user_);
    SetFocus(user_);
    ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == user_ && GetFocus() == user_; }));
    SetCursorPos(5, 795);  // off the notice
  }
  void TearDown() override {
    notice_.reset();
    DestroyWindow(user_);
    DestroyWindow(main_);
    NoticeCloseCountdown = 1000;
  }

  TNewVer& Open(const std::string& downloadUrl = kDownload, const std::string& homePage = kHome) {
    NoticeContent content{"Pressglow", "3.2.0.0", downloadUrl, homePage};
    notice_ =
        std::make_unique<TNewVer>(content, main_, [this](const std::string& address) { opened_.push_back(address); });
    EXPECT_TRUE(notice_->Create());
    return *notice_;
  }
  TNewVer& OpenAndShow(const std::string& downloadUrl = kDownload, const std::string& homePage = kHome) {
    TNewVer& notice = Open(downloadUrl, homePage);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(notice.Handle()) != FALSE; }));
    return notice;
  }
  bool Hidden() const { return !IsWindowVisible(notice_->Handle()); }

  HWND main_ = nullptr;
  HWND user_ = nullptr;
  std::unique_ptr<TNewVer> notice_;
  std::vector<std::string> opened_;
};

TEST_F(NoticeTest, OpensTopRightWithoutTakingTheFocus) {
  TNewVer& notice = Open();
  HWND hwnd = notice.Handle();
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(ClassOf(hwnd), "TNewVer");
  EXPECT_EQ(TextOf(notice.Label1()), "UPDATE AVAILABLE");
  EXPECT_EQ(TextOf(notice.Label2()), "Click to download Pressglow 3.2.0.0");
  EXPECT_FALSE(IsWindowVisible(hwnd));

  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hwnd) != FALSE; }));
  EXPECT_EQ(GetForegroundWindow(), user_);
  EXPECT_EQ(GetFocus(), user_);
  EXPECT_NE(GetActiveWindow(), hwnd);

  const int dpi = notice.Dpi();
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, ScaleForDpi(320, dpi));
  EXPECT_EQ(client.bottom, ScaleForDpi(68, dpi));
  const RECT frame = WindowRectOf(hwnd);
  EXPECT_EQ(frame.left, GetSystemMetrics(SM_CXSCREEN) - client.right - 5);
  EXPECT_EQ(frame.top, 5);
  EXPECT_EQ(frame.right - frame.left, client.right);  // no border

  // Always on top and without a taskbar button.
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

  // The parts lie inside the window, the link between the picture and the button.
  const RECT image = WindowRectOf(notice.Image1());
  const RECT link = WindowRectOf(notice.Label2());
  const RECT button = WindowRectOf(notice.Button1());
  EXPECT_LE(image.right, link.left);
  EXPECT_LE(link.right, button.left);
  EXPECT_EQ(button.right - button.left, ScaleForDpi(22, dpi));
  EXPECT_EQ(button.right, frame.right - 1);  // inside the bevel
}

TEST_F(NoticeTest, TextsFollowTheLanguage) {
  const LanguageState saved = CurrentLanguage();
  CurrentLanguage().LanguageFilePath = "German.lang.txt";
  CurrentLanguage().LanguageLines = {"{UPDATE AVAILABLE}UPDATE VERFÜGBAR",
                                     "{Click to download}Zum Herunterladen klicken:"};
  TNewVer& notice = Open();
  CurrentLanguage() = saved;
  EXPECT_EQ(TextOf(notice.Label1()), "UPDATE VERFÜGBAR");
  EXPECT_EQ(TextOf(notice.Label2()), "Zum Herunterladen klicken: Pressglow 3.2.0.0");
}

// A click on the link opens the download address when it is a web address,
// else the home page, and closes the notice.
TEST_F(NoticeTest, LinkOpensTheDownloadOrTheHomePage) {
  const struct {
    const char* name;
    std::string download;
    std::string home;
    std::vector<std::string> opened;
  } cases[] = {
      {"https", kDownload, kHome, {kDownload}},
      {"http", "http://www.zorvate.example/d", kHome, {"http://www.zorvate.example/d"}},
      {"file", "file:///C:/windows/system32/calc.exe", kHome, {kHome}},
      {"empty", "", kHome, {kHome}},
      {"quote", "https://a\" --flag \"b", kHome, {kHome}},
      {"nothing to open", "C:\\x.exe", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    TNewVer& notice = OpenAndShow(c.download, c.home);
    HWND link = notice.Label2();
    const LPARAM centre = ClientPoint(link, CentreOf(link));
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(link, WM_LBUTTONUP, 0, centre);
    EXPECT_TRUE(PumpUntil([&] { return Hidden(); }));
    EXPECT_EQ(opened_, c.opened);
    EXPECT_TRUE(IsWindow(notice.Handle()));  // hidden, not destroyed
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// A press on the link that is released elsewhere is no click.
TEST_F(NoticeTest, LinkPressReleasedOutsideOpensNothing) {
  TNewVer& notice = OpenAndShow();
  HWND link = notice.Label2();
  PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(link, CentreOf(link)));
  PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
  ProcessMessages();
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(Hidden());
}

// Every way to close hides the notice for good, while TimerClose goes on
// counting and does nothing visible at zero.
TEST_F(NoticeTest, ClosesByButtonKeysAndWindowMessages) {
  struct Case {
    const char* name;
    void (*close)(TNewVer& notice);
  };
  const Case cases[] = {
      {"Button1 click", [](TNewVer& n) { PostMessageW(n.Button1(), BM_CLICK, 0, 0); }},
      {"Space on Button1",
       [](TNewVer& n) {
         PostMessageW(n.Button1(), WM_KEYDOWN, VK_SPACE, 0x00390001);
         PostMessageW(n.Button1(), WM_KEYUP, VK_SPACE, 0xC0390001);
       }},
      {"WM_CLOSE", [](TNewVer& n) { PostMessageW(n.Handle(), WM_CLOSE, 0, 0); }},
      {"Alt+F4", [](TNewVer& n) { PostMessageW(n.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNewVer& notice = OpenAndShow();
    c.close(notice);
    EXPECT_TRUE(PumpUntil([&] { return Hidden(); }));
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(GetForegroundWindow(), user_);
    EXPECT_EQ(GetFocus(), user_);
    NoticeCloseCountdown = 1;
    EXPECT_TRUE(PumpUntil([] { return NoticeCloseCountdown <= 0; }, 10s));
    PumpUntil([] { return false; }, 200ms);
    EXPECT_TRUE(Hidden());
    EXPECT_TRUE(IsWindow(notice.Handle()));
  }
}

TEST_F(NoticeTest, ClosedBeforeTheFirstTickNeverShows) {
  TNewVer& notice = Open();
  NoticeCloseCountdown = 1000;
  SendMessageW(notice.Handle(), WM_CLOSE, 0, 0);
  // The first TimerClose tick comes long after TimerStart's.
  ASSERT_TRUE(PumpUntil([] { return NoticeCloseCountdown < 1000; }, 10s));
  EXPECT_TRUE(Hidden());
}

TEST_F(NoticeTest, ClosesItselfWhenTheCountdownRunsOut) {
  NoticeCloseCountdown = 2;
  const auto start = std::chrono::steady_clock::now();
  TNewVer& notice = OpenAndShow();
  ASSERT_TRUE(PumpUntil([&] { return Hidden(); }, 15s));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Two ticks of one second: not at the first, and well before eleven.
  EXPECT_GE(elapsed, 1500ms);
  EXPECT_LE(elapsed, 8s);
  EXPECT_EQ(NoticeCloseCountdown, 0);
  EXPECT_TRUE(IsWindow(notice.Handle()));
  EXPECT_TRUE(opened_.empty());
}

// A press with any button but the right one on the window, Panel1, Image1,
// Label1 or Panel3 drags the notice; the link, the button and Panel2 do not.
TEST_F(NoticeTest, DragsFromItsFrameAndPicture) {
  TNewVer& notice = OpenAndShow();
  struct Case {
    const char* name;
    HWND part;
    UINT down, up;
    WPARAM keys;
    bool moves;
  };
  const Case cases[] = {
      {"Panel1 middle", notice.Panel1(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, true},
      {"Image1 middle", notice.Image1(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, true},
      {"Image1 left", notice.Image1(), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, true},
      {"Label1 middle", notice.Label1(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, true},
      {"Panel3 middle", notice.Panel3(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, true},
      {"window middle", notice.Handle(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, true},
      {"Panel1 right", notice.Panel1(), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, false},
      {"Label1 right", notice.Label1(), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, false},
      {"Label2 middle", notice.Label2(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, false},
      {"Button1 middle", notice.Button1(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, false},
      {"Panel2 middle", notice.Panel2(), WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, false},
  };
  HWND hwnd = notice.Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture's corner: Panel1 and the window show there under the parts.
    POINT press = CentreOf(c.part);
    if (c.part == notice.Panel1() || c.part == hwnd) {
      const RECT r = WindowRectOf(hwnd);
      press = POINT{r.left + 1, r.top + 1};
    }
    const RECT before = WindowRectOf(hwnd);
    // Left and down: the move's client coordinates turn negative.
    const POINT to{press.x - 60, press.y + 25};
    // The pointer stays put: on Wine's virtual desktop a SetCursorPos also
    // comes back from X as a move of its own, which, taken during the drag
    // after the posted move, would drag the notice again.
    PostMessageW(c.part, c.down, c.keys, ClientPoint(c.part, press));
    PumpUntil([] { return false; }, 50ms);
    HWND target = GetCapture() ? GetCapture() : c.part;
    PostMessageW(target, WM_MOUSEMOVE, c.keys, ClientPoint(target, to));
    PumpUntil([] { return false; }, 50ms);
    target = GetCapture() ? GetCapture() : c.part;
    PostMessageW(target, c.up, 0, ClientPoint(target, to));
    PumpUntil([] { return false; }, 50ms);

    const RECT after = WindowRectOf(hwnd);
    const int dx = c.moves ? to.x - press.x : 0;
    const int dy = c.moves ? to.y - press.y : 0;
    EXPECT_EQ(after.left, before.left + dx);
    EXPECT_EQ(after.top, before.top + dy);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Hidden());
    EXPECT_TRUE(opened_.empty());
    SetCursorPos(5, 795);
  }
  EXPECT_EQ(GetForegroundWindow(), user_);
}

// Dragging does not hold up the countdown.
TEST_F(NoticeTest, ClosesOnTimeWhileDragged) {
  TNewVer& notice = OpenAndShow();
  NoticeCloseCountdown = 2;
  HWND panel = notice.Panel1();
  const RECT r = WindowRectOf(notice.Handle());
  SetCursorPos(r.left + 1, r.top + 1);
  PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == notice.Handle(); }));
  EXPECT_TRUE(PumpUntil([&] { return Hidden(); }, 10s));
  EXPECT_EQ(GetCapture(), nullptr);  // the drag ends with the notice
}

// Label2's text takes the menu highlight colour while the cursor is over it.
TEST_F(NoticeTest, LinkColourFollowsTheCursor) {
  const COLORREF over = GetSysColor(COLOR_MENUHILIGHT);
  const COLORREF away = GetSysColor(COLOR_WINDOWTEXT);
  if (over == away) GTEST_SKIP() << "the two system colours are the same here";
  TNewVer& notice = OpenAndShow();
  HWND link = notice.Label2();
  EXPECT_EQ(notice.LinkColor(), away);

  const POINT centre = CentreOf(link);
  SetCursorPos(centre.x, centre.y);
  EXPECT_TRUE(PumpUntil([&] { return notice.LinkColor() == over; }));
  EXPECT_TRUE(PumpUntil([&] { return ShowsColor(link, over); }));

  const RECT r = WindowRectOf(link);
  SetCursorPos(r.left - 3, centre.y);  // just left of the link, still over the notice
  EXPECT_TRUE(PumpUntil([&] { return notice.LinkColor() == away; }));
  EXPECT_TRUE(PumpUntil([&] { return !ShowsColor(link, over); }));
}

TEST_F(NoticeTest, FollowsAChangeOfDpi) {
  TNewVer& notice = OpenAndShow();
  HWND hwnd = notice.Handle();
  const RECT before = WindowRectOf(hwnd);
  RECT suggested{before.left - 100, before.top, before.left - 100 + 480, before.top + 102};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(notice.Dpi(), 144);
  const RECT after = WindowRectOf(hwnd);
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.right - after.left, 480);
  EXPECT_EQ(after.bottom - after.top, 102);
  const RECT button = WindowRectOf(notice.Button1());
  EXPECT_EQ(button.right - button.left, 33);
  EXPECT_EQ(button.right, after.right - 1);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(notice.Label2(), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -20);  // 10 pt at 144 dpi
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_EQ(TextOf(notice.Label2()), "Click to download Pressglow 3.2.0.0");
}

}  // namespace
