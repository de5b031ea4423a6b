#pragma once
#include <cstdint>
#include <functional>

#include "core/app_state.h"
#include "settings/settings_store.h"
#include "ui/font_description.h"

// The overlay's settings as settings.ini holds them, in one place: the key
// names, the value forms and what a missing or unreadable value means.
// Start-up reads them; the settings dialog writes them.
struct OverlaySettings {
  int32_t width = 370;
  int32_t height = 140;
  uint32_t textColor = 0x000000;  // clBlack
  uint32_t backColor = 0xF0CAA6;  // clSkyBlue
  int32_t displayDuration = 1000;
  int32_t minimumButtons = 2;
  FontDescription font;
  bool showLettersAndNumbers = false;
  bool screenSnap = true;
  bool fadeout = true;
  bool showMouseButtons = true;
  bool showSquareBrackets = true;

  // The keys, in the order Write writes them.
  enum class Key {
    Width, Height, TextColor, BackColor, DisplayDuration, MinimumButtons, FontName, FontCharSet, FontSize,
    FontStyle, ShowLettersAndNumbers, ScreenSnap, Fadeout, ShowMouseButtons, ShowSquareBrackets,
  };
  static const char* NameOf(Key key);

  // The stored values over `current`. A number or colour that is missing or
  // does not read keeps the current value, and so does an empty font name; a
  // display duration of 0 or below counts as 1. A switch is read by its one
  // word ("ON" for ShowLettersAndNumbers, "OFF" for the others), exactly:
  // any other text, and a missing key, is the switch's default.
  static OverlaySettings Read(SettingsStore& store, const OverlaySettings& current);

  // Writes every key in Key order. beforeKey, when given, runs before each
  // write, so that a caller changes its running state in step with the file:
  // a refused write throws SettingsWriteError, and nothing after it is
  // written or run.
  void Write(SettingsStore& store, const std::function<void(Key)>& beforeKey = nullptr) const;

  // The running program's copy (the size is the overlay's, not part of the state).
  static OverlaySettings Of(const AppState& state, int32_t overlayWidth, int32_t overlayHeight);
  // Everything but the size and Fadeout, which the running state has no copy of.
  void ApplyTo(AppState& state) const;
};

// The section of settings.ini that holds every key.
inline constexpr char kSettingsSection[] = "Settings";
