#include "i18n/keyboard_locale_win.h"

#include <gtest/gtest.h>

#include <thread>

#include "win_test_support.h"

namespace {

// A window owned by a thread of its own, as the window the user types in
// belongs to another program's thread.
class WindowOnOtherThread {
 public:
  WindowOnOtherThread() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] {
      threadId_ = GetCurrentThreadId();
      hwnd_ = CreateWindowExW(0, L"STATIC", L"typing here", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      SetEvent(ready_);
      WaitForSingleObject(done_, INFINITE);
      DestroyWindow(hwnd_);
    });
    WaitForSingleObject(ready_, 5000);
  }
  ~WindowOnOtherThread() {
    SetEvent(done_);
    thread_.join();
    CloseHandle(ready_);
    CloseHandle(done_);
  }
  HWND Handle() const { return hwnd_; }
  DWORD ThreadId() const { return threadId_; }

 private:
  HANDLE ready_;
  HANDLE done_;
  HWND hwnd_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};

// The layout comes from the thread of the foreground window; this thread's
// layout stands in when there is no such window or its layout reads as 0.
TEST(KeyboardLocaleTest, TheLayoutIsTheForegroundThreadsWithOwnThreadAsFallback) {
  const HKL german = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04070407));
  const HKL english = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04090409));
  WindowOnOtherThread typing;
  ASSERT_TRUE(typing.Handle());
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);

  struct Case {
    const char* name;
    HWND foreground;
    HKL typingThreadLayout;
    HKL expected;
  };
  const Case cases[] = {
      {"foreground window of another thread", typing.Handle(), german, german},
      {"its layout reads as 0", typing.Handle(), nullptr, english},
      {"no foreground window", nullptr, german, english},
      {"a foreground window that is gone", gone, german, english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HKL layout = TypingKeyboardLayout(c.foreground, [&](DWORD thread) -> HKL {
      if (thread == GetCurrentThreadId()) return english;
      return thread == typing.ThreadId() ? c.typingThreadLayout : nullptr;
    });
    EXPECT_EQ(layout, c.expected);
  }
}

TEST(KeyboardLocaleTest, UsEnglishLayoutGivesEnUs) { EXPECT_EQ(KeyboardLocaleName(), "en-US"); }

}  // namespace
