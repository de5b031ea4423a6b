/*
 * Checks the settings dialog's model against fakes: colour lists that start with twenty plain
 * colours and append unlisted ones, the font chooser, spin-box text parsing, loading from the
 * running state and the settings file, and saving back. Tests drive SettingsDialogModel through
 * Load, then the picker and selection handlers, then Save, which writes fifteen keys in a fixed
 * order to FakeSettings and updates AppState and the countdown Timer. FakeSettings records each
 * written key in writes and can refuse one key, which lets the save tests see how far a save got
 * before SettingsWriteError.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakes.h"
#include "settings/settings_values.h"

namespace {

// Unwraps the parsed colour with value(), so a name the parser rejects fails the test with
// std::bad_optional_access instead of yielding a colour.
uint32_t ColorOf(const char* text) { return TextToColor(text).value(); }

std::string SelectedText(const ColorList& list) {
  return list.SelectedIndex() < 0 ? "<none>" : list.Entries()[size_t(list.SelectedIndex())].text;
}

// A dialog opened on the given state with an otherwise empty settings file.
SettingsDialogModel Opened(const AppState& state, int width = 370, int height = 140) {
  // With no keys in the fake, the switches that Load reads from the file take their defaults.
  FakeSettings file;
  SettingsDialogModel model;
  model.Load(file, state, width, height);
  return model;
}

// The keys Save writes, in the order it writes them; the refusal test uses a position in this list
// as the point where a save stops.
const std::vector<std::string> kSavedKeys = {
    "Width",      "Height",      "TextColor",   "BackColor", "DisplayDuration",       "MinimumButtons",
    "FontName",   "FontCharSet", "FontSize",    "FontStyle", "ShowLettersAndNumbers", "ScreenSnap",
    "Fadeout",    "ShowMouseButtons", "ShowSquareBrackets",
};

// Each plain entry pairs an English display name with the colour of its stored name, and a fresh
// list selects nothing, index -1.
TEST(SettingsDialogColorListTest, StartsWithThePlainColoursUnderTheirDisplayNames) {
  struct Plain {
    const char* shown;
    const char* stored;
  };
  const Plain expected[] = {
      {"Black", "clBlack"},     {"Maroon", "clMaroon"},           {"Green", "clGreen"},
      {"Olive", "clOlive"},     {"Navy", "clNavy"},               {"Purple", "clPurple"},
      {"Teal", "clTeal"},       {"Gray", "clGray"},               {"Silver", "clSilver"},
      {"Red", "clRed"},         {"Lime", "clLime"},               {"Yellow", "clYellow"},
      {"Blue", "clBlue"},       {"Fuchsia", "clFuchsia"},         {"Aqua", "clAqua"},
      {"White", "clWhite"},     {"Money Green", "clMoneyGreen"},  {"Sky Blue", "clSkyBlue"},
      {"Cream", "clCream"},     {"Medium Gray", "clMedGray"},
  };
  const ColorList list;
  ASSERT_EQ(list.Entries().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(list.Entries()[i].text, expected[i].shown);
    EXPECT_EQ(list.Entries()[i].color, ColorOf(expected[i].stored)) << expected[i].shown;
  }
  EXPECT_EQ(list.SelectedIndex(), -1);
}

// Opening on a plain colour selects its entry and keeps twenty entries; any other value, including
// desktop colours, clNone and values with a high byte, is appended once under its stored text.
TEST(SettingsDialogColorListTest, OpeningSelectsThePresentColoursAndAppendsOnlyUnlistedOnes) {
  struct Case {
    const char* color;
    const char* selected;
    size_t entries;
  };
  const Case cases[] = {
      {"clBlack", "Black", 20},
      {"clSkyBlue", "Sky Blue", 20},
      {"clMoneyGreen", "Money Green", 20},
      {"clMedGray", "Medium Gray", 20},
      {"$00123456", "$00123456", 21},
      {"clWindowText", "clWindowText", 21},  // a desktop colour, not the black it usually looks like
      {"clNone", "clNone", 21},
      {"$FF123456", "$FF123456", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    AppState state;
    state.TextColor = ColorOf(c.color);
    state.BackColor = ColorOf(c.color);
    const SettingsDialogModel model = Opened(state);
    for (const ColorList* list : {&model.textColors, &model.backColors}) {
      EXPECT_EQ(SelectedText(*list), c.selected);
      EXPECT_EQ(list->Entries().size(), c.entries);
      // Both lists can be compared with TextColor because the case sets text and background to the
      // same colour.
      EXPECT_EQ(list->SelectedColor(), state.TextColor);
    }
    // An appended colour lands right after the twenty plain entries, at index 20.
    if (c.entries == 21) EXPECT_EQ(model.textColors.SelectedIndex(), 20);
  }
}

// AppendAndSelect appends even a duplicate, giving indexes 20 and 21, yet selects the first entry
// holding that value; Select ignores indexes outside the list (-1 and 22 here), and SelectColor
// returns false and keeps the selection for an unlisted value.
TEST(SettingsDialogColorListTest, SelectingByValueTakesTheFirstEntryAndIgnoresUnknownValues) {
  ColorList list;
  list.AppendAndSelect(ColorOf("$00123456"));
  list.AppendAndSelect(ColorOf("$00123456"));
  EXPECT_EQ(list.SelectedIndex(), 20);
  list.Select(21);
  EXPECT_EQ(list.SelectedIndex(), 21);
  EXPECT_FALSE(list.SelectColor(0x00ABCDEF));
  list.Select(-1);
  list.Select(22);
  EXPECT_EQ(list.SelectedIndex(), 21);
  EXPECT_TRUE(list.SelectColor(ColorOf("$00123456")));
  EXPECT_EQ(list.SelectedIndex(), 20);
}

// Every confirmation from the picker appends, so picking one custom colour twice yields two
// entries, while the selection goes to the first entry with that value.
TEST(SettingsDialogColorListTest, ThePickerAppendsOnEveryConfirmationAndSelectsTheFirstMatch) {
  AppState state;  // black text on sky blue
  SettingsDialogModel model = Opened(state);
  const uint32_t custom = ColorOf("$00123456");

  model.TextColorPicked(custom);
  model.TextColorPicked(custom);
  EXPECT_EQ(model.textColors.Entries().size(), 22u);
  EXPECT_EQ(model.textColors.Entries()[20].text, "$00123456");
  EXPECT_EQ(model.textColors.Entries()[21].text, "$00123456");
  EXPECT_EQ(model.textColors.SelectedIndex(), 20);
  EXPECT_EQ(model.fontColor, custom);  // the font chooser opens with the picked colour

  // A plain colour from the picker is appended under its stored name, while
  // the plain entry above it stays the selected one.
  model.BackColorPicked(ColorOf("clRed"));
  EXPECT_EQ(model.backColors.Entries().back().text, "clRed");
  EXPECT_EQ(SelectedText(model.backColors), "Red");
  EXPECT_EQ(model.fontColor, custom);  // the background picker leaves the font alone
  EXPECT_EQ(model.textColors.Entries().size(), 22u);
}

// Index 9 is Red in the plain list; selecting it also sets fontColor, and an index beyond the list
// leaves both selection and colour as they were.
TEST(SettingsDialogColorListTest, PickingInTheTextListRecoloursTheWorkingFont) {
  SettingsDialogModel model = Opened(AppState{});
  model.TextColorSelected(9);
  EXPECT_EQ(model.fontColor, ColorOf("clRed"));
  model.TextColorSelected(500);  // no such entry: nothing changes
  EXPECT_EQ(SelectedText(model.textColors), "Red");
  EXPECT_EQ(model.fontColor, ColorOf("clRed"));
}

// When the chooser returns the colour it was offered, the text colour stays as it was, so
// clWindowText, which merely shows as black, survives; when it returns another colour, that colour
// is selected, matching a plain entry if one exists and otherwise appended. The font itself is
// copied in every case.
TEST(SettingsDialogFontTest, TheFontChooserSetsFontAndColourWithoutLosingADesktopColour) {
  struct Case {
    const char* name;
    const char* before;
    uint32_t offered;   // the screen colour the chooser opened with
    uint32_t returned;  // the colour it gave back
    const char* fontColor;
    const char* selected;
    size_t entries;
  };
  const Case cases[] = {
      // clWindowText shows as black; confirming without touching the colour keeps it.
      {"unchanged desktop colour", "clWindowText", 0x000000, 0x000000, "clWindowText", "clWindowText", 21},
      {"plain colour chosen", "clWindowText", 0x000000, 0x0000FF, "clRed", "Red", 21},
      {"custom colour unchanged", "$00123456", 0x123456, 0x123456, "$00123456", "$00123456", 21},
      {"unlisted colour chosen", "clBlack", 0x000000, 0x00ABCDEF, "$00ABCDEF", "$00ABCDEF", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppState state;
    state.TextColor = ColorOf(c.before);
    SettingsDialogModel model = Opened(state);
    const FontDescription chosen{"Verdana", 204, 24, FontDescription::kItalic | FontDescription::kUnderline};
    model.FontChosen(chosen, c.offered, c.returned);
    EXPECT_EQ(model.font.name, "Verdana");
    EXPECT_EQ(model.font.charset, 204);
    EXPECT_EQ(model.font.sizePt, 24);
    EXPECT_EQ(model.font.style, FontDescription::kItalic | FontDescription::kUnderline);
    EXPECT_EQ(model.fontColor, ColorOf(c.fontColor));
    EXPECT_EQ(SelectedText(model.textColors), c.selected);
    EXPECT_EQ(model.textColors.Entries().size(), c.entries);
  }
}

// kBold is 1 (Tahoma's bold style saves as "1") and kItalic | kStrikeOut saves as 10, so 15 is
// every flag set. Weight 600 is 100 from 700 and 200 from 400, so it counts as bold; 500 is nearer
// 400 and stays plain.
TEST(SettingsDialogFontTest, WeightsNearerBoldThanNormalCountAsBold) {
  struct Case {
    int weight;
    bool italic, underline, strikeOut;
    int style;
  };
  const Case cases[] = {
      {400, false, false, false, 0},
      {700, false, false, false, FontDescription::kBold},
      {600, false, false, false, FontDescription::kBold},  // semibold
      {500, false, false, false, 0},                // medium
      {900, true, true, true, 15},
      {100, true, false, true, FontDescription::kItalic | FontDescription::kStrikeOut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontStyleOf(c.weight, c.italic, c.underline, c.strikeOut), c.style) << c.weight;
  }
}

// A readable decimal is clamped into the range and anything unreadable gives the range's minimum:
// for kOverlaySizeRange, 10 to 999999, "5" gives 10 and "1000000" gives 999999. Surrounding blanks
// and a plus sign are accepted, while a lone sign, letters, separators and the $ hex form fall to
// the minimum.
TEST(SettingsDialogSpinTest, TextReadsAsItsNumberWithinTheRange) {
  struct Case {
    const char* text;
    SpinRange range;
    int32_t value;
  };
  const Case cases[] = {
      {"5", kOverlaySizeRange, 10},
      {"10", kOverlaySizeRange, 10},
      {"370", kOverlaySizeRange, 370},
      {"999999", kOverlaySizeRange, 999999},
      {"1000000", kOverlaySizeRange, 999999},
      {"", kDisplayDurationRange, 1},
      {"0", kMinimumButtonsRange, 1},
      {"999999999", kDisplayDurationRange, 999999999},
      {"1000000000", kDisplayDurationRange, 999999999},
      // Too long for any machine integer, yet a number above the range.
      {"99999999999999999999999", kDisplayDurationRange, 999999999},
      {"-5", kOverlaySizeRange, 10},
      {"+20", kOverlaySizeRange, 20},
      {" 42 ", kOverlaySizeRange, 42},
      {"abc", kOverlaySizeRange, 10},
      {"12a", kMinimumButtonsRange, 1},
      {"1,000", kDisplayDurationRange, 1},
      {"-", kOverlaySizeRange, 10},
      {"$200", kOverlaySizeRange, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSpinText(c.text, c.range), c.value) << '"' << c.text << '"';
  }
}

// Load clamps running values into the spin ranges: width 5 becomes 10, height 1234567 becomes
// 999999, duration 0 becomes 1 and two billion minimum buttons becomes 999999999.
TEST(SettingsDialogLoadTest, ShowsRunningValuesBroughtIntoRange) {
  AppState state;
  state.DisplayDuration = 0;
  state.MinimumButtons = 2000000000;
  state.LabelFont = FontDescription{"Arial", 0, 12, FontDescription::kItalic};
  state.TextColor = ColorOf("clRed");
  const SettingsDialogModel small = Opened(state, 5, 1234567);
  EXPECT_EQ(small.width, 10);
  EXPECT_EQ(small.height, 999999);
  EXPECT_EQ(small.displayDuration, 1);
  EXPECT_EQ(small.minimumButtons, 999999999);
  EXPECT_EQ(small.font.name, "Arial");
  EXPECT_EQ(small.font.sizePt, 12);
  EXPECT_EQ(small.fontColor, ColorOf("clRed"));
}

// Fadeout, ScreenSnap, ShowMouseButtons and ShowSquareBrackets come from the file and are off only
// for the exact text "OFF", so missing, lower-case, padded or empty values read as on;
// ShowLettersAndNumbers follows AppState whatever the file holds.
TEST(SettingsDialogLoadTest, FourSwitchesComeFromTheFileAndOneFromMemory) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> file;
    bool lettersInMemory;
    bool fadeout, screenSnap, letters, mouse, brackets;
  };
  const Case cases[] = {
      {"no file", {}, false, true, true, false, true, true},
      {"all OFF",
       {{"Fadeout", "OFF"}, {"ScreenSnap", "OFF"}, {"ShowMouseButtons", "OFF"}, {"ShowSquareBrackets", "OFF"}},
       false, false, false, false, false, false},
      {"only the exact word counts",
       {{"Fadeout", "off"}, {"ScreenSnap", "Off"}, {"ShowMouseButtons", " OFF"}, {"ShowSquareBrackets", ""}},
       false, true, true, false, true, true},
      {"letters from memory, not the file", {{"ShowLettersAndNumbers", "ON"}}, false, true, true, false, true, true},
      {"letters on in memory", {{"ShowLettersAndNumbers", "OFF"}}, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSettings file;
    for (const auto& [key, value] : c.file) file.values["Settings/" + key] = value;
    AppState state;
    state.ShowLettersAndNumbers = c.lettersInMemory;
    state.ScreenSnap = false;  // the running copy is not what the box shows
    state.ShowMouseButtons = false;
    state.ShowSquareBrackets = false;
    SettingsDialogModel model;
    model.Load(file, state, 370, 140);
    EXPECT_EQ(model.fadeout, c.fadeout);
    EXPECT_EQ(model.screenSnap, c.screenSnap);
    EXPECT_EQ(model.showLettersAndNumbers, c.letters);
    EXPECT_EQ(model.showMouseButtons, c.mouse);
    EXPECT_EQ(model.showSquareBrackets, c.brackets);
    // Loading reads the file but never writes to it.
    EXPECT_TRUE(file.writes.empty());
  }
}

// A model opened on a known state and then changed in every field, for the
// save tests.
struct SaveFixture {
  FakeSettings file;
  AppState state;
  SimulatedClock clock;
  // The interval of 1000 differs from the 2500 the fixture saves, so a changed Interval shows that
  // the save got that far.
  Timer countdown{clock, 1000, true, [] {}};
  SettingsDialogModel model;

  // Load runs first so the lists and font start from the state, then every field is moved away
  // from its loaded value so that each saved key and running value can be told from its default.
  // The offered and returned colours given to FontChosen match, so the picked $00123456 stays the
  // text colour.
  SaveFixture() {
    state.LabelFont = FontDescription{"Tahoma", 1, 18, FontDescription::kBold};
    model.Load(file, state, 370, 140);
    model.width = 500;
    model.height = 200;
    model.TextColorPicked(ColorOf("$00123456"));
    model.BackColorPicked(ColorOf("$00654321"));
    model.displayDuration = 2500;
    model.minimumButtons = 3;
    model.FontChosen(FontDescription{"Verdana", 238, 22, FontDescription::kItalic | FontDescription::kStrikeOut}, 0x123456, 0x123456);
    model.showLettersAndNumbers = true;
    model.screenSnap = false;
    model.fadeout = false;
    model.showMouseButtons = false;
    model.showSquareBrackets = false;
  }
};

// Switches are written as ON or OFF and the style as its flag sum (kItalic | kStrikeOut gives 10);
// AppState and the countdown take the new values, while BackColor alone keeps its default.
TEST(SettingsDialogSaveTest, WritesTheFifteenKeysInOrderAndUpdatesTheRunningState) {
  SaveFixture f;
  f.model.Save(f.file, f.state, f.countdown);
  EXPECT_EQ(f.file.writes, kSavedKeys);
  const std::map<std::string, std::string> expected = {
      {"Settings/Width", "500"},
      {"Settings/Height", "200"},
      {"Settings/TextColor", "$00123456"},
      {"Settings/BackColor", "$00654321"},
      {"Settings/DisplayDuration", "2500"},
      {"Settings/MinimumButtons", "3"},
      {"Settings/FontName", "Verdana"},
      {"Settings/FontCharSet", "238"},
      {"Settings/FontSize", "22"},
      {"Settings/FontStyle", "10"},
      {"Settings/ShowLettersAndNumbers", "ON"},
      {"Settings/ScreenSnap", "OFF"},
      {"Settings/Fadeout", "OFF"},
      {"Settings/ShowMouseButtons", "OFF"},
      {"Settings/ShowSquareBrackets", "OFF"},
  };
  EXPECT_EQ(f.file.values, expected);
  EXPECT_EQ(f.state.DisplayDuration, 2500);
  EXPECT_EQ(f.countdown.Interval(), 2500);
  EXPECT_EQ(f.state.MinimumButtons, 3);
  EXPECT_EQ(f.state.LabelFont.name, "Verdana");
  EXPECT_EQ(f.state.TextColor, ColorOf("$00123456"));
  EXPECT_TRUE(f.state.ShowLettersAndNumbers);
  EXPECT_FALSE(f.state.ScreenSnap);
  EXPECT_FALSE(f.state.ShowMouseButtons);
  EXPECT_FALSE(f.state.ShowSquareBrackets);
  EXPECT_EQ(f.state.BackColor, AppState{}.BackColor);  // applied by the dialog after the keys
}

// Save rewrites all fifteen keys even when nothing changed, storing colours by name, such as
// clWindowText and the clSkyBlue default background, and keeping Fadeout OFF as read from the
// file.
TEST(SettingsDialogSaveTest, SavingAnUnchangedDialogRewritesEveryKeyWithThePresentValues) {
  FakeSettings file;
  file.values["Settings/Fadeout"] = "OFF";
  AppState state;
  state.DisplayDuration = 700;
  state.TextColor = ColorOf("clWindowText");
  SimulatedClock clock;
  Timer countdown(clock, 700, false, [] {});
  SettingsDialogModel model;
  model.Load(file, state, 370, 140);
  model.Save(file, state, countdown);
  EXPECT_EQ(file.writes, kSavedKeys);
  EXPECT_EQ(file.values["Settings/TextColor"], "clWindowText");
  EXPECT_EQ(file.values["Settings/BackColor"], "clSkyBlue");
  EXPECT_EQ(file.values["Settings/DisplayDuration"], "700");
  EXPECT_EQ(file.values["Settings/FontName"], "Tahoma");
  EXPECT_EQ(file.values["Settings/FontStyle"], "1");
  EXPECT_EQ(file.values["Settings/Fadeout"], "OFF");
  EXPECT_EQ(file.values["Settings/ScreenSnap"], "ON");
  EXPECT_EQ(file.values["Settings/ShowLettersAndNumbers"], "OFF");
  EXPECT_FALSE(clock.IsRunning(countdown));  // a stopped countdown stays stopped
}

// A custom value appended to both lists at load, giving 21 entries each, is written back as the
// same $ text for both keys.
TEST(SettingsDialogSaveTest, ACustomColourInBothListsIsStoredUnchangedForBoth) {
  AppState state;
  state.TextColor = state.BackColor = ColorOf("$00ABCDEF");
  FakeSettings file;
  SimulatedClock clock;
  Timer countdown(clock, 1000, false, [] {});
  SettingsDialogModel model;
  model.Load(file, state, 370, 140);
  EXPECT_EQ(model.textColors.Entries().size(), 21u);
  EXPECT_EQ(model.backColors.Entries().size(), 21u);
  model.Save(file, state, countdown);
  EXPECT_EQ(file.values["Settings/TextColor"], "$00ABCDEF");
  EXPECT_EQ(file.values["Settings/BackColor"], "$00ABCDEF");
}

// For each key in turn the fake refuses that write, Save throws SettingsWriteError and writes
// holds exactly the keys before it. Refusing FontName, position 6, leaves six keys written with
// duration, countdown, minimum buttons, font and text colour already changed, but no switch; each
// switch changes just before its own key, so refusing that key still sees it changed.
TEST(SettingsDialogSaveTest, ARefusedWriteStopsTheSaveWhereItHappens) {
  // Each running value and the first key whose refusal no longer prevents
  // its change: the write after which, or just before which, it is set.
  struct Change {
    const char* name;
    size_t setBeforeKey;
    // Reports whether the running value holds what the fixture set, read after the failed save.
    std::function<bool(const SaveFixture&)> changed;
  };
  const Change changes[] = {
      {"DisplayDuration", 6, [](const SaveFixture& f) { return f.state.DisplayDuration == 2500; }},
      {"countdown interval", 6, [](const SaveFixture& f) { return f.countdown.Interval() == 2500; }},
      {"MinimumButtons", 6, [](const SaveFixture& f) { return f.state.MinimumButtons == 3; }},
      {"label font", 6, [](const SaveFixture& f) { return f.state.LabelFont.name == "Verdana"; }},
      {"text colour", 6, [](const SaveFixture& f) { return f.state.TextColor == 0x123456; }},
      {"ShowLettersAndNumbers", 10, [](const SaveFixture& f) { return f.state.ShowLettersAndNumbers; }},
      {"ScreenSnap", 11, [](const SaveFixture& f) { return !f.state.ScreenSnap; }},
      {"ShowMouseButtons", 13, [](const SaveFixture& f) { return !f.state.ShowMouseButtons; }},
      {"ShowSquareBrackets", 14, [](const SaveFixture& f) { return !f.state.ShowSquareBrackets; }},
  };
  for (size_t refused = 0; refused < kSavedKeys.size(); ++refused) {
    SCOPED_TRACE("refused " + kSavedKeys[refused]);
    SaveFixture f;
    f.file.refuseKey = kSavedKeys[refused];
    EXPECT_THROW(f.model.Save(f.file, f.state, f.countdown), SettingsWriteError);
    // Refusing the key at position n leaves exactly the first n keys recorded, so the refused
    // write is not counted.
    EXPECT_EQ(f.file.writes, std::vector<std::string>(kSavedKeys.begin(), kSavedKeys.begin() + long(refused)));
    for (const Change& change : changes) {
      // A value counts as changed exactly when the refused position is at or past its
      // setBeforeKey.
      EXPECT_EQ(change.changed(f), refused >= change.setBeforeKey) << change.name;
    }
  }
}

}  // namespace
