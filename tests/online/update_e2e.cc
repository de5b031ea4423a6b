// The update check of the shipped program against the maker's service, end to
// end: registry state, the request, the notice, the announcement and the menu item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "online/registry_win.h"
#include "online_support.h"
#include "ui/text_win.h"

namespace {

// SetUp deletes the parent of this key, so each test starts with no stored state.
const wchar_t kStateKey[] = L"Software\\ZORVATE\\Pressglow\\Settings";
// Keeps the overlay up, so a right click on it opens the menu.
const char kOverlayStays[] = "[Settings]\r\nDisplayDuration=60000\r\n";

// "<no key>" and "<missing>" tell an absent key from an absent value. Any read result other than
// Found, including a value of another type, reads as "<missing>".
std::string StateValue(const std::string& name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kStateKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) return "<no key>";
  UniqueRegistryKey key(raw);
  std::string value;
  return ReadRegistryString(key.get(), Widen(name), value) == RegistryRead::Found ? value : "<missing>";
}

// Only top-level windows of class TNewVer owned by this run's process count, so a notice left by
// another process is never taken for this run's.
HWND NoticeOf(const ProgramRun& run) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"TNewVer", nullptr); w;
       w = FindWindowExW(nullptr, w, L"TNewVer", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == run.ProcessId()) return w;
  }
  return nullptr;
}

bool NoticeVisible(const ProgramRun& run) {
  HWND notice = NoticeOf(run);
  return notice && IsWindowVisible(notice);
}

// rfind(prefix, 0) == 0 is a starts-with test, and returning FALSE stops the enumeration at the
// first match.
HWND ChildWithTextStarting(HWND parent, const std::string& prefix) {
  struct Search {
    std::string prefix;
    HWND found = nullptr;
  } search{prefix};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if (TextOf(child).rfind(s->prefix, 0) == 0) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The fields of a logged request, in the order they arrived.
std::vector<std::string> FieldNamesIn(const std::string& logLine) {
  // Each field is found by the offset of its ["name" in the log line, and sorting by offset gives
  // arrival order. If cmd sits at offset 10 and guid at 80, the result is {"cmd", "guid"}; absent
  // fields are simply left out.
  static const char* const kNames[] = {"cmd", "appname", "version", "os", "local", "guid", "howmany"};
  std::vector<std::pair<size_t, std::string>> found;
  for (const char* name : kNames) {
    const size_t at = logLine.find("[\"" + std::string(name) + "\"");
    if (at != std::string::npos) found.emplace_back(at, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& [at, name] : found) names.push_back(name);
  return names;
}

// The browser stand-in: records what the shell is asked to open.
class OpenRecorder {
 public:
  // The output file is deleted first so Opened() shows only this recorder's addresses. http and
  // https opens are pointed at open_recorder.exe with the file and %1, and removing ddeexec makes
  // the shell run that command line.
  OpenRecorder() : file_(BuildFolder() + "\\opened-addresses.txt") {
    DeleteFileW(Widen(file_).c_str());
    const std::wstring command =
        L"\"" + BuildFolderW() + L"\\open_recorder.exe\" \"" + Widen(file_) + L"\" \"%1\"";
    for (const wchar_t* scheme : {L"http", L"https"}) {
      const std::wstring base = std::wstring(scheme) + L"\\shell\\open";
      RegDeleteTreeW(HKEY_CLASSES_ROOT, (base + L"\\ddeexec").c_str());
      HKEY key = nullptr;
      if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (base + L"\\command").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) == ERROR_SUCCESS) {
        // The size includes the terminating null, as REG_SZ data carries it.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
      }
    }
  }
  std::string Opened() const { return ReadFileText(file_); }

 private:
  std::string file_;
};

class UpdateE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZORVATE\\Pressglow");
  }
  void TearDown() override { ReleaseEveryKey(); }

  // Waits until the service has logged `count` requests.
  static bool WaitForRequests(const MakerService& service, size_t count, int timeoutMs = 15000) {
    // Polls the request log every 50 ms. Counting ">= count" tolerates extra requests arriving
    // before the check.
    return WaitFor([&] { return service.RequestLog().size() >= count; }, timeoutMs, 50);
  }
};

