#include "i18n/language_chooser_win.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "i18n/language.h"
#include "i18n/language_loader_win.h"
#include "ui/dpi_win.h"
#include "ui/text_win.h"
#include "win_test_support.h"

// The chooser runs on the test thread as it does in the program; questions and
// error reports that it raises modally are read and answered by a second thread.

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class MemorySettings : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override {
    const auto it = values.find(section + "/" + key);
    return it == values.end() ? def : it->second;
  }
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
    values[section + "/" + key] = value;
  }
  bool ValueExists(const std::string& section, const std::string& key) override {
    return values.count(section + "/" + key) != 0;
  }
};

// Records what the chooser asks of the main window; either step can be made to fail.
class FakeMainWindow : public MainWindow {
 public:
  Texts languageFiles;  // every SetLanguageFile, in order
  int restarts = 0;
  std::string refuseWrite;    // when set, SetLanguageFile throws this
  std::string refuseRestart;  // when set, Restart throws this

  AppState& State() override { return state_; }
  SettingsStore& Settings() override { return settings_; }
  OverlayPresenter& Presenter() override { throw std::logic_error("the chooser has no use for the overlay"); }
  HWND OverlayHandle() const override { return nullptr; }
  SIZE OverlaySize() const override { return SIZE{0, 0}; }
  void SetOverlaySize(int, int) override {}
  void ApplyLook() override {}
  void SetLanguageFile(const std::string& filename) override {
    if (!refuseWrite.empty()) throw SettingsWriteError(refuseWrite);
    languageFiles.push_back(filename);
  }
  void Restart() override {
    if (!refuseRestart.empty()) throw std::runtime_error(refuseRestart);
    ++restarts;
  }

 private:
  AppState state_;
  MemorySettings settings_;
};

// A top-level window of the class on the thread; a visible one unless told otherwise.
HWND FindWindowOn(DWORD threadId, const std::string& className, bool visibleOnly = true) {
  struct Search {
    std::string className;
    bool visibleOnly;
    HWND found;
  } search{className, visibleOnly, nullptr};
  EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (ClassOf(hwnd) != s->className || (s->visibleOnly && !IsWindowVisible(hwnd))) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ChildWithText(HWND parent, const std::string& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (TextOf(child) == text) return child;
  }
  return nullptr;
}

// Runs the thread's messages as the program's loop does, dialog keys included.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  return WaitUntil(
      [&] {
        ProcessMessages();
        return condition();
      },
      std::chrono::milliseconds(timeoutMs));
}

// What a modal window raised on the test thread showed before it was answered.
struct ModalSeen {
  std::string caption;
  std::string text;  // the message of an error report
  Texts buttons;
};

// One modal window to wait for and the button to press in it.
struct ModalStep {
  std::string className;
  std::string button;
};

// Answers the modal windows in turn from a second thread while `act` runs on
// this one; a window that never comes up ends the driver early.
std::vector<ModalSeen> AnswerModals(const std::vector<ModalStep>& steps, const std::function<void()>& act) {
  const DWORD threadId = GetCurrentThreadId();
  std::vector<ModalSeen> seen;
  std::thread driver([&] {
    for (const ModalStep& step : steps) {
      HWND window = nullptr;
      if (!WaitUntil([&] { return (window = FindWindowOn(threadId, step.className)) != nullptr; })) return;
      ModalSeen view;
      view.caption = TextOf(window);
      for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (CompareStringOrdinal(Widen(ClassOf(child)).c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
          view.buttons.push_back(TextOf(child));
        } else if (GetDlgCtrlID(child) == 0xFFFF) {  // the message of a system message box
          view.text = TextOf(child);
        }
      }
      seen.push_back(view);
      HWND button = ChildWithText(window, step.button);
      if (button) {
        PostMessageW(button, BM_CLICK, 0, 0);
      } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      WaitUntil([window] { return !IsWindow(window) || !IsWindowVisible(window); });
    }
  });
  act();
  driver.join();
  return seen;
}

