/*
 * Drives RunUpdateCheck against a fake environment whose store keeps name/value text in maps,
 * whose machine id, locale, OS text and date are fixed, and whose form post answers by URL scheme.
 * Each test seeds stored values and answers, runs one check through CheckRun, then inspects the
 * posted URLs and fields, the values written back and the outcome flags. Together the cases fix
 * how the run counts starts, enforces the daily limit, honours ShowUpdate, falls back from https
 * to http, validates the answer and records the latest version. The last two tests cover the error
 * log and number parsing on their own.
 */
#include "online/update_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

// The registry as a map; values of another type are listed apart.
class FakeStore : public UpdateStateStore {
 public:
  // These are references into FakeEnvironment's maps, so every store the run opens reads and
  // writes the same data that the test seeded and later checks.
  std::map<std::string, std::string>& values;
  std::map<std::string, bool>& wrongType;
  std::map<std::string, bool>& refused;

  FakeStore(std::map<std::string, std::string>& v, std::map<std::string, bool>& w, std::map<std::string, bool>& r)
      : values(v), wrongType(w), refused(r) {}

  // A wrong-type entry wins over any value under the same name. On Missing or WrongType the output
  // string is left as it was.
  ReadResult ReadText(const std::string& name, std::string& value) override {
    if (wrongType.count(name)) return ReadResult::WrongType;
    auto it = values.find(name);
    if (it == values.end()) return ReadResult::Missing;
    value = it->second;
    return ReadResult::Found;
  }
  // A refused name fails with a message and stores nothing. A successful write also clears a
  // wrong-type mark, so the name reads back as text afterwards.
  bool WriteText(const std::string& name, const std::string& value, std::string& message) override {
    if (refused.count(name)) {
      message = "Access denied";
      return false;
    }
    values[name] = value;
    wrongType.erase(name);
    return true;
  }
};

class FakeEnvironment : public UpdateCheckEnvironment {
 public:
  std::map<std::string, std::string> values;
  std::map<std::string, bool> wrongType;
  std::map<std::string, bool> refused;
  // These flags make the store open, the machine id and the locale lookups fail on demand.
  bool storeOpens = true;
  bool guidFails = false;
  bool localeFails = false;
  // Stored as LastUpdateCheck and compared with it as plain text, so a different format counts as
  // a different day.
  std::string today = "13.12.2026";
  // Answers by scheme; a missing entry is a failed connection.
  std::map<std::string, std::string> answers;
  // postedUrls and postedFields grow together, one entry per post in call order.
  std::vector<std::string> postedUrls;
  std::vector<std::vector<std::string>> postedFields;
  std::vector<std::string> announcements;
  std::string announcementCaption;

  // Throwing here lets tests see that the failure is logged and that the guid field is then sent
  // empty.
  std::string MachineId() override {
    if (guidFails) throw std::runtime_error("MachineGuid is not a string value");
    return "5c1f0a6e-guid";
  }
  std::unique_ptr<UpdateStateStore> OpenStateStore() override {
    if (!storeOpens) return nullptr;
    return std::make_unique<FakeStore>(values, wrongType, refused);
  }
  std::string UserLocaleName() override {
    if (localeFails) throw std::runtime_error("no locale");
    return "de-DE";
  }
  std::string OsDescription() override { return "Windows 10 (Version 10.0, Build 19045, 64-bit Edition)"; }
  std::string TodayText() override { return today; }
  // Every post must use a 10000 ms timeout. The scheme is the text before the first ':', and a
  // scheme with no answer throws the connection error whose message ends up in CheckErrorLog.
  std::string PostForm(const std::string& url, const std::vector<std::string>& fields, int timeoutMs) override {
    EXPECT_EQ(timeoutMs, 10000);
    postedUrls.push_back(url);
    postedFields.push_back(fields);
    const std::string scheme = url.substr(0, url.find(':'));
    auto it = answers.find(scheme);
    if (it == answers.end()) throw std::runtime_error("The connection with the server could not be established");
    return it->second;
  }
  // Keeps every announcement text but only the most recent caption.
  void ShowAnnouncement(const std::string& text, const std::string& caption) override {
    announcements.push_back(text);
    announcementCaption = caption;
  }
};

