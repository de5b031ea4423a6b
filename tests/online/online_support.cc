/*
 * Lets tests inside Wine start and stop Linux server processes and read the text of Windows
 * windows. Session settings come from environment variables, and Linux paths become Z: drive paths
 * so Windows file calls can reach them. HostServer starts a python script on the host and polls
 * for the pid file the script writes; Stop reads that pid, sends SIGTERM and waits for the file to
 * vanish. MakerService, FixtureServer and CannedAnswer build their files and arguments under
 * OnlineDir with unique names and own HostServers, whose destructors stop them.
 */
#include "online_support.h"

#include <atomic>
#include <cstdio>

#include "driver.h"
#include "ui/text_win.h"

namespace {

// The fallback is used both when the variable is unset (n is 0) and when its value does not fit,
// since GetEnvironmentVariableW then returns the size it needs, which is at least 1024.
std::string Environment(const wchar_t* name, const std::string& fallback) {
  wchar_t buffer[1024] = L"";
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  return n > 0 && n < 1024 ? Narrow(buffer) : fallback;
}

// Runs a Linux command line; Wine starts ELF programs itself and does not
// wait for them.
void RunHost(const std::string& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = Widen(commandLine);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

std::string NewName(const std::string& stem) {
  // The counter separates names made in the same process within the same tick, e.g.
  // "server-42-123456-3".
  static std::atomic<int> counter{0};
  // Wine hands out process ids again; the tick count keeps names of earlier
  // runs, and their databases and logs, apart.
  return stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
         std::to_string(++counter);
}

}  // namespace

// Both messages time out after 2 s and abort on a hung window, leaving length or copied at 0. The
// buffer has one extra slot for the terminator, and resizing to copied drops it and any slack.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                      &copied);
  text.resize(copied);
  return Narrow(text);
}

std::string ChildTexts(HWND parent) {
  std::string texts;
  // EnumChildWindows also visits grandchildren, and the callback always returns TRUE, so texts
  // from the whole subtree are collected in enumeration order.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM out) {
        const std::string text = TextOf(child);
        if (!text.empty()) *reinterpret_cast<std::string*>(out) += text + "|";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

std::string MakerHost() { return Environment(L"PRESSGLOW_MAKER_HOST", "www.zorvate.example"); }
std::string SourceDir() { return Environment(L"PRESSGLOW_SOURCE_DIR", ""); }
std::string OnlineDir() { return Environment(L"PRESSGLOW_ONLINE_DIR", ""); }

// Expects an absolute Linux path: "/tmp/a/b" becomes "Z:\tmp\a\b".
std::string WindowsPathOf(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Any earlier process is stopped first, so one HostServer tracks at most one pid file. pidFile_ is
// set only if the file appears within 20 s, so Running() reports readiness rather than mere
// launch.
bool HostServer::Start(const std::string& script, const std::string& arguments) {
  Stop();
  const std::string pidFile = OnlineDir() + "/" + NewName("server") + ".pid";
  RunHost("/usr/bin/python3 " + SourceDir() + "/" + script + " " + arguments + " --pidfile " + pidFile);
  if (!WaitFor([&] { return FileExists(WindowsPathOf(pidFile)); }, 20000, 20)) return false;
  pidFile_ = pidFile;
  return true;
}

void HostServer::Stop() {
  if (pidFile_.empty()) return;
  // Trailing newline, CR and spaces are stripped so the kill command line ends with the bare pid.
  std::string pid = ReadFileText(WindowsPathOf(pidFile_));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r' || pid.back() == ' ')) pid.pop_back();
  RunHost("/bin/kill -TERM " + pid);
  // The server removes its pid file when it has stopped listening.
  WaitFor([&] { return !FileExists(WindowsPathOf(pidFile_)); }, 10000, 20);
  pidFile_.clear();
}

MakerService::MakerService(const ServiceOptions& options) {
  const std::string name = NewName("service");
  const std::string linuxFolder = OnlineDir() + "/" + name;
  // The same folder is handed to the service as a Linux path and used by the test as a Windows
  // path. It holds update.ini, service.db and requests.log.
  folder_ = WindowsPathOf(linuxFolder);
  CreateDirectoryW(Widen(folder_).c_str(), nullptr);
  // An empty url in the options falls back to the download address on the maker's host.
  const std::string url = options.url.empty() ? "https://" + MakerHost() + "/download/" : options.url;
  WriteFileText(folder_ + "\\update.ini", "[update]\nversion = " + options.version + "\nurl = " + url +
                                              "\nresult = " + options.result + "\nimportant = " + options.important +
                                              "\n");
  std::string arguments = "--config " + linuxFolder + "/update.ini --db " + linuxFolder + "/service.db" +
                          " --request-log " + linuxFolder + "/requests.log";
  if (options.http) arguments += " --http-port 80";
  if (options.https) {
    arguments += " --https-port 443 --cert " + OnlineDir() + "/server.crt --key " + OnlineDir() + "/server.key";
  }
  if (options.delaySeconds > 0) arguments += " --delay " + std::to_string(options.delaySeconds);
  server_.Start("service/pressglow_service.py", arguments);
}

// Splits at '\n' and drops empty lines; a last line without a newline still counts. For example,
// "a\n\nb" gives {"a", "b"}.
std::vector<std::string> MakerService::RequestLog() const {
  std::vector<std::string> lines;
  const std::string text = ReadFileText(folder_ + "\\requests.log");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

FixtureServer::FixtureServer() {
  const std::string dir = OnlineDir();
  // The trusted listeners use server.crt, while the untrusted one uses its own certificate and
  // serves https on 9443 only.
  trusted_.Start("tests/online/fixture_server.py",
                 "--http-port 8080 --https-port 8443 --cert " + dir + "/server.crt --key " + dir + "/server.key");
  untrusted_.Start("tests/online/fixture_server.py",
                   "--https-port 9443 --cert " + dir + "/untrusted.crt --key " + dir + "/untrusted.key");
}

CannedAnswer::CannedAnswer(const std::string& body, int status) {
  const std::string file = OnlineDir() + "/" + NewName("answer") + ".bin";
  file_ = WindowsPathOf(file);
  WriteFileText(file_, body);
  const std::string dir = OnlineDir();
  // The fixture takes the service's own ports 80 and 443 with the service's certificate, so the
  // program under test reaches it at the usual address.
  server_.Start("tests/online/fixture_server.py", "--http-port 80 --https-port 443 --cert " + dir +
                                                      "/server.crt --key " + dir + "/server.key --answer " + file +
                                                      " --answer-status " + std::to_string(status));
}

CannedAnswer::~CannedAnswer() {
  // The server is stopped before its answer file is deleted, so it never serves a missing file.
  server_.Stop();
  DeleteFileW(Widen(file_).c_str());
}
