/*
 * Test helpers that drive a separately running copy of the program through the Windows API as Wine
 * provides it. ProgramRun prepares a per-test folder, starts the executable there and finds its
 * TAppForm overlay, which the read-back methods then query. Input is injected either with
 * SendInput or with xdotool on the host. WaitFor polls a condition while pumping the driver's own
 * messages, so Wine keeps passing window-system events through while the driver waits. Windows are
 * found by class name and owning process id, and EndEveryInstance runs before each new folder is
 * set up.
 */
#include "driver.h"

#include <sstream>
#include <thread>

#include "ui/text_win.h"

namespace {

// Walks every top-level TAppForm window and keeps the last one owned by the process, or null when
// there is none.
HWND FindOverlayOf(DWORD processId) {
  HWND found = nullptr;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"TAppForm", nullptr); w;
       w = FindWindowExW(nullptr, w, L"TAppForm", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == processId) found = w;
  }
  return found;
}

// Copies only the plain files directly inside the source; subfolders are skipped, and an existing
// target file is overwritten.
void CopyFolder(const std::wstring& from, const std::wstring& to) {
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CopyFileW((from + L"\\" + found.cFileName).c_str(), (to + L"\\" + found.cFileName).c_str(), FALSE);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void DeleteTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Skipping the "." and ".." entries keeps the recursion inside the folder instead of
      // climbing back to its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(path);
      } else {
        // Clearing read-only and similar attributes first lets DeleteFileW remove files that carry
        // them.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Runs whether or not the search found anything, so a folder that is already empty is still
  // removed.
  RemoveDirectoryW(folder.c_str());
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  // Both the virtual key and its scan code are sent, so readers that look at either one see the
  // same key.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // Right Ctrl, right Alt and the navigation keys from VK_PRIOR to VK_DELETE are marked extended,
  // so they count as those keys rather than their keypad or left-hand twins.
  if (vk == VK_RCONTROL || vk == VK_RMENU || (vk >= VK_PRIOR && vk <= VK_DELETE)) {
    input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  SendInput(1, &input, sizeof input);
}

// Waits up to waitMs while reading the driver's messages, as a running
// program does. Wine reads the X events of a process's windows only while
// that process looks at its queue: X key presses sent to the driver's focused
// window would otherwise wait there, unseen by every other program.
void PumpMessages(int waitMs) {
  // With no handles, this only sleeps until input or a message arrives or waitMs runs out, then
  // drains the queue.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(waitMs), QS_ALLINPUT);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int stepMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // A condition that already holds returns at once, without pumping.
    if (condition()) return true;
    // Once the deadline has passed, the condition is read one last time, so a change during the
    // final pump still counts. With timeoutMs 3000 and the default stepMs 5, that is at most about
    // 600 pumps.
    if (std::chrono::steady_clock::now() >= end) return condition();
    PumpMessages(stepMs);
  }
}

std::string BuildFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  // Cuts the executable's path at the last backslash or slash, keeping the folder without a
  // trailing separator.
  return Narrow(folder.substr(0, folder.find_last_of(L"\\/")));
}

std::wstring BuildFolderW() { return Widen(BuildFolder()); }

