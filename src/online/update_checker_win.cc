#include "online/update_checker_win.h"

#include <system_error>
#include <thread>

#include "online/http_post_win.h"
#include "online/identity_win.h"
#include "online/update_store_win.h"
#include "ui/text_win.h"

Win32UpdateEnvironment::Win32UpdateEnvironment(std::string company, std::string product, LCID startLocale,
                                               std::string shortDateFormat, HWND mainWindow)
    : company_(std::move(company)),
      product_(std::move(product)),
      startLocale_(startLocale),
      shortDateFormat_(std::move(shortDateFormat)),
      mainWindow_(mainWindow) {}

std::string Win32UpdateEnvironment::MachineId() { return ::MachineId(); }

std::unique_ptr<UpdateStateStore> Win32UpdateEnvironment::OpenStateStore() {
  return RegistryUpdateStore::Open(company_, product_);
}

std::string Win32UpdateEnvironment::UserLocaleName() { return ::UserLocaleName(startLocale_); }

std::string Win32UpdateEnvironment::OsDescription() { return ::OsDescription(); }

std::string Win32UpdateEnvironment::TodayText() { return FormatToday(shortDateFormat_); }

std::string Win32UpdateEnvironment::PostForm(const std::string& url, const std::vector<std::string>& fields,
                                             int timeoutMs) {
  return HttpPostForm(url, fields, timeoutMs);
}

void Win32UpdateEnvironment::ShowAnnouncement(const std::string& text, const std::string& caption) {
  std::unique_lock<std::mutex> lock(mutex_);
  text_ = text;
  caption_ = caption;
  pending_ = true;
  // Without a main window to show it there is nobody to wait for.
  if (!PostMessageW(mainWindow_, kAnnouncementMessage, 0, 0)) {
    pending_ = false;
    return;
  }
  closed_.wait(lock, [this] { return !pending_; });
}

void Win32UpdateEnvironment::ShowPendingAnnouncement() {
  std::wstring text;
  std::wstring caption;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_) return;
    text = Widen(text_);
    caption = Widen(caption_);
  }
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = false;
  }
  closed_.notify_all();
}

void TChecker::Start(std::shared_ptr<UpdateCheckJob> job) {
  try {
    std::thread([job] { TChecker(job).Execute(); }).detach();
  } catch (const std::system_error&) {
    // No thread, no check: the watching timer stops at its next tick.
    job->outcome.WorkerEnded.store(true, std::memory_order_release);
  }
}

void TChecker::Execute() { RunUpdateCheck(job_->environment, job_->request, job_->outcome); }

std::string FormatToday(const std::string& shortDateFormat) {
  const std::wstring format = Widen(shortDateFormat);
  const wchar_t* picture = format.empty() ? nullptr : format.c_str();
  wchar_t buffer[128] = L"";
  const int n = GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, picture, buffer, 128);
  return n > 1 ? Narrow(std::wstring(buffer, static_cast<size_t>(n - 1))) : std::string();
}
