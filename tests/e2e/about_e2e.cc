// The about box: opened from the popup menu, its Info menu and the licence
// in Notepad, several boxes at once, the letter rain, the slide show and dragging.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "ui/text_win.h"

namespace {

// Child identifiers of the about box: the panels on the box, the rest on them.
enum : int {
  kPanel1 = 1, kPanelEgg = 2, kImage2 = 11, kImage1 = 12, kLabel2 = 13, kLabel5 = 15, kImageEgg = 21,
  kBitBtn1 = IDOK, kBitBtn2 = 101,
};

std::vector<HWND> VisibleWindowsOf(const wchar_t* cls, const wchar_t* title = nullptr) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, title); w; w = FindWindowExW(nullptr, w, cls, title)) {
    if (IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

std::vector<HWND> AboutBoxes() { return VisibleWindowsOf(L"TAboutBox"); }

std::string TextOf(HWND window) {
  wchar_t buffer[2048] = L"";
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &result);
  return Narrow(buffer);
}

HWND Panel1(HWND box) { return GetDlgItem(box, kPanel1); }
HWND PanelEgg(HWND box) { return GetDlgItem(box, kPanelEgg); }
HWND ImageEgg(HWND box) { return GetDlgItem(PanelEgg(box), kImageEgg); }
// A part of the information panel.
HWND Part(HWND box, int id) { return GetDlgItem(Panel1(box), id); }

// A child's rectangle in the box's client coordinates.
RECT RectInBox(HWND box, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// True when a letter of the rain shows in the strip left of Panel1.
bool RainShows(HWND box) {
  RECT strip{0, 0, RectInBox(box, Panel1(box)).left, 0};
  RECT client{};
  GetClientRect(box, &client);
  strip.bottom = client.bottom;
  MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&strip), 2);
  if (strip.right <= strip.left) return false;
  const ScreenCapture capture(strip);
  for (int y = strip.top; y < strip.bottom; ++y) {
    for (int x = strip.left; x < strip.right; ++x) {
      if (capture.At(x, y) != RGB(0, 0, 0)) return true;
    }
  }
  return false;
}

HWND NotepadShowing(const std::string& titlePart) {
  for (HWND w : VisibleWindowsOf(L"Notepad")) {
    if (TextOf(w).find(titlePart) != std::string::npos) return w;
  }
  return nullptr;
}

void CloseEveryNotepad() {
  for (HWND w : VisibleWindowsOf(L"Notepad")) PostMessageW(w, WM_CLOSE, 0, 0);
  WaitFor([] { return VisibleWindowsOf(L"Notepad").empty(); }, 3000);
}

// The message box of a failure: its caption and the text it shows.
HWND MessageBoxTitled(const wchar_t* caption) {
  const std::vector<HWND> boxes = VisibleWindowsOf(L"#32770", caption);
  return boxes.empty() ? nullptr : boxes.front();
}

std::string MessageTextOf(HWND messageBox) {
  std::string text;
  for (HWND c = FindWindowExW(messageBox, nullptr, L"Static", nullptr); c;
       c = FindWindowExW(messageBox, c, L"Static", nullptr)) {
    text += TextOf(c);
  }
  return text;
}