TEST_F(UpdateE2E, FirstStartAsksOnceAndTheNoticeComesAndGoes) {
  MakerService service(ServiceOptions{});
  ASSERT_TRUE(service.Ready());
  ProgramRun run("update-first-start");
  ASSERT_TRUE(run.Start());

  ASSERT_TRUE(WaitForRequests(service, 1)) << run.Describe();
  const std::string request = service.RequestLog()[0];
  EXPECT_NE(request.find("/php/check2.php"), std::string::npos) << request;
  const std::vector<std::string> order = {"cmd", "appname", "version", "os", "local", "guid", "howmany"};
  EXPECT_EQ(FieldNamesIn(request), order) << request;
  EXPECT_NE(request.find("[\"howmany\", \"1\"]"), std::string::npos) << request;
  EXPECT_NE(request.find("[\"appname\", \"ZORVATE - Pressglow\"]"), std::string::npos) << request;

  ASSERT_TRUE(WaitFor([&] { return NoticeVisible(run); }, 5000)) << "no notice";
  // shownAt is taken only after the notice was seen, so closedAfter understates its life. The 7000
  // ms bound leaves slack below the roughly eleven seconds.
  const auto shownAt = GetTickCount64();
  HWND notice = NoticeOf(run);
  const std::string texts = ChildTexts(notice);
  EXPECT_NE(texts.find("UPDATE AVAILABLE"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Click to download Pressglow 3.2"), std::string::npos) << texts;
  RECT r{};
  GetWindowRect(notice, &r);
  // The notice sits 5 pixels from the top and right edges of the screen.
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) - 5);
  // The notice leaves the focus where the user had it.
  EXPECT_NE(GetForegroundWindow(), notice);

  EXPECT_EQ(StateValue("HowMany"), "1");
  EXPECT_EQ(StateValue("InstalledVersion"), "3.1");
  EXPECT_EQ(StateValue("LastUpdateCheckCount"), "1");
  EXPECT_EQ(StateValue("CurrentVersion"), "3.2");
  EXPECT_NE(StateValue("LastUpdateCheck"), "<missing>");

  // It closes by itself about eleven seconds after it was made.
  ASSERT_TRUE(WaitFor([&] { return !NoticeVisible(run); }, 20000));
  const auto closedAfter = GetTickCount64() - shownAt;
  EXPECT_GT(closedAfter, 7000u);
  // Still one request, so the program did not check again while the notice was up.
  EXPECT_EQ(service.RequestLog().size(), 1u);
}

TEST_F(UpdateE2E, PlainHttpServesWhenHttpsIsDown) {
  ServiceOptions options;
  // With https off the service listens on port 80 only, so a notice proves the program fell back
  // to plain http.
  options.https = false;
  MakerService service(options);
  ASSERT_TRUE(service.Ready());
  ProgramRun run("update-http-only");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitForRequests(service, 1));
  EXPECT_TRUE(WaitFor([&] { return NoticeVisible(run); }, 8000)) << run.Describe();
  EXPECT_EQ(StateValue("LastUpdateCheckCount"), "1");
}

TEST_F(UpdateE2E, AnnouncementComesBeforeTheNotice) {
  ServiceOptions options;
  options.important = "Server maintenance on Monday";
  MakerService service(options);
  ASSERT_TRUE(service.Ready());
  ProgramRun run("update-announcement");
  ASSERT_TRUE(run.Start());

  HWND box = nullptr;
  // #32770 is the window class of standard dialogs; the box is found by its title "IMPORTANT".
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", L"IMPORTANT")) != nullptr; }, 15000));
  EXPECT_NE(ChildTexts(box).find("Server maintenance on Monday"), std::string::npos) << ChildTexts(box);
  // While the box is open the worker waits, and the overlay goes on.
  Sleep(1500);
  EXPECT_EQ(NoticeOf(run), nullptr);
  KeysDown({VK_CONTROL, VK_SHIFT});
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[SHIFT] + [CTRL]"; }, 3000)) << run.Describe();
  KeysUp({VK_SHIFT, VK_CONTROL});

  // Posting IDOK closes the box without needing focus or a click. The notice must then follow
  // within 5 s.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return NoticeVisible(run); }, 5000));
}

