/*
 * Checks RegisterPressNotifications and ReadRawPress end to end. SetUp creates a visible
 * foreground window whose procedure passes every WM_INPUT handle to ReadRawPress and stores the
 * result through the file-level pointer seen, then registers that window for notifications. Each
 * test injects keys or mouse events with SendInput, pumps messages until enough presses arrive or
 * two seconds pass, and compares the recorded kinds and key codes. TearDown removes the keyboard
 * and mouse registrations before destroying the window and clearing seen.
 */
#include "overlay/raw_input_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

// Press notifications under Wine: a window of the test's own registers for
// raw input and reads what SendInput makes of keys and the mouse.

namespace {

// A window procedure has no test object to reach, so the recording vector is passed through this
// pointer; it is null outside a test, which makes late WM_INPUT messages drop.
std::vector<RawPress>* seen = nullptr;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // For WM_INPUT, lp is the raw input handle that ReadRawPress turns into a press.
  if (msg == WM_INPUT && seen) seen->push_back(ReadRawPress(lp));
  // WM_INPUT still goes on to DefWindowProcW, so the system can release the input data after it
  // has been read.
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

void Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  Send(input);
}

void Mouse(DWORD flags, LONG dx = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dwFlags = flags;
  Send(input);
}

class RawInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RawInputTestWindow";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"raw input", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100,
                             200, 120, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Made the foreground window so that the events SendInput injects reach this window.
    SetForegroundWindow(window);
    seen = &presses;
    // seen is set before registering, so no notification that arrives during registration is lost.
    ASSERT_TRUE(RegisterPressNotifications(window));
  }
  void TearDown() override {
    // Usage page 1 with usage 6 is the keyboard and with usage 2 the mouse; removing both leaves
    // the next test's window to register afresh.
    RAWINPUTDEVICE off[] = {{0x01, 0x06, RIDEV_REMOVE, nullptr}, {0x01, 0x02, RIDEV_REMOVE, nullptr}};
    RegisterRawInputDevices(off, 2, sizeof(RAWINPUTDEVICE));
    DestroyWindow(window);
    seen = nullptr;
  }

  // Dispatches messages until `count` notifications came or two seconds passed.
  void PumpUntil(size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Stops on the count or the deadline, whichever comes first; the tests then assert the size,
    // so a missing press fails without hanging.
    while (presses.size() < count && std::chrono::steady_clock::now() < end) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    }
  }

  HWND window = nullptr;
  std::vector<RawPress> presses;
};

TEST_F(RawInputTest, KeysGiveTheirCodeDownAndUp) {
  Key(VK_F11, false);
  Key(VK_F11, true);
  PumpUntil(2);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].kind, RawPress::Kind::kKeyDown);
  EXPECT_EQ(presses[0].vk, VK_F11);
  EXPECT_EQ(presses[1].kind, RawPress::Kind::kKeyUp);
  EXPECT_EQ(presses[1].vk, VK_F11);
}

TEST_F(RawInputTest, AButtonGivesItsDownAndUpAndAMoveNothing) {
  RECT r{};
  GetWindowRect(window, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // A relative move of 3 in x, sent before the button so the test can check that a move produces
  // no press.
  Mouse(MOUSEEVENTF_MOVE, 3);
  Mouse(MOUSEEVENTF_MIDDLEDOWN);
  Mouse(MOUSEEVENTF_MIDDLEUP);
  PumpUntil(3);
  // Wine may split a move into more than one record; each reads as nothing.
  ASSERT_GE(presses.size(), 3u);
  std::vector<RawPress::Kind> buttons;
  for (const RawPress& press : presses) {
    // Move records read as kNone and are dropped, leaving just the button kinds in order.
    if (press.kind == RawPress::Kind::kNone) continue;
    buttons.push_back(press.kind);
  }
  EXPECT_EQ(buttons, (std::vector<RawPress::Kind>{RawPress::Kind::kButtonDown, RawPress::Kind::kButtonUp}));
}

TEST(RawInputRecord, AHandleThatNamesNoRecordReadsAsNothing) {
  // None of these values is a raw input handle for a record, the zero and all-ones values
  // included, and each must come back as kNone instead of failing.
  for (LPARAM value : {LPARAM{0}, LPARAM{1}, LPARAM{0x1234}, ~LPARAM{0}}) {
    EXPECT_EQ(ReadRawPress(value).kind, RawPress::Kind::kNone) << value;
  }
}

}  // namespace
