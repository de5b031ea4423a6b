/*
 * Maps OverlaySettings to and from the settings file's one section: each field has one key, named
 * by NameOf, and Read and Write walk the keys in Key order. Read starts from a copy of the given
 * settings and replaces each field the store holds in readable form, so callers pass the running
 * values as the fallback. Write calls an optional hook before each key, which Save uses to update
 * the running state in step. Of and ApplyTo copy between the struct and AppState, leaving out the
 * fields the running state does not keep.
 */
#include "settings/overlay_settings.h"

#include "settings/settings_values.h"

namespace {

using Key = OverlaySettings::Key;

int32_t ReadNumber(SettingsStore& store, Key key, int32_t current) {
  // ReadInteger gets the current value as its default, so a missing or unreadable number leaves
  // the field as it was.
  return ReadInteger(store, kSettingsSection, OverlaySettings::NameOf(key), current);
}

uint32_t ReadColor(SettingsStore& store, Key key, uint32_t current) {
  const char* name = OverlaySettings::NameOf(key);
  // A missing key returns current without parsing, and text that TextToColor cannot read falls
  // back to current through value_or.
  if (!store.ValueExists(kSettingsSection, name)) return current;
  return TextToColor(store.ReadString(kSettingsSection, name, "")).value_or(current);
}

}  // namespace

// These names are the keys as they appear in the file, so renaming one makes an existing stored
// value unreachable for Read. A value outside the enumeration gets an empty name.
const char* OverlaySettings::NameOf(Key key) {
  switch (key) {
    case Key::Width: return "Width";
    case Key::Height: return "Height";
    case Key::TextColor: return "TextColor";
    case Key::BackColor: return "BackColor";
    case Key::DisplayDuration: return "DisplayDuration";
    case Key::MinimumButtons: return "MinimumButtons";
    case Key::FontName: return "FontName";
    case Key::FontCharSet: return "FontCharSet";
    case Key::FontSize: return "FontSize";
    case Key::FontStyle: return "FontStyle";
    case Key::ShowLettersAndNumbers: return "ShowLettersAndNumbers";
    case Key::ScreenSnap: return "ScreenSnap";
    case Key::Fadeout: return "Fadeout";
    case Key::ShowMouseButtons: return "ShowMouseButtons";
    case Key::ShowSquareBrackets: return "ShowSquareBrackets";
  }
  return "";
}

OverlaySettings OverlaySettings::Read(SettingsStore& store, const OverlaySettings& current) {
  // Starting from a copy keeps any field not read below at the caller's value.
  OverlaySettings read = current;
  read.width = ReadNumber(store, Key::Width, current.width);
  read.height = ReadNumber(store, Key::Height, current.height);
  read.textColor = ReadColor(store, Key::TextColor, current.textColor);
  read.backColor = ReadColor(store, Key::BackColor, current.backColor);
  // UsableDisplayDuration is applied after the fallback, so a stored 0 or -5 ends as 1 while a
  // missing key keeps current.displayDuration.
  read.displayDuration = UsableDisplayDuration(ReadNumber(store, Key::DisplayDuration, current.displayDuration));
  read.minimumButtons = ReadNumber(store, Key::MinimumButtons, current.minimumButtons);
  // A missing key and an empty value both leave the current face name.
  const std::string face = store.ReadString(kSettingsSection, NameOf(Key::FontName), "");
  if (!face.empty()) read.font.name = face;
  read.font.charset = ReadNumber(store, Key::FontCharSet, current.font.charset);
  read.font.sizePt = ReadNumber(store, Key::FontSize, current.font.sizePt);
  read.font.style = ReadNumber(store, Key::FontStyle, current.font.style);
  // The switches ignore current. ShowLettersAndNumbers is on only for the exact text "ON", and the
  // other four are off only for the exact text "OFF", so a missing key gives false for the first
  // and true for the rest.
  read.showLettersAndNumbers = ReadSwitchIs(store, kSettingsSection, NameOf(Key::ShowLettersAndNumbers), "ON");
  read.screenSnap = !ReadSwitchIs(store, kSettingsSection, NameOf(Key::ScreenSnap), "OFF");
  read.fadeout = !ReadSwitchIs(store, kSettingsSection, NameOf(Key::Fadeout), "OFF");
  read.showMouseButtons = !ReadSwitchIs(store, kSettingsSection, NameOf(Key::ShowMouseButtons), "OFF");
  read.showSquareBrackets = !ReadSwitchIs(store, kSettingsSection, NameOf(Key::ShowSquareBrackets), "OFF");
  return read;
}

