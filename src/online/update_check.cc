#include "online/update_check.h"

#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "i18n/language.h"
#include "online/update_answer.h"
#include "ui/text.h"

namespace {

constexpr char kCheckPath[] = "/php/check2.php";

// A decimal number with an optional sign, or nothing when the text is not
// one or does not fit 64 bits.
std::optional<int64_t> ParseDecimal64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate negatively so that the lowest value fits too.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

// The stored state as the run reads it: a missing store, a missing value and
// a value of another type all give the default.
class StateAccess {
 public:
  explicit StateAccess(UpdateStateStore* store) : store_(store) {}

  UpdateStateStore::ReadResult Read(const std::string& name, std::string& value) {
    if (!store_) return UpdateStateStore::ReadResult::Missing;
    return store_->ReadText(name, value);
  }

  std::string Text(const std::string& name) {
    std::string value;
    return Read(name, value) == UpdateStateStore::ReadResult::Found ? value : std::string();
  }

  int64_t Integer(const std::string& name, int64_t defaultValue) {
    std::string value;
    if (Read(name, value) != UpdateStateStore::ReadResult::Found) return defaultValue;
    return ParseDecimal64(value).value_or(defaultValue);
  }

  // Without a store the run goes on as if every write had worked.
  bool Write(const std::string& name, const std::string& value) {
    std::string message;
    return !store_ || store_->WriteText(name, value, message);
  }