std::string Answer(const std::string& version, const std::string& result = "1", const std::string& important = "",
                   const std::string& url = "https://www.zorvate.example/download/") {
  return "<version>" + version + "</version>\n<url>" + url + "</url>\n\n<result>" + result + "</result>\n\n<important>" +
         important + "</important>\n";
}

const UpdateCheckRequest kRequest{"ZORVATE - Pressglow", "3.1", "www.zorvate.example"};

// Gives each table row a fresh environment and outcome, so no stored value or log leaks between
// rows.
struct CheckRun {
  FakeEnvironment env;
  UpdateCheckOutcome outcome;
  void Go() { RunUpdateCheck(env, kRequest, outcome); }
};

// With nothing stored, the run writes the start count, installed version, date, day count and
// latest version. It sends seven fields in a fixed order with howmany last, and it keeps the store
// open in the outcome afterwards.
TEST(UpdateCheck, FirstStartCreatesStateAndSendsFieldsInOrder) {
  CheckRun run;
  run.env.answers["https"] = Answer("3.2");
  run.Go();

  ASSERT_EQ(run.env.postedUrls, std::vector<std::string>{"https://www.zorvate.example/php/check2.php"});
  const std::vector<std::string> expected = {
      "cmd=check",  "appname=ZORVATE - Pressglow",
      "version=3.1", "os=Windows 10 (Version 10.0, Build 19045, 64-bit Edition)",
      "local=de-DE", "guid=5c1f0a6e-guid",
      "howmany=1"};
  EXPECT_EQ(run.env.postedFields[0], expected);
  EXPECT_EQ(run.env.values["HowMany"], "1");
  EXPECT_EQ(run.env.values["InstalledVersion"], "3.1");
  EXPECT_EQ(run.env.values["LastUpdateCheck"], "13.12.2026");
  EXPECT_EQ(run.env.values["LastUpdateCheckCount"], "1");
  EXPECT_EQ(run.env.values["CurrentVersion"], "3.2");
  EXPECT_EQ(run.env.values.count("ShowUpdate"), 0u);  // only the menu item writes it
  EXPECT_TRUE(run.outcome.CheckDone.load());
  EXPECT_TRUE(run.outcome.WorkerEnded.load());
  EXPECT_TRUE(run.outcome.NewVersionAvailable);
  EXPECT_EQ(run.outcome.LatestVersion, "3.2");
  EXPECT_EQ(run.outcome.DownloadUrl, "https://www.zorvate.example/download/");
  EXPECT_EQ(run.outcome.ShowUpdate, 1);
  EXPECT_FALSE(run.outcome.CheckFailed);
  EXPECT_NE(run.outcome.Store, nullptr);
}

// The stored count goes up by one only when InstalledVersion equals the running version; otherwise
// it restarts at 1. Text that does not parse reads as the default. For "3.1" with "7" the run
// writes 8 and sends "howmany=8" as the last field. The largest 64-bit value stays as it is.
TEST(UpdateCheck, HowManyCountsRunsOfTheSameVersionAndRestartsOnUpgrade) {
  struct Case {
    const char* installed;
    const char* howMany;
    const char* expected;
  } cases[] = {
      {"3.1", "7", "8"},     // same version: one more run
      {"3.0", "7", "1"},     // upgrade: the count restarts
      {"", "7", "1"},        // nothing stored differs too
      {"3.1", "-4", "1"},    // negative reads as 0
      {"3.1", "abc", "1"},   // not a number: the default
      {"3.1", "", "1"},
      {"3.1", "9223372036854775807", "9223372036854775807"},  // the count never wraps
  };
  for (const Case& c : cases) {
    CheckRun run;
    run.env.values = {{"InstalledVersion", c.installed}, {"HowMany", c.howMany}};
    run.env.answers["https"] = Answer("3.1");
    run.Go();
    EXPECT_EQ(run.env.values["HowMany"], c.expected) << c.installed << " / " << c.howMany;
    EXPECT_EQ(run.env.postedFields.at(0).back(), std::string("howmany=") + c.expected);
    EXPECT_EQ(run.env.values["InstalledVersion"], "3.1");
  }
}