std::string ReadFileText(const std::string& path) {
  // Sharing read, write and delete lets the driver read a file that the program still holds open.
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // An unopenable file gives an empty string, the same as an empty file.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

void WriteFileText(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS truncates an existing file, so the text replaces any earlier contents.
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

bool FileExists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void KeysDown(std::initializer_list<WORD> keys) {
  for (WORD vk : keys) SendKey(vk, false);
}

void KeysUp(std::initializer_list<WORD> keys) {
  for (WORD vk : keys) SendKey(vk, true);
}

void ReleaseEveryKey() {
  // Releases only the modifier keys, left and right, and not other keys a test may have left down.
  for (WORD vk : {VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT, VK_LMENU, VK_RMENU}) SendKey(vk, true);
}

void MouseButton(DWORD downOrUpFlag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = downOrUpFlag;
  SendInput(1, &input, sizeof input);
}

void MoveCursor(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute coordinates are scaled to 0..65535 across the screen. On a 1280-pixel-wide screen, x
  // 640 gives MulDiv(640, 65535, 1279) = 32793, and x 1279 gives 65535.
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

void HostInput(const std::string& xdotoolArguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Z: reaches the host's root under Wine, so this runs the host's xdotool; the call returns
  // without waiting for it.
  std::wstring line = L"Z:\\usr\\bin\\xdotool " + Widen(xdotoolArguments);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

bool CtrlAndButtonsReleased() {
  for (int vk : {VK_CONTROL, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
    // The high bit of GetAsyncKeyState means the key or button is down at this moment.
    if (GetAsyncKeyState(vk) & 0x8000) return false;
  }
  return true;
}

namespace {

std::vector<DWORD> InstanceProcesses() {
  std::vector<DWORD> ids;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"TAppForm", nullptr); w;
       w = FindWindowExW(nullptr, w, L"TAppForm", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Lists one entry per window, so a process owning several TAppForm windows appears more than
    // once.
    if (pid) ids.push_back(pid);
  }
  return ids;
}

}  // namespace

HWND FocusDriverWindow() {
  // The lambda runs once per driver process; later calls reuse the same window and only bring it
  // back to the front.
  static HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DriverFocusWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"driver", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 600, 250, 150,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }();
  SetForegroundWindow(window);
  SetFocus(window);
  // The change of focus arrives through the window system; wait for it.
  WaitFor([] { return GetForegroundWindow() == window; }, 3000);
  return window;
}

bool LeaveNoForegroundWindow() {
  // The popup is created on a separate thread, so it is destroyed when that thread returns.
  // Joining first ensures the foreground has been left empty before it is checked.
  std::thread front([] {
    HWND window = CreateWindowExW(0, L"STATIC", L"front", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                  nullptr, nullptr);
    SetForegroundWindow(window);
    WaitFor([window] { return GetForegroundWindow() == window; }, 3000);
  });  // the window goes with its thread
  front.join();
  return WaitFor([] { return GetForegroundWindow() == nullptr; }, 3000);
}

// Asks the program to close, as the system does at the end of a session, so
// it takes its notification icon away; ends it outright if it does not go.
static void EndProcess(DWORD pid, HWND overlay) {
  // SYNCHRONIZE is needed for the waits below, PROCESS_TERMINATE for the forced end; a process
  // that cannot be opened is left alone.
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!process) return;
  if (overlay) PostMessageW(overlay, WM_CLOSE, 0, 0);
  // Gives the posted WM_CLOSE 3 s to end the process before terminating it, then waits up to 5 s
  // more for it to be gone.
  if (WaitForSingleObject(process, 3000) != WAIT_OBJECT_0) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
  }
  CloseHandle(process);
}

void EndEveryInstance() {
  for (DWORD pid : InstanceProcesses()) EndProcess(pid, FindOverlayOf(pid));
  // Waits for the overlays to disappear, because windows of a terminated process can outlive the
  // call.
  WaitFor([] { return InstanceProcesses().empty(); }, 5000);
}

DWORD InstanceStartedFrom(const std::string& programPath) {
  for (DWORD pid : InstanceProcesses()) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) continue;
    wchar_t image[MAX_PATH];
    DWORD size = MAX_PATH;
    const bool match = QueryFullProcessImageNameW(process, 0, image, &size) &&
                       CompareStringOrdinal(image, -1, Widen(programPath).c_str(), -1, TRUE) == CSTR_EQUAL;
    CloseHandle(process);
    if (match) return pid;
  }
  return 0;
}

ProgramRun::ProgramRun(const std::string& name, bool withLanguages) {
  // Ends leftover copies first, so a running copy cannot hold files in the folder that is about to
  // be deleted.
  EndEveryInstance();
  const std::string runs = BuildFolder() + "\\e2e-runs";
  CreateDirectoryW(Widen(runs).c_str(), nullptr);
  // folder_ must be set before Path() is used in the copy below, because Path builds on it.
  folder_ = runs + "\\" + name;
  DeleteTree(Widen(folder_));
  CreateDirectoryW(Widen(folder_).c_str(), nullptr);
  CopyFileW(Widen(BuildFolder() + "\\pressglow.exe").c_str(), Widen(Path("pressglow.exe")).c_str(), FALSE);
  if (withLanguages) CopyFolder(Widen(BuildFolder() + "\\Languages"), Widen(Path("Languages")));
}

