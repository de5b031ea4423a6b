#include "ui/message_dialog_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ui/text_win.h"
#include "win_test_support.h"

// The dialog runs modally on the test thread, as in the program; a second
// thread finds it, reads it and answers it.

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

bool IsButton(HWND hwnd) {
  return CompareStringOrdinal(Widen(ClassOf(hwnd)).c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL;
}

// The dialog's push buttons in z-order, which is also the tab order.
std::vector<HWND> ButtonsOf(HWND dialog) {
  std::vector<HWND> buttons;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsButton(child)) buttons.push_back(child);
  }
  return buttons;
}

HWND FindDialog(DWORD threadId) {
  HWND found = nullptr;
  EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (ClassOf(hwnd) != "TMessageForm" || !IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

struct DialogView {
  std::string caption;
  Texts buttons;        // in z-order
  Texts defaultStyled;  // buttons that wear the default-button style
  std::string focused;  // text of the control with the focus
};

DialogView ReadDialog(HWND dialog, DWORD threadId) {
  DialogView view;
  view.caption = TextOf(dialog);
  for (HWND button : ButtonsOf(dialog)) {
    const std::string text = TextOf(button);
    view.buttons.push_back(text);
    if ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) view.defaultStyled.push_back(text);
  }
  if (HWND focus = FocusOf(threadId)) view.focused = TextOf(focus);
  return view;
}

struct DialogRun {
  int result = -1;
  bool seen = false;      // the dialog came up
  bool answered = false;  // the answer could be given and the dialog went away after it
  DialogView view;
};

using Answer = std::function<bool(HWND dialog)>;  // false: the answer could not be given

// Shows a dialog on this thread; the driver thread reads it once it has the
// focus, answers it, and closes it itself should the answer not end it.
DialogRun RunDialog(const std::function<int()>& show, const Answer& answer,
                    const std::function<void(HWND dialog)>& whileOpen = {}) {
  const DWORD threadId = GetCurrentThreadId();
  DialogRun run;
  // Key presses left over from a failed run must not answer this one.
  MSG stale;
  while (PeekMessageW(&stale, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  std::thread driver([&] {
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = FindDialog(threadId)) != nullptr; }, 10s)) return;
    run.seen = true;
    WaitUntil([&] { return FocusOf(threadId) != nullptr; }, 2s);
    run.view = ReadDialog(dialog, threadId);
    if (whileOpen) whileOpen(dialog);
    const bool given = answer(dialog);
    const auto gone = [dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); };
    run.answered = given && WaitUntil(gone, 5s);
    if (!gone()) PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  run.result = show();
  driver.join();
  return run;
}

DialogRun RunDialog(unsigned buttons, const Texts& captions, const Answer& answer,
                    const std::string& caption = "Bestätigung") {
  return RunDialog(
      [&] { return MessageDlgCustom("Anwendung neu starten?", MsgDlgType::Confirmation, buttons, captions, caption); },
      answer);
}

// Real key presses through the system's input queue: they reach the dialog
// only when it is the foreground window and has put the focus on a button.
Answer Keys(std::vector<WORD> keys) {
  return [keys](HWND dialog) {
    if (!WaitUntil([dialog] { return GetForegroundWindow() == dialog; }, 5s)) return false;
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
      for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
      }
    }
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
  };
}

Answer Post(UINT msg, WPARAM wp = 0) {
  return [msg, wp](HWND dialog) { return PostMessageW(dialog, msg, wp, 0) != FALSE; };
}

const Answer kCloseBox = Post(WM_SYSCOMMAND, SC_CLOSE);

