/*
 * Checks the helpers that read and write settings values: integer parsing in decimal and hex,
 * reads that fall back to a default, the display-duration floor, ON/OFF switches and the
 * conversion of colours to and from text. The tests use FakeSettings, whose values map is keyed
 * "Section/Key" and whose refuseKey makes a write of that key throw SettingsWriteError.
 */
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include <set>

#include "fakes.h"

namespace {

struct IntegerCase {
  const char* text;
  // nullopt marks text the parser must reject.
  std::optional<int32_t> expected;
};

// Decimal takes one optional sign and must fit in int32; hex, written 0x, 0X or $, takes no sign
// and is read as a 32-bit pattern, so $FFFFFFFF gives -1, leading zeros are free, and a ninth
// significant digit fails.
TEST(SettingsValuesTest, ParsesDecimalAndHexIntegers) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"512", 512},
      {"+7", 7},
      {"-15", -15},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0x200", 512},
      {"0X200", 512},
      {"$200", 512},
      {"$ff", 255},
      {"$000000000FF", 255},  // leading zeros beyond eight digits still fit
      {"$FFFFFFFF", -1},      // hex gives the 32-bit pattern
      {"0x80000000", INT32_MIN},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"--1", std::nullopt},
      {"-$10", std::nullopt},
      {"0x-1", std::nullopt},
      {"$1G", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {" 12", std::nullopt},  // the store trims; blanks that get here are junk
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"\xD9\xA1", std::nullopt},  // a digit of another script
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(ParseSettingsInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

// A missing key, an empty value or unreadable text gives the default; readable text follows the
// parser's rules, so "$200" gives 512.
TEST(SettingsValuesTest, ReadIntegerFallsBackToDefault) {
  FakeSettings store;
  store.values["Settings/Width"] = "$200";
  store.values["Settings/MinimumButtons"] = "";
  store.values["Settings/DisplayDuration"] = "abc";
  EXPECT_EQ(ReadInteger(store, "Settings", "Width", 370), 512);
  EXPECT_EQ(ReadInteger(store, "Settings", "MinimumButtons", 2), 2);
  EXPECT_EQ(ReadInteger(store, "Settings", "DisplayDuration", 1000), 1000);
  EXPECT_EQ(ReadInteger(store, "Settings", "Height", 140), 140);
}

// Any value of zero or below becomes 1, and positive values pass through, INT32_MAX included.
TEST(SettingsValuesTest, DisplayDurationOfZeroOrBelowCountsAsOne) {
  const struct {
    int32_t read, used;
  } cases[] = {{0, 1}, {-1, 1}, {INT32_MIN, 1}, {1, 1}, {1000, 1000}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(UsableDisplayDuration(c.read), c.used) << c.read;
}

TEST(SettingsValuesTest, WritesDecimalAndPassesRefusalOn) {
  FakeSettings store;
  WriteInteger(store, "Settings", "Left", -1280);
  WriteSwitch(store, "Settings", "Fadeout", false);
  WriteSwitch(store, "Settings", "ScreenSnap", true);
  EXPECT_EQ(store.values["Settings/Left"], "-1280");
  EXPECT_EQ(store.values["Settings/Fadeout"], "OFF");
  EXPECT_EQ(store.values["Settings/ScreenSnap"], "ON");

  store.refuseKey = "Top";
  EXPECT_THROW(WriteInteger(store, "Settings", "Top", 5), SettingsWriteError);
}

// Only the exact text matches, so "off" is not "OFF", and a missing key is never a match.
TEST(SettingsValuesTest, SwitchesCompareExactly) {
  FakeSettings store;
  store.values["Settings/ScreenSnap"] = "off";
  store.values["Settings/ShowLettersAndNumbers"] = "ON";
  EXPECT_FALSE(ReadSwitchIs(store, "Settings", "ScreenSnap", "OFF"));
  EXPECT_TRUE(ReadSwitchIs(store, "Settings", "ShowLettersAndNumbers", "ON"));
  EXPECT_FALSE(ReadSwitchIs(store, "Settings", "Fadeout", "OFF"));  // missing key
}

// Named values are written as their name and the rest as $ with eight hex digits, as 0xFF000019
// shows. TextToColor ignores case in names and accepts hex and decimal, but rejects trailing
// blanks, unknown words and empty text.
TEST(SettingsValuesTest, ColorText) {
  EXPECT_EQ(ColorToText(0x123456), "$00123456");
  EXPECT_EQ(ColorToText(0x0000FF), "clRed");
  EXPECT_EQ(ColorToText(0xF0CAA6), "clSkyBlue");
  EXPECT_EQ(ColorToText(0x1FFFFFFF), "clNone");
  EXPECT_EQ(ColorToText(0xFF00000F), "clBtnFace");
  EXPECT_EQ(ColorToText(0xFF000019), "$FF000019");  // system index 25 has no name
  EXPECT_EQ(ColorToText(0xFF00001F), "$FF00001F");

  EXPECT_EQ(TextToColor("clred"), 0x0000FFu);
  EXPECT_EQ(TextToColor("CLMENUBAR"), 0xFF00001Eu);
  EXPECT_EQ(TextToColor("$000000FF"), 0x0000FFu);
  EXPECT_EQ(TextToColor("0xFF000019"), 0xFF000019u);
  EXPECT_EQ(TextToColor("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(TextToColor("reddish"), std::nullopt);
  EXPECT_EQ(TextToColor("clRed "), std::nullopt);
  EXPECT_EQ(TextToColor(""), std::nullopt);
}

TEST(SettingsValuesTest, ColorsRoundTripThroughText) {
  // Every colour reads back as itself, and each of the 52 names belongs to one
  // value only: a shared value would leave a name that ColorToText never gives.
  std::vector<uint32_t> values = {0x1FFFFFFF, 0x20000000, 0x00123456, 0x80000000, 0xFFFFFFFF};
  for (const NamedColor& c : PlainColors()) values.push_back(c.value);
  // The 32 values from 0xFF000000 on cover the system indexes, named or not, so both the name and
  // the hex forms are round-tripped.
  for (uint32_t index = 0; index < 32; ++index) values.push_back(0xFF000000u + index);
  std::set<std::string> names;
  for (uint32_t value : values) {
    const std::string text = ColorToText(value);
    EXPECT_EQ(TextToColor(text), value) << text;
    if (text.starts_with("cl")) names.insert(text);
  }
  EXPECT_EQ(names.size(), 52u);
}

// Index 9 is clRed, the entry the dialog tests select by position.
TEST(SettingsValuesTest, PlainColorsInListOrder) {
  const auto& plain = PlainColors();
  ASSERT_EQ(plain.size(), 20u);
  EXPECT_STREQ(plain.front().name, "clBlack");
  EXPECT_STREQ(plain[9].name, "clRed");
  EXPECT_EQ(plain[9].value, 0x0000FFu);
  EXPECT_STREQ(plain.back().name, "clMedGray");
  EXPECT_EQ(plain.back().value, 0xA4A0A0u);
}

}  // namespace
