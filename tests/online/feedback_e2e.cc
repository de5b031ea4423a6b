// The feedback dialog of the shipped program against the maker's service, end
// to end: opened from the menu, filled in, sent, and read back from the
// service's database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "online_support.h"
#include "ui/text_win.h"

namespace {

// Control identifiers of the dialog.
enum : int { kMemo1 = 101, kEdit1, kBitBtn1, kPanel4, kPanel5, kLabel1, kLabel2, kLabel3 };

// Keeps the overlay up, so a right click on it opens the menu and keys show in it.
const char kOverlayStays[] = "[Settings]\r\nDisplayDuration=60000\r\n";

const char kGermanFile[] =
    "{feedback}Feedback\r\n{I like it!}Gef\xC3\xA4llt mir!\r\n{I dislike it!}Gef\xC3\xA4llt mir nicht!\r\n"
    "{Send}Senden\r\n{Success}Erfolg\r\n{Failure}Fehler\r\n";

void SetText(HWND control, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000, &result);
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

std::vector<HWND> WindowsOf(const ProgramRun& run, const wchar_t* cls) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == run.ProcessId() && IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

std::vector<HWND> Dialogs(const ProgramRun& run) { return WindowsOf(run, L"TFeedbackForm"); }

// A message box of the program with the given caption, or null.
HWND BoxOf(const ProgramRun& run, const std::string& caption) {
  for (HWND box : WindowsOf(run, L"#32770")) {
    if (TextOf(box) == caption) return box;
  }
  return nullptr;
}

HWND WaitForBox(const ProgramRun& run, const std::string& caption, int timeoutMs) {
  HWND box = nullptr;
  WaitFor([&] { return (box = BoxOf(run, caption)) != nullptr; }, timeoutMs, 20);
  return box;
}

void Answer(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}

// A person's click in the middle of a control, through the X server.
void ClickOn(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  HostInput("mousemove " + std::to_string(x - 6) + " " + std::to_string(y) + " mousemove " + std::to_string(x) + " " +
            std::to_string(y) + " click 1");
}

// A choice panel shows its state by its colour: the highlight when chosen.
bool LooksChosen(HWND panel) {
  RECT r{};
  GetWindowRect(panel, &r);
  ScreenCapture screen(r);
  return screen.At(r.right - 6, r.top + 6) == GetSysColor(COLOR_HIGHLIGHT);
}

// Opens a new dialog from the menu, as a person would: from the bottom, Exit,
// Reset to Defaults, Settings..., About..., Send Feedback....
HWND OpenDialog(ProgramRun& run, int offset = 0) {
  const size_t before = Dialogs(run).size();
  // Under Wine a late change of the X focus now and then closes the menu at
  // once; a person would open it again, and so does the test, once.
  bool opened = false;
  for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
    if (MenuIsOpen()) HostInput("key Escape");
    opened = ChooseFromMenu(run, 5, offset + attempt * 5) &&
             WaitFor([&] { return Dialogs(run).size() == before + 1; }, 3000);
  }
  if (!opened) return nullptr;
  HWND newest = nullptr;
  // The new one has the focus.
  WaitFor([&] {
    newest = GetForegroundWindow();
    return newest && FocusOf(newest) == Item(newest, kMemo1);
  }, 3000);
  return newest;
}

// The overlay shows keys at once, whatever the dialog is doing. (Under Wine
// the Return that picked the menu item may still count as held.)
void ExpectOverlayAnswers(ProgramRun& run) {
  const auto shown = [&] { return run.LabelText().find("[SHIFT] + [CTRL]") != std::string::npos; };
  KeysDown({VK_CONTROL, VK_SHIFT});
  EXPECT_TRUE(WaitFor(shown, 3000)) << run.Describe();
  KeysUp({VK_SHIFT, VK_CONTROL});
  WaitFor([&] { return !shown(); }, 500);
}

