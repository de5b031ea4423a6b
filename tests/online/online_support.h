#pragma once
// The Linux-side servers of the online tests, started and stopped from inside
// Wine. The tests run in the namespace that scripts/online-session makes: the
// maker's host is 127.0.0.1 there and the test CA is trusted.
#include <windows.h>

#include <string>
#include <vector>

// A window's text through WM_GETTEXT, whatever its length; a hung window gives "".
std::string TextOf(HWND window);
// Every non-empty text of a window's children, each followed by "|".
std::string ChildTexts(HWND parent);

// Environment of the online session.
std::string MakerHost();
std::string SourceDir();   // Linux path of the repository
std::string OnlineDir();   // Linux path of the certificates
// A Windows path (Z:\...) for a Linux path.
std::string WindowsPathOf(const std::string& linuxPath);

// A Linux program started with a pid file that it writes once it is ready and
// removes when it ends.
class HostServer {
 public:
  HostServer() = default;
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;
  ~HostServer() { Stop(); }

  // Starts "python3 script args --pidfile F" and waits until it is ready.
  bool Start(const std::string& script, const std::string& arguments);
  // Ends it (SIGTERM) and waits until it is gone.
  void Stop();
  bool Running() const { return !pidFile_.empty(); }

 private:
  std::string pidFile_;  // Linux path
};

// The maker's web service on ports 80 and 443 (either may be left out), with
// an update answer of the test's choosing.
struct ServiceOptions {
  bool http = true;
  bool https = true;
  std::string version = "3.2";
  std::string url;  // empty: https://<host>/download/
  std::string result = "1";
  std::string important;
  double delaySeconds = 0;
};

class MakerService {
 public:
  explicit MakerService(const ServiceOptions& options);
  bool Ready() const { return server_.Running(); }
  void Stop() { server_.Stop(); }
  // One JSON line per request the service received, oldest first.
  std::vector<std::string> RequestLog() const;
  std::string Folder() const { return folder_; }  // Windows path of its files

 private:
  std::string folder_;
  HostServer server_;
};

// The fixture server on ports 80 and 443 in the service's place, answering
// every request to /php/... with the given bytes and status.
class CannedAnswer {
 public:
  CannedAnswer(const std::string& body, int status);
  ~CannedAnswer();
  bool Ready() const { return server_.Running(); }

 private:
  std::string file_;  // Windows path of the answer's bytes
  HostServer server_;
};

// The fixture server of the client tests: fault paths (/status/N, /slow/MS,
// /charset/NAME, /echo, /big/N) on http 8080, https 8443 (trusted) and https
// 9443 (a certificate nobody trusts).
class FixtureServer {
 public:
  FixtureServer();
  bool Ready() const { return trusted_.Running() && untrusted_.Running(); }

 private:
  HostServer trusted_;
  HostServer untrusted_;
};
