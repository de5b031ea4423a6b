#pragma once
#include <functional>

class Timer;

// Starts and stops the platform timer behind a Timer. Start always counts the
// period from zero; the Timer decides when a restart is due.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  virtual void StartTimer(Timer& timer, int periodMs) = 0;
  virtual void StopTimer(Timer& timer) = 0;
};

// A window timer with the toolkit rules the overlay's timing relies on:
// - setting the interval it already has changes nothing; a different interval
//   restarts a running timer from zero;
// - enabling a running timer changes nothing; enabling a stopped one starts it
//   from zero.
class Timer {
 public:
  Timer(TimerHost& host, int intervalMs, bool enabled, std::function<void()> onTimer);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetInterval(int intervalMs);
  void SetEnabled(bool enabled);

  // Called by the host each time the period elapses.
  void Fire();

 private:
  void Update();

  TimerHost& host_;
  int interval_;
  bool enabled_;
  bool running_ = false;
  std::function<void()> onTimer_;
};
