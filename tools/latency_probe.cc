// Key-to-label latency of a running pressglow.exe beside a floor program (a
// 10 ms timer that reads the keyboard once per tick and writes a label),
// both running at once and timed on the same presses: SendInput presses
// alternating shortcuts and both labels are read through WM_GETTEXT until the
// new line shows.
//   latency_probe PRESSES [repeat|idle SECONDS|held]
// repeat: Ctrl+F1 and Ctrl+F2 by turns, released 30 ms apart (the default);
// idle:   the same after SECONDS of idle time before each press;
// held:   Ctrl stays down and F1 or F2 is added to it.
// Prints p50, p99 and max in milliseconds for each and their ratios.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TextOf(HWND window) {
  wchar_t buffer[256] = L"";
  DWORD_PTR copied = 0;
  if (!window || !SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                                      1000, &copied)) {
    return "";
  }
  std::string text;
  for (const wchar_t* p = buffer; *p; ++p) text += static_cast<char>(*p);
  return text;
}

// The floor program, started from the probe's folder, and its label.
class FloorRun {
 public:
  bool Start() {
    std::wstring command = L"\"" + BuildFolderW() + L"\\floor_program.exe\" label";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
      return false;
    }
    return WaitFor(
        [&] {
          HWND window = FindWindowW(L"FloorProgram", L"floor");
          label_ = window ? FindWindowExW(window, nullptr, L"Static", nullptr) : nullptr;
          return label_ != nullptr;
        },
        10000);
  }
  ~FloorRun() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  HWND Label() const { return label_; }

 private:
  PROCESS_INFORMATION process_{};
  HWND label_ = nullptr;
};

struct Samples {
  std::vector<double> ms;
  double At(double q) const { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; }
};

void Print(const char* name, Samples& s) {
  std::sort(s.ms.begin(), s.ms.end());
  std::printf("%s over %zu presses: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", name, s.ms.size(), s.At(0.50),
              s.At(0.99), s.ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::string mode = argc > 2 ? argv[2] : "repeat";
  const int idleSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
  ProgramRun run("latency-probe");
  FloorRun floor;
  if (!run.Start() || !floor.Start()) {
    std::printf("latency: program or floor program did not start\n");
    return 1;
  }
  WaitFor([&] { return run.Visible(); }, 5000);
  HWND programLabel = run.Label();
  if (mode == "held") KeysDown({VK_LCONTROL});
  Samples program;
  Samples floorSamples;
  for (int i = 0; i < presses; ++i) {
    if (mode == "idle") std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const WORD key = static_cast<WORD>(i % 2 ? VK_F2 : VK_F1);
    const std::string expected = i % 2 ? "[CTRL] + [F2]" : "[CTRL] + [F1]";
    const auto start = Clock::now();
    if (mode == "held") {
      KeysDown({key});
    } else {
      KeysDown({VK_LCONTROL, key});
    }
    Clock::time_point programAt{}, floorAt{};
    const auto deadline = start + std::chrono::seconds(2);
    while ((programAt == Clock::time_point{} || floorAt == Clock::time_point{}) && Clock::now() < deadline) {
      if (programAt == Clock::time_point{} && TextOf(programLabel) == expected) programAt = Clock::now();
      if (floorAt == Clock::time_point{} && TextOf(floor.Label()) == expected) floorAt = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (mode == "held") {
      KeysUp({key});
    } else {
      KeysUp({key, VK_LCONTROL});
    }
    const auto ms = [&](Clock::time_point at) { return std::chrono::duration<double, std::milli>(at - start).count(); };
    if (programAt != Clock::time_point{}) program.ms.push_back(ms(programAt));
    if (floorAt != Clock::time_point{}) floorSamples.ms.push_back(ms(floorAt));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  if (mode == "held") KeysUp({VK_LCONTROL});
  if (program.ms.empty() || floorSamples.ms.empty()) {
    std::printf("latency: no press was seen (program %zu, floor %zu)\n", program.ms.size(), floorSamples.ms.size());
    return 1;
  }
  Print("key-to-label latency", program);
  Print("floor (10 ms timer, one keyboard read per tick)", floorSamples);
  std::printf("ratio to the floor: p50 %.2f, p99 %.2f\n", program.At(0.50) / floorSamples.At(0.50),
              program.At(0.99) / floorSamples.At(0.99));
  return 0;
}
