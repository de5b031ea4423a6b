#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"

// Value forms of settings.ini: integers, switches and colours.

// A 32-bit signed integer in decimal, or hexadecimal after "$" or "0x"/"0X";
// nothing for any other text, an empty text or a value out of range.
std::optional<int32_t> ParseSettingsInteger(std::string_view text);

// ReadInteger/WriteInteger of the settings object: the default for a missing
// key or a value that is not an integer; writes in decimal.
int32_t ReadInteger(SettingsStore& store, const std::string& section, const std::string& key, int32_t defaultValue);
void WriteInteger(SettingsStore& store, const std::string& section, const std::string& key, int32_t value);

// A display duration in milliseconds as the overlay uses it: 0 or below,
// which would keep the overlay up for ever, counts as 1.
int32_t UsableDisplayDuration(int32_t milliseconds);

// Switches are stored as "ON"/"OFF". A reader tests for one word only, exactly
// and case-sensitively, which fixes the switch's default: every other text,
// and a missing key, counts as the other state.
bool ReadSwitchIs(SettingsStore& store, const std::string& section, const std::string& key, std::string_view word);
void WriteSwitch(SettingsStore& store, const std::string& section, const std::string& key, bool on);

// Colours: 0x00BBGGRR, or one of the special values of the colour-name table.
std::string ColorToText(uint32_t color);
// The colour for a table name (case-insensitive) or an integer text; nothing otherwise.
std::optional<uint32_t> TextToColor(std::string_view text);

// The plain colours the colour lists offer, in their order.
struct NamedColor {
  const char* name;
  uint32_t value;
};
const std::vector<NamedColor>& PlainColors();