// Allows five requests per day. A stored count of 5 or more for today's date means no post and no
// change, while a count of 4 sends the fifth request but suppresses the notice. HowMany goes from
// 2 to 3 in every row, so the start is counted before the limit is checked.
TEST(UpdateCheck, DailyLimitWalk) {
  struct Case {
    const char* lastCheck;
    const char* storedCount;
    bool sent;
    const char* newCount;
    bool notice;
  } cases[] = {
      {"13.12.2026", "0", true, "1", true},
      {"13.12.2026", "3", true, "4", true},
      {"13.12.2026", "4", true, "5", false},  // the fifth answer of the day shows nothing
      {"13.12.2026", "5", false, "5", false}, // no sixth request
      {"13.12.2026", "12", false, "12", false},
      {"12.12.2026", "9", true, "1", true},   // another day: the count restarts
      {"", "0", true, "1", true},
  };
  for (const Case& c : cases) {
    CheckRun run;
    run.env.values = {{"LastUpdateCheck", c.lastCheck}, {"LastUpdateCheckCount", c.storedCount},
                      {"InstalledVersion", "3.1"}, {"HowMany", "2"}};
    run.env.answers["https"] = Answer("3.2");
    run.Go();
    SCOPED_TRACE(std::string(c.lastCheck) + " count " + c.storedCount);
    EXPECT_EQ(!run.env.postedUrls.empty(), c.sent);
    EXPECT_EQ(run.env.values["LastUpdateCheckCount"], c.newCount);
    EXPECT_EQ(run.outcome.NewVersionAvailable, c.notice);
    EXPECT_EQ(run.env.values["HowMany"], "3");  // every start counts, sent or not
    EXPECT_TRUE(run.outcome.CheckDone.load());
  }
}

// "0" skips the request, and "2" sends it but suppresses the notice. A missing or non-numeric
// value reads as 1. outcome.ShowUpdate holds the value that was read, and HowMany is still written
// in every row.
TEST(UpdateCheck, ShowUpdateSetting) {
  struct Case {
    const char* stored;  // nullptr: missing
    bool sent;
    bool notice;
    int32_t showUpdate;
  } cases[] = {
      {"0", false, false, 0},
      {"1", true, true, 1},
      {"2", true, false, 2},
      {nullptr, true, true, 1},
      {"on", true, true, 1},
  };
  for (const Case& c : cases) {
    CheckRun run;
    if (c.stored) run.env.values["ShowUpdate"] = c.stored;
    run.env.answers["https"] = Answer("3.2");
    run.Go();
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    EXPECT_EQ(!run.env.postedUrls.empty(), c.sent);
    EXPECT_EQ(run.outcome.NewVersionAvailable, c.notice);
    EXPECT_EQ(run.outcome.ShowUpdate, c.showUpdate);
    EXPECT_EQ(run.env.values["HowMany"], "1");
    EXPECT_EQ(run.env.values["InstalledVersion"], "3.1");
    EXPECT_TRUE(run.outcome.CheckDone.load());
  }
}

