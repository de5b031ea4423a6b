// The overlay's settings as start-up reads them and the dialog writes them.
#include "settings/overlay_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fakes.h"

namespace {

// A running copy that differs from every default, so that "kept" is visible.
OverlaySettings Current() {
  OverlaySettings s;
  s.width = 500;
  s.height = 200;
  s.textColor = 0x0000FF;
  s.backColor = 0x00FF00;
  s.displayDuration = 2500;
  s.minimumButtons = 3;
  // Arguments run name, charset, size, style: the first test expects charset 238 and sizePt 22
  // back from this line.
  s.font = FontDescription{"Verdana", 238, 22, FontDescription::kItalic};
  // Every switch is the opposite of what a missing key gives (letters off, the other four on), so
  // the round trip can tell a written switch from a default.
  s.showLettersAndNumbers = true;
  s.screenSnap = false;
  s.fadeout = false;
  s.showMouseButtons = false;
  s.showSquareBrackets = false;
  return s;
}

// Prefixes each key with "Settings/", the section the reader looks in, so the maps below give bare
// key names.
FakeSettings FileWith(const std::map<std::string, std::string>& keys) {
  FakeSettings file;
  for (const auto& [key, value] : keys) file.values["Settings/" + key] = value;
  return file;
}

TEST(OverlaySettingsTest, ValuesThatDoNotReadKeepTheCurrentOnes) {
  // Each entry fails to read: words where numbers belong, empty strings, an unknown colour name,
  // digits with a trailing letter, and a count past the 32-bit range that must be rejected rather
  // than wrapped. BackColor is left out altogether.
  FakeSettings file = FileWith({{"Width", "wide"}, {"Height", ""}, {"TextColor", "clNoSuchColour"},
                                {"DisplayDuration", "12x"}, {"MinimumButtons", "99999999999"}, {"FontName", ""},
                                {"FontSize", "big"}});
  const OverlaySettings read = OverlaySettings::Read(file, Current());
  const OverlaySettings current = Current();
  EXPECT_EQ(read.width, current.width);
  EXPECT_EQ(read.height, current.height);
  EXPECT_EQ(read.textColor, current.textColor);
  EXPECT_EQ(read.backColor, current.backColor);  // missing
  EXPECT_EQ(read.displayDuration, current.displayDuration);
  EXPECT_EQ(read.minimumButtons, current.minimumButtons);
  EXPECT_EQ(read.font.name, "Verdana");
  EXPECT_EQ(read.font.sizePt, 22);
  EXPECT_EQ(read.font.charset, 238);
  // Reading leaves bad values in the file rather than writing the kept ones back.
  EXPECT_TRUE(file.writes.empty());
}

TEST(OverlaySettingsTest, StoredValuesReplaceTheCurrentOnes) {
  FakeSettings file = FileWith({{"TextColor", "clRed"}, {"BackColor", "$00FFFF00"}, {"DisplayDuration", "0x10"},
                                {"MinimumButtons", "1"}, {"FontName", "メイリオ"}, {"FontStyle", "5"}});
  const OverlaySettings read = OverlaySettings::Read(file, Current());
  EXPECT_EQ(read.textColor, 0x0000FFu);
  // The "$" prefix marks hexadecimal: $00FFFF00 has a zero top byte and gives 0xFFFF00.
  EXPECT_EQ(read.backColor, 0xFFFF00u);
  // "0x10" reads as hexadecimal 16, not as 0 with junk after it, which would have kept 2500.
  EXPECT_EQ(read.displayDuration, 16);
  EXPECT_EQ(read.minimumButtons, 1);
  EXPECT_EQ(read.font.name, "メイリオ");
  EXPECT_EQ(read.font.style, 5);
}

TEST(OverlaySettingsTest, ADisplayDurationOfZeroOrBelowCountsAsOne) {
  // From zero down to INT_MIN, every stored value gives 1.
  for (const char* stored : {"0", "-1", "-2147483648"}) {
    SCOPED_TRACE(stored);
    FakeSettings file = FileWith({{"DisplayDuration", stored}});
    EXPECT_EQ(OverlaySettings::Read(file, Current()).displayDuration, 1);
  }
}

TEST(OverlaySettingsTest, SwitchesFollowTheFileByTheirOneExactWord) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> file;
    bool letters, snap, fadeout, mouse, brackets;
  };
  // Unlike the numbers, a missing or unreadable switch does not keep the running value: Current()
  // has each switch flipped from these results, yet all five come back at their defaults. Only the
  // uppercase words ON and OFF count.
  const Case cases[] = {
      {"missing keys give the defaults, whatever runs", {}, false, true, true, true, true},
      {"the exact words", {{"ShowLettersAndNumbers", "ON"}, {"ScreenSnap", "OFF"}, {"Fadeout", "OFF"},
                           {"ShowMouseButtons", "OFF"}, {"ShowSquareBrackets", "OFF"}},
       true, false, false, false, false},
      {"other spellings are the defaults", {{"ShowLettersAndNumbers", "on"}, {"ScreenSnap", "off"},
                                            {"Fadeout", " OFF"}, {"ShowMouseButtons", "0"}, {"ShowSquareBrackets", ""}},
       false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSettings file = FileWith(c.file);
    const OverlaySettings read = OverlaySettings::Read(file, Current());
    EXPECT_EQ(read.showLettersAndNumbers, c.letters);
    EXPECT_EQ(read.screenSnap, c.snap);
    EXPECT_EQ(read.fadeout, c.fadeout);
    EXPECT_EQ(read.showMouseButtons, c.mouse);
    EXPECT_EQ(read.showSquareBrackets, c.brackets);
  }
}

TEST(OverlaySettingsTest, WhatIsWrittenReadsBackAsItWas) {
  const OverlaySettings written = Current();
  FakeSettings file;
  written.Write(file);
  // Read starts from a default OverlaySettings, so a field Write left out would come back at its
  // default and, since Current() differs from every default, fail its check.
  const OverlaySettings read = OverlaySettings::Read(file, OverlaySettings{});
  EXPECT_EQ(read.width, written.width);
  EXPECT_EQ(read.height, written.height);
  EXPECT_EQ(read.textColor, written.textColor);
  EXPECT_EQ(read.backColor, written.backColor);
  EXPECT_EQ(read.displayDuration, written.displayDuration);
  EXPECT_EQ(read.minimumButtons, written.minimumButtons);
  EXPECT_EQ(read.font.name, written.font.name);
  EXPECT_EQ(read.font.charset, written.font.charset);
  EXPECT_EQ(read.font.sizePt, written.font.sizePt);
  EXPECT_EQ(read.font.style, written.font.style);
  EXPECT_EQ(read.showLettersAndNumbers, written.showLettersAndNumbers);
  EXPECT_EQ(read.screenSnap, written.screenSnap);
  EXPECT_EQ(read.fadeout, written.fadeout);
  EXPECT_EQ(read.showMouseButtons, written.showMouseButtons);
  EXPECT_EQ(read.showSquareBrackets, written.showSquareBrackets);
}

}  // namespace