// The service's log lines of feedback posts.
std::vector<std::string> LoggedFeedbackPosts(const MakerService& service) {
  std::vector<std::string> found;
  for (const std::string& line : service.RequestLog()) {
    if (line.find("\"/php/feedback.php\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string LinuxPathOf(const std::string& windowsPath) {
  std::string path = windowsPath.substr(2);  // "Z:"
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

struct FeedbackRow {
  std::string appname, version, feedback;
  std::optional<std::string> email;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The feedback table as the service stored it, read on the Linux side with
// Python's sqlite3; each value comes back as "-" for none or "x" and its
// bytes in hex, so every byte is compared.
std::vector<FeedbackRow> FeedbackTable(const MakerService& service) {
  static int reads = 0;
  const std::string folder = service.Folder();
  const std::string out = folder + "\\rows-" + std::to_string(++reads) + ".txt";
  DeleteFileW(Widen(out).c_str());  // left by an earlier session in a folder of the same name
  WriteFileText(folder + "\\rows.py",
                "import os, sqlite3, sys\n"
                "db, out = sys.argv[1], sys.argv[2]\n"
                "rows = sqlite3.connect(db).execute(\n"
                "    'SELECT appname, version, feedback, email FROM feedback ORDER BY id').fetchall()\n"
                "with open(out + '.tmp', 'w') as f:\n"
                "    for row in rows:\n"
                "        f.write(' '.join('-' if v is None else 'x' + v.encode('utf-8').hex() for v in row) + '\\n')\n"
                "os.replace(out + '.tmp', out)\n");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = Widen("/usr/bin/python3 " + LinuxPathOf(folder) + "/rows.py " + LinuxPathOf(folder) +
                            "/service.db " + LinuxPathOf(out));
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::vector<FeedbackRow> rows;
  if (!WaitFor([&] { return FileExists(out); }, 10000, 20)) return rows;
  const std::string text = ReadFileText(out);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    std::vector<std::optional<std::string>> values;
    size_t at = start;
    while (at < end) {
      size_t next = text.find(' ', at);
      if (next == std::string::npos || next > end) next = end;
      const std::string value = text.substr(at, next - at);
      values.push_back(value == "-" ? std::nullopt : std::optional<std::string>(FromHex(value.substr(1))));
      at = next + 1;
    }
    if (values.size() == 4) rows.push_back({values[0].value_or("?"), values[1].value_or("?"), values[2].value_or("?"),
                                             values[3]});
    start = end + 1;
  }
  return rows;
}

// What reached the service since the test began. Its folder may hold an
// earlier session's database and log: Wine gives the test program the same
// process id again, and the folder is named after it.
class Received {
 public:
  explicit Received(const MakerService& service)
      : service_(service),
        rowsBefore_(FeedbackTable(service).size()),
        postsBefore_(LoggedFeedbackPosts(service).size()) {}
  std::vector<FeedbackRow> Rows() const { return After(FeedbackTable(service_), rowsBefore_); }
  std::vector<std::string> Posts() const { return After(LoggedFeedbackPosts(service_), postsBefore_); }

 private:
  template <typename T>
  static std::vector<T> After(std::vector<T> all, size_t before) {
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())));
    return all;
  }
  const MakerService& service_;
  size_t rowsBefore_;
  size_t postsBefore_;
};

class FeedbackE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZORVATE\\Pressglow");
  }
  void TearDown() override {
    ReleaseEveryKey();
    MoveCursor(600, 5);
  }

  // The service, answering the update check with the running version so that
  // no notice gets in the way.
  static ServiceOptions Service() {
    ServiceOptions options;
    options.version = "3.1";
    return options;
  }
};