// Closes an open menu with Esc, posted to the menu window itself so that
// nothing of it is left to arrive in the next case.
void CloseOpenMenu() {
  if (HWND menu = OpenMenu()) {
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(menu, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  }
  WaitFor([] { return !MenuIsOpen(); }, 3000);
}

// Picks the item `upPresses` up from the bottom of the open menu. The keys
// are posted to the menu window, which reads them whichever window has the
// focus; the pointer leaves the menu first, since while it rests on an item
// the menu follows the pointer.
bool ChooseFromOpenMenu(int upPresses) {
  HostInput("mousemove 640 790");
  WaitFor([] {
    POINT p{};
    return GetCursorPos(&p) && p.x == 640 && p.y == 790;
  }, 3000);
  HWND menu = OpenMenu();
  if (!menu) return false;
  for (int i = 0; i <= upPresses; ++i) {
    const WORD vk = i < upPresses ? VK_UP : VK_RETURN;
    PostMessageW(menu, WM_KEYDOWN, vk, 1);
    PostMessageW(menu, WM_KEYUP, vk, 0xC0000001);
  }
  return WaitFor([] { return !MenuIsOpen(); }, 3000);
}

class AboutE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseOpenMenu();
    CloseEveryNotepad();
    ReleaseEveryKey();
  }

  // Starts the program with an overlay that stays up, and opens one about box.
  HWND StartAndOpenAbout(ProgramRun& run) {
    WriteFileText(run.Path("settings.ini"), "[Settings]\r\nLeft=300\r\nTop=20\r\nDisplayDuration=600000\r\n");
    if (!run.Start() || !WaitFor([&] { return run.Visible(); }, 3000)) return nullptr;
    return OpenAnother(run, 0);
  }

  // "About..." is the fourth item from the bottom: Exit, Reset to Defaults,
  // Settings..., About... The menu opens with a right click on the overlay;
  // the keys are posted to the menu window, which reads them whichever
  // window has the focus.
  HWND OpenAnother(ProgramRun& run, int offset) {
    const std::vector<HWND> before = AboutBoxes();
    const RECT r = run.Rect();
    const int x = (r.left + r.right) / 2 + offset, y = (r.top + r.bottom) / 2 + offset;
    const std::string click = "mousemove " + std::to_string(x - 7) + " " + std::to_string(y - 7) + " mousemove " +
                              std::to_string(x) + " " + std::to_string(y) + " click 3";
    // Under Wine a late focus event from an earlier window sometimes closes
    // a menu just after it opened: such a menu is opened again.
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
      HostInput(click);
      if (!WaitFor(MenuIsOpen, 1500)) continue;
      chosen = ChooseFromOpenMenu(4);
    }
    if (!chosen) return nullptr;
    HWND added = nullptr;
    WaitFor([&] {
      for (HWND box : AboutBoxes()) {
        if (std::find(before.begin(), before.end(), box) == before.end()) added = box;
      }
      return added != nullptr;
    }, 3000);
    return added;
  }

  // Opens the Info menu with a click on its button and picks "License...",
  // the last item, with the keyboard.
  static bool ChooseLicense(HWND box) {
    PostMessageW(Part(box, kBitBtn2), BM_CLICK, 0, 0);
    return WaitFor(MenuIsOpen, 3000) && ChooseFromOpenMenu(1);
  }
};

TEST_F(AboutE2E, OpensFromTheMenuWithProductVersionAndRain) {
  ProgramRun run("about");
  HWND box = StartAndOpenAbout(run);
  ASSERT_TRUE(box) << run.Describe();
  EXPECT_EQ(TextOf(box), "About Pressglow");
  EXPECT_EQ(TextOf(Part(box, kLabel2)), "Pressglow 3.1");
  EXPECT_EQ(TextOf(Part(box, kBitBtn1)), "OK");
  EXPECT_EQ(TextOf(Part(box, kBitBtn2)), "Info");
  EXPECT_EQ(TextOf(Part(box, kLabel5)), PRESSGLOW_MAKER_HOST);
  // A black tool window of 446 x 374 at 96 dpi, the panel centred on it.
  RECT client{};
  GetClientRect(box, &client);
  EXPECT_EQ(client.right, 446);
  EXPECT_EQ(client.bottom, 374);
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  const RECT panel = RectInBox(box, Panel1(box));
  EXPECT_EQ(panel.left, 48);
  EXPECT_EQ(panel.top, 42);
  EXPECT_EQ(panel.right - panel.left, 350);
  EXPECT_FALSE(IsWindowVisible(PanelEgg(box)));
  EXPECT_TRUE(WaitFor([&] { return RainShows(box); }, 3000)) << "no letters left of the panel";
  // Esc closes the box, and it is freed.
  PostMessageW(Part(box, kBitBtn1), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3000));
  EXPECT_TRUE(run.IsRunning());
}

TEST_F(AboutE2E, InfoMenuOpensBelowItsButtonAndLicenseOpensInNotepad) {
  // A folder with a blank, as under "Program Files": the path is given quoted.
  ProgramRun run("about license");
  const std::string licence = "The test's licence text.\r\nSecond line.";
  WriteFileText(run.Path("license.txt"), licence);
  HWND box = StartAndOpenAbout(run);
  ASSERT_TRUE(box) << run.Describe();

  HWND info = Part(box, kBitBtn2);
  PostMessageW(info, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor(MenuIsOpen, 3000)) << "the Info menu did not open";
  RECT button{}, menu{};
  GetWindowRect(info, &button);
  GetWindowRect(OpenMenu(), &menu);
  EXPECT_NEAR(menu.left, button.left, 2);
  EXPECT_NEAR(menu.top, button.bottom, 2);
  ASSERT_TRUE(ChooseFromOpenMenu(1));  // "License...", the last item

  HWND notepad = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (notepad = NotepadShowing("license")) != nullptr; }, 10000))
      << "no Notepad with the licence";
  HWND edit = FindWindowExW(notepad, nullptr, L"Edit", nullptr);
  EXPECT_EQ(TextOf(edit), licence) << "Notepad opened another file: " << TextOf(notepad);
  EXPECT_TRUE(IsWindow(box));
}

