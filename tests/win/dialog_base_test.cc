#include "ui/dialog_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/label_win.h"
#include "win_test_support.h"

// The dialog base on the test thread: a small dialog of the test's own with
// a system control, a control with a font of its own, the program's label,
// and a probe control that watches the fonts it is handed.

namespace {

// Remembers each font it is given, and whether the one it held until then
// still existed at that moment: a dialog that freed the old font before
// handing out the new one leaves its controls a deleted font in between.
class FontProbe : public Window {
 public:
  bool Create(HWND parent) {
    return CreateWindowOf({L"DialogBaseTestProbe"}, 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 10, 10, parent);
  }
  HFONT font = nullptr;
  int heldFontGoneAtSwap = 0;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_SETFONT) {
      if (font && GetObjectType(font) != OBJ_FONT) ++heldFontGoneAtSwap;
      font = reinterpret_cast<HFONT>(wp);
      return 0;
    }
    if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(font);
    return Window::HandleMessage(msg, wp, lp);
  }
};

constexpr int kWidth96 = 300;
constexpr int kHeight96 = 200;
const FontDescription kBigFont{"Tahoma", 1, 12, FontDescription::kBold};

class TestDialog : public ModelessDialog {
 public:
  bool Create() {
    if (!CreateDialogWindow(L"DialogBaseTest", "Test", kWidth96, kHeight96, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            0)) {
      return false;
    }
    edit = AddControl(L"EDIT", "text", WS_TABSTOP, 10, 10, 100, 21, 101, WS_EX_CLIENTEDGE);
    big = AddControl(L"STATIC", "big", SS_LEFT, 10, 40, 100, 30, 102);
    SetControlFont(big, kBigFont);
    if (!probe.Create(Handle()) || !label.Create(Handle())) return false;
    SendMessageW(probe.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    SendMessageW(label.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return true;
  }

  HWND edit = nullptr;
  HWND big = nullptr;
  FontProbe probe;
  Label label;
  int layouts = 0;
  HFONT fontAtLayout = nullptr;

 protected:
  void OnDpiChanged() override {
    ++layouts;
    fontAtLayout = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  }
};

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)); }

LOGFONTW Described(HFONT font) {
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  return lf;
}

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return SIZE{r.right, r.bottom};
}

TEST(DialogBaseTest, OpensCentredOnTheWorkAreaAtItsDpi) {
  TestDialog d;
  ASSERT_TRUE(d.Create());
  const int dpi = d.Dpi();
  EXPECT_EQ(ClientSize(d.Handle()).cx, MulDiv(kWidth96, dpi, 96));
  EXPECT_EQ(ClientSize(d.Handle()).cy, MulDiv(kHeight96, dpi, 96));
  EXPECT_EQ(Described(FontOf(d.edit)).lfHeight, -MulDiv(8, dpi, 72));
  RECT window{}, work{};
  GetWindowRect(d.Handle(), &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

// Each change: the client area exactly its 96-dpi size scaled, at the place
// the system suggests; every control's font at the new DPI, handed over
// before the old one was freed, and the old ones freed; then one layout.
TEST(DialogBaseTest, ANewDpiSwapsEveryFontFirstAndScalesTheClientArea) {
  TestDialog d;
  ASSERT_TRUE(d.Create());
  int previous = d.Dpi();
  int layouts = 0;
  for (int dpi : {144, 120, 192, 96}) {
    SCOPED_TRACE(dpi);
    const HFONT oldDialogFont = d.DialogFont();
    const HFONT oldBigFont = FontOf(d.big);
    // The system scales the whole frame, title bar included, so its
    // suggestion is not the exact frame of the scaled client area.
    RECT suggested{};
    GetWindowRect(d.Handle(), &suggested);
    OffsetRect(&suggested, 40 - suggested.left, 30 - suggested.top);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, dpi, previous);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, dpi, previous);
    previous = dpi;
    SendMessageW(d.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(d.Dpi(), dpi);
    EXPECT_EQ(ClientSize(d.Handle()).cx, MulDiv(kWidth96, dpi, 96));
    EXPECT_EQ(ClientSize(d.Handle()).cy, MulDiv(kHeight96, dpi, 96));
    RECT window{};
    GetWindowRect(d.Handle(), &window);
    EXPECT_EQ(window.left, 40);
    EXPECT_EQ(window.top, 30);

    EXPECT_EQ(FontOf(d.edit), d.DialogFont());
    EXPECT_EQ(Described(d.DialogFont()).lfHeight, -MulDiv(8, dpi, 72));
    EXPECT_EQ(Described(FontOf(d.big)).lfHeight, -MulDiv(12, dpi, 72));
    EXPECT_EQ(Described(FontOf(d.big)).lfWeight, FW_BOLD);
    EXPECT_EQ(d.probe.font, d.DialogFont());
    EXPECT_EQ(FontOf(d.label.Handle()), d.DialogFont());
    EXPECT_EQ(d.probe.heldFontGoneAtSwap, 0);
    EXPECT_EQ(GetObjectType(oldDialogFont), 0u) << "the old dialog font is kept";
    EXPECT_EQ(GetObjectType(oldBigFont), 0u) << "the old control font is kept";

    EXPECT_EQ(d.layouts, ++layouts);
    EXPECT_EQ(d.fontAtLayout, d.DialogFont());
  }
}

// A WM_DPICHANGED sent from another thread carries a pointer that is not the
// window manager's: the dialog rescales but stays where it is.
TEST(DialogBaseTest, ASuggestionFromAnotherThreadIsNotFollowed) {
  TestDialog d;
  ASSERT_TRUE(d.Create());
  RECT before{};
  GetWindowRect(d.Handle(), &before);
  RECT suggested{before.left + 200, before.top + 100, before.left + 300, before.top + 150};
  std::atomic<bool> sent{false};
  HWND hwnd = d.Handle();
  std::thread sender([&] {
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    sent = true;
  });
  WaitUntil([&] {
    ProcessMessages();  // takes the sent message
    return sent.load();
  });
  sender.join();
  RECT after{};
  GetWindowRect(d.Handle(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(ClientSize(d.Handle()).cx, MulDiv(kWidth96, 144, 96));
  EXPECT_EQ(ClientSize(d.Handle()).cy, MulDiv(kHeight96, 144, 96));
}

}  // namespace