TEST_F(FeedbackE2E, ChoiceMessageAndAddressArriveInTheDatabase) {
  MakerService service(Service());
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  ProgramRun run("feedback-sent");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();
  EXPECT_EQ(TextOf(dialog), "Pressglow feedback");
  EXPECT_EQ(TextOf(Item(dialog, kPanel4)), "I like it!");
  EXPECT_EQ(TextOf(Item(dialog, kPanel5)), "I dislike it!");
  EXPECT_EQ(TextOf(Item(dialog, kLabel1)), "We would really appreciate your feedback.");
  EXPECT_EQ(TextOf(Item(dialog, kLabel2)), "What did you like or dislike?");
  EXPECT_EQ(TextOf(Item(dialog, kLabel3)), "Include my e-mail:");
  EXPECT_EQ(TextOf(Item(dialog, kBitBtn1)), "Send");
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 525);
  EXPECT_EQ(client.bottom, 326);

  // "I like it!", then "I dislike it!": only the second stays chosen.
  EXPECT_FALSE(LooksChosen(Item(dialog, kPanel4)));
  ClickOn(Item(dialog, kPanel4));
  EXPECT_TRUE(WaitFor([&] { return LooksChosen(Item(dialog, kPanel4)); }, 3000));
  ClickOn(Item(dialog, kPanel5));
  EXPECT_TRUE(WaitFor([&] { return LooksChosen(Item(dialog, kPanel5)); }, 3000));
  EXPECT_FALSE(LooksChosen(Item(dialog, kPanel4)));

  // Typed as a person types: the text box, Tab, the address with blanks around it.
  ClickOn(Item(dialog, kMemo1));
  HostInput("type --delay 20 \"Too many clicks & keys = 2+2.\"");
  ASSERT_TRUE(WaitFor([&] { return TextOf(Item(dialog, kMemo1)) == "Too many clicks & keys = 2+2."; }, 5000))
      << TextOf(Item(dialog, kMemo1));
  HostInput("key Return type \"Second line\"");
  ASSERT_TRUE(WaitFor([&] { return TextOf(Item(dialog, kMemo1)).find("Second line") != std::string::npos; }, 5000));
  HostInput("key Tab");
  ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == Item(dialog, kEdit1); }, 3000))
      << FocusOf(dialog) << " memo " << Item(dialog, kMemo1) << " [" << TextOf(Item(dialog, kMemo1)) << "]";
  HostInput("type --delay 20 \"  me@example.com \"");
  ASSERT_TRUE(WaitFor([&] { return TextOf(Item(dialog, kEdit1)) == "  me@example.com "; }, 5000))
      << TextOf(Item(dialog, kEdit1));
  ClickOn(Item(dialog, kBitBtn1));

  HWND box = WaitForBox(run, "Success", 10000);
  ASSERT_NE(box, nullptr) << ChildTexts(dialog);
  EXPECT_NE(ChildTexts(box).find("Your feedback is received.\r\rThank you!"), std::string::npos) << ChildTexts(box);
  Answer(box);
  // Closed and freed.
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 3000));

  const std::vector<FeedbackRow> rows = received.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].appname, "ZORVATE - Pressglow");
  EXPECT_EQ(rows[0].version, "3.1");
  EXPECT_EQ(rows[0].feedback, "I dislike it!\rToo many clicks & keys = 2+2.\r\nSecond line");
  EXPECT_EQ(rows[0].email, std::optional<std::string>("me@example.com"));

  const std::vector<std::string> requests = received.Posts();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& request = requests[0];
  size_t last = 0;
  for (const char* field : {"[\"cmd\", \"feedback\"]", "[\"appname\"", "[\"version\"", "[\"feedback\"", "[\"email\""}) {
    const size_t at = request.find(field);
    EXPECT_NE(at, std::string::npos) << field << " in " << request;
    EXPECT_GT(at, last) << field << " in " << request;
    last = at;
  }
}

TEST_F(FeedbackE2E, TranslatedInterfaceSendsTheEnglishWordsAndTheUsersWords) {
  MakerService service(Service());
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  ProgramRun run("feedback-german");
  CreateDirectoryW(Widen(run.Path("Languages")).c_str(), nullptr);
  WriteFileText(run.Path("Languages\\German.lang.txt"), kGermanFile);
  WriteFileText(run.Path("settings.ini"), std::string(kOverlayStays) + "LanguageFile=German.lang.txt\r\n");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));

  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();
  EXPECT_EQ(TextOf(dialog), "Pressglow Feedback");
  EXPECT_EQ(TextOf(Item(dialog, kBitBtn1)), "Senden");
  ClickOn(Item(dialog, kPanel4));
  ASSERT_TRUE(WaitFor([&] { return LooksChosen(Item(dialog, kPanel4)); }, 3000));
  SetText(Item(dialog, kMemo1), L"  Sch\u00F6n.\r\n");
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);

  HWND box = WaitForBox(run, "Erfolg", 10000);
  ASSERT_NE(box, nullptr) << ChildTexts(dialog);
  Answer(box);
  const std::vector<FeedbackRow> rows = received.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].feedback, "I like it! (Gef\xC3\xA4llt mir!)\rSch\xC3\xB6n.");
  // No address: no email field at all.
  EXPECT_EQ(rows[0].email, std::nullopt);
  ASSERT_EQ(received.Posts().size(), 1u);
  EXPECT_EQ(received.Posts()[0].find("\"email\""), std::string::npos) << received.Posts()[0];
}

TEST_F(FeedbackE2E, EmptyMessageOrInvalidAddressSendsNothing) {
  MakerService service(Service());
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  ProgramRun run("feedback-refused");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();

  // A choice and a message of blanks and line breaks: a beep, the focus in the text box, no box.
  ClickOn(Item(dialog, kPanel4));
  ASSERT_TRUE(WaitFor([&] { return LooksChosen(Item(dialog, kPanel4)); }, 3000));
  SetText(Item(dialog, kMemo1), L"  \r\n\t\r\n ");
  SetText(Item(dialog, kEdit1), L"me@example.com");
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == Item(dialog, kMemo1); }, 3000));
  Sleep(1000);
  EXPECT_EQ(BoxOf(run, "Failure"), nullptr);
  EXPECT_EQ(BoxOf(run, "Success"), nullptr);

  // A message and an address without a point after the at sign: the box, the focus in the address box.
  SetText(Item(dialog, kMemo1), L"Hello");
  SetText(Item(dialog, kEdit1), L"me@example");
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);
  HWND box = WaitForBox(run, "Failure", 5000);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(ChildTexts(box).find("Invalid e-mail address!"), std::string::npos) << ChildTexts(box);
  Answer(box);
  ASSERT_TRUE(WaitFor([&] { return BoxOf(run, "Failure") == nullptr; }, 3000));
  EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == Item(dialog, kEdit1); }, 3000));

  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(TextOf(Item(dialog, kMemo1)), "Hello");
  EXPECT_EQ(TextOf(Item(dialog, kEdit1)), "me@example");
  EXPECT_TRUE(received.Posts().empty());
  EXPECT_TRUE(received.Rows().empty());
}