ProgramRun::~ProgramRun() { Stop(); }

bool ProgramRun::Start(Foreground foreground) {
  // A desktop always has a window in front; under Wine it has none once the
  // program that was in front has ended (an earlier test program), and
  // SendInput then reaches no raw input reader. The desktop window stands in.
  if (foreground == Foreground::kNone) {
    if (!LeaveNoForegroundWindow()) return false;
  } else if (!GetForegroundWindow()) {
    SetForegroundWindow(GetDesktopWindow());
    WaitFor([] { return GetForegroundWindow() != nullptr; }, 3000);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The executable's path is quoted so that spaces in the build folder don't split the command
  // line; the program starts with its own folder as the working directory.
  std::wstring commandLine = L"\"" + Widen(Path("pressglow.exe")) + L"\"";
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, Widen(folder_).c_str(),
                      &startup, &process_)) {
    return false;
  }
  // overlay_ is assigned inside the condition, so after a true result it holds the window found
  // for this process; after a 10 s timeout it stays null.
  return WaitFor([this] { return (overlay_ = FindOverlayOf(process_.dwProcessId)) != nullptr; }, 10000);
}

int ProgramRun::StartSecondCopy(int timeoutMs) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION second{};
  std::wstring commandLine = L"\"" + Widen(Path("pressglow.exe")) + L"\"";
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, Widen(folder_).c_str(),
                      &startup, &second)) {
    // -2 means the copy could not be started at all, as distinct from -1, which means it was still
    // running at the timeout.
    return -2;
  }
  int result = -1;
  if (WaitForSingleObject(second.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(second.hProcess, &code);
    result = static_cast<int>(code);
  } else {
    // A copy still running after the timeout is ended with exit code 1, so it cannot outlive the
    // test.
    TerminateProcess(second.hProcess, 1);
  }
  CloseHandle(second.hThread);
  CloseHandle(second.hProcess);
  return result;
}

