#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "settings/settings_store.h"
#include "ui/font_description.h"
#include "ui/timer.h"

// The settings dialog's behaviour, apart from its windows: what its colour
// lists hold, how its spin boxes read, what it shows when it opens and what
// "Save" writes and changes.

// One entry of a colour list: the text shown beside the colour square.
struct ColorListEntry {
  std::string text;
  uint32_t color;
};

// A colour list: the 20 plain colours under English display names, plus the
// colours appended while the dialog is open, shown under their stored form.
class ColorList {
 public:
  ColorList();

  const std::vector<ColorListEntry>& Entries() const { return entries_; }
  int SelectedIndex() const { return selected_; }
  // The colour of the selected entry; black when nothing is selected.
  uint32_t SelectedColor() const;

  // Selects an entry by position; an index outside the list changes nothing.
  void Select(int index);
  // Selects the first entry with that colour; false, and no change, when none has it.
  bool SelectColor(uint32_t color);
  // Appends the colour when no entry has it, then selects it.
  void AddIfMissingAndSelect(uint32_t color);
  // Appends the colour even when the list has it already, then selects its
  // first entry. A colour confirmed in the colour picker is added this way.
  void AppendAndSelect(uint32_t color);

 private:
  std::vector<ColorListEntry> entries_;
  int selected_ = -1;
};

// The inclusive range of a spin box.
struct SpinRange {
  int32_t lower;
  int32_t upper;
};
inline constexpr SpinRange kOverlaySizeRange{10, 999999};
inline constexpr SpinRange kDisplayDurationRange{1, 999999999};
inline constexpr SpinRange kMinimumButtonsRange{1, 999999999};

int32_t ClampToRange(int64_t value, SpinRange range);
// The value of a spin box's text, within its range: a number outside the
// range gives the nearest bound (however many digits it has); text that is
// no number gives the lower bound.
int32_t ReadSpinText(std::string_view text, SpinRange range);

// Bold for a font weight nearer to bold than to normal.
int FontStyleOf(int weight, bool italic, bool underline, bool strikeOut);

// Everything the dialog holds: the working copy of the overlay font with its
// colour, the two colour lists, the spin values and the switches.
struct SettingsDialogModel {
  FontDescription font;
  uint32_t fontColor = 0;
  ColorList textColors;
  ColorList backColors;
  int32_t width = kOverlaySizeRange.lower;
  int32_t height = kOverlaySizeRange.lower;
  int32_t displayDuration = 1000;
  int32_t minimumButtons = 2;
  bool fadeout = true;
  bool screenSnap = true;
  bool showLettersAndNumbers = false;
  bool showMouseButtons = true;
  bool showSquareBrackets = true;

  // Fills the model when the dialog opens, from the running overlay and,
  // for four of the switches, from the settings file.
  void Load(SettingsStore& settings, const AppState& state, int overlayWidth, int overlayHeight);

  // The user picked another entry of the text colour list.
  void TextColorSelected(int index);
  // The colour picker was confirmed for the text or the background colour.
  void TextColorPicked(uint32_t color);
  void BackColorPicked(uint32_t color);
  // The font chooser was confirmed. It shows and returns screen colours, so
  // the colour it was opened with (offered) and the one it gave back tell
  // whether the user changed the colour; an unchanged colour keeps the
  // stored value, which may be a desktop colour.
  void FontChosen(const FontDescription& chosen, uint32_t offeredColor, uint32_t returnedColor);

  // Writes the fifteen keys and updates the running state in between, in
  // the order below. A refused write throws SettingsWriteError: the keys
  // before it keep their new values, and nothing after it is written or
  // changed. The caller then resizes and recolours the overlay.
  void Save(SettingsStore& settings, AppState& state, Timer& countdown) const;
};