void OverlaySettings::Write(SettingsStore& store, const std::function<void(Key)>& beforeKey) const {
  // next runs inside each write's argument list, so beforeKey has run for a key before the store
  // sees it; after a throwing write, no later next call happens.
  const auto next = [&beforeKey](Key key) {
    if (beforeKey) beforeKey(key);
    return std::string(NameOf(key));
  };
  // This call order is the Key order; Save's hook relies on FontName coming after the size, colour
  // and timing keys.
  WriteInteger(store, kSettingsSection, next(Key::Width), width);
  WriteInteger(store, kSettingsSection, next(Key::Height), height);
  store.WriteString(kSettingsSection, next(Key::TextColor), ColorToText(textColor));
  store.WriteString(kSettingsSection, next(Key::BackColor), ColorToText(backColor));
  WriteInteger(store, kSettingsSection, next(Key::DisplayDuration), displayDuration);
  WriteInteger(store, kSettingsSection, next(Key::MinimumButtons), minimumButtons);
  store.WriteString(kSettingsSection, next(Key::FontName), font.name);
  WriteInteger(store, kSettingsSection, next(Key::FontCharSet), font.charset);
  WriteInteger(store, kSettingsSection, next(Key::FontSize), font.sizePt);
  WriteInteger(store, kSettingsSection, next(Key::FontStyle), font.style & 15);  // the four style bits only
  WriteSwitch(store, kSettingsSection, next(Key::ShowLettersAndNumbers), showLettersAndNumbers);
  WriteSwitch(store, kSettingsSection, next(Key::ScreenSnap), screenSnap);
  WriteSwitch(store, kSettingsSection, next(Key::Fadeout), fadeout);
  WriteSwitch(store, kSettingsSection, next(Key::ShowMouseButtons), showMouseButtons);
  WriteSwitch(store, kSettingsSection, next(Key::ShowSquareBrackets), showSquareBrackets);
}

OverlaySettings OverlaySettings::Of(const AppState& state, int32_t overlayWidth, int32_t overlayHeight) {
  // Fadeout is not set here, so it keeps the default of true; Load takes it from the file instead.
  OverlaySettings s;
  s.width = overlayWidth;
  s.height = overlayHeight;
  s.textColor = state.TextColor;
  s.backColor = state.BackColor;
  s.displayDuration = state.DisplayDuration;
  s.minimumButtons = state.MinimumButtons;
  s.font = state.LabelFont;
  s.showLettersAndNumbers = state.ShowLettersAndNumbers;
  s.screenSnap = state.ScreenSnap;
  s.showMouseButtons = state.ShowMouseButtons;
  s.showSquareBrackets = state.ShowSquareBrackets;
  return s;
}

void OverlaySettings::ApplyTo(AppState& state) const {
  // width and height are not copied; the caller resizes the overlay itself.
  state.TextColor = textColor;
  state.BackColor = backColor;
  state.DisplayDuration = displayDuration;
  state.MinimumButtons = minimumButtons;
  state.LabelFont = font;
  state.ShowLettersAndNumbers = showLettersAndNumbers;
  state.ScreenSnap = screenSnap;
  state.ShowMouseButtons = showMouseButtons;
  state.ShowSquareBrackets = showSquareBrackets;
}