TEST_F(FeedbackE2E, ServiceDownGivesTheFailureBoxAndKeepsTheTexts) {
  ProgramRun run("feedback-service-down");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();
  ClickOn(Item(dialog, kPanel5));
  ASSERT_TRUE(WaitFor([&] { return LooksChosen(Item(dialog, kPanel5)); }, 3000));
  SetText(Item(dialog, kMemo1), L"Where is the settings file?");
  SetText(Item(dialog, kEdit1), L"me@example.com");
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);

  HWND box = WaitForBox(run, "Failure", 15000);
  ASSERT_NE(box, nullptr);
  const std::string failure = "Something went wrong. Your feedback could not be delivered.\r\rPlease try again later.";
  EXPECT_NE(ChildTexts(box).find(failure), std::string::npos) << ChildTexts(box);
  Answer(box);
  ASSERT_TRUE(WaitFor([&] { return BoxOf(run, "Failure") == nullptr; }, 3000));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowEnabled(dialog));
  EXPECT_EQ(TextOf(Item(dialog, kMemo1)), "Where is the settings file?");
  EXPECT_EQ(TextOf(Item(dialog, kEdit1)), "me@example.com");
  EXPECT_TRUE(LooksChosen(Item(dialog, kPanel5)));

  // Another try once the service is up delivers what was kept.
  MakerService service(Service());
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);
  box = WaitForBox(run, "Success", 10000);
  ASSERT_NE(box, nullptr);
  Answer(box);
  const std::vector<FeedbackRow> rows = received.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].feedback, "I dislike it!\rWhere is the settings file?");
}

TEST_F(FeedbackE2E, EscapeClosesFromEachControlAndEachClickOpensANewDialog) {
  ProgramRun run("feedback-escape");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND first = OpenDialog(run, 0);
  ASSERT_NE(first, nullptr) << run.Describe();
  HWND second = OpenDialog(run, 12);
  ASSERT_NE(second, nullptr) << run.Describe();
  EXPECT_NE(first, second);
  EXPECT_EQ(Dialogs(run).size(), 2u);

  // Memo1 has the focus in the new one; Tab goes to Edit1, then to BitBtn1.
  HostInput("key Tab");
  EXPECT_TRUE(WaitFor([&] { return FocusOf(second) == Item(second, kEdit1); }, 3000));
  HostInput("key Tab");
  EXPECT_TRUE(WaitFor([&] { return FocusOf(second) == Item(second, kBitBtn1); }, 3000));
  HostInput("key Escape");
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(second); }, 3000)) << "Escape in BitBtn1";
  EXPECT_TRUE(IsWindow(first));

  ClickOn(Item(first, kEdit1));
  ASSERT_TRUE(WaitFor([&] { return FocusOf(first) == Item(first, kEdit1); }, 3000));
  HostInput("key Escape");
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(first); }, 3000)) << "Escape in Edit1";

  HWND third = OpenDialog(run);
  ASSERT_NE(third, nullptr) << run.Describe();
  SetText(Item(third, kMemo1), L"Not sent");
  HostInput("key Escape");
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(third); }, 3000)) << "Escape in Memo1";
  EXPECT_TRUE(Dialogs(run).empty());
  EXPECT_TRUE(run.IsRunning());
}

