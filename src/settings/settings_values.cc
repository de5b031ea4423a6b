/*
 * Converts settings.ini text to and from integers, ON/OFF switches and colours, on top of the
 * string reads and writes of SettingsStore. ReadInteger and TextToColor both parse numbers through
 * ParseSettingsInteger, so a colour may be stored either as a table name or as any integer text.
 * Colours are written as their table name when one matches and as "$" plus eight hex digits
 * otherwise, and both forms read back to the same value.
 */
#include "settings/settings_values.h"

#include "ui/text.h"

#include <array>
#include <cstdio>

namespace {

// The whole colour-name table: the 20 plain colours first (in the order the
// colour lists show them), then the two special values and the desktop
// element colours (0xFF000000 + system colour index). No two share a value.
constexpr uint32_t kSystemColor = 0xFF000000;
constexpr std::array<NamedColor, 52> kColorNames = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystemColor + 0},
    {"clBackground", kSystemColor + 1},
    {"clActiveCaption", kSystemColor + 2},
    {"clInactiveCaption", kSystemColor + 3},
    {"clMenu", kSystemColor + 4},
    {"clWindow", kSystemColor + 5},
    {"clWindowFrame", kSystemColor + 6},
    {"clMenuText", kSystemColor + 7},
    {"clWindowText", kSystemColor + 8},
    {"clCaptionText", kSystemColor + 9},
    {"clActiveBorder", kSystemColor + 10},
    {"clInactiveBorder", kSystemColor + 11},
    {"clAppWorkSpace", kSystemColor + 12},
    {"clHighlight", kSystemColor + 13},
    {"clHighlightText", kSystemColor + 14},
    {"clBtnFace", kSystemColor + 15},
    {"clBtnShadow", kSystemColor + 16},
    {"clGrayText", kSystemColor + 17},
    {"clBtnText", kSystemColor + 18},
    {"clInactiveCaptionText", kSystemColor + 19},
    {"clBtnHighlight", kSystemColor + 20},
    {"cl3DDkShadow", kSystemColor + 21},
    {"cl3DLight", kSystemColor + 22},
    {"clInfoText", kSystemColor + 23},
    {"clInfoBk", kSystemColor + 24},
    {"clHotLight", kSystemColor + 26},
    {"clGradientActiveCaption", kSystemColor + 27},
    {"clGradientInactiveCaption", kSystemColor + 28},
    {"clMenuHighlight", kSystemColor + 29},
    {"clMenuBar", kSystemColor + 30},
}};
// This is the length of the leading block that PlainColors copies, so any colour added to or moved
// out of that block needs this count changed too.
constexpr size_t kPlainColorCount = 20;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseSettingsInteger(std::string_view text) {
  // No blanks are skipped: the settings file trims its values before they get
  // here, so a blank inside the text makes it no integer.
  // Hexadecimal gives the 32-bit pattern, so "$FFFFFFFF" is -1, which is how
  // colours with the top bit set come back; it takes no sign.
  size_t hexStart = 0;
  if (text.starts_with('$')) {
    hexStart = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    hexStart = 2;
  }
  if (hexStart > 0) {
    std::string_view digits = text.substr(hexStart);
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
      int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + uint64_t(digit);
      // The check runs after every digit, so the 64-bit accumulator can never overflow. Leading
      // zeros such as "$00000000FF" still pass, while "$100000000" fails on its ninth digit.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return int32_t(uint32_t(value));
  }

  bool negative = false;
  // A sign is allowed only on decimal text, so "-$1" fails when it reaches '$'. A lone "+" or "-"
  // leaves empty text, which is rejected just below.
  if (text.starts_with('-') || text.starts_with('+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The negative limit is one larger so that "-2147483648" is accepted: the value reaches
  // 2147483648, equals the limit, and its negation fits int32_t. "2147483648" without a sign
  // passes 2147483647 and gives nothing.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return int32_t(negative ? -value : value);
}

int32_t ReadInteger(SettingsStore& store, const std::string& section, const std::string& key, int32_t defaultValue) {
  // A missing key comes back as empty text, which never parses, so it falls to the default just as
  // malformed text does.
  return ParseSettingsInteger(store.ReadString(section, key, "")).value_or(defaultValue);
}

void WriteInteger(SettingsStore& store, const std::string& section, const std::string& key, int32_t value) {
  // Always decimal, so a value with the top bit set goes out negative: the bits 0xFFFFFFFF are
  // written as "-1", and ParseSettingsInteger turns that back into the same bits.
  store.WriteString(section, key, std::to_string(value));
}

int32_t UsableDisplayDuration(int32_t milliseconds) { return milliseconds > 0 ? milliseconds : 1; }

bool ReadSwitchIs(SettingsStore& store, const std::string& section, const std::string& key, std::string_view word) {
  return store.ReadString(section, key, "") == word;
}

void WriteSwitch(SettingsStore& store, const std::string& section, const std::string& key, bool on) {
  store.WriteString(section, key, on ? "ON" : "OFF");
}

// Table names win over the hex form. For example, 0x00123456 is not in the table and gives
// "$00123456"; "$" plus eight digits plus the terminator exactly fills the ten-byte buffer.
std::string ColorToText(uint32_t color) {
  for (const NamedColor& entry : kColorNames) {
    if (entry.value == color) return entry.name;
  }
  char text[10];
  std::snprintf(text, sizeof text, "$%08X", unsigned(color));
  return text;
}

// Names are tried before numbers. An integer text keeps its 32-bit pattern, so "-1" and
// "$FFFFFFFF" give the same colour.
std::optional<uint32_t> TextToColor(std::string_view text) {
  for (const NamedColor& entry : kColorNames) {
    if (EqualsIgnoreAsciiCase(text, entry.name)) return entry.value;
  }
  if (auto value = ParseSettingsInteger(text)) return uint32_t(*value);
  return std::nullopt;
}

const std::vector<NamedColor>& PlainColors() {
  // Built once, on the first call, from the leading block of the table; every later call returns
  // that same vector.
  static const std::vector<NamedColor> plain(kColorNames.begin(), kColorNames.begin() + kPlainColorCount);
  return plain;
}
