// The dialogs opened from the popup menu: the language chooser and the settings dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "ui/text_win.h"

namespace {

std::vector<HWND> WindowsOfClass(const wchar_t* cls) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr)) {
    if (IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

std::string TextOf(HWND window) {
  wchar_t buffer[2048] = L"";
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &result);
  return Narrow(buffer);
}

std::vector<std::string> ComboEntries(HWND combo) {
  std::vector<std::string> entries;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t buffer[256] = L"";
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    entries.push_back(Narrow(buffer));
  }
  return entries;
}

class DialogsE2E : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseEveryKey(); }
};

TEST_F(DialogsE2E, LanguageChooserListsCreditsAndSwitchesToEnglish) {
  InstallTimeoutExe();
  ProgramRun run("language-chooser");
  CreateDirectoryW(Widen(run.Path("Languages")).c_str(), nullptr);
  WriteFileText(run.Path("Languages\\German.lang.txt"),
                "{INFO:Translated By}Anna Berg , Bernd Kurz\r\n{Language}Sprache\r\n{Yes}Ja\r\n{No}Nein\r\n");
  WriteFileText(run.Path("Languages\\Turkish.lang.txt"), "{INFO:Translated By}Ay\xC5\x9F" "e\r\n");
  WriteFileText(run.Path("Languages\\Albanian.lang.txt"), "{INFO:Translated By}Arta\r\n");
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nLanguageFile=German.lang.txt\r\nDisplayDuration=60000\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  // From the bottom: Exit, Reset to Defaults, Settings, About, Send Feedback, Language.
  ASSERT_TRUE(ChooseFromMenu(run, 6, 0)) << run.Describe();
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowW(L"TTranslateForm", nullptr)) && IsWindowVisible(dialog); },
                      3000))
      << run.Describe();
  EXPECT_EQ(TextOf(dialog), "Sprache");
  HWND combo = GetDlgItem(dialog, 102);
  HWND credits = GetDlgItem(dialog, 104);
  EXPECT_EQ(ComboEntries(combo), (std::vector<std::string>{"Albanian", "English", "German", "Turkish"}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(credits), "Anna Berg\r\nBernd Kurz");

  // Pick English and press OK; the question is answered Yes.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(102, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(TextOf(credits), "Zorvate");
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"TMessageForm", nullptr) != nullptr; }, 3000));
  HostInput("sleep 0.3 key Return");  // Yes, once the question has the keyboard
  ASSERT_TRUE(WaitFor([&] { return !run.IsRunning(); }, 5000)) << run.Describe();
  EXPECT_NE(ReadFileText(run.Path("settings.ini")).find("LanguageFile=English.lang.txt"), std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return InstanceStartedFrom(run.Path("pressglow.exe")) != 0; }, 10000))
      << "no new instance";
  EndEveryInstance();
}

}  // namespace

namespace {

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetText(HWND control, const char* text) {
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void SelectColor(HWND dialog, int comboId, int index) {
  SendMessageW(Item(dialog, comboId), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(dialog, comboId)));
}

std::string IniValue(const std::string& ini, const std::string& key) {
  const std::string prefix = "\n" + key + "=";
  const size_t at = ("\n" + ini).find(prefix);
  if (at == std::string::npos) return "<missing>";
  const size_t start = at + prefix.size() - 1;
  return ini.substr(start, ini.find_first_of("\r\n", start) - start);
}

// Control identifiers of the settings dialog.
enum : int {
  kSave = 1001, kWidth = 1011, kTextColors = 1019, kBackColors = 1022, kLettersAndNumbers = 1026,
  kDuration = 1030,
};

TEST_F(DialogsE2E, SettingsDialogSavesEveryKeyAndAppliesAtOnce) {
  ProgramRun run("settings-dialog");
  // The dialogs open in the middle of the screen; the overlay stands apart, so that the right clicks
  // and the screen check meet the overlay (under Wine the window system may stack a dialog brought to
  // the front over the topmost overlay, which Windows never does).
  WriteFileText(run.Path("settings.ini"), "[Settings]\r\nLeft=40\r\nTop=40\r\nDisplayDuration=60000\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  // From the bottom: Exit, Reset to Defaults, Settings. Twice: two dialogs.
  ASSERT_TRUE(ChooseFromMenu(run, 3, 0)) << run.Describe();
  ASSERT_TRUE(WaitFor([] { return WindowsOfClass(L"TSettingsF").size() == 1; }, 3000));
  ASSERT_TRUE(ChooseFromMenu(run, 3, 12)) << run.Describe();
  ASSERT_TRUE(WaitFor([] { return WindowsOfClass(L"TSettingsF").size() == 2; }, 3000));
  const std::vector<HWND> dialogs = WindowsOfClass(L"TSettingsF");

  HWND first = dialogs[0];
  EXPECT_EQ(TextOf(first), "Settings");
  EXPECT_EQ(TextOf(Item(first, kWidth)), "370");
  SetText(Item(first, kWidth), "420");
  SelectColor(first, kTextColors, 9);    // Red
  SelectColor(first, kBackColors, 11);  // Yellow
  SendMessageW(Item(first, kLettersAndNumbers), BM_CLICK, 0, 0);
  PostMessageW(Item(first, kSave), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([] { return WindowsOfClass(L"TSettingsF").size() == 1; }, 3000));
  EXPECT_TRUE(WaitFor([&] { return run.Rect().right - run.Rect().left == 420; }, 3000)) << run.Describe();
  const std::string ini = ReadFileText(run.Path("settings.ini"));
  const std::pair<const char*, const char*> saved[] = {
      {"Width", "420"},         {"Height", "140"},          {"TextColor", "clRed"},
      {"BackColor", "clYellow"}, {"DisplayDuration", "60000"}, {"MinimumButtons", "2"},
      {"FontName", "Tahoma"},    {"FontCharSet", "1"},        {"FontSize", "18"},
      {"FontStyle", "1"},        {"ShowLettersAndNumbers", "ON"}, {"ScreenSnap", "ON"},
      {"Fadeout", "ON"},         {"ShowMouseButtons", "ON"},  {"ShowSquareBrackets", "ON"},
  };
  for (const auto& [key, value] : saved) EXPECT_EQ(IniValue(ini, key), value) << key << " in\n" << ini;
  // Recoloured at once: a yellow background.
  const RECT r = run.Rect();
  EXPECT_TRUE(WaitFor([&] { return ScreenCapture(r).At(r.left + 30, r.top + 70) == RGB(255, 255, 0); }, 3000));

  // The second dialog: 5 as width and an emptied duration save their lower bounds.
  HWND second = dialogs[1];
  SetText(Item(second, kWidth), "5");
  SetText(Item(second, kDuration), "");
  PostMessageW(Item(second, kSave), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([] { return WindowsOfClass(L"TSettingsF").empty(); }, 3000));
  const std::string after = ReadFileText(run.Path("settings.ini"));
  EXPECT_EQ(IniValue(after, "Width"), "10");
  EXPECT_EQ(IniValue(after, "DisplayDuration"), "1");
  EXPECT_EQ(IniValue(after, "TextColor"), "clBlack");  // this dialog kept what it read: the last Save wins
}

}  // namespace