bool ProgramRun::IsRunning() const {
  // A zero-millisecond wait that times out means the process has not ended yet.
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD ProgramRun::ExitCode() const {
  // Gives STILL_ACTIVE both while nothing was started and while the process still runs.
  DWORD code = STILL_ACTIVE;
  if (process_.hProcess) GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

void ProgramRun::Stop() {
  if (!process_.hProcess) return;
  if (IsRunning()) EndProcess(process_.dwProcessId, overlay_);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  // Clearing the handles makes repeated calls, including the one in the destructor, return at
  // once.
  process_ = {};
  overlay_ = nullptr;
  // Releases the modifiers after every run, so one left down by a failed test does not reach the
  // next program.
  ReleaseEveryKey();
}

// Takes the overlay's first child window as the label.
HWND ProgramRun::Label() const { return overlay_ ? FindWindowExW(overlay_, nullptr, nullptr, nullptr) : nullptr; }

std::string ProgramRun::LabelText() const {
  HWND label = Label();
  if (!label) return "<no label>";
  wchar_t buffer[1024] = L"";
  DWORD_PTR result = 0;
  // The 2 s timeout with SMTO_ABORTIFHUNG keeps a hung program from blocking the driver, and "<no
  // answer>" reports that case in failure messages.
  if (!SendMessageTimeoutW(label, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                           &result)) {
    return "<no answer>";
  }
  return Narrow(buffer);
}

int ProgramRun::Alpha() const {
  BYTE alpha = 0;
  DWORD flags = 0;
  // -1 when the attributes cannot be read, for example when the overlay is not a layered window.
  if (!GetLayeredWindowAttributes(overlay_, nullptr, &alpha, &flags)) return -1;
  return alpha;
}

bool ProgramRun::Visible() const { return overlay_ && IsWindowVisible(overlay_); }

RECT ProgramRun::Rect() const {
  RECT r{};
  GetWindowRect(overlay_, &r);
  return r;
}

std::string ProgramRun::Describe() const {
  const RECT r = Rect();
  std::ostringstream out;
  out << "running=" << IsRunning() << " visible=" << Visible() << " alpha=" << Alpha() << " rect=(" << r.left << ","
      << r.top << ")-(" << r.right << "," << r.bottom << ") label=\"" << LabelText() << "\"";
  return out.str();
}

ScreenCapture::ScreenCapture(RECT area) : area_(area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  BITMAPINFO info{};
  // A negative height makes the bitmap top-down, so row 0 is the top of the area; 32 bits give one
  // DWORD per pixel.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  pixels_.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

COLORREF ScreenCapture::At(int x, int y) const {
  // Converts screen coordinates to an index into the area. With the area's left and top at 100 and
  // a width of 10, point (102, 101) reads pixels_[12].
  const DWORD bgra = pixels_[(y - area_.top) * (area_.right - area_.left) + (x - area_.left)];
  // A DIB pixel stores blue in the low byte and red in bits 16–23; RGB() rebuilds the COLORREF
  // order with red in the low byte.
  return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

std::pair<int, int> ScreenCapture::RowsWith(COLORREF color) const {
  int first = -1;
  int last = -1;
  for (int y = area_.top; y < area_.bottom; ++y) {
    for (int x = area_.left; x < area_.right; ++x) {
      if (At(x, y) == color) {
        // Each row stops at its first matching pixel, since only the row numbers are wanted.
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

HWND OpenMenu() {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
       w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
    // Menus use the system class "#32768"; only a visible one counts.
    if (IsWindowVisible(w)) return w;
  }
  return nullptr;
}

bool MenuIsOpen() { return OpenMenu() != nullptr; }

bool ChooseFromMenu(ProgramRun& run, int upPresses, int offset) {
  const RECT r = run.Rect();
  // The offset moves the click point on both axes. For a rect of (100,100)-(470,160) with an
  // offset of 10, the click goes to (295,140), reached from (288,133).
  const int x = (r.left + r.right) / 2 + offset;
  const int y = (r.top + r.bottom) / 2 + offset;
  // Arrive with a move, so Wine looks up the window under the pointer afresh;
  // a right click that still got lost is repeated once.
  const std::string click = "mousemove " + std::to_string(x - 7) + " " + std::to_string(y - 7) + " mousemove " +
                            std::to_string(x) + " " + std::to_string(y) + " click 3";
  HostInput(click);
  // A second right click is sent only when no menu showed within 1.5 s.
  if (!WaitFor(MenuIsOpen, 1500)) HostInput(click);
  if (!WaitFor(MenuIsOpen, 3000)) return false;
  // The pointer leaves the menu first: while it rests on an item, Wine's menu
  // follows the pointer rather than the keys. The pause lets the menu take
  // the keyboard, as a person's reaction time would.
  std::string keys = "mousemove 640 790 sleep 0.3 key --delay 60";
  // Each Up press moves one item up from the bottom, since Up with nothing selected selects the
  // last item.
  for (int i = 0; i < upPresses; ++i) keys += " Up";
  HostInput(keys + " Return");
  return WaitFor([] { return !MenuIsOpen(); }, 3000);
}

void InstallTimeoutExe() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  // The last argument TRUE keeps a timeout.exe already in the system folder instead of replacing
  // it.
  CopyFileW((BuildFolderW() + L"\\timeout.exe").c_str(), (std::wstring(system) + L"\\timeout.exe").c_str(), TRUE);
}

std::vector<HWND> ErrorReports() {
  std::vector<HWND> found;
  // "#32770" is the standard dialog class; only visible dialogs captioned "Pressglow" are
  // collected.
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", L"Pressglow"); w;
       w = FindWindowExW(nullptr, w, L"#32770", L"Pressglow")) {
    if (IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}