// The latest version is compared with the running one as whole numbers after the points are
// dropped: "3.10.1" gives 3101, not 31, so a notice follows. Text that does not parse into 32 bits
// never gives a notice, yet it is still stored raw in LatestVersion and CurrentVersion.
TEST(UpdateCheck, VersionDecision) {
  struct Case {
    const char* latest;
    bool notice;
  } cases[] = {
      {"3.1", false},          // the running version
      {"3.0", true},           // lower counts as well: no ordering
      {"3.2b", false},         // not a whole number without its points
      {"", false},
      {"3.10.1", true},
      {"3.2147483648", false}, // 32147483648 does not fit 32 bits
      {"2.147483647", true},   // 2147483647 does
      {"3.1 ", false},
  };
  for (const Case& c : cases) {
    CheckRun run;
    run.env.answers["https"] = Answer(c.latest);
    run.Go();
    EXPECT_EQ(run.outcome.NewVersionAvailable, c.notice) << '"' << c.latest << '"';
    EXPECT_EQ(run.outcome.LatestVersion, c.latest);
    EXPECT_EQ(run.env.values["CurrentVersion"], c.latest);
  }
}

// Each body fails validation. The log holds exactly "INVALIDSERVERRESPONSE", the seeded day count
// of 2 stays, and CurrentVersion is never written.
TEST(UpdateCheck, InvalidAnswersChangeNoDayCount) {
  const std::string answers[] = {
      "ERROR: unknown cmd",
      "ERROR",
      "<version>3.2</version>\n<url></url>\n\n",                    // fewer than four lines
      Answer("3.2", "2"),                                           // result neither 0 nor 1
      Answer("3.2", "1 "),                                          // a blank inside the tag
      "<version>3.2</version>\n<url></url>\n\n<result>1</result> \n",  // a blank after the closing tag
      "<version>3.2</version>\n<url></url>\n\n<RESULT>1</RESULT>\n",   // capitals
      "",
  };
  for (const std::string& answer : answers) {
    CheckRun run;
    run.env.values = {{"LastUpdateCheck", "13.12.2026"}, {"LastUpdateCheckCount", "2"}};
    run.env.answers["https"] = answer;
    run.Go();
    SCOPED_TRACE(answer);
    EXPECT_TRUE(run.outcome.CheckFailed);
    EXPECT_EQ(run.outcome.CheckErrorLog, "INVALIDSERVERRESPONSE");
    EXPECT_FALSE(run.outcome.NewVersionAvailable);
    EXPECT_EQ(run.env.values["LastUpdateCheckCount"], "2");
    EXPECT_EQ(run.env.values.count("CurrentVersion"), 0u);
    EXPECT_TRUE(run.outcome.CheckDone.load());
  }
}

// A result of "0" is accepted as well, and the notice follows from 3.2 differing from 3.1. The
// CR-only body splits into version, url, "" and result, four lines with no important line, and
// still passes.
TEST(UpdateCheck, ResultZeroAndLineBreakFormsAreAccepted) {
  for (const std::string& answer :
       {Answer("3.2", "0"), std::string("<version>3.2</version>\r\n<url>u</url>\r\n\r\n<result>1</result>"),
        std::string("<version>3.2</version>\r<url>u</url>\r\r<result>1</result>\r")}) {
    CheckRun run;
    run.env.answers["https"] = answer;
    run.Go();
    EXPECT_FALSE(run.outcome.CheckFailed) << run.outcome.CheckErrorLog;
    EXPECT_TRUE(run.outcome.NewVersionAvailable);
  }
}

// The guid failure is logged and the https post finds no answer, so a second post goes to http
// with identical fields, the guid at index 5 left empty. The accepted http answer clears the log
// and CheckFailed.
TEST(UpdateCheck, FallsBackToPlainHttpAndClearsTheLog) {
  CheckRun run;
  run.env.guidFails = true;  // logged before the request
  run.env.answers["http"] = Answer("3.2");
  run.Go();
  ASSERT_EQ(run.env.postedUrls.size(), 2u);
  EXPECT_EQ(run.env.postedUrls[1], "http://www.zorvate.example/php/check2.php");
  EXPECT_EQ(run.env.postedFields[0], run.env.postedFields[1]);
  EXPECT_EQ(run.env.postedFields[1][5], "guid=");
  EXPECT_FALSE(run.outcome.CheckFailed);
  EXPECT_EQ(run.outcome.CheckErrorLog, "");
  EXPECT_TRUE(run.outcome.NewVersionAvailable);
}

