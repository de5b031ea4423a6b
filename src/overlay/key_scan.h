#pragma once
#include <string>
#include <vector>

#include "core/app_state.h"

// What the poll asks the platform about the keyboard and the mouse. Codes are
// Windows virtual-key codes on every platform.
class KeyStatePort {
 public:
  virtual ~KeyStatePort() = default;
  // Takes the state of the whole keyboard once per tick; the key queries
  // below answer from it.
  virtual void Snapshot() = 0;
  virtual bool IsKeyDown(int vk) const = 0;
  virtual bool IsToggled(int vk) const = 0;
  // Down now, or pressed since the previous query.
  virtual bool IsMouseButtonActive(int vk) = 0;
  virtual bool AreButtonsSwapped() = 0;
  // Locale name of the current keyboard layout, such as "en-US"; "xx" when unknown.
  virtual std::string KeyboardLocaleName() = 0;
};

// Returns a bracketed text without its brackets; any other text unchanged.
std::string StripBrackets(const std::string& text);

// The 10 ms key poll: rebuilds from nothing, on every tick, the texts of the
// keys and buttons held now and decides whether their line is shown.
class KeyPoll {
 public:
  KeyPoll(const AppState& state, KeyStatePort& keys);

  // Runs one tick. Returns true, with the line in `line`, when the held
  // combination passes the display filter.
  bool TimerKeyTimer(std::string& line);
  // The outcome of the last tick again, without reading the state: for a
  // tick in which the system reported no input since that read.
  bool RepeatLastTick(std::string& line) const;
  // Whether the last tick's outcome (its line, whether anything was held)
  // differs from the tick before it.
  bool LastTickChanged() const { return lastTickChanged_; }

  // Whether the last tick found any key down or any shown mouse button
  // active, whether or not its line passed the filter.
  bool AnythingHeld() const { return anythingHeld_; }

  // The two lists of the current tick, in the order the scan first met each text.
  const std::vector<std::string>& HeldModifiers() const { return heldModifiers_; }
  const std::vector<std::string>& HeldKeys() const { return heldKeys_; }

  const std::string& KeyboardLocale() const { return keyboardLocale_; }
  const std::string& CtrlKeyName() const { return ctrlKeyName_; }
  const std::string& RightAltKeyName() const { return rightAltKeyName_; }

  // Modifiers, then keys, joined with " + ".
  std::string KeystrokesIcerigi() const;

 private:
  bool ReadHeldKeys();
  void KeystrokeEkle1(const std::string& text);
  void KeystrokeEkle2(const std::string& text);
  void AddUnique(std::vector<std::string>& list, const std::string& text);
  void ScanKey(int vk);
  void AddLetter(int vk);
  void AddLock(int vk, const char* onText, const char* offText);
  void ScanMouseButtons();

  const AppState& state_;
  KeyStatePort& keys_;
  std::vector<std::string> heldModifiers_;
  std::vector<std::string> heldKeys_;
  std::string keyboardLocale_ = "en-US";
  std::string ctrlKeyName_ = "CTRL";
  std::string rightAltKeyName_ = "AltGr";
  bool special_ = false;
  bool anythingHeld_ = false;
  std::string shownLine_;  // the last read's line, empty when none passed the filter
  bool lastTickChanged_ = true;
};