TEST(MessageDlgTest, TranslatedYesNoQuestion) {
  struct Case {
    const char* name;
    Answer answer;
    int expected;
  };
  const Case cases[] = {
      {"Enter", Keys({VK_RETURN}), mrYes},
      {"Esc", Keys({VK_ESCAPE}), mrNo},
      {"close box", kCloseBox, mrCancel},
      {"WM_CLOSE", Post(WM_CLOSE), mrCancel},
      {"Tab moves to No", Keys({VK_TAB, VK_RETURN}), mrNo},
      {"Tab wraps round to Yes", Keys({VK_TAB, VK_TAB, VK_RETURN}), mrYes},
      {"Space on the focused button", Keys({VK_TAB, VK_SPACE}), mrNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogRun run = RunDialog(mbYes | mbNo, {"Ja", "Nein"}, c.answer);
    ASSERT_TRUE(run.seen);
    EXPECT_TRUE(run.answered);
    EXPECT_EQ(run.result, c.expected);
    EXPECT_EQ(run.view.caption, "Bestätigung");
    EXPECT_EQ(run.view.buttons, (Texts{"Ja", "Nein"}));
    EXPECT_EQ(run.view.focused, "Ja");
    EXPECT_EQ(run.view.defaultStyled, (Texts{"Ja"}));
  }
}

TEST(MessageDlgTest, CaptionListShorterOrLongerThanTheButtons) {
  struct Case {
    Texts captions;
    Texts expected;
  };
  const Case cases[] = {
      {{"Ja"}, {"Ja", "&No"}},
      {{"Ja", "Nein", "Vielleicht"}, {"Ja", "Nein"}},
      {{}, {"&Yes", "&No"}},
      {{"", "Nein"}, {"", "Nein"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.captions));
    const DialogRun run = RunDialog(mbYes | mbNo, c.captions, kCloseBox, "");
    ASSERT_TRUE(run.seen);
    EXPECT_EQ(run.view.buttons, c.expected);
    EXPECT_EQ(run.view.caption, "");
    EXPECT_EQ(run.result, mrCancel);
  }
}

// Kind order, the default button (focused at first) and the answers of Enter
// and Esc for several button sets, with the English captions.
TEST(MessageDlgTest, ButtonOrderDefaultAndCancel) {
  struct Case {
    unsigned buttons;
    Texts texts;
    std::string focused;
    int enter;
    int esc;  // mrNone: Esc does nothing
  };
  const Case cases[] = {
      {mbOK | mbCancel, {"OK", "Cancel"}, "OK", mrOk, mrCancel},
      {mbCancel | mbYes | mbNo | mbIgnore, {"&Yes", "&No", "Cancel", "&Ignore"}, "&Yes", mrYes, mrCancel},
      {mbOK, {"OK"}, "OK", mrOk, mrOk},
      {mbYes | mbNo | mbOK, {"&Yes", "&No", "OK"}, "OK", mrOk, mrNo},
      {mbAbort | mbRetry | mbIgnore, {"&Abort", "&Retry", "&Ignore"}, "&Retry", mrRetry, mrNone},
      {mbAbort | mbIgnore, {"&Abort", "&Ignore"}, "&Abort", mrAbort, mrNone},
      {mbClose | mbHelp | mbYesToAll | mbNoToAll | mbAll | mbIgnore | mbRetry | mbAbort | mbCancel | mbOK | mbNo |
           mbYes,
       {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",
        "&Close"},
       "OK",
       mrOk,
       mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.texts));
    const DialogRun enter = RunDialog(c.buttons, {}, Keys({VK_RETURN}));
    ASSERT_TRUE(enter.seen);
    EXPECT_TRUE(enter.answered);
    EXPECT_EQ(enter.view.buttons, c.texts);
    EXPECT_EQ(enter.view.focused, c.focused);
    EXPECT_EQ(enter.view.defaultStyled, Texts{c.focused});
    EXPECT_EQ(enter.result, c.enter);

    // When Esc does nothing, the Enter after it is what ends the dialog.
    const DialogRun esc = RunDialog(c.buttons, {}, c.esc != mrNone ? Keys({VK_ESCAPE}) : Keys({VK_ESCAPE, VK_RETURN}));
    EXPECT_TRUE(esc.answered);
    EXPECT_EQ(esc.result, c.esc != mrNone ? c.esc : c.enter);
  }
}

