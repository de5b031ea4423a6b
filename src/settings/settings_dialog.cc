#include "settings/settings_dialog.h"

#include <array>

#include "settings/overlay_settings.h"
#include "settings/settings_values.h"

namespace {

// Shown for the plain colours in place of their stored names; fixed English,
// in the order of PlainColors().
constexpr std::array<const char*, 20> kPlainColorDisplayNames = {
    "Black", "Maroon", "Green", "Olive",   "Navy", "Purple", "Teal",        "Gray",     "Silver", "Red",
    "Lime",  "Yellow", "Blue",  "Fuchsia", "Aqua", "White",  "Money Green", "Sky Blue", "Cream",  "Medium Gray",
};

}  // namespace

ColorList::ColorList() {
  const auto& plain = PlainColors();
  for (size_t i = 0; i < plain.size() && i < kPlainColorDisplayNames.size(); ++i) {
    entries_.push_back({kPlainColorDisplayNames[i], plain[i].value});
  }
}

uint32_t ColorList::SelectedColor() const { return selected_ >= 0 ? entries_[size_t(selected_)].color : 0; }

void ColorList::Select(int index) {
  if (index >= 0 && size_t(index) < entries_.size()) selected_ = index;
}

bool ColorList::SelectColor(uint32_t color) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].color == color) {
      selected_ = int(i);
      return true;
    }
  }
  return false;
}

void ColorList::AddIfMissingAndSelect(uint32_t color) {
  if (!SelectColor(color)) AppendAndSelect(color);
}

void ColorList::AppendAndSelect(uint32_t color) {
  entries_.push_back({ColorToText(color), color});
  SelectColor(color);
}

int32_t ClampToRange(int64_t value, SpinRange range) {
  if (value < range.lower) return range.lower;
  if (value > range.upper) return range.upper;
  return int32_t(value);
}

int32_t ReadSpinText(std::string_view text, SpinRange range) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return range.lower;
  // Saturates: a long run of digits is still a number beyond the upper bound,
  // not a text that is no number.
  constexpr int64_t kBeyondAnyRange = int64_t(1) << 40;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return range.lower;
    if (value < kBeyondAnyRange) value = value * 10 + (c - '0');
  }
  return ClampToRange(negative ? -value : value, range);
}

int FontStyleOf(int weight, bool italic, bool underline, bool strikeOut) {
  constexpr int kBetweenNormalAndBold = 550;
  int style = 0;
  if (weight > kBetweenNormalAndBold) style |= FontDescription::kBold;
  if (italic) style |= FontDescription::kItalic;
  if (underline) style |= FontDescription::kUnderline;
  if (strikeOut) style |= FontDescription::kStrikeOut;
  return style;
}

void SettingsDialogModel::Load(SettingsStore& settings, const AppState& state, int overlayWidth,
                               int overlayHeight) {
  font = state.LabelFont;
  fontColor = state.TextColor;
  showLettersAndNumbers = state.ShowLettersAndNumbers;
  // These four come from the file, not from the running state: Fadeout has
  // no running copy at all.
  const OverlaySettings stored = OverlaySettings::Read(settings, OverlaySettings::Of(state, overlayWidth, overlayHeight));
  screenSnap = stored.screenSnap;
  fadeout = stored.fadeout;
  showMouseButtons = stored.showMouseButtons;
  showSquareBrackets = stored.showSquareBrackets;
  width = ClampToRange(overlayWidth, kOverlaySizeRange);
  height = ClampToRange(overlayHeight, kOverlaySizeRange);
  displayDuration = ClampToRange(state.DisplayDuration, kDisplayDurationRange);
  minimumButtons = ClampToRange(state.MinimumButtons, kMinimumButtonsRange);
  textColors.AddIfMissingAndSelect(state.TextColor);
  backColors.AddIfMissingAndSelect(state.BackColor);
}

void SettingsDialogModel::TextColorSelected(int index) {
  textColors.Select(index);
  if (textColors.SelectedIndex() >= 0) fontColor = textColors.SelectedColor();
}

void SettingsDialogModel::TextColorPicked(uint32_t color) {
  textColors.AppendAndSelect(color);
  fontColor = textColors.SelectedColor();
}

void SettingsDialogModel::BackColorPicked(uint32_t color) { backColors.AppendAndSelect(color); }

void SettingsDialogModel::FontChosen(const FontDescription& chosen, uint32_t offeredColor, uint32_t returnedColor) {
  font = chosen;
  if (returnedColor != offeredColor) fontColor = returnedColor;
  // A chooser that offers colours beyond the plain ones still gets its colour
  // shown, so that the list and the font never disagree.
  textColors.AddIfMissingAndSelect(fontColor);
}

void SettingsDialogModel::Save(SettingsStore& settings, AppState& state, Timer& countdown) const {
  OverlaySettings saved;
  saved.width = ClampToRange(width, kOverlaySizeRange);
  saved.height = ClampToRange(height, kOverlaySizeRange);
  saved.textColor = textColors.SelectedColor();
  saved.backColor = backColors.SelectedColor();
  saved.displayDuration = ClampToRange(displayDuration, kDisplayDurationRange);
  saved.minimumButtons = ClampToRange(minimumButtons, kMinimumButtonsRange);
  saved.font = font;
  saved.showLettersAndNumbers = showLettersAndNumbers;
  saved.screenSnap = screenSnap;
  saved.fadeout = fadeout;
  saved.showMouseButtons = showMouseButtons;
  saved.showSquareBrackets = showSquareBrackets;

  // The running state changes as the keys are written: the timing, the font
  // and the text colour once the size, colour and timing keys are stored,
  // each switch just before its own key. The background colour is applied
  // by the dialog after the last key.
  using Key = OverlaySettings::Key;
  saved.Write(settings, [&](Key key) {
    switch (key) {
      case Key::FontName:
        state.DisplayDuration = saved.displayDuration;
        countdown.SetInterval(saved.displayDuration);
        state.MinimumButtons = saved.minimumButtons;
        state.LabelFont = font;
        state.TextColor = fontColor;
        break;
      case Key::ShowLettersAndNumbers: state.ShowLettersAndNumbers = showLettersAndNumbers; break;
      case Key::ScreenSnap: state.ScreenSnap = screenSnap; break;
      case Key::ShowMouseButtons: state.ShowMouseButtons = showMouseButtons; break;
      case Key::ShowSquareBrackets: state.ShowSquareBrackets = showSquareBrackets; break;
      default: break;
    }
  });
}
