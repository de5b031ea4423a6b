#pragma once
// Fakes of the platform ports for the native tests.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "overlay/key_scan.h"
#include "settings/settings_store.h"
#include "ui/timer.h"

// A keyboard and mouse whose state the test sets.
class FakeKeyState : public KeyStatePort {
 public:
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
  std::set<int> mouseActive;
  bool swapped = false;
  std::string locale = "en-US";

  // Holds keys; the generic Shift/Ctrl/Alt codes follow their sided codes as
  // the system reports them.
  void Press(std::initializer_list<int> codes) {
    for (int vk : codes) {
      down[vk] = true;
      if (vk == 160 || vk == 161) down[16] = true;
      if (vk == 162 || vk == 163) down[17] = true;
      if (vk == 164 || vk == 165) down[18] = true;
    }
  }
  void ReleaseAll() {
    down.fill(false);
    mouseActive.clear();
  }

  void Snapshot() override {}
  bool IsKeyDown(int vk) const override { return down[vk & 0xFF]; }
  bool IsToggled(int vk) const override { return toggled[vk & 0xFF]; }
  bool IsMouseButtonActive(int vk) override { return mouseActive.count(vk) > 0; }
  bool AreButtonsSwapped() override { return swapped; }
  std::string KeyboardLocaleName() override { return locale; }
};

// A simulated clock driving timers the way window timers behave: a timer
// started at t with period p fires at t+p, t+2p, ... until stopped.
class SimulatedClock : public TimerHost {
 public:
  long long now = 0;

  void StartTimer(Timer& timer, int periodMs) override {
    running_[&timer] = Entry{periodMs, now + periodMs};
  }
  void StopTimer(Timer& timer) override { running_.erase(&timer); }

  // Moves the clock forward one millisecond at a time, firing due timers in
  // the order they fall due.
  void Advance(long long ms) {
    const long long end = now + ms;
    while (now < end) {
      ++now;
      FireDue();
    }
  }

  bool IsRunning(Timer& timer) const { return running_.count(&timer) > 0; }

 private:
  struct Entry {
    int period;
    long long due;
  };

  void FireDue() {
    for (;;) {
      Timer* next = nullptr;
      long long nextDue = now + 1;
      for (auto& [timer, entry] : running_) {
        if (entry.due <= now && entry.due < nextDue) {
          next = timer;
          nextDue = entry.due;
        }
      }
      if (!next) return;
      running_[next].due += running_[next].period;
      next->Fire();
    }
  }

  std::map<Timer*, Entry> running_;
};

// An in-memory settings file.
class FakeSettings : public SettingsStore {
 public:
  std::map<std::string, std::string> values;  // "section/key" -> value
  std::vector<std::string> writes;            // keys in the order written
  std::string refuseKey;                      // a write of this key is refused

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override {
    auto it = values.find(section + "/" + key);
    return it == values.end() ? defaultValue : it->second;
  }
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
    if (key == refuseKey) throw SettingsWriteError("Unable to write to settings.ini");
    values[section + "/" + key] = value;
    writes.push_back(key);
  }
  bool ValueExists(const std::string& section, const std::string& key) override {
    return values.count(section + "/" + key) > 0;
  }
};