TEST(MessageDlgTest, EveryButtonAnswersItsModalResult) {
  const std::pair<unsigned, int> kinds[] = {
      {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel},   {mbAbort, mrAbort},
      {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll},
      {mbHelp, mrHelp},   {mbClose, mrClose},
  };
  const unsigned all = 0xFFFu;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(i);
    const DialogRun run = RunDialog(all, {}, [i](HWND dialog) {
      const std::vector<HWND> buttons = ButtonsOf(dialog);
      return i < buttons.size() && PostMessageW(buttons[i], BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(run.answered);
    EXPECT_EQ(run.result, kinds[i].second);
  }
}

TEST(MessageDlgTest, CloseBoxAnswersCancelWhateverTheButtons) {
  for (unsigned buttons : {unsigned{mbYes | mbNo}, unsigned{mbOK}, unsigned{mbAbort | mbRetry | mbIgnore}, 0u}) {
    SCOPED_TRACE(buttons);
    const DialogRun run = RunDialog(buttons, {}, kCloseBox);
    ASSERT_TRUE(run.seen);
    EXPECT_TRUE(run.answered);
    EXPECT_EQ(run.result, mrCancel);
  }
}

// Buttons keep the width made for the English captions; a caption that would
// not fit widens them all alike instead of being cut off.
TEST(MessageDlgTest, ButtonsFitTheirCaptions) {
  struct Measure {
    std::vector<int> widths;
    int textWidth = 0;  // of the longest caption, in the button's font
  };
  const auto measure = [](const Texts& captions) {
    Measure m;
    RunDialog(mbYes | mbNo, captions, [&m](HWND dialog) {
      for (HWND child : ButtonsOf(dialog)) {
        RECT rect;
        GetWindowRect(child, &rect);
        m.widths.push_back(rect.right - rect.left);
        const std::wstring text = Widen(TextOf(child));
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        m.textWidth = std::max(m.textWidth, static_cast<int>(size.cx));
      }
      return PostMessageW(dialog, WM_CLOSE, 0, 0) != FALSE;
    });
    return m;
  };
  const Measure english = measure({});
  const Measure german = measure({"Ja", "Nein"});
  const Measure longer = measure({"Ja, bitte jetzt sofort neu starten", "Nein"});
  ASSERT_EQ(english.widths.size(), 2u);
  EXPECT_EQ(german.widths, english.widths);
  ASSERT_EQ(longer.widths.size(), 2u);
  EXPECT_EQ(longer.widths[0], longer.widths[1]);
  EXPECT_GT(longer.widths[0], english.widths[0]);
  EXPECT_GT(longer.widths[0], longer.textWidth);
}

// On a monitor of another DPI the dialog lays itself out again: its font and
// buttons scaled, the text and the buttons within the client area.
TEST(MessageDlgTest, ANewDpiScalesTheFontAndTheLayout) {
  struct Look {
    int fontHeight = 0;
    SIZE button{};
    SIZE client{};
    RECT text{};
  };
  const auto look = [](HWND dialog) {
    Look l;
    const std::vector<HWND> buttons = ButtonsOf(dialog);
    if (buttons.empty()) return l;
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(buttons[0], WM_GETFONT, 0, 0)), sizeof lf, &lf);
    l.fontHeight = std::abs(lf.lfHeight);
    RECT r{};
    GetWindowRect(buttons[0], &r);
    l.button = {r.right - r.left, r.bottom - r.top};
    GetClientRect(dialog, &r);
    l.client = {r.right, r.bottom};
    GetWindowRect(GetDlgItem(dialog, 0xFFFF), &l.text);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&l.text), 2);
    return l;
  };
  Look before, after;
  RECT placeBefore{}, placeAfter{};
  const DialogRun run = RunDialog(
      [] {
        return MessageDlgCustom("Anwendung neu starten?", MsgDlgType::Confirmation, mbYes | mbNo, {"Ja", "Nein"},
                                "Bestätigung");
      },
      [](HWND dialog) { return PostMessageW(dialog, WM_CLOSE, 0, 0) != FALSE; },
      [&](HWND dialog) {
        before = look(dialog);
        GetWindowRect(dialog, &placeBefore);
        RECT suggested = placeBefore;
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        after = look(dialog);
        GetWindowRect(dialog, &placeAfter);
      });
  ASSERT_TRUE(run.seen);
  EXPECT_EQ(run.result, mrCancel);
  EXPECT_NEAR(after.fontHeight, MulDiv(before.fontHeight, 144, 96), 1);
  EXPECT_EQ(after.button.cy, MulDiv(before.button.cy, 144, 96));
  EXPECT_GE(after.button.cx, MulDiv(before.button.cx, 144, 96) - 1);
  EXPECT_GT(after.client.cx, before.client.cx);
  EXPECT_GT(after.client.cy, before.client.cy);
  EXPECT_LE(after.text.right, after.client.cx);
  EXPECT_LE(after.text.bottom, after.client.cy);
  // Sent from the test's other thread, the suggestion is not followed: the
  // dialog keeps its top-left corner.
  EXPECT_EQ(placeAfter.left, placeBefore.left);
  EXPECT_EQ(placeAfter.top, placeBefore.top);
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A top-level window of a class of this program.
HWND CreateOwnWindow(bool visible) {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MessageDlgTestWindow";
    return RegisterClassW(&wc);
  }();
  return CreateWindowExW(WS_EX_TOOLWINDOW, MAKEINTATOM(atom), L"", WS_POPUP | (visible ? WS_VISIBLE : 0), 10, 10, 50,
                         50, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// While the dialog is open the thread's other windows take no input (the
// overlay too, when it shows itself meanwhile) and its timers keep running.
TEST(MessageDlgTest, ModalToTheThreadWhileTimersRun) {
  HWND visible = CreateOwnWindow(true);
  HWND hidden = CreateOwnWindow(false);
  HWND disabledBefore = CreateOwnWindow(true);
  ASSERT_TRUE(visible && hidden && disabledBefore);
  EnableWindow(disabledBefore, FALSE);

  static std::atomic<int> ticks;
  ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
  ASSERT_NE(timer, 0u);

  bool visibleEnabled = true, hiddenEnabled = true, timerRan = false;
  const DialogRun run =
      RunDialog([] { return MessageDlgCustom("Weiter?", MsgDlgType::Warning, mbOK | mbCancel, {}, "Warnung"); },
                Keys({VK_ESCAPE}),
                [&](HWND) {
                  visibleEnabled = IsWindowEnabled(visible);
                  hiddenEnabled = IsWindowEnabled(hidden);
                  const int start = ticks;
                  timerRan = WaitUntil([start] { return ticks >= start + 3; }, 5s);
                });
  KillTimer(nullptr, timer);

  EXPECT_TRUE(run.answered);
  EXPECT_EQ(run.result, mrCancel);
  EXPECT_FALSE(visibleEnabled);
  EXPECT_FALSE(hiddenEnabled);
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(IsWindowEnabled(visible));
  EXPECT_TRUE(IsWindowEnabled(hidden));
  EXPECT_FALSE(IsWindowEnabled(disabledBefore));  // not enabled by the dialog
  DestroyWindow(visible);
  DestroyWindow(hidden);
  DestroyWindow(disabledBefore);
}

// A request to end the program while the question is open ends the question
// and reaches the program's own loop afterwards.
TEST(MessageDlgTest, QuitWhileOpenIsPassedOn) {
  const DWORD threadId = GetCurrentThreadId();
  const DialogRun run = RunDialog(mbYes | mbNo, {"Ja", "Nein"},
                                  [threadId](HWND) { return PostThreadMessageW(threadId, WM_QUIT, 42, 0) != FALSE; });
  EXPECT_TRUE(run.answered);
  EXPECT_EQ(run.result, mrCancel);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 42u);
}

}  // namespace