// A failed locale lookup drops the local= field, leaving six. The logged error makes the https
// answer count as not accepted, no http post follows, and LastUpdateCheck is never written.
TEST(UpdateCheck, EarlierFailureMakesAnHttpsAnswerIgnored) {
  CheckRun run;
  run.env.localeFails = true;
  run.env.answers["https"] = Answer("3.2");
  run.Go();
  ASSERT_EQ(run.env.postedUrls.size(), 1u);
  for (const std::string& field : run.env.postedFields[0]) EXPECT_NE(field.rfind("local=", 0), 0u) << field;
  EXPECT_EQ(run.env.postedFields[0].size(), 6u);
  EXPECT_EQ(run.outcome.CheckErrorLog, "Error: LocaleName2 problem!");
  EXPECT_FALSE(run.outcome.NewVersionAvailable);
  EXPECT_EQ(run.env.values.count("LastUpdateCheck"), 0u);
}

// When both posts fail, each message is logged under its scheme's label, joined by two CRs. Stored
// day count and version stay unchanged, while HowMany is still written.
TEST(UpdateCheck, BothSchemesFailing) {
  CheckRun run;
  run.env.values = {{"LastUpdateCheck", "13.12.2026"}, {"LastUpdateCheckCount", "1"}, {"CurrentVersion", "3.0"}};
  run.Go();
  EXPECT_EQ(run.env.postedUrls.size(), 2u);
  EXPECT_EQ(run.outcome.CheckErrorLog,
            "HTTPS Response:\rThe connection with the server could not be established\r\r"
            "HTTP Response:\rThe connection with the server could not be established");
  EXPECT_EQ(run.env.values["LastUpdateCheckCount"], "1");
  EXPECT_EQ(run.env.values["CurrentVersion"], "3.0");
  EXPECT_EQ(run.env.values["HowMany"], "1");
  EXPECT_FALSE(run.outcome.NewVersionAvailable);
  EXPECT_TRUE(run.outcome.CheckDone.load());
}

// Only text with a non-blank character is shown, once, with the caption "IMPORTANT".
TEST(UpdateCheck, AnnouncementComesBeforeTheDecisionAndOnlyWhenNotBlank) {
  struct Case {
    std::string important;
    bool shown;
  } cases[] = {{"Server maintenance on Monday", true}, {"", false}, {"  \t ", false}, {" x ", true}};
  for (const Case& c : cases) {
    CheckRun run;
    run.env.answers["https"] = Answer("3.2", "1", c.important);
    run.Go();
    EXPECT_EQ(run.env.announcements.size(), c.shown ? 1u : 0u) << '"' << c.important << '"';
    if (c.shown) {
      EXPECT_EQ(run.env.announcements[0], c.important);  // shown untrimmed
      EXPECT_EQ(run.env.announcementCaption, "IMPORTANT");
    }
  }
}

// HowMany of another type stops the run before any post or version write. WorkerEnded is set even
// here, while CheckDone stays false.
TEST(UpdateCheck, HowManyOfAnotherTypeEndsTheRunWithoutCheckDone) {
  CheckRun run;
  run.env.wrongType["HowMany"] = true;
  run.env.answers["https"] = Answer("3.2");
  run.Go();
  EXPECT_TRUE(run.env.postedUrls.empty());
  EXPECT_FALSE(run.outcome.CheckDone.load());
  EXPECT_TRUE(run.outcome.WorkerEnded.load());
  EXPECT_EQ(run.env.values.count("InstalledVersion"), 0u);
}

// A refused write of either start-count value ends the run the same way as an unreadable HowMany.
TEST(UpdateCheck, RefusedWritesOfTheRunCountEndTheRun) {
  for (const char* refused : {"HowMany", "InstalledVersion"}) {
    CheckRun run;
    run.env.refused[refused] = true;
    run.env.answers["https"] = Answer("3.2");
    run.Go();
    EXPECT_TRUE(run.env.postedUrls.empty()) << refused;
    EXPECT_FALSE(run.outcome.CheckDone.load()) << refused;
    EXPECT_TRUE(run.outcome.WorkerEnded.load());
  }
}

