#pragma once
#include <string>

// A font as the settings file describes it.
struct FontDescription {
  enum Style : int { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
  std::string name = "Tahoma";
  int charset = 1;  // DEFAULT_CHARSET; only the low 8 bits count
  int sizePt = 18;
  int style = kBold;
};
