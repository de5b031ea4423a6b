#include "app/tray_icon_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace {

// Stands in for the shell's notification area: refuses NIM_ADD while it is
// "starting", and knows whether it shows the icon.
struct FakeShell {
  int addsToRefuse = 0;
  bool takesVersion4 = true;
  bool hasIcon = false;
  std::vector<std::string> calls;

  TrayIcon::NotifyFunction Function() {
    return [this](DWORD message, NOTIFYICONDATAW* data) -> BOOL {
      switch (message) {
        case NIM_ADD:
          calls.push_back("add");
          if (hasIcon || addsToRefuse > 0) {
            if (addsToRefuse > 0) --addsToRefuse;
            return FALSE;
          }
          hasIcon = true;
          return TRUE;
        case NIM_MODIFY:
          calls.push_back("modify");
          return hasIcon;
        case NIM_SETVERSION:
          calls.push_back("version " + std::to_string(data->uVersion));
          return hasIcon && takesVersion4;
        case NIM_DELETE:
          calls.push_back("delete");
          hasIcon = false;
          return TRUE;
        default:
          return FALSE;
      }
    };
  }
};

// A hidden window hosting the icon, as the application window does.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TrayIconTestHost";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            wc.hInstance, nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd_); }
  HWND Handle() const { return hwnd_; }
  void Bind(TrayIcon* icon) { SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon)); }

  // Dispatches what is waiting, then checks the condition.
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    return WaitUntil([&] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      return condition();
    });
  }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* icon = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (icon && icon->HandleMessage(msg, wp, lp)) return 0;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  HWND hwnd_;
};

struct Recorder {
  std::vector<std::string> actions;
  TrayIcon::Handlers Handlers() {
    return {[this] { actions.push_back("press"); },
            [this](POINT at, bool fromKeyboard) {
              actions.push_back("menu " + std::to_string(at.x) + "," + std::to_string(at.y) +
                                (fromKeyboard ? " keyboard" : " mouse"));
            }};
  }
};

TEST(TrayIconTest, AShellNotReadyYetGetsTheIconOnceItIs) {
  HostWindow host;
  FakeShell shell;
  shell.addsToRefuse = 3;
  Recorder recorder;
  TrayIcon icon(host.Handle(), "Pressglow", recorder.Handlers(), shell.Function(), /*addRetryMs=*/20);
  host.Bind(&icon);
  EXPECT_FALSE(icon.Added());
  EXPECT_TRUE(icon.Retrying());

  ASSERT_TRUE(host.PumpUntil([&] { return icon.Added(); }));
  EXPECT_TRUE(shell.hasIcon);
  EXPECT_FALSE(icon.Retrying()) << "the retry timer keeps ticking after the icon was added";
  // The version is set on the icon the shell took, not on the refused ones.
  ASSERT_GE(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls.back(), "version 4");
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "version 4"), 1);
}

TEST(TrayIconTest, TaskbarCreatedAddsTheIconAgain) {
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  HostWindow host;
  FakeShell shell;
  Recorder recorder;
  TrayIcon icon(host.Handle(), "Pressglow", recorder.Handlers(), shell.Function(), 20);
  host.Bind(&icon);
  ASSERT_TRUE(icon.Added());

  // The shell restarted and lost its icons.
  shell.hasIcon = false;
  shell.calls.clear();
  SendMessageW(host.Handle(), taskbarCreated, 0, 0);
  EXPECT_TRUE(shell.hasIcon);
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"add", "version 4"}));

  // The broadcast came while the shell still shows the icon: no endless retry.
  shell.calls.clear();
  SendMessageW(host.Handle(), taskbarCreated, 0, 0);
  EXPECT_TRUE(icon.Added());
  EXPECT_FALSE(icon.Retrying());
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"add", "modify", "version 4"}));

  // The shell restarts but is not ready yet: tried again until it is.
  shell.hasIcon = false;
  shell.addsToRefuse = 2;
  SendMessageW(host.Handle(), taskbarCreated, 0, 0);
  EXPECT_TRUE(icon.Retrying());
  ASSERT_TRUE(host.PumpUntil([&] { return icon.Added(); }));
  EXPECT_TRUE(shell.hasIcon);
  EXPECT_FALSE(icon.Retrying());
}