// Frees closed dialogs on a later turn of the loop, as the application window does.
LRESULT CALLBACK ReaperProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == ModelessDialog::kReleaseMessage) {
    ModelessDialog::Release(reinterpret_cast<ModelessDialog*>(lp));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

const std::string kGerman =
    "; German\r\n"
    "{INFO:Translated By}Anna Berg , Bernd Kurz\r\n"
    "{Language}Sprache\r\n"
    "{User Interface Language:}Sprache der Benutzeroberfläche:\r\n"
    "{Translated by:}Übersetzt von:\r\n"
    "{Contribute to Translation}An der Übersetzung mitwirken\r\n"
    "{OK}OK\r\n"
    "{Cancel}Abbrechen\r\n"
    "{Restart Application?}Anwendung neu starten?\r\n"
    "{Confirmation}Bestätigung\r\n"
    "{Yes}Ja\r\n"
    "{No}Nein\r\n";

class LanguageChooserTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReaperProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LanguageChooserTestReaper";
    RegisterClassW(&wc);
    reaper_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    ModelessDialog::SetReaper(reaper_);
    folder_ = FreshFolder("language-chooser");
    CreateDirectoryW(Widen(folder_ + "\\Languages").c_str(), nullptr);
  }

  void TearDown() override {
    // Every chooser of the test is freed before the next one starts.
    for (HWND open; (open = FindWindowOn(GetCurrentThreadId(), "TTranslateForm", false));) {
      PostMessageW(open, WM_CLOSE, 0, 0);
      if (!PumpUntil([open] { return !IsWindow(open); })) break;
    }
    ModelessDialog::SetReaper(nullptr);
    DestroyWindow(reaper_);
    CurrentLanguage() = LanguageState{};
  }

  void AddFile(const std::string& name, const std::string& bytes) {
    WriteBytes(folder_ + "\\Languages\\" + name, bytes);
  }

  // Loads the language as the program does at start, then opens a chooser.
  HWND Open(const std::string& setting) {
    LoadInterfaceLanguage(setting, folder_);
    TTranslateForm::Show(main_);
    HWND dialog = FindWindowOn(GetCurrentThreadId(), "TTranslateForm");
    ProcessMessages();
    return dialog;
  }

  static HWND Combo(HWND dialog) { return GetDlgItem(dialog, TTranslateForm::kComboBox1); }

  static Texts Entries(HWND dialog) {
    Texts entries;
    const int count = static_cast<int>(SendMessageW(Combo(dialog), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = L"";
      SendMessageW(Combo(dialog), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      entries.push_back(Narrow(text));
    }
    return entries;
  }

  static std::string Selected(HWND dialog) {
    const int index = static_cast<int>(SendMessageW(Combo(dialog), CB_GETCURSEL, 0, 0));
    if (index < 0) return "<none>";
    wchar_t text[256] = L"";
    SendMessageW(Combo(dialog), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  }

  static std::string Translators(HWND dialog) { return TextOf(GetDlgItem(dialog, TTranslateForm::kRichEdit1)); }

  // Selects an entry as the user does: the list changes, then tells the dialog.
  static void Select(HWND dialog, const std::string& entry) {
    HWND combo = Combo(dialog);
    // Looked up by hand: the list's own search finds no entry with empty text.
    const Texts entries = Entries(dialog);
    const auto index = std::find(entries.begin(), entries.end(), entry) - entries.begin();
    ASSERT_LT(index, std::ssize(entries)) << entry;
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(TTranslateForm::kComboBox1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  }

  static void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

  static bool ClosesAfter(HWND dialog) {
    return PumpUntil([dialog] { return !IsWindow(dialog); });
  }

  FakeMainWindow main_;
  std::string folder_;
  HWND reaper_ = nullptr;
};

TEST_F(LanguageChooserTest, OpensOnTheLanguageInUseWithItsTranslators) {
  AddFile("German.lang.txt", kGerman);
  AddFile("Albanian.lang.txt", "{INFO:Translated By}Arta Hoxha\n");
  AddFile("Turkish.lang.txt", "{Exit}Çıkış\n");
  HWND dialog = Open("German.lang.txt");
  ASSERT_TRUE(dialog);

  EXPECT_EQ(Entries(dialog), (Texts{"Albanian", "English", "German", "Turkish"}));
  EXPECT_EQ(Selected(dialog), "German");
  EXPECT_EQ(Translators(dialog), "Anna Berg\r\nBernd Kurz");
  // Captions in the language loaded at start.
  EXPECT_EQ(TextOf(dialog), "Sprache");
  const std::pair<int, const char*> captions[] = {
      {TTranslateForm::kLabel1, "Sprache der Benutzeroberfläche:"},
      {TTranslateForm::kLabel2, "Übersetzt von:"},
      {TTranslateForm::kLabel3, "An der Übersetzung mitwirken"},
      {TTranslateForm::kBitBtn1, "OK"},
      {TTranslateForm::kBitBtn2, "Abbrechen"},
  };
  for (const auto& [id, caption] : captions) EXPECT_EQ(TextOf(GetDlgItem(dialog, id)), caption) << id;
}

TEST_F(LanguageChooserTest, SelectingAnEntryShowsItsTranslators) {
  AddFile("German.lang.txt", kGerman);
  AddFile("Albanian.lang.txt", "{INFO:Translated By}Arta Hoxha\n");
  AddFile("Turkish.lang.txt", "{Exit}Çıkış\n");
  AddFile("Dutch.lang.txt", "{INFO:Translated By}\n");
  AddFile("Greek.lang.txt", "{INFO:Translated By}\xC0\xAF\n");  // not UTF-8
  AddFile("Notes-lang.txt", "{INFO:Translated By}Nobody\n");
  HWND dialog = Open("German.lang.txt");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Entries(dialog), (Texts{"", "Albanian", "Dutch", "English", "German", "Greek", "Turkish"}));

  const std::pair<const char*, const char*> cases[] = {
      {"Albanian", "Arta Hoxha"},
      {"English", "Zorvate"},
      {"Turkish", "INFO:Translated By"},  // the file has no such line
      {"Dutch", ""},
      {"Greek", ""},
      {"", ""},  // Notes-lang.txt: there is no ".lang.txt" to read
      {"German", "Anna Berg\r\nBernd Kurz"},
  };
  for (const auto& [entry, translators] : cases) {
    Select(dialog, entry);
    EXPECT_EQ(Translators(dialog), translators) << '"' << entry << '"';
  }
}

TEST_F(LanguageChooserTest, WithoutLanguageFilesOnlyEnglishIsListed) {
  // No "Languages" folder at all.
  RemoveDirectoryW(Widen(folder_ + "\\Languages").c_str());
  HWND dialog = Open("");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Entries(dialog), (Texts{"English"}));
  EXPECT_EQ(Selected(dialog), "English");
  EXPECT_EQ(Translators(dialog), "Zorvate");
  EXPECT_EQ(TextOf(dialog), "Language");
}

TEST_F(LanguageChooserTest, EnglishInUseBesideAFileWithoutLangTxtSelectsEnglish) {
  AddFile("Notes-lang.txt", "notes\n");
  AddFile("German.lang.txt", kGerman);
  HWND dialog = Open("");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Entries(dialog), (Texts{"", "English", "German"}));
  EXPECT_EQ(Selected(dialog), "English");
}

