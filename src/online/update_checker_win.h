#pragma once
#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "online/update_check.h"

// The update check's platform: registry, identity, date and WinHTTP. The
// announcement box is raised on the user-interface thread: the worker posts
// kAnnouncementMessage to the main window and waits until the box is closed.
class Win32UpdateEnvironment : public UpdateCheckEnvironment {
 public:
  static constexpr UINT kAnnouncementMessage = WM_APP + 0x41;

  // Everything here is read on the user-interface thread before the worker starts.
  Win32UpdateEnvironment(std::string company, std::string product, LCID startLocale, std::string shortDateFormat,
                         HWND mainWindow);

  std::string MachineId() override;
  std::unique_ptr<UpdateStateStore> OpenStateStore() override;
  std::string UserLocaleName() override;
  std::string OsDescription() override;
  std::string TodayText() override;
  std::string PostForm(const std::string& url, const std::vector<std::string>& fields, int timeoutMs) override;
  void ShowAnnouncement(const std::string& text, const std::string& caption) override;

  // On the user-interface thread, for kAnnouncementMessage: shows the waiting
  // announcement, if any, and lets the worker go on once it is closed.
  void ShowPendingAnnouncement();

 private:
  const std::string company_;
  const std::string product_;
  const LCID startLocale_;
  const std::string shortDateFormat_;
  const HWND mainWindow_;

  std::mutex mutex_;
  std::condition_variable closed_;
  bool pending_ = false;
  std::string text_;
  std::string caption_;
};

// One run of the check, shared by the worker and the main window.
struct UpdateCheckJob {
  UpdateCheckJob(UpdateCheckRequest request, std::string company, std::string product, LCID startLocale,
                 std::string shortDateFormat, HWND mainWindow)
      : request(std::move(request)),
        environment(std::move(company), std::move(product), startLocale, std::move(shortDateFormat), mainWindow) {}

  UpdateCheckRequest request;
  UpdateCheckOutcome outcome;
  Win32UpdateEnvironment environment;
};

// The worker thread of the check. It starts running when created and frees
// itself when its body returns; all it reports lies in the job's outcome.
class TChecker {
 public:
  static void Start(std::shared_ptr<UpdateCheckJob> job);

 private:
  explicit TChecker(std::shared_ptr<UpdateCheckJob> job) : job_(std::move(job)) {}
  void Execute();
  std::shared_ptr<UpdateCheckJob> job_;
};

// The current date in a short date format such as "dd.MM.yyyy"; the user's
// default format when the given one is empty.
std::string FormatToday(const std::string& shortDateFormat);