 private:
  UpdateStateStore* store_;
};

// A readable name for the kind of an unexpected error.
std::string ErrorTypeName(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "OutOfMemory";
  if (dynamic_cast<const std::invalid_argument*>(&e)) return "InvalidArgument";
  if (dynamic_cast<const std::out_of_range*>(&e)) return "OutOfRange";
  if (dynamic_cast<const std::length_error*>(&e)) return "LengthError";
  if (dynamic_cast<const std::runtime_error*>(&e)) return "RuntimeError";
  return "Exception";
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Posts the request and evaluates the answer; the run's state is read already.
void RequestAndEvaluate(UpdateCheckEnvironment& env, const UpdateCheckRequest& request, UpdateCheckOutcome& outcome,
                        StateAccess& state, const std::string& guid, int64_t howMany, const std::string& lastCheck,
                        int64_t lastCount, const std::string& today) {
  std::vector<std::string> fields = {"cmd=check", "appname=" + request.AppCaption, "version=" + request.AppVersion,
                                     "os=" + env.OsDescription()};
  try {
    fields.push_back("local=" + env.UserLocaleName());
  } catch (const std::exception&) {
    LogCheckError(outcome, "Error: LocaleName2 problem!");
  }
  fields.push_back("guid=" + guid);
  fields.push_back("howmany=" + std::to_string(howMany));

  std::string answer;
  try {
    answer = env.PostForm(ServiceUrl("https", request.Host, kCheckPath), fields, kUpdateCheckTimeoutMs);
  } catch (const std::exception& secureError) {
    LogCheckError(outcome, std::string("HTTPS Response:\r") + secureError.what());
    try {
      answer = env.PostForm(ServiceUrl("http", request.Host, kCheckPath), fields, kUpdateCheckTimeoutMs);
      // An answer over the fallback wipes every failure logged so far.
      outcome.CheckErrorLog.clear();
      outcome.CheckFailed = false;
    } catch (const std::exception& plainError) {
      LogCheckError(outcome, std::string("HTTP Response:\r") + plainError.what());
      answer.clear();
    }
  }

  if (StartsWith(answer, "ERROR")) LogCheckError(outcome, "INVALIDSERVERRESPONSE");
  const std::vector<std::string> lines = SplitAnswerLines(answer);
  if (!outcome.CheckFailed) {
    const std::string result = TagOfLine(lines, 4, "result");
    if (result != "0" && result != "1") LogCheckError(outcome, "INVALIDSERVERRESPONSE");
  }
  if (outcome.CheckFailed) return;

  // The answer is accepted.
  const bool lastCheckWasToday = lastCheck == today;
  const int64_t newCount = lastCheckWasToday ? lastCount + 1 : 1;
  state.Write("LastUpdateCheck", today);
  state.Write("LastUpdateCheckCount", std::to_string(newCount));

  outcome.LatestVersion = TagOfLine(lines, 1, "version");
  state.Write("CurrentVersion", outcome.LatestVersion);
  outcome.DownloadUrl = TagOfLine(lines, 2, "url");

  const std::string important = TagOfLine(lines, 6, "important");
  if (!TrimBlanksAndControls(important).empty()) env.ShowAnnouncement(important, TranslateString("IMPORTANT"));

  outcome.NewVersionAvailable =
      IsNewVersion(outcome.LatestVersion, request.AppVersion, outcome.ShowUpdate, lastCheckWasToday, newCount);
}

// The body of the run up to the point where CheckDone is due; false when it
// ends early, without CheckDone.
bool RunUntilDone(UpdateCheckEnvironment& env, const UpdateCheckRequest& request, UpdateCheckOutcome& outcome) {
  std::string guid;
  try {
    guid = env.MachineId();
  } catch (const std::exception&) {
    LogCheckError(outcome, "Error: GUID generate problem!");
    guid.clear();
  }

  outcome.Store = env.OpenStateStore();
  if (!outcome.Store) LogCheckError(outcome, "Error: Registry open problem!");
  StateAccess state(outcome.Store.get());

  const std::string lastCheck = state.Text("LastUpdateCheck");
  const int64_t lastCount = state.Integer("LastUpdateCheckCount", 0);

  const std::string installed = state.Text("InstalledVersion");
  std::string storedHowMany;
  // A count of another type ends the run: nothing is sent and the menu item
  // stays disabled for the rest of the process.
  if (state.Read("HowMany", storedHowMany) == UpdateStateStore::ReadResult::WrongType) return false;
  int64_t howMany = ParseDecimal64(storedHowMany).value_or(0);
  if (howMany < 0 || installed != request.AppVersion) howMany = 0;
  if (howMany < std::numeric_limits<int64_t>::max()) ++howMany;
  if (!state.Write("HowMany", std::to_string(howMany))) return false;
  if (!state.Write("InstalledVersion", request.AppVersion)) return false;

  const int64_t showUpdate = state.Integer("ShowUpdate", 1);
  outcome.ShowUpdate = showUpdate >= std::numeric_limits<int32_t>::min() &&
                               showUpdate <= std::numeric_limits<int32_t>::max()
                           ? static_cast<int32_t>(showUpdate)
                           : 1;
  if (outcome.ShowUpdate == 0) return true;

  const std::string today = env.TodayText();
  if (lastCheck == today && lastCount >= kAnswersPerDay) return true;

  try {
    RequestAndEvaluate(env, request, outcome, state, guid, howMany, lastCheck, lastCount, today);
  } catch (const std::exception& e) {
    LogCheckError(outcome, ErrorTypeName(e) + " Error:\r" + e.what());
  }
  return true;
}

}  // namespace

void LogCheckError(UpdateCheckOutcome& outcome, std::string_view message) {
  if (TrimBlanksAndControls(message).empty()) return;
  outcome.CheckFailed = true;
  if (outcome.CheckErrorLog.empty()) {
    outcome.CheckErrorLog = std::string(message);
  } else {
    outcome.CheckErrorLog += "\r\r";
    outcome.CheckErrorLog += message;
  }
}

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
  const std::optional<int64_t> value = ParseDecimal64(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

bool IsNewVersion(const std::string& latest, const std::string& running, int32_t showUpdate, bool lastCheckWasToday,
                  int64_t newDayCount) {
  if (latest == running) return false;
  std::string digits;
  for (char c : latest) {
    if (c != '.') digits += c;
  }
  if (!ParseWholeNumber(digits)) return false;
  if (showUpdate != 1) return false;
  return !lastCheckWasToday || newDayCount < kAnswersPerDay;
}

std::string ServiceUrl(const std::string& scheme, const std::string& host, const std::string& path) {
  return scheme + "://" + host + path;
}

void RunUpdateCheck(UpdateCheckEnvironment& env, const UpdateCheckRequest& request, UpdateCheckOutcome& outcome) {
  outcome.CheckErrorLog.clear();
  outcome.CheckFailed = false;
  bool done = false;
  try {
    done = RunUntilDone(env, request, outcome);
  } catch (const std::exception& e) {
    // Only the platform can throw here (an allocation, a store); the run is
    // then over without an answer, as after a failed request.
    LogCheckError(outcome, ErrorTypeName(e) + " Error:\r" + e.what());
    done = true;
  }
  if (done) outcome.CheckDone.store(true, std::memory_order_release);
  outcome.WorkerEnded.store(true, std::memory_order_release);
}
