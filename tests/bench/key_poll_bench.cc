#include <benchmark/benchmark.h>

#include "fakes.h"
#include "overlay/key_scan.h"

// One poll tick over a fake keyboard with Ctrl+Shift+S held: the scan of all
// 248 codes, the letter rule, the mouse queries and the composed line.
static void BM_PollTickThreeKeysHeld(benchmark::State& bench) {
  AppState state;
  FakeKeyState keys;
  keys.Press({162, 160, 'S'});
  KeyPoll poll(state, keys);
  std::string line;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(poll.TimerKeyTimer(line));
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_PollTickThreeKeysHeld);

static void BM_PollTickNothingHeld(benchmark::State& bench) {
  AppState state;
  FakeKeyState keys;
  KeyPoll poll(state, keys);
  std::string line;
  for (auto _ : bench) benchmark::DoNotOptimize(poll.TimerKeyTimer(line));
}
BENCHMARK(BM_PollTickNothingHeld);
