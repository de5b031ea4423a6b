#pragma once
#include <cstdint>
#include <string>

#include "ui/font_description.h"

// Process-wide state of the main window, shared by the parts that use it. One
// instance lives in TAppForm for the life of the process; the parts get a
// reference. Everything the update worker reads is written before it starts.
struct AppState {
  // From the program file's version resource.
  std::string AppCompany;
  std::string AppProduct;
  std::string AppVersion;
  std::string AppCaption;

  // Folder of settings.ini and start.bat; always ends with a path separator.
  std::string DataFolder;

  // The user's decimal separator, which names the keypad decimal key.
  std::string DecimalSeparator = ".";
  // The thread's locale and the user's short date format, as read at start
  // for the update check.
  uint32_t UserLocaleId = 1033;
  std::string ShortDateFormat;

  int DisplayDuration = 1000;  // milliseconds the overlay stays up
  int MinimumButtons = 2;      // least number of distinct held texts shown
  bool ShowLettersAndNumbers = false;
  bool ShowMouseButtons = true;
  bool ShowSquareBrackets = true;

  // The overlay's look, as the settings file and the settings dialog set it.
  FontDescription LabelFont;
  uint32_t TextColor = 0x000000;  // clBlack
  uint32_t BackColor = 0xF0CAA6;  // clSkyBlue
  bool ScreenSnap = true;

  bool PositionSavingEnabled = false;
  bool MouseOverOverlay = false;
  int LastMonitorDpi = 96;
};

inline constexpr int NormalAlpha = 205;
inline constexpr int HoverAlpha = 245;
