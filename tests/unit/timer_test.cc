#include "ui/timer.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

TEST(TimerTest, ToolkitRulesForIntervalAndEnabled) {
  SimulatedClock clock;
  std::vector<long long> ticks;
  Timer timer(clock, 100, true, [&] { ticks.push_back(clock.now); });

  clock.Advance(150);
  timer.SetInterval(100);  // same period: no restart
  timer.SetEnabled(true);  // already running: no restart
  clock.Advance(50);
  EXPECT_EQ(ticks, (std::vector<long long>{100, 200}));

  clock.Advance(30);
  timer.SetInterval(40);  // a new period restarts from zero
  clock.Advance(40);
  EXPECT_EQ(ticks.back(), 270);

  timer.SetEnabled(false);
  clock.Advance(500);
  EXPECT_EQ(ticks.back(), 270);
  timer.SetEnabled(true);  // a stopped timer starts from zero
  clock.Advance(40);
  EXPECT_EQ(ticks.back(), 810);
}

TEST(TimerTest, ZeroIntervalNeverRuns) {
  SimulatedClock clock;
  int ticks = 0;
  Timer timer(clock, 0, true, [&] { ++ticks; });
  clock.Advance(100);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(clock.IsRunning(timer));
}

}  // namespace