TEST_F(UpdateE2E, UnsafeDownloadAddressOpensTheHomePage) {
  OpenRecorder recorder;
  ServiceOptions options;
  options.url = "file:///C:/windows/system32/calc.exe";
  MakerService service(options);
  ASSERT_TRUE(service.Ready());
  ProgramRun run("update-unsafe-url");
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitFor([&] { return NoticeVisible(run); }, 15000));

  HWND link = ChildWithTextStarting(NoticeOf(run), "Click to download");
  ASSERT_NE(link, nullptr);
  RECT r{};
  GetWindowRect(link, &r);
  // A person's click, through the X server.
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  HostInput("mousemove " + std::to_string(x - 6) + " " + std::to_string(y) + " mousemove " + std::to_string(x) + " " +
            std::to_string(y) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return !recorder.Opened().empty(); }, 10000));
  EXPECT_EQ(recorder.Opened(), "https://" + MakerHost() + "/\n");
  EXPECT_TRUE(WaitFor([&] { return !NoticeVisible(run); }, 3000));
  MoveCursor(600, 5);
}

TEST_F(UpdateE2E, UpdateNotificationsItemTurnsTheCheckOff) {
  ServiceOptions options;
  options.version = "3.1";  // no notice in the way of the menu
  MakerService service(options);
  ASSERT_TRUE(service.Ready());
  {
    ProgramRun run("update-menu-item");
    WriteFileText(run.Path("settings.ini"), kOverlayStays);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitForRequests(service, 1));
    EXPECT_EQ(StateValue("ShowUpdate"), "<missing>");
    // The item is enabled once the check is done (within a second of the answer).
    Sleep(2000);
    ASSERT_TRUE(ChooseFromMenu(run, 8, 0));
    EXPECT_TRUE(WaitFor([] { return StateValue("ShowUpdate") == "0"; }, 3000)) << StateValue("ShowUpdate");
  }
  {
    // Next start: no request; the item is enabled without its check mark, so
    // choosing it stores 1.
    ProgramRun run("update-menu-item-2");
    WriteFileText(run.Path("settings.ini"), kOverlayStays);
    ASSERT_TRUE(run.Start());
    Sleep(3000);
    // HowMany counts starts: 1 after the first run, 2 after this one.
    EXPECT_EQ(StateValue("HowMany"), "2");
    ASSERT_TRUE(ChooseFromMenu(run, 8, 3));
    EXPECT_TRUE(WaitFor([] { return StateValue("ShowUpdate") == "1"; }, 3000)) << StateValue("ShowUpdate");
    // The service still logged only the first run's request, so storing 0 kept the second start
    // from checking.
    EXPECT_EQ(service.RequestLog().size(), 1u);
  }
}

TEST_F(UpdateE2E, HowManyOfAnotherTypeStopsTheCheck) {
  MakerService service(ServiceOptions{});
  ASSERT_TRUE(service.Ready());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD howMany = 3;
  // HowMany is stored as REG_DWORD, while the checks above read it as a string. The test expects
  // this to stop the check entirely.
  RegSetValueExW(key, L"HowMany", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&howMany), sizeof howMany);
  RegCloseKey(key);

  ProgramRun run("update-howmany-dword");
  WriteFileText(run.Path("settings.ini"), kOverlayStays);
  ASSERT_TRUE(run.Start());
  Sleep(3000);
  EXPECT_TRUE(service.RequestLog().empty());
  EXPECT_EQ(StateValue("InstalledVersion"), "<missing>");
  // The item stays disabled: choosing it stores nothing.
  ChooseFromMenu(run, 8, 0);
  // If the menu is still open, Escape closes it so it does not hold input during the later checks.
  if (MenuIsOpen()) HostInput("key Escape");
  Sleep(500);
  EXPECT_EQ(StateValue("ShowUpdate"), "<missing>");
  EXPECT_TRUE(run.IsRunning());
}