// What the icon makes of the shell's callback messages: a press for any
// button down or a select (mouse or keyboard), the menu once per right click
// and for Shift+F10 or the menu key, at the anchor point.
TEST(TrayIconTest, CallbackEventsBecomeOnePressOrOneMenu) {
  struct Event {
    UINT event;
    POINT anchor;
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> expected;
  };
  const POINT p{1500, 1060};
  const POINT leftAbove{-1200, -30};  // a monitor left of and above the primary one
  const Case cases[] = {
      {"left click", {{WM_MOUSEMOVE, p}, {WM_LBUTTONDOWN, p}, {WM_LBUTTONUP, p}, {NIN_SELECT, p}}, {"press", "press"}},
      {"middle press", {{WM_MBUTTONDOWN, p}, {WM_MBUTTONUP, p}}, {"press"}},
      {"Enter or Space", {{NIN_KEYSELECT, p}, {NIN_KEYSELECT, p}}, {"press", "press"}},
      {"right click", {{WM_RBUTTONDOWN, p}, {WM_RBUTTONUP, p}, {WM_CONTEXTMENU, p}}, {"press", "menu 1500,1060 mouse"}},
      {"right click on a monitor left of the primary",
       {{WM_RBUTTONDOWN, leftAbove}, {WM_RBUTTONUP, leftAbove}, {WM_CONTEXTMENU, leftAbove}},
       {"press", "menu -1200,-30 mouse"}},
      {"Shift+F10 after a right click",
       {{WM_RBUTTONDOWN, p}, {WM_RBUTTONUP, p}, {WM_CONTEXTMENU, p}, {WM_CONTEXTMENU, p}},
       {"press", "menu 1500,1060 mouse", "menu 1500,1060 keyboard"}},
      {"Shift+F10", {{WM_CONTEXTMENU, p}}, {"menu 1500,1060 keyboard"}},
      {"hover", {{WM_MOUSEMOVE, p}, {NIN_POPUPOPEN, p}, {NIN_POPUPCLOSE, p}}, {}},
  };
  HostWindow host;
  FakeShell shell;
  Recorder recorder;
  TrayIcon icon(host.Handle(), "Pressglow", recorder.Handlers(), shell.Function());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.actions.clear();
    for (const Event& e : c.events) {
      const WPARAM anchor = MAKEWPARAM(static_cast<WORD>(e.anchor.x), static_cast<WORD>(e.anchor.y));
      EXPECT_TRUE(icon.HandleMessage(TrayIcon::kCallbackMessage, anchor, MAKELPARAM(e.event, 1)));
    }
    EXPECT_EQ(recorder.actions, c.expected);
  }
}

// A shell that does not take version 4 sends the plain mouse messages only,
// with no anchor point: the right button's release opens the menu at the cursor.
TEST(TrayIconTest, WithoutVersion4TheRightReleaseOpensTheMenuAtTheCursor) {
  HostWindow host;
  FakeShell shell;
  shell.takesVersion4 = false;
  Recorder recorder;
  TrayIcon icon(host.Handle(), "Pressglow", recorder.Handlers(), shell.Function());
  ASSERT_TRUE(icon.Added());
  POINT cursor{};
  GetCursorPos(&cursor);
  for (UINT event : {WM_RBUTTONDOWN, WM_RBUTTONUP}) icon.HandleMessage(TrayIcon::kCallbackMessage, 1, event);
  EXPECT_EQ(recorder.actions, (std::vector<std::string>{
                                  "press", "menu " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) +
                                               " mouse"}));
}

}  // namespace
