#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The once-per-start update check: its stored state, its request to the
// maker's web service and the decision whether to show the update notice.
// Everything here runs on the worker thread; the platform is reached through
// the ports below, so the whole run is tested natively.

// The check's per-user state (the registry under Windows). Every value is text.
class UpdateStateStore {
 public:
  enum class ReadResult { Found, Missing, WrongType };
  virtual ~UpdateStateStore() = default;
  // Found fills value; WrongType means the value exists but is not text.
  virtual ReadResult ReadText(const std::string& name, std::string& value) = 0;
  // False when the system refused the write; message then says why.
  virtual bool WriteText(const std::string& name, const std::string& value, std::string& message) = 0;
};

// What the check needs of the platform.
class UpdateCheckEnvironment {
 public:
  virtual ~UpdateCheckEnvironment() = default;
  // The machine's identifier; throws when it exists but cannot be read as text.
  virtual std::string MachineId() = 0;
  // Opens (creating when missing) the stored state; null when that fails.
  virtual std::unique_ptr<UpdateStateStore> OpenStateStore() = 0;
  virtual std::string UserLocaleName() = 0;
  virtual std::string OsDescription() = 0;
  // Today's date in the user's short date format as read at start.
  virtual std::string TodayText() = 0;
  // Posts the fields in form encoding; returns the answer's text or throws
  // with the client's message.
  virtual std::string PostForm(const std::string& url, const std::vector<std::string>& fields, int timeoutMs) = 0;
  // Shows the announcement and returns once the user has closed it.
  virtual void ShowAnnouncement(const std::string& text, const std::string& caption) = 0;
};

// The running program as the request names it.
struct UpdateCheckRequest {
  std::string AppCaption;  // "ZORVATE - Pressglow"
  std::string AppVersion;  // "3.1"
  std::string Host;        // the maker's web service
};

// What one run found. The worker writes every field before it sets CheckDone
// (release); the user-interface thread reads them only after it has seen
// CheckDone (acquire).
struct UpdateCheckOutcome {
  std::atomic<bool> CheckDone{false};
  // Set when the worker's body has returned, CheckDone or not, so the
  // watching timer can stop even after a run that ended early.
  std::atomic<bool> WorkerEnded{false};
  bool NewVersionAvailable = false;
  std::string LatestVersion;
  std::string DownloadUrl;
  int32_t ShowUpdate = 0;
  bool CheckFailed = false;
  std::string CheckErrorLog;
  // The stored state the worker opened; it stays open for the menu item.
  std::unique_ptr<UpdateStateStore> Store;
};

inline constexpr int kUpdateCheckTimeoutMs = 10000;
inline constexpr int kAnswersPerDay = 5;

// The worker's body: reads and updates the stored state, asks the service
// when allowed and decides about the notice. Never throws.
void RunUpdateCheck(UpdateCheckEnvironment& env, const UpdateCheckRequest& request, UpdateCheckOutcome& outcome);

// Adds a failure to the run's log; a blank message is ignored.
void LogCheckError(UpdateCheckOutcome& outcome, std::string_view message);

// A whole number in decimal with an optional sign that fits 32 bits.
std::optional<int32_t> ParseWholeNumber(std::string_view text);

// True when the answered version is to be announced: it differs from the
// running one, reads as a whole number once its points are gone, the user
// wants notices (showUpdate exactly 1) and the day's answers leave room.
// lastCheckWasToday: the stored date of the last answer, as read before this
// run, is today's; newDayCount: the day's count including this answer.
bool IsNewVersion(const std::string& latest, const std::string& running, int32_t showUpdate, bool lastCheckWasToday,
                  int64_t newDayCount);

// The service's address for a path over a scheme ("https", "http").
std::string ServiceUrl(const std::string& scheme, const std::string& host, const std::string& path);