TEST_F(AboutE2E, LicenseWithoutTheFileSaysFileNotFound) {
  ProgramRun run("about-no-license");
  HWND box = StartAndOpenAbout(run);
  ASSERT_TRUE(box) << run.Describe();
  ASSERT_TRUE(ChooseLicense(box));
  HWND message = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (message = MessageBoxTitled(L"License")) != nullptr; }, 3000));
  EXPECT_EQ(MessageTextOf(message), "File not found!");
  EXPECT_TRUE(NotepadShowing("") == nullptr);
  PostMessageW(message, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([] { return MessageBoxTitled(L"License") == nullptr; }, 3000));
  // The box stays, and Info opens its menu again. A click less than 100 ms
  // after the menu closed is ignored once; the next one opens it.
  EXPECT_TRUE(IsWindowVisible(box));
  PostMessageW(Part(box, kBitBtn2), BM_CLICK, 0, 0);
  if (!WaitFor(MenuIsOpen, 500)) PostMessageW(Part(box, kBitBtn2), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor(MenuIsOpen, 3000));
  CloseOpenMenu();
}

TEST_F(AboutE2E, TwoBoxesOpenAndCloseOnTheirOwn) {
  ProgramRun run("about-two");
  HWND first = StartAndOpenAbout(run);
  ASSERT_TRUE(first) << run.Describe();
  HWND second = OpenAnother(run, 12);
  ASSERT_TRUE(second) << run.Describe();
  EXPECT_EQ(AboutBoxes().size(), 2u);

  PostMessageW(Part(first, kBitBtn1), BM_CLICK, 0, 0);  // OK
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(first); }, 3000));
  ASSERT_TRUE(IsWindowVisible(second));
  EXPECT_TRUE(WaitFor([&] { return RainShows(second); }, 3000)) << "the other box's rain stopped";

  PostMessageW(Part(second, kBitBtn2), WM_KEYDOWN, VK_ESCAPE, 1);  // Esc on Info
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(second); }, 3000));
  EXPECT_TRUE(AboutBoxes().empty());
  EXPECT_TRUE(run.IsRunning());
}

TEST_F(AboutE2E, DoubleClickOnTheIconSlidesThePanelAwayAndBack) {
  ProgramRun run("about-slide");
  HWND box = StartAndOpenAbout(run);
  ASSERT_TRUE(box) << run.Describe();
  HWND panel = Panel1(box);
  HWND egg = PanelEgg(box);
  PostMessageW(Part(box, kImage1), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(egg) != FALSE; }, 3000));
  // A second double-click while it slides changes nothing.
  PostMessageW(Part(box, kImage1), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(WaitFor([&] { return RectInBox(box, panel).left > 446; }, 5000)) << "the panel did not leave";
  const RECT eggRect = RectInBox(box, egg);
  EXPECT_EQ(eggRect.left, (446 - 324) / 2);
  EXPECT_EQ(eggRect.top, (374 - 220) / 2);
  EXPECT_NE(ImageEgg(box), nullptr);

  PostMessageW(ImageEgg(box), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(WaitFor([&] { return RectInBox(box, panel).left == 48 && !IsWindowVisible(egg); }, 3000));
}

TEST_F(AboutE2E, DraggingMovesTheBox) {
  ProgramRun run("about-drag");
  HWND box = StartAndOpenAbout(run);
  ASSERT_TRUE(box) << run.Describe();
  RECT before{};
  GetWindowRect(box, &before);
  // Pressed on the product label, which moves the box like the panel does.
  RECT label{};
  GetWindowRect(Part(box, kLabel2), &label);
  const int x = label.left + 10, y = label.top + 5;
  HostInput("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 mousedown 1 sleep 0.1 mousemove " +
            std::to_string(x + 20) + " " + std::to_string(y + 10) + " sleep 0.1 mousemove " + std::to_string(x + 40) +
            " " + std::to_string(y + 30) + " sleep 0.1 mouseup 1");
  EXPECT_TRUE(WaitFor([&] {
    RECT now{};
    GetWindowRect(box, &now);
    return now.left == before.left + 40 && now.top == before.top + 30;
  }, 5000));
  RECT after{};
  GetWindowRect(box, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace
