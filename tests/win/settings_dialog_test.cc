/*
 * Drives the Win32 settings dialog TSettingsF the way a user or screen reader would, using window
 * messages on the test thread against fakes. FakeMainWindow joins an AppState, an in-memory
 * SettingsStore that logs write order and can throw on one key, idle timers and a view that counts
 * calls. OpenDialog finds the window that TSettingsF::Show creates by comparing the thread's
 * visible TSettingsF windows before and after, and closes it when the test ends. Modal boxes block
 * the test thread, so ModalAnswer answers them from a second thread that is started before the
 * click that opens them. LanguageScope swaps the global language for one test and restores it.
 */
#include "settings/settings_dialog_win.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "i18n/language.h"
#include "i18n/language_loader_win.h"
#include "settings/settings_values.h"
#include "ui/dpi_win.h"
#include "ui/text_win.h"
#include "win_test_support.h"

// The dialog runs on the test thread against a main window of the test's
// own; the test reads and works its controls through window messages, as a
// screen reader or a test driver would.

namespace {

using namespace std::chrono_literals;

// Ignores the section and keys values by name alone; writes logs each key that reached the map, in
// order, which is what the save-order tests compare.
class MemoryStore : public SettingsStore {
 public:
  std::map<std::string, std::string> values;  // by key; the section is always "Settings"
  std::vector<std::string> writes;
  // Set to a key to make its write throw SettingsWriteError before anything is stored; clearing it
  // lets that key through again.
  std::string refuseKey;

  std::string ReadString(const std::string&, const std::string& key, const std::string& defaultValue) override {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
  }
  void WriteString(const std::string&, const std::string& key, const std::string& value) override {
    // The throw comes before the map and the log change, so the refused key appears in neither.
    if (key == refuseKey) throw SettingsWriteError("Unable to write to C:\\locked\\settings.ini");
    values[key] = value;
    writes.push_back(key);
  }
  bool ValueExists(const std::string&, const std::string& key) override { return values.count(key) > 0; }
};

// Starts and stops nothing, so no timer callback runs during a test, while the presenter's timer
// objects keep the state the tests read.
class IdleTimers : public TimerHost {
 public:
  void StartTimer(Timer&, int) override {}
  void StopTimer(Timer&) override {}
};

// Records just what the tests check: how often the round region was set and whether the overlay is
// shown.
class RecordingView : public OverlayView {
 public:
  int regions = 0;
  bool shown = false;
  void SetOpacity(int) override {}
  void ShowNoActivate() override { shown = true; }
  void Hide() override { shown = false; }
  void DropTopmost() override {}
  void RaiseTopmost() override {}
  void SetLabelText(const std::string&) override {}
  void SetRoundRegion() override { ++regions; }
};

// presenter is declared after state, view and timers because it is built from references to them,
// and members are constructed in declaration order.
class FakeMainWindow : public MainWindow {
 public:
  AppState state;
  MemoryStore store;
  IdleTimers timers;
  RecordingView view;
  OverlayPresenter presenter{state, view, timers};
  SIZE size{370, 140};
  int looks = 0;
  std::vector<SIZE> resizes;

  AppState& State() override { return state; }
  SettingsStore& Settings() override { return store; }
  OverlayPresenter& Presenter() override { return presenter; }
  HWND OverlayHandle() const override { return nullptr; }
  SIZE OverlaySize() const override { return size; }
  // Each call is logged, so tests can tell whether applying the settings resized the overlay once
  // or not at all.
  void SetOverlaySize(int width, int height) override {
    size = {width, height};
    resizes.push_back(size);
  }
  void ApplyLook() override { ++looks; }
  void SetLanguageFile(const std::string&) override {}
  void Restart() override {}
};

using Id = TSettingsF::ControlId;

// The visible top-level windows of a class that a thread owns.
std::vector<HWND> ThreadWindows(DWORD threadId, const std::string& className) {
  // Handed to the callback through LPARAM because a capture-less lambda is needed to convert to
  // the plain callback pointer.
  struct Search {
    std::string className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (ClassOf(hwnd) == s->className && IsWindowVisible(hwnd)) s->found.push_back(hwnd);
        // Returning TRUE keeps the enumeration going over every window of the thread.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindThreadWindow(DWORD threadId, const std::string& className) {
  const std::vector<HWND> found = ThreadWindows(threadId, className);
  // The first match in enumeration order, or nullptr when the thread has none yet.
  return found.empty() ? nullptr : found.front();
}

// Opens a dialog on this thread and returns it; it is closed again when the
// test ends, should the test not close it.
struct OpenDialog {
  HWND hwnd = nullptr;
  explicit OpenDialog(MainWindow& main) {
    // The snapshot keeps dialogs that are already open, as in EachOpeningIsADialogOfItsOwn, from
    // being taken for the new one.
    const std::vector<HWND> before = ThreadWindows(GetCurrentThreadId(), "TSettingsF");
    TSettingsF::Show(main);
    ProcessMessages();
    for (HWND window : ThreadWindows(GetCurrentThreadId(), "TSettingsF")) {
      // hwnd stays nullptr when no new window appears, which the tests catch with ASSERT_TRUE.
      if (std::find(before.begin(), before.end(), window) == before.end()) hwnd = window;
    }
  }
  ~OpenDialog() {
    // Only a dialog still open gets WM_CLOSE; those closed by Save or Cancel are left alone.
    if (IsWindow(hwnd) && IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_CLOSE, 0, 0);
    ProcessMessages();
  }
  HWND operator[](int id) const { return GetDlgItem(hwnd, id); }
  std::string Text(int id) const { return TextOf((*this)[id]); }
  bool Checked(int id) const { return SendMessageW((*this)[id], BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Sets the text without moving focus, so range checks that run when focus leaves have not
  // happened yet.
  void Type(int id, const std::string& text) const { SetWindowTextW((*this)[id], Widen(text).c_str()); }
  void Click(int id) const {
    SendMessageW((*this)[id], BM_CLICK, 0, 0);
    ProcessMessages();
  }
  // A key as the message loop hands it over: the dialog routing sees it first.
  void Key(int id, WPARAM key) const {
    SetFocus((*this)[id]);
    // An lParam of 1 is a repeat count of one; if RouteDialogMessage does not take the key, it is
    // translated and dispatched to the control like any other message.
    MSG msg{(*this)[id], WM_KEYDOWN, key, 1, DWORD(GetMessageTime()), {}};
    if (!ModelessDialog::RouteDialogMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ProcessMessages();
  }
  bool Open() const { return IsWindow(hwnd) && IsWindowVisible(hwnd); }
  int Count(int id) const { return int(SendMessageW((*this)[id], CB_GETCOUNT, 0, 0)); }
  int Selection(int id) const { return int(SendMessageW((*this)[id], CB_GETCURSEL, 0, 0)); }
};

// Answers the next modal window of a class that this thread opens, from a
// second thread, while the test thread runs that window's modal loop.
class ModalAnswer {
 public:
  // The test thread's id is read here, on that thread, and captured; the polling thread looks
  // every 10 ms for up to 10 s and leaves seen_ false when nothing appears.
  ModalAnswer(const std::string& className, std::function<void(HWND)> answer)
      : thread_([this, className, answer, threadId = GetCurrentThreadId()] {
          HWND window = nullptr;
          for (int waited = 0; waited < 10000 && !(window = FindThreadWindow(threadId, className)); waited += 10) {
            std::this_thread::sleep_for(10ms);
          }
          if (!window) return;
          std::this_thread::sleep_for(100ms);  // let it finish its start-up
          answer(window);
          // Set only after answer has run, so Join returning true means the box was found and
          // answered.
          seen_ = true;
        }) {}
  // Joining in the destructor keeps the thread from outliving the locals its answer captured by
  // reference.
  ~ModalAnswer() { Join(); }
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  std::atomic<bool> seen_{false};
  std::thread thread_;
};

// Posted rather than sent, so the answering thread does not wait on the test thread, which is busy
// in the modal loop.
void PressOk(HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); }

std::string MessageBoxText(HWND box) {
  wchar_t text[512] = L"";
  DWORD_PTR copied = 0;
  // The timeout and SMTO_ABORTIFHUNG keep a hung box from stalling the answering thread for more
  // than two seconds; the text then stays empty.
  SendMessageTimeoutW(GetDlgItem(box, 0xFFFF), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, &copied);
  return Narrow(text);
}

// value() throws on a name TextToColor cannot read, so a mistyped colour fails the test at once.
uint32_t ColorOf(const char* text) { return TextToColor(text).value(); }

int DpiOf(HWND hwnd) {
  const int dpi = MonitorDpiOf(hwnd);
  // Falls back to the system DPI when the monitor query gives no positive value.
  return dpi > 0 ? dpi : SystemDpi();
}

// Switches the interface language for one test.
class LanguageScope {
 public:
  // An empty name keeps the current language; a file that fails to load also leaves it unchanged,
  // and the saved state is restored either way.
  explicit LanguageScope(const std::string& name) : saved_(CurrentLanguage()) {
    if (name.empty()) return;
    const std::string path = BuildFolder() + "\\Languages\\" + name + ".lang.txt";
    Win32LanguageFileSystem fs;
    if (auto lines = LoadLanguageLines(path, fs)) {
      CurrentLanguage().LanguageFilePath = path;
      CurrentLanguage().LanguageLines = *lines;
    }
  }
  ~LanguageScope() { CurrentLanguage() = saved_; }

 private:
  LanguageState saved_;
};

TEST(SettingsDialogWinTest, OpensFilledFromTheRunningStateAndTheFile) {
  FakeMainWindow main;
  // Out of range on purpose: the boxes show the width raised to 10 and the height cut to 999999.
  main.size = {5, 1234567};
  main.state.DisplayDuration = 2500;
  main.state.MinimumButtons = 3;
  main.state.ShowLettersAndNumbers = true;
  main.state.ScreenSnap = false;  // the box shows the file's value
  main.state.TextColor = ColorOf("clWindowText");
  main.state.BackColor = ColorOf("clSkyBlue");
  main.store.values = {{"Fadeout", "OFF"}, {"ShowMouseButtons", "off"}, {"ShowSquareBrackets", "OFF"}};

  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  EXPECT_EQ(TextOf(d.hwnd), "Settings");
  EXPECT_TRUE(GetWindowLongW(d.hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongW(d.hwnd, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client{};
  GetClientRect(d.hwnd, &client);
  // The client area is 302 by 445 at 96 DPI, scaled with MulDiv; at 144 DPI that is 453 by 668,
  // since 667.5 rounds up.
  EXPECT_EQ(client.right, MulDiv(302, DpiOf(d.hwnd), 96));
  EXPECT_EQ(client.bottom, MulDiv(445, DpiOf(d.hwnd), 96));

  const std::map<int, std::string> texts = {
      {Id::kLabel1, "Width:"},
      {Id::kSpinEdit1, "10"},
      {Id::kLabel2, "Height:"},
      {Id::kSpinEdit2, "999999"},
      {Id::kGroupBox1, "Text"},
      {Id::kButton3, "Change Font..."},
      {Id::kLabel3, "Text Color:"},
      {Id::kColorBox1, "clWindowText"},
      {Id::kLabel4, "Background Color:"},
      {Id::kColorBox2, "Sky Blue"},
      {Id::kCheckBox3, "Fade-out Animation"},
      {Id::kCheckBox2, "ScreenSnap"},
      {Id::kCheckBox1, "Show Letters and Numbers"},
      {Id::kCheckBox4, "Show Mouse Buttons"},
      {Id::kCheckBox5, "Show Square Brackets"},
      {Id::kLabel5, "Display Duration:"},
      {Id::kSpinEdit3, "2500"},
      {Id::kLabel6, "milliseconds"},
      {Id::kLabel7, "Minimum Number of Pressed Buttons:"},
      {Id::kSpinEdit4, "3"},
      {Id::kBitBtn1, "Save"},
      {Id::kBitBtn2, "Cancel"},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(d.Text(id), text) << id;

  EXPECT_FALSE(d.Checked(Id::kCheckBox3));  // Fadeout OFF
  EXPECT_TRUE(d.Checked(Id::kCheckBox2));   // no ScreenSnap line in the file
  EXPECT_TRUE(d.Checked(Id::kCheckBox1));   // from the running state
  EXPECT_TRUE(d.Checked(Id::kCheckBox4));   // "off" is not "OFF"
  EXPECT_FALSE(d.Checked(Id::kCheckBox5));

  EXPECT_EQ(d.Count(Id::kColorBox1), 21);
  // The text colour list holds one entry more than the background list; clWindowText is chosen at
  // index 20, and Sky Blue at index 17 of the other.
  EXPECT_EQ(d.Selection(Id::kColorBox1), 20);
  EXPECT_EQ(d.Count(Id::kColorBox2), 20);
  EXPECT_EQ(d.Selection(Id::kColorBox2), 17);

  // Tab order, from the first tab stop round to it again.
  const std::vector<int> tabOrder = {Id::kBitBtn1,   Id::kBitBtn2,   Id::kSpinEdit1, Id::kSpinEdit2, Id::kButton3,
                                     Id::kColorBox1, Id::kButton1,   Id::kColorBox2, Id::kButton2,   Id::kCheckBox3,
                                     Id::kCheckBox2, Id::kCheckBox1, Id::kCheckBox4, Id::kCheckBox5, Id::kSpinEdit3,
                                     Id::kSpinEdit4};
  std::vector<int> walked;
  HWND control = GetNextDlgTabItem(d.hwnd, nullptr, FALSE);
  // The bound of one more than the expected stops ends the walk even if it never comes back to the
  // first stop; the break ends it once the next step would repeat the start.
  for (size_t i = 0; control && i <= tabOrder.size(); ++i) {
    walked.push_back(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(d.hwnd, control, FALSE);
    if (control == GetNextDlgTabItem(d.hwnd, nullptr, FALSE)) break;
  }
  EXPECT_EQ(walked, tabOrder);
  // Focus starts on Save, the first tab stop.
  EXPECT_EQ(GetFocus(), d[Id::kBitBtn1]);

  // The small buttons are named "Edit" by their hint.
  std::pair<HWND, HWND> search(d.hwnd, nullptr);  // owner, hint window
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(param);
        // A tooltip window owned by the dialog; if there are several, the last one enumerated is
        // kept.
        if (GetWindow(hwnd, GW_OWNER) == found->first && ClassOf(hwnd) == "tooltips_class32") found->second = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  const HWND hint = search.second;
  ASSERT_TRUE(hint);
  for (int id : {Id::kButton1, Id::kButton2}) {
    wchar_t buffer[80] = L"";
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = d.hwnd;
    // The tool is looked up by the handle of its control.
    tool.uId = reinterpret_cast<UINT_PTR>(d[id]);
    tool.lpszText = buffer;
    SendMessageW(hint, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(Narrow(buffer), "Edit") << id;
  }
  // Opening and filling the dialog must not write to the settings store.
  EXPECT_TRUE(main.store.writes.empty());
}

// Every control inside the client area, none overlapping another, and
// every text within its control, at the dialog's present DPI.
void ExpectTidyLayout(const OpenDialog& d, int dpi) {
  RECT client{};
  GetClientRect(d.hwnd, &client);

  struct Placed {
    HWND hwnd;
    RECT rect;
  };
  std::vector<Placed> controls;
  for (HWND child = GetWindow(d.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    // Converts both corners from screen coordinates into the dialog's client coordinates.
    MapWindowPoints(nullptr, d.hwnd, reinterpret_cast<POINT*>(&r), 2);
    controls.push_back({child, r});
    const int id = GetDlgCtrlID(child);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << id << " " << TextOf(child);
    EXPECT_GT(r.right - r.left, 0) << id;
  }
  const RECT frame = [&] {
    RECT r{};
    GetWindowRect(d[Id::kGroupBox1], &r);
    MapWindowPoints(nullptr, d.hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }();
  auto inside = [](const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      RECT overlap{};
      if (!IntersectRect(&overlap, &controls[i].rect, &controls[j].rect)) continue;
      // An overlap with the group box is allowed only for a control that lies wholly inside its
      // frame.
      const bool frameAndChild = (controls[i].hwnd == d[Id::kGroupBox1] && inside(controls[j].rect, frame)) ||
                                 (controls[j].hwnd == d[Id::kGroupBox1] && inside(controls[i].rect, frame));
      // The arrows sit on their box's right border, as they do everywhere.
      auto buddyOf = [](HWND arrows) {
        // For an up-down control, its buddy edit box; for any other control, nullptr, which never
        // equals a child's handle.
        return ClassOf(arrows) == "msctls_updown32"
                   ? reinterpret_cast<HWND>(SendMessageW(arrows, UDM_GETBUDDY, 0, 0))
                   : nullptr;
      };
      const bool arrowsOnBox = buddyOf(controls[i].hwnd) == controls[j].hwnd ||
                               buddyOf(controls[j].hwnd) == controls[i].hwnd;
      EXPECT_TRUE(frameAndChild || arrowsOnBox)
          << GetDlgCtrlID(controls[i].hwnd) << " overlaps " << GetDlgCtrlID(controls[j].hwnd);
    }
  }

  // Texts fit: labels in their (possibly wrapped) box, check boxes and
  // buttons on one line beside the box or within the frame.
  for (const Placed& c : controls) {
    const std::string cls = ClassOf(c.hwnd);
    const std::wstring text = Widen(TextOf(c.hwnd));
    // Only Static and Button controls with text are measured.
    if (text.empty() || (cls != "Static" && cls != "Button")) continue;
    const LONG style = GetWindowLongW(c.hwnd, GWL_STYLE);
    // A group box's caption sits on its border and is not measured.
    if ((style & BS_TYPEMASK) == BS_GROUPBOX && cls == "Button") continue;
    if (c.hwnd == d[Id::kButton1] || c.hwnd == d[Id::kButton2]) continue;  // an image, or a cut fallback caption
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
    const int width = c.rect.right - c.rect.left;
    const int height = c.rect.bottom - c.rect.top;
    // The width is fixed to the control's; DT_CALCRECT then sets how tall the wrapped text is, or,
    // on one line, how wide.
    RECT need{0, 0, width, 0};
    if (cls == "Static") {
      DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_LE(need.bottom, height) << TextOf(c.hwnd);
      EXPECT_LE(need.right, width) << TextOf(c.hwnd);
    } else {
      DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      const bool checkBox = (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
      // Leaves room for the check mark and its gap, or for a button's edge: 16 or 8 pixels at 96
      // DPI, 24 or 12 at 144.
      const int room = MulDiv(checkBox ? 16 : 8, dpi, 96);
      EXPECT_LE(need.right + room, width) << TextOf(c.hwnd);
    }
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
  }
}

TEST(SettingsDialogWinTest, EveryTextFitsAndNoControlOverlapsAnother) {
  // English and every language that ships beside the program.
  std::vector<std::string> languages = {""};
  Win32LanguageFileSystem fs;
  for (const std::string& file : fs.List(BuildFolder() + "\\Languages", "*.lang.txt")) {
    // "German.lang.txt" gives "German", the name LanguageScope loads from that folder.
    languages.push_back(file.substr(0, file.find(".lang.txt")));
  }
  // At least one language file must ship, or the loop would test only English.
  ASSERT_GT(languages.size(), 1u);
  for (const std::string& language : languages) {
    SCOPED_TRACE(language.empty() ? "English" : language);
    LanguageScope scope(language);
    FakeMainWindow main;
    OpenDialog d(main);
    ASSERT_TRUE(d.hwnd);
    ExpectTidyLayout(d, DpiOf(d.hwnd));
  }
}

TEST(SettingsDialogWinTest, ANewDpiScalesTheClientAreaAndTheLayout) {
  LanguageScope scope("German");
  FakeMainWindow main;
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  int previous = DpiOf(d.hwnd);
  // The suggested rectangle is scaled from the last DPI to the new one the way the system proposes
  // it; a window 300 wide at 96 DPI would be suggested 450 wide at 144.
  for (int dpi : {144, 120, 96}) {
    SCOPED_TRACE(dpi);
    RECT suggested{};
    GetWindowRect(d.hwnd, &suggested);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, dpi, previous);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, dpi, previous);
    previous = dpi;
    // Sent, not posted, so the handler has resized and laid out the dialog before the checks.
    SendMessageW(d.hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(d.hwnd, &client);
    EXPECT_EQ(client.right, MulDiv(302, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(445, dpi, 96));
    ExpectTidyLayout(d, dpi);
  }
}

TEST(SettingsDialogWinTest, SpinBoxesKeepToTheirRangesWhenTheFocusLeaves) {
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  };
  // The cases run in order on one dialog: 5 rises to the minimum of 10, an empty box becomes 1,
  // and "0400" loses its leading zero.
  const Case cases[] = {
      {Id::kSpinEdit1, "5", "10"},
      {Id::kSpinEdit2, "1234567", "999999"},
      {Id::kSpinEdit3, "", "1"},
      {Id::kSpinEdit4, "0", "1"},
      {Id::kSpinEdit3, "99999999999", "999999999"},
      {Id::kSpinEdit1, "0400", "400"},
  };
  FakeMainWindow main;
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  for (const Case& c : cases) {
    SetFocus(d[c.id]);
    d.Type(c.id, c.typed);
    // Moving focus to Save is what makes the box it leaves keep to its range.
    SetFocus(d[Id::kBitBtn1]);
    EXPECT_EQ(d.Text(c.id), c.shown) << c.typed;
  }

  // The Up and Down keys step a box by one.
  d.Type(Id::kSpinEdit1, "370");
  d.Key(Id::kSpinEdit1, VK_UP);
  EXPECT_EQ(d.Text(Id::kSpinEdit1), "371");
  d.Key(Id::kSpinEdit1, VK_DOWN);
  d.Key(Id::kSpinEdit1, VK_DOWN);
  EXPECT_EQ(d.Text(Id::kSpinEdit1), "369");
}

TEST(SettingsDialogWinTest, SaveWritesEverythingAppliesItAndCloses) {
  FakeMainWindow main;
  main.state.TextColor = ColorOf("$00ABCDEF");
  main.state.BackColor = ColorOf("$00ABCDEF");
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  d.Type(Id::kSpinEdit1, "5");  // still in the box when Save is pressed
  d.Type(Id::kSpinEdit2, "200");
  d.Type(Id::kSpinEdit3, "");
  d.Type(Id::kSpinEdit4, "4");
  d.Click(Id::kCheckBox3);
  d.Click(Id::kCheckBox1);
  // CB_SETCURSEL does not notify the dialog, so the change notification is sent by hand next.
  SendMessageW(d[Id::kColorBox2], CB_SETCURSEL, 9, 0);  // red, as a user's pick announces itself
  SendMessageW(d.hwnd, WM_COMMAND, MAKEWPARAM(Id::kColorBox2, CBN_SELCHANGE), LPARAM(d[Id::kColorBox2]));
  d.Click(Id::kBitBtn1);

  // Every key is written once in this order; the six font keys come from the running state, which
  // no control here changed.
  EXPECT_EQ(main.store.writes,
            (std::vector<std::string>{"Width", "Height", "TextColor", "BackColor", "DisplayDuration",
                                      "MinimumButtons", "FontName", "FontCharSet", "FontSize", "FontStyle",
                                      "ShowLettersAndNumbers", "ScreenSnap", "Fadeout", "ShowMouseButtons",
                                      "ShowSquareBrackets"}));
  // Width 5 was saved as 10 and the empty duration as 1, the same limits the focus change applies.
  const std::map<std::string, std::string> expected = {
      {"Width", "10"},          {"Height", "200"},       {"TextColor", "$00ABCDEF"},
      {"BackColor", "clRed"},   {"DisplayDuration", "1"}, {"MinimumButtons", "4"},
      {"FontName", "Tahoma"},   {"FontCharSet", "1"},     {"FontSize", "18"},
      {"FontStyle", "1"},       {"ShowLettersAndNumbers", "ON"}, {"ScreenSnap", "ON"},
      {"Fadeout", "OFF"},       {"ShowMouseButtons", "ON"},      {"ShowSquareBrackets", "ON"},
  };
  EXPECT_EQ(main.store.values, expected);
  // One resize, using the limited values 10 by 200.
  ASSERT_EQ(main.resizes.size(), 1u);
  EXPECT_EQ(main.resizes[0].cx, 10);
  EXPECT_EQ(main.resizes[0].cy, 200);
  EXPECT_EQ(main.state.TextColor, ColorOf("$00ABCDEF"));
  EXPECT_EQ(main.state.BackColor, ColorOf("clRed"));
  EXPECT_EQ(main.state.DisplayDuration, 1);
  EXPECT_EQ(main.state.MinimumButtons, 4);
  EXPECT_TRUE(main.state.ShowLettersAndNumbers);
  EXPECT_GE(main.looks, 1);
  // Applying sets the round region once and shows the overlay, with the fade timer's interval
  // equal to the saved duration of 1.
  EXPECT_EQ(main.view.regions, 1);
  EXPECT_TRUE(main.presenter.Visible());
  EXPECT_TRUE(main.presenter.TimerFadeout().Enabled());
  EXPECT_EQ(main.presenter.TimerFadeout().Interval(), 1);
  EXPECT_FALSE(d.Open());
}

TEST(SettingsDialogWinTest, ClosingWithoutSaveWritesAndAppliesNothing) {
  struct Case {
    const char* name;
    std::function<void(const OpenDialog&)> close;
  };
  // Four ways to close without saving; each case opens a fresh dialog on a fresh main window.
  const Case cases[] = {
      {"Cancel", [](const OpenDialog& d) { d.Click(Id::kBitBtn2); }},
      {"Esc in a spin box", [](const OpenDialog& d) { d.Key(Id::kSpinEdit1, VK_ESCAPE); }},
      {"Enter on the focused Cancel", [](const OpenDialog& d) { d.Key(Id::kBitBtn2, VK_RETURN); }},
      {"close box", [](const OpenDialog& d) {
         SendMessageW(d.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
         ProcessMessages();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMainWindow main;
    OpenDialog d(main);
    ASSERT_TRUE(d.hwnd);
    d.Type(Id::kSpinEdit1, "500");
    // ScreenSnap starts checked, so this click unchecks it, and the running state must still read
    // true afterwards.
    d.Click(Id::kCheckBox2);
    c.close(d);
    EXPECT_FALSE(d.Open());
    EXPECT_TRUE(main.store.writes.empty());
    EXPECT_TRUE(main.resizes.empty());
    EXPECT_EQ(main.looks, 0);
    EXPECT_TRUE(main.state.ScreenSnap);
  }
}

TEST(SettingsDialogWinTest, EnterSavesOnlyFromTheSaveButton) {
  FakeMainWindow main;
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  // With no default button, Enter in a spin box neither saves nor closes.
  d.Key(Id::kSpinEdit1, VK_RETURN);  // no default button: nothing happens
  EXPECT_TRUE(d.Open());
  EXPECT_TRUE(main.store.writes.empty());
  d.Key(Id::kBitBtn1, VK_RETURN);
  EXPECT_FALSE(d.Open());
  // All 15 keys, as in a full save.
  EXPECT_EQ(main.store.writes.size(), 15u);
}

TEST(SettingsDialogWinTest, ARefusedWriteIsReportedAndTheDialogStaysOpen) {
  FakeMainWindow main;
  // FontName is the seventh write, so the six keys before it land and the rest are never reached.
  main.store.refuseKey = "FontName";
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  d.Type(Id::kSpinEdit3, "3000");
  d.Click(Id::kCheckBox4);
  std::string reported;
  // Started before the click because Save blocks in the message box's modal loop until OK is
  // pressed.
  ModalAnswer answer("#32770", [&](HWND box) {
    reported = MessageBoxText(box);
    PressOk(box);
  });
  d.Click(Id::kBitBtn1);
  ASSERT_TRUE(answer.Join());
  EXPECT_EQ(reported, "Unable to write to C:\\locked\\settings.ini");
  EXPECT_TRUE(d.Open());
  EXPECT_EQ(main.store.writes, (std::vector<std::string>{"Width", "Height", "TextColor", "BackColor",
                                                         "DisplayDuration", "MinimumButtons"}));
  EXPECT_EQ(main.state.DisplayDuration, 3000);  // changed before the refused write
  EXPECT_TRUE(main.state.ShowMouseButtons);     // not reached
  EXPECT_TRUE(main.resizes.empty());
  EXPECT_EQ(main.view.regions, 0);
  // The failed save did not show the overlay.
  EXPECT_FALSE(main.presenter.Visible());

  // Once the file takes writes again, the same dialog saves.
  main.store.refuseKey.clear();
  d.Click(Id::kBitBtn1);
  EXPECT_FALSE(d.Open());
  EXPECT_FALSE(main.state.ShowMouseButtons);
}

TEST(SettingsDialogWinTest, TheColourPickerAppendsEachConfirmedColour) {
  FakeMainWindow main;
  main.state.TextColor = ColorOf("$00123456");
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  for (int round = 1; round <= 2; ++round) {
    // Confirming the picker with OK appends the colour again, even though the same colour is
    // already listed.
    ModalAnswer answer("#32770", PressOk);
    d.Click(Id::kButton1);
    ASSERT_TRUE(answer.Join());
    EXPECT_EQ(d.Count(Id::kColorBox1), 21 + round);
    EXPECT_EQ(d.Selection(Id::kColorBox1), 20);  // the first entry of that colour
  }
  wchar_t last[32] = L"";
  // Index 22 is the entry the second round appended, holding the same hex name.
  SendMessageW(d[Id::kColorBox1], CB_GETLBTEXT, 22, reinterpret_cast<LPARAM>(last));
  EXPECT_EQ(Narrow(last), "$00123456");

  {
    // Cancelling the background colour picker adds no entry.
    ModalAnswer cancel("#32770", [](HWND picker) { PostMessageW(picker, WM_COMMAND, IDCANCEL, 0); });
    d.Click(Id::kButton2);
    ASSERT_TRUE(cancel.Join());
  }
  EXPECT_EQ(d.Count(Id::kColorBox2), 20);
  EXPECT_TRUE(d.Open());
}

TEST(SettingsDialogWinTest, TheFontChooserKeepsADesktopTextColour) {
  FakeMainWindow main;
  main.state.TextColor = ColorOf("clWindowText");
  // kBold | kItalic is saved as FontStyle "3".
  main.state.LabelFont = FontDescription{"Tahoma", 1, 20, FontDescription::kBold | FontDescription::kItalic};
  OpenDialog d(main);
  ASSERT_TRUE(d.hwnd);
  ModalAnswer answer("#32770", PressOk);
  d.Click(Id::kButton3);
  ASSERT_TRUE(answer.Join());
  // Confirming the font dialog keeps the named colour instead of replacing it with a hex entry, so
  // the list stays at 21.
  EXPECT_EQ(d.Text(Id::kColorBox1), "clWindowText");
  EXPECT_EQ(d.Count(Id::kColorBox1), 21);
  d.Click(Id::kBitBtn1);
  EXPECT_EQ(main.store.values["TextColor"], "clWindowText");
  EXPECT_EQ(main.store.values["FontName"], "Tahoma");
  EXPECT_EQ(main.store.values["FontSize"], "20");
  EXPECT_EQ(main.store.values["FontStyle"], "3");
}

TEST(SettingsDialogWinTest, EachOpeningIsADialogOfItsOwn) {
  FakeMainWindow main;
  // Each Show creates its own window with its own controls.
  OpenDialog first(main);
  OpenDialog second(main);
  ASSERT_TRUE(first.hwnd && second.hwnd);
  EXPECT_NE(first.hwnd, second.hwnd);
  first.Type(Id::kSpinEdit1, "400");
  second.Type(Id::kSpinEdit1, "500");
  first.Click(Id::kBitBtn1);
  // The first save closes just the first dialog, and the second dialog stays open with its own
  // value.
  EXPECT_EQ(main.store.values["Width"], "400");
  EXPECT_TRUE(second.Open());
  second.Click(Id::kBitBtn1);
  EXPECT_EQ(main.store.values["Width"], "500");  // the last save wins
}

}  // namespace