TEST_F(FeedbackE2E, LongMessageWithEveryKindOfCharacterArrivesUnchanged) {
  MakerService service(Service());
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  ProgramRun run("feedback-long");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();

  // Line breaks, the form's own signs, Latin, Cyrillic, Greek, CJK, Arabic,
  // Hebrew and emoji (surrogate pairs, one with a skin-tone modifier), up to
  // the box's limit of 10000 UTF-16 units.
  const std::wstring piece =
      L"Gr\u00FC\u00DFe & Tsch\u00FC\u00DF = 1+1 % 100; \u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! "
      L"\u0393\u03B5\u03B9\u03AC \u03C3\u03BF\u03C5. \u4F60\u597D\uFF0C\u4E16\u754C\u3002 "
      L"\u3053\u3093\u306B\u3061\u306F \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD "
      L"\U0001F600\U0001F389\U0001F44D\U0001F3FD\r\n";
  std::wstring message;
  while (message.size() + piece.size() <= 10000) message += piece;
  while (message.size() < 10000) message += L'.';
  ASSERT_EQ(message.size(), 10000u);
  SetText(Item(dialog, kMemo1), message);
  ASSERT_EQ(TextOf(Item(dialog, kMemo1)), Narrow(message));
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);

  HWND box = WaitForBox(run, "Success", 10000);
  ASSERT_NE(box, nullptr) << received.Posts().size();
  Answer(box);
  const std::vector<FeedbackRow> rows = received.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].feedback == Narrow(message)) << "stored " << rows[0].feedback.size() << " bytes, sent "
                                                   << Narrow(message).size();
}

TEST_F(FeedbackE2E, SlowBrokenOrHugeAnswersFailWithoutFreezingTheOverlay) {
  struct Case {
    const char* name;
    double delaySeconds;  // the real service, answering late
    std::string body;     // else a canned answer
    int status;
  } cases[] = {
      {"answers after the time-out", 8, "", 0},
      {"status 500", 0, "internal error", 500},
      {"ten megabytes", 0, std::string(10 << 20, 'x'), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<MakerService> service;
    std::optional<CannedAnswer> canned;
    if (c.delaySeconds > 0) {
      ServiceOptions options = Service();
      options.delaySeconds = c.delaySeconds;
      service.emplace(options);
      ASSERT_TRUE(service->Ready());
    } else {
      canned.emplace(c.body, c.status);
      ASSERT_TRUE(canned->Ready());
    }
    ProgramRun run("feedback-bad-answer");
    WriteFileText(run.Path("settings.ini"), kOverlayStays);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
    HWND dialog = OpenDialog(run);
    ASSERT_NE(dialog, nullptr) << run.Describe();
    SetText(Item(dialog, kMemo1), L"Kept for another try");
    SetText(Item(dialog, kEdit1), L"me@example.com");
    const auto start = GetTickCount64();
    PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);

    if (c.delaySeconds > 0) {
      // While the posts wait, the dialog takes no input and the overlay shows keys.
      EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(dialog); }, 2000));
      for (int i = 0; i < 3; ++i) {
        ExpectOverlayAnswers(run);
        Sleep(800);
      }
      EXPECT_FALSE(IsWindowEnabled(dialog));
    }
    HWND box = WaitForBox(run, "Failure", 20000);
    ASSERT_NE(box, nullptr) << run.Describe();
    // Two posts of at most about 3 s each.
    EXPECT_LT(GetTickCount64() - start, 12000u);
    EXPECT_NE(ChildTexts(box).find("Something went wrong."), std::string::npos) << ChildTexts(box);
    ExpectOverlayAnswers(run);
    Answer(box);
    ASSERT_TRUE(WaitFor([&] { return BoxOf(run, "Failure") == nullptr; }, 3000));
    EXPECT_TRUE(IsWindowEnabled(dialog));
    EXPECT_EQ(TextOf(Item(dialog, kMemo1)), "Kept for another try");
    EXPECT_EQ(TextOf(Item(dialog, kEdit1)), "me@example.com");
    EXPECT_TRUE(run.IsRunning());
  }
}

TEST_F(FeedbackE2E, DialogClosedDuringASendIsLeftAlone) {
  ServiceOptions options = Service();
  options.delaySeconds = 2;
  MakerService service(options);
  ASSERT_TRUE(service.Ready());
  const Received received(service);
  ProgramRun run("feedback-closed-while-sending");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000));
  HWND dialog = OpenDialog(run);
  ASSERT_NE(dialog, nullptr) << run.Describe();
  SetText(Item(dialog, kMemo1), L"Sent, then the dialog went");
  PostMessageW(Item(dialog, kBitBtn1), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(dialog); }, 2000));
  // Closed from outside while the post waits for its answer: freed at once,
  // and the post's end finds nobody to tell.
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 2000));
  ASSERT_TRUE(WaitFor([&] { return received.Rows().size() == 1; }, 10000));
  Sleep(1000);
  EXPECT_EQ(BoxOf(run, "Success"), nullptr);
  EXPECT_EQ(BoxOf(run, "Failure"), nullptr);
  EXPECT_TRUE(run.IsRunning());
  ExpectOverlayAnswers(run);
}

}  // namespace