TEST_F(LanguageChooserTest, OkOrCancelWithoutAChangeClosesAndWritesNothing) {
  AddFile("German.lang.txt", kGerman);
  struct Case {
    const char* what;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"OK", [](HWND dialog) { Click(dialog, TTranslateForm::kBitBtn1); }},
      {"Cancel", [](HWND dialog) { Click(dialog, TTranslateForm::kBitBtn2); }},
      {"close box", [](HWND dialog) { SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      // Keys reach the dialog through the loop's dialog routing, wherever the focus is.
      {"Enter", [](HWND dialog) { PostMessageW(Combo(dialog), WM_KEYDOWN, VK_RETURN, 0); }},
      {"Esc", [](HWND dialog) { PostMessageW(Combo(dialog), WM_KEYDOWN, VK_ESCAPE, 0); }},
  };
  for (const Case& c : cases) {
    HWND dialog = Open("German.lang.txt");
    ASSERT_TRUE(dialog) << c.what;
    c.close(dialog);
    EXPECT_TRUE(ClosesAfter(dialog)) << c.what;
  }
  EXPECT_EQ(main_.languageFiles, Texts{});
  EXPECT_EQ(main_.restarts, 0);
}

TEST_F(LanguageChooserTest, CancelAfterAChangeWritesNothing) {
  AddFile("German.lang.txt", kGerman);
  HWND dialog = Open("German.lang.txt");
  ASSERT_TRUE(dialog);
  Select(dialog, "English");
  Click(dialog, TTranslateForm::kBitBtn2);
  EXPECT_TRUE(ClosesAfter(dialog));
  EXPECT_EQ(main_.languageFiles, Texts{});
}

TEST_F(LanguageChooserTest, AnotherLanguageIsStoredAndRestartedOnlyWhenConfirmed) {
  AddFile("German.lang.txt", kGerman);
  HWND dialog = Open("German.lang.txt");
  ASSERT_TRUE(dialog);
  Select(dialog, "English");

  // "No": nothing is written and the dialog stays open with the new selection.
  auto seen = AnswerModals({{"TMessageForm", "Nein"}}, [&] { Click(dialog, TTranslateForm::kBitBtn1); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Bestätigung");
  EXPECT_EQ(seen[0].buttons, (Texts{"Ja", "Nein"}));
  EXPECT_EQ(main_.languageFiles, Texts{});
  EXPECT_EQ(main_.restarts, 0);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Selected(dialog), "English");

  // "Yes": English is stored under its file name and the program restarts.
  seen = AnswerModals({{"TMessageForm", "Ja"}}, [&] { Click(dialog, TTranslateForm::kBitBtn1); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(main_.languageFiles, Texts{"English.lang.txt"});
  EXPECT_EQ(main_.restarts, 1);
}

TEST_F(LanguageChooserTest, RefusedWriteOrRestartIsReportedAndTheDialogStays) {
  AddFile("German.lang.txt", kGerman);
  AddFile("French.lang.txt", "{INFO:Translated By}Claire\n");
  struct Case {
    const char* what;
    std::string refuseWrite;
    std::string refuseRestart;
    Texts written;
  };
  const Case cases[] = {
      {"write", "Unable to write to C:\\Data\\settings.ini", "", {}},
      {"restart", "", "Cannot create file \"C:\\Data\\start.bat\".", {"French.lang.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_ = FakeMainWindow{};
    main_.refuseWrite = c.refuseWrite;
    main_.refuseRestart = c.refuseRestart;
    HWND dialog = Open("German.lang.txt");
    ASSERT_TRUE(dialog);
    Select(dialog, "French");
    const auto seen = AnswerModals({{"TMessageForm", "Ja"}, {"#32770", "OK"}},
                                   [&] { Click(dialog, TTranslateForm::kBitBtn1); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, c.refuseWrite + c.refuseRestart);
    EXPECT_EQ(main_.languageFiles, c.written);
    EXPECT_EQ(main_.restarts, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));

    // The dialog still answers: OK asks again.
    main_.refuseWrite.clear();
    main_.refuseRestart.clear();
    AnswerModals({{"TMessageForm", "Ja"}}, [&] { Click(dialog, TTranslateForm::kBitBtn1); });
    EXPECT_EQ(main_.restarts, 1);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ClosesAfter(dialog));
  }
}

TEST_F(LanguageChooserTest, FixedSizeWindowLaidOutForItsDpi) {
  AddFile("German.lang.txt", kGerman);
  HWND dialog = Open("German.lang.txt");
  ASSERT_TRUE(dialog);
  const LONG style = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  const LONG comboStyle = GetWindowLongW(Combo(dialog), GWL_STYLE);
  EXPECT_EQ(comboStyle & 3, CBS_DROPDOWNLIST);
  EXPECT_TRUE(comboStyle & CBS_SORT);

  const auto clientSize = [dialog] {
    RECT r;
    GetClientRect(dialog, &r);
    return std::make_pair(int(r.right), int(r.bottom));
  };
  const auto itemHeight = [dialog] { return SendMessageW(Combo(dialog), CB_GETITEMHEIGHT, 0, 0); };
  const int dpi = MonitorDpiOf(dialog) > 0 ? MonitorDpiOf(dialog) : SystemDpi();
  EXPECT_EQ(clientSize(), std::make_pair(MulDiv(622, dpi, 96), MulDiv(227, dpi, 96)));
  EXPECT_EQ(itemHeight(), MulDiv(18, dpi, 96));

  // Moved to a monitor of 144 dpi: the system suggests the new frame; the
  // dialog takes its place, its client area is the 96-dpi size scaled
  // (227 * 1.5 rounds to 341), and the controls follow.
  RECT frame{0, 0, 933, 340};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  OffsetRect(&frame, 40 - frame.left, 30 - frame.top);
  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
  EXPECT_EQ(clientSize(), std::make_pair(933, 341));
  RECT placed{};
  GetWindowRect(dialog, &placed);
  EXPECT_EQ(placed.left, 40);
  EXPECT_EQ(placed.top, 30);
  EXPECT_EQ(itemHeight(), 27);
  RECT ok;
  GetWindowRect(GetDlgItem(dialog, TTranslateForm::kBitBtn2), &ok);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
  EXPECT_EQ(ok.right, 909);  // 606 at 96 dpi
  // The labels' font grew with it: 12 pt at 144 dpi.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, TTranslateForm::kLabel1), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -24);
}

TEST_F(LanguageChooserTest, LinkHintShowsTheTranslationPage) {
  HWND dialog = Open("");
  ASSERT_TRUE(dialog);
  HWND link = GetDlgItem(dialog, TTranslateForm::kLabel3);
  EXPECT_TRUE(GetWindowLongW(link, GWL_STYLE) & SS_NOTIFY);
  // The tooltip owned by the dialog carries the address for the link.
  HWND hint = nullptr;
  for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
       w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(w, GW_OWNER) == dialog) hint = w;
  }
  ASSERT_TRUE(hint);
  wchar_t text[256] = L"";
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(link);
  tool.lpszText = text;
  SendMessageW(hint, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(Narrow(text), "https://" PRESSGLOW_MAKER_HOST "/translation/");
}

TEST_F(LanguageChooserTest, EachOpenMakesAnotherDialog) {
  HWND first = Open("");
  TTranslateForm::Show(main_);
  ProcessMessages();
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (ClassOf(hwnd) == "TTranslateForm" && IsWindowVisible(hwnd)) ++*reinterpret_cast<int*>(param);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 2);
  Click(first, TTranslateForm::kBitBtn2);
  EXPECT_TRUE(ClosesAfter(first));
}

}  // namespace
