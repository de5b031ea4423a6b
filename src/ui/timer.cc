#include "ui/timer.h"

#include <utility>

Timer::Timer(TimerHost& host, int intervalMs, bool enabled, std::function<void()> onTimer)
    : host_(host), interval_(intervalMs), enabled_(enabled), onTimer_(std::move(onTimer)) {
  Update();
}

Timer::~Timer() {
  if (running_) host_.StopTimer(*this);
}

void Timer::SetInterval(int intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Update();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void Timer::Fire() {
  if (enabled_ && running_ && onTimer_) onTimer_();
}

// Stops the platform timer and starts it again when it should run, so every
// change of interval or enabled state counts from zero.
void Timer::Update() {
  if (running_) {
    host_.StopTimer(*this);
    running_ = false;
  }
  if (enabled_ && interval_ > 0) {
    host_.StartTimer(*this, interval_);
    running_ = true;
  }
}