// With these four values of another type, the run still posts once, shows the notice and restarts
// the day count at 1.
TEST(UpdateCheck, OtherValuesOfAnotherTypeReadAsDefaults) {
  CheckRun run;
  for (const char* name : {"LastUpdateCheck", "LastUpdateCheckCount", "InstalledVersion", "ShowUpdate"}) {
    run.env.wrongType[name] = true;
  }
  run.env.answers["https"] = Answer("3.2");
  run.Go();
  EXPECT_EQ(run.env.postedUrls.size(), 1u);
  EXPECT_TRUE(run.outcome.NewVersionAvailable);
  EXPECT_EQ(run.env.values["LastUpdateCheckCount"], "1");
}

// With no store, the request still goes out with howmany=1 and outcome.Store stays null. The
// second run shows that an accepted http answer outweighs the logged open failure.
TEST(UpdateCheck, WithoutAStoreTheRequestStillLeaves) {
  CheckRun run;
  run.env.storeOpens = false;
  run.env.answers["https"] = Answer("3.2");
  run.Go();
  ASSERT_EQ(run.env.postedUrls.size(), 1u);
  EXPECT_EQ(run.env.postedFields[0].back(), "howmany=1");
  // The logged failure makes the https answer count as not accepted.
  EXPECT_EQ(run.outcome.CheckErrorLog, "Error: Registry open problem!");
  EXPECT_FALSE(run.outcome.NewVersionAvailable);
  EXPECT_TRUE(run.outcome.CheckDone.load());
  EXPECT_EQ(run.outcome.Store, nullptr);

  CheckRun fallback;
  fallback.env.storeOpens = false;
  fallback.env.answers["http"] = Answer("3.2");
  fallback.Go();
  EXPECT_TRUE(fallback.outcome.NewVersionAvailable);
}

// "12/13/2026" and "2026-12-13" differ as text, so a stored count of 5 restarts at 1 instead of
// blocking the request, and the new date text is stored.
TEST(UpdateCheck, DateFormatChangeRestartsTheDayCount) {
  CheckRun run;
  run.env.values = {{"LastUpdateCheck", "12/13/2026"}, {"LastUpdateCheckCount", "5"}};
  run.env.today = "2026-12-13";
  run.env.answers["https"] = Answer("3.2");
  run.Go();
  EXPECT_EQ(run.env.postedUrls.size(), 1u);
  EXPECT_EQ(run.env.values["LastUpdateCheckCount"], "1");
  EXPECT_EQ(run.env.values["LastUpdateCheck"], "2026-12-13");
}

// Text made only of blanks, CR, LF or tabs is ignored and leaves CheckFailed false. Other text is
// appended untrimmed, with two CRs between entries.
TEST(LogCheckError, JoinsMessagesWithTwoCarriageReturnsAndIgnoresBlankOnes) {
  UpdateCheckOutcome outcome;
  LogCheckError(outcome, " \r\n\t");
  EXPECT_FALSE(outcome.CheckFailed);
  EXPECT_EQ(outcome.CheckErrorLog, "");
  LogCheckError(outcome, "first");
  EXPECT_TRUE(outcome.CheckFailed);
  LogCheckError(outcome, "");
  LogCheckError(outcome, " second ");
  EXPECT_EQ(outcome.CheckErrorLog, "first\r\r second ");
}

// Only an optional sign followed by decimal digits that fill the whole text and fit 32 bits
// parses. The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not
// fit an int.
TEST(ParseWholeNumber, Forms) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {{"0", 0},           {"31", 31},          {"-7", -7},   {"+7", 7},
               {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
               {"2147483648", std::nullopt}, {"99999999999999999999999", std::nullopt},
               {"", std::nullopt}, {"-", std::nullopt}, {" 1", std::nullopt}, {"1b", std::nullopt},
               {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
}

}  // namespace
