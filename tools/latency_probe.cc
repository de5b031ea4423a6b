// Key-to-label latency of a running pressglow.exe: presses alternating
// shortcuts with SendInput and polls the overlay's label through WM_GETTEXT
// until the new line shows. Prints p50, p99 and max in milliseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 100;
  ProgramRun run("latency-probe");
  if (!run.Start()) {
    std::printf("latency: program did not start\n");
    return 1;
  }
  WaitFor([&] { return run.Visible(); }, 5000);
  std::vector<double> samples;
  for (int i = 0; i < presses; ++i) {
    const WORD key = static_cast<WORD>(i % 2 ? VK_F2 : VK_F1);
    const std::string expected = i % 2 ? "[CTRL] + [F2]" : "[CTRL] + [F1]";
    const auto start = std::chrono::steady_clock::now();
    KeysDown({VK_LCONTROL, key});
    const bool seen = WaitFor([&] { return run.LabelText() == expected; }, 2000, 2);
    const auto end = std::chrono::steady_clock::now();
    KeysUp({key, VK_LCONTROL});
    if (seen) samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  if (samples.empty()) {
    std::printf("latency: no press was seen\n");
    return 1;
  }
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))]; };
  std::printf("key-to-label latency over %zu presses: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", samples.size(),
              at(0.50), at(0.99), samples.back());
  return 0;
}