// The overlay answers keys at once, whatever the check is doing. Typed with X
// input, as a person types: a message box of the program may take the X focus
// meanwhile, and Wine then sets its key state from X, dropping keys that were
// sent with SendInput before.
void ExpectOverlayAnswers(ProgramRun& run) {
  // The label must show the combination within 3 s. The wait after release only gives the label up
  // to 300 ms to clear, and its result is ignored.
  HostInput("keydown ctrl keydown shift");
  EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[SHIFT] + [CTRL]"; }, 3000)) << run.Describe();
  HostInput("keyup shift keyup ctrl");
  WaitFor([&] { return run.LabelText() != "[SHIFT] + [CTRL]"; }, 300);
}

// A complete, well-formed answer: version 3.2, the download url, result 1 and the given
// announcement, with CRLF line ends and blank lines between parts.
std::string Answer(const std::string& important) {
  return "<version>3.2</version>\r\n<url>https://" + MakerHost() + "/download/</url>\r\n\r\n<result>1</result>\r\n\r\n"
         "<important>" + important + "</important>\r\n";
}

TEST_F(UpdateE2E, BrokenAnswersLeaveTheProgramWorkingWithoutANotice) {
  std::string binary;
  // 65536 bytes in which the value changes from byte to byte, so the body is not text.
  for (int i = 0; i < 65536; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  struct Case {
    const char* name;
    std::string body;
    int status;
  } cases[] = {
      {"status 500", "internal error", 500},
      {"ten megabytes", std::string(10 << 20, 'x'), 200},
      {"binary data", binary, 200},
      {"no result line", "<version>3.2</version>\n<url></url>\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is cleared for each case so HowMany starts again at 1, and the wait below sees
    // this run's start rather than an earlier one's.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZORVATE\\Pressglow");
    CannedAnswer server(c.body, c.status);
    ASSERT_TRUE(server.Ready());
    ProgramRun run("update-broken-answer");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitFor([] { return StateValue("HowMany") == "1"; }, 5000));
    Sleep(2500);  // the answer has come and been judged
    ExpectOverlayAnswers(run);
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(NoticeOf(run), nullptr);
    // LastUpdateCheckCount stays unset, meaning no answer was accepted.
    EXPECT_EQ(StateValue("LastUpdateCheckCount"), "<missing>");
  }
}

TEST_F(UpdateE2E, LongAnnouncementIsShownAndTheNoticeFollows) {
  std::string important;
  while (important.size() < 100 * 1024) important += "A long announcement. ";
  CannedAnswer server(Answer(important), 200);
  ASSERT_TRUE(server.Ready());
  ProgramRun run("update-long-announcement");
  ASSERT_TRUE(run.Start());
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", L"IMPORTANT")) != nullptr; }, 15000));
  ExpectOverlayAnswers(run);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return NoticeVisible(run); }, 5000));
  EXPECT_EQ(StateValue("LastUpdateCheckCount"), "1");
}

TEST_F(UpdateE2E, ServiceDownOrTooSlow) {
  {
    // Nobody listens: both posts fail at once.
    ProgramRun run("update-service-down");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitFor([] { return StateValue("HowMany") == "1"; }, 5000));
    Sleep(2000);
    ExpectOverlayAnswers(run);
    EXPECT_EQ(NoticeOf(run), nullptr);
    EXPECT_EQ(StateValue("LastUpdateCheckCount"), "<missing>");
  }
  {
    // Answers come after the time-out of each post (10 s): the overlay goes
    // on meanwhile, and nothing is accepted.
    ServiceOptions options;
    options.delaySeconds = 12;
    MakerService service(options);
    ASSERT_TRUE(service.Ready());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZORVATE\\Pressglow");
    ProgramRun run("update-service-slow");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitFor([] { return StateValue("HowMany") == "1"; }, 5000));
    // Four rounds of 4 s check the overlay for about 16 s, past the point where both posts, at 10
    // s each, have timed out.
    for (int i = 0; i < 4; ++i) {
      Sleep(4000);
      ExpectOverlayAnswers(run);
    }
    // The service must have logged both posts, which shows each of them reached it before its
    // answer came too late.
    ASSERT_TRUE(WaitFor([&] { return service.RequestLog().size() >= 2; }, 15000));
    Sleep(2000);
    EXPECT_EQ(NoticeOf(run), nullptr);
    EXPECT_EQ(StateValue("LastUpdateCheckCount"), "<missing>");
    EXPECT_TRUE(run.IsRunning());
  }
}

}  // namespace
