#pragma once
// Drives a running pressglow.exe from another process: starts it in a fresh
// folder, presses keys with SendInput and reads the overlay through the API.
#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class ProgramRun;

// Polls a condition until it holds or the time runs out.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int stepMs = 5);

// Folder of the test driver, which holds the built pressglow.exe.
std::string BuildFolder();
std::wstring BuildFolderW();

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// Key presses through SendInput, seen by every process.
void KeysDown(std::initializer_list<WORD> keys);
void KeysUp(std::initializer_list<WORD> keys);
void ReleaseEveryKey();
void MouseButton(DWORD downOrUpFlag);
void MoveCursor(int x, int y);
// Input as the X server gets it from a person, through xdotool on the host
// (Wine starts Linux programs itself and does not wait for them: callers wait
// for the effect). Used where Wine delivers SendInput mouse clicks unreliably,
// such as right after a modal dialog of the program closed.
void HostInput(const std::string& xdotoolArguments);
// True once no Ctrl key and no mouse button is down, as every program sees it.
bool CtrlAndButtonsReleased();

// Gives the focus to a small window of the driver's own, standing for the
// program a person is working in while Pressglow runs in the background.
HWND FocusDriverWindow();

// Leaves the desktop with no foreground window at all, as when the program in
// front ends: a thread of the driver's brings a window of its own to the
// front and ends with it. Returns whether the foreground is empty afterwards.
bool LeaveNoForegroundWindow();

// The visible popup menu window (Wine keeps closed ones around hidden), or null.
HWND OpenMenu();
bool MenuIsOpen();

// Opens the popup menu with a right click on the overlay and picks the item
// `upPresses` up from the bottom with the keyboard, as a person would. The
// offset moves the click point, so each click arrives with a real move.
bool ChooseFromMenu(ProgramRun& run, int upPresses, int offset);

// The program's visible error reports (message boxes captioned "Pressglow").
std::vector<HWND> ErrorReports();

// Wine has no timeout.exe; the restart's batch file needs one in the prefix.
void InstallTimeoutExe();

// Ends every running copy of the program (left over from an earlier case,
// or started again by a restart) and waits until they are gone.
void EndEveryInstance();

// The process id of a running copy started from the given program file, or 0.
DWORD InstanceStartedFrom(const std::string& programPath);

// The screen's pixels inside a rectangle, copied once with BitBlt.
class ScreenCapture {
 public:
  explicit ScreenCapture(RECT area);
  // The colour at screen point (x, y).
  COLORREF At(int x, int y) const;
  // First and last rows (screen y) holding a pixel of the colour; -1 when none.
  std::pair<int, int> RowsWith(COLORREF color) const;

 private:
  RECT area_;
  std::vector<DWORD> pixels_;
};

// One run of the program in its own folder.
class ProgramRun {
 public:
  // Copies pressglow.exe (and, when asked, the Languages folder) into a new
  // folder named after the test; files maps names to contents written there first.
  explicit ProgramRun(const std::string& name, bool withLanguages = false);
  ~ProgramRun();

  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

  // Starts the program and waits for its overlay window to exist. It starts
  // with a window in the foreground, as on a desktop, unless kNone is asked.
  enum class Foreground { kAny, kNone };
  bool Start(Foreground foreground = Foreground::kAny);
  // Starts another copy from this folder; returns its exit code, or -1 when
  // it is still running after the timeout.
  int StartSecondCopy(int timeoutMs);
  bool IsRunning() const;
  DWORD ProcessId() const { return process_.dwProcessId; }
  DWORD ExitCode() const;
  void Stop();

  HWND Overlay() const { return overlay_; }
  HWND Label() const;
  std::string LabelText() const;
  int Alpha() const;
  bool Visible() const;
  RECT Rect() const;
  std::string Describe() const;  // what the driver sees, for failure messages

 private:
  std::string folder_;
  PROCESS_INFORMATION process_{};
  HWND overlay_ = nullptr;
};
