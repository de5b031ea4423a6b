#include "overlay/key_scan.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

class KeyScanTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so state and keys exist before poll is built from
  // them.
  AppState state;
  FakeKeyState keys;
  KeyPoll poll{state, keys};

  // The line a tick shows, or "<none>" when the tick changes nothing.
  std::string Shown() {
    std::string line;
    return poll.TimerKeyTimer(line) ? line : "<none>";
  }
  // Everything the tick collected, shown or not.
  std::string Collected() {
    std::string line;
    // The tick's return value is dropped, so Collected sees the texts even when the filter hides
    // the line.
    poll.TimerKeyTimer(line);
    return poll.KeystrokesIcerigi();
  }
};

struct KeyRow {
  int vk;
  const char* locale;
  const char* text;  // "" when the code adds nothing
  bool modifier;     // lands in HeldModifiers
  bool flag;         // sets the special-key flag
};

// One row per code of the key table, plus the codes that must add nothing.
const KeyRow kKeyRows[] = {
    {8, "en-US", "[BACKSPACE]", false, true},  {9, "en-US", "[TAB]", false, true},
    {13, "en-US", "[ENTER]", false, true},     {19, "en-US", "[PAUSE]", false, true},
    {20, "en-US", "[Caps Lock: OFF]", true, true},
    {27, "en-US", "[ESC]", false, true},       {32, "en-US", "[SPACE]", false, true},
    {33, "en-US", "[PAGEUP]", false, true},    {34, "en-US", "[PAGEDOWN]", false, true},
    {35, "en-US", "[END]", false, true},       {36, "en-US", "[HOME]", false, true},
    {37, "en-US", "[LEFT]", false, true},      {38, "en-US", "[UP]", false, true},
    {39, "en-US", "[RIGHT]", false, true},     {40, "en-US", "[DOWN]", false, true},
    {44, "en-US", "[PRINTSCREEN]", false, true},
    {45, "en-US", "[INSERT]", false, true},    {46, "en-US", "[DELETE]", false, true},
    {48, "en-US", "[0]", false, false},        {57, "en-US", "[9]", false, false},
    {65, "en-US", "[a]", false, false},        {90, "en-US", "[z]", false, false},
    {91, "en-US", "[WIN]", false, true},       {92, "en-US", "[WIN]", false, true},
    {93, "en-US", "[MENU]", false, true},
    {96, "en-US", "[0]", false, false},        {105, "en-US", "[9]", false, false},
    {106, "en-US", "[*]", false, false},       {107, "en-US", "[+]", false, false},
    {109, "en-US", "[-]", false, false},       {110, "en-US", "[.]", false, false},
    {111, "en-US", "[/]", false, false},
    {112, "en-US", "[F1]", false, true},       {123, "en-US", "[F12]", false, true},
    {144, "en-US", "[Num Lock: OFF]", true, true},
    {145, "en-US", "[Scroll Lock: OFF]", true, true},
    {160, "en-US", "[SHIFT]", true, true},     {161, "en-US", "[SHIFT]", true, true},
    {162, "en-US", "[CTRL]", true, true},      {163, "en-US", "[CTRL]", true, true},
    {162, "de-DE", "[STRG]", true, true},      {164, "en-US", "[ALT]", true, true},
    {165, "en-US", "[ALT]", true, true},       {165, "en-GB", "[AltGr]", true, true},
    {165, "xx", "[AltGr]", true, true},
    {192, "en-GB", "[`]", false, false},       {192, "tr-TR", "[\"]", false, false},
    {192, "de-DE", "", false, false},          {192, "xx", "", false, false},
    // Codes that name nothing: F13 and F24, media keys, the other punctuation
    // keys, the generic modifier codes, the keypad separator.
    {124, "en-US", "", false, false},          {135, "en-US", "", false, false},
    {173, "en-US", "", false, false},          {179, "en-US", "", false, false},
    {186, "en-US", "", false, false},          {187, "en-US", "", false, false},
    {188, "en-US", "", false, false},          {190, "en-US", "", false, false},
    {191, "en-US", "", false, false},          {219, "en-US", "", false, false},
    {222, "en-US", "", false, false},          {226, "en-US", "", false, false},
    {108, "en-US", "", false, false},          {255, "en-US", "", false, false},
};

// Each row sets down directly rather than calling Press, so a sided modifier is tested without its
// generic code. Collected must then match the row's text. MinimumButtons goes back to 2 after the
// check, so the next row starts from the default.
TEST_F(KeyScanTest, EveryRowOfTheKeyTable) {
  for (const KeyRow& row : kKeyRows) {
    SCOPED_TRACE(testing::Message() << "vk " << row.vk << " under " << row.locale);
    keys.ReleaseAll();
    keys.down[row.vk] = true;
    keys.locale = row.locale;
    EXPECT_EQ(Collected(), row.text);
    // Only rows that add text check the modifier count and the filter, since an empty row has
    // nothing to show.
    if (*row.text) {
      EXPECT_EQ(poll.HeldModifiers().size(), row.modifier ? 1u : 0u);
      // With MinimumButtons 1 and letters off, a lone text shows only with the flag.
      state.MinimumButtons = 1;
      EXPECT_EQ(Shown() != "<none>", row.flag);
      state.MinimumButtons = 2;
    }
  }
}

// Press holds codes 16, 17 and 18 next to the sided codes. If they added text of their own, a
// modifier would be collected twice.
TEST_F(KeyScanTest, GenericModifierCodesAloneAddNothing) {
  keys.down[16] = keys.down[17] = keys.down[18] = true;
  EXPECT_EQ(Collected(), "");
}

// The keypad decimal takes its text from DecimalSeparator, so a comma gives [,] instead of the
// table's [.].
TEST_F(KeyScanTest, KeypadDecimalUsesTheUserSeparator) {
  state.DecimalSeparator = ",";
  keys.Press({110});
  EXPECT_EQ(Collected(), "[,]");
}

// The word after the colon comes from IsToggled, not from the key being held. Scroll Lock is not
// toggled, so it reads OFF. Three flagged texts meet the default minimum of 2.
TEST_F(KeyScanTest, LockTextsFollowTheToggleState) {
  keys.Press({20, 144, 145});
  keys.toggled[20] = keys.toggled[144] = true;
  EXPECT_EQ(Shown(), "[Caps Lock: ON] + [Num Lock: ON] + [Scroll Lock: OFF]");
}

TEST_F(KeyScanTest, ExamplesOfTheShownLine) {
  struct Case {
    std::initializer_list<int> held;
    const char* line;
  } cases[] = {
      {{162, 160, 'S'}, "[CTRL] + [SHIFT] + [S]"},   // the letter brings its modifiers first
      {{162, 160, 116}, "[SHIFT] + [CTRL] + [F5]"},  // no letter: modifiers by code
      {{160, '1'}, "[SHIFT] + [1]"},
      {{'A'}, "<none>"},
      {{'1', '2'}, "<none>"},                        // digits never set the flag
      {{160, 161, 'X'}, "[SHIFT] + [X]"},            // both Shift keys are one text
      {{91, 92, 'E'}, "[e] + [WIN]"},           // one [WIN]; keys in code order
      {{'5', 101, 160}, "[SHIFT] + [5]"},            // main-row and keypad 5 are one text
      {{162, 164, 'Q'}, "[CTRL] + [ALT] + [q]"},
      {{162, 'C', 'V'}, "[CTRL] + [c] + [v]"},
  };
  for (const Case& c : cases) {
    keys.ReleaseAll();
    keys.Press(c.held);
    EXPECT_EQ(Shown(), c.line);
  }
}

// The table names right Alt [ALT] only under en-US, so fr-FR gives [AltGr]. Held with Ctrl, the
// expected line carries [ALT] as well.
TEST_F(KeyScanTest, RightAltWithCtrlUnderAnotherLocale) {
  keys.locale = "fr-FR";
  keys.Press({162, 165, 'Q'});
  EXPECT_EQ(Shown(), "[CTRL] + [ALT] + [AltGr] + [q]");
}

// The locale is read again on each tick without pressing the keys again. The match is case
// sensitive: DE-de falls back to CTRL, and RightAltKeyName gives AltGr there.
TEST_F(KeyScanTest, CtrlWordUnderGermanLayoutAndCaseSensitivePrefix) {
  keys.Press({162, 'C'});
  keys.locale = "de-DE";
  EXPECT_EQ(Shown(), "[STRG] + [c]");
  keys.locale = "DE-de";
  EXPECT_EQ(Shown(), "[CTRL] + [c]");
  EXPECT_EQ(poll.RightAltKeyName(), "AltGr");
}

// A minimum of 1 with letters on lets a lone letter show. Caps Lock and Shift each flip the case,
// so both together give lowercase again. Caps Lock is only toggled, not held, so it adds no text.
TEST_F(KeyScanTest, LetterCaseFollowsCapsLockAndShift) {
  state.MinimumButtons = 1;
  state.ShowLettersAndNumbers = true;
  struct Case {
    bool caps, shift;
    const char* line;
  } cases[] = {
      {false, false, "[a]"},
      {false, true, "[SHIFT] + [A]"},
      {true, false, "[A]"},
      {true, true, "[SHIFT] + [a]"},
  };
  for (const Case& c : cases) {
    keys.ReleaseAll();
    keys.toggled[20] = c.caps;
    keys.Press({'A'});
    if (c.shift) keys.Press({160});
    EXPECT_EQ(Shown(), c.line);
  }
}

// Mouse texts follow the key texts in button order 1, 2, 4, and swapping renames button 1 as Right
// Click. Once mouse buttons are hidden, [CTRL] stands alone below the default minimum of 2, so
// nothing shows.
TEST_F(KeyScanTest, MouseButtonsComeAfterTheScanAndFollowSwapping) {
  keys.Press({162});
  keys.mouseActive = {1};
  EXPECT_EQ(Shown(), "[CTRL] + [Left Click]");
  keys.swapped = true;
  EXPECT_EQ(Shown(), "[CTRL] + [Right Click]");
  keys.mouseActive = {1, 2, 4};
  EXPECT_EQ(Shown(), "[CTRL] + [Right Click] + [Left Click] + [Middle Button Click]");
  state.ShowMouseButtons = false;
  EXPECT_EQ(Shown(), "<none>");
}

// Every text loses its brackets, so the joined line has none. Caps Lock is held but not toggled,
// so it reads OFF.
TEST_F(KeyScanTest, WithoutBracketsTextsAreStrippedBeforeTheyAreCompared) {
  state.ShowSquareBrackets = false;
  keys.Press({162, 'C', 20});
  EXPECT_EQ(Shown(), "Caps Lock: OFF + CTRL + c");
}

// One outer pair is removed only when something lies between [ and ]; an empty pair and an
// unclosed bracket stay as they are.
TEST_F(KeyScanTest, StripBracketsRules) {
  EXPECT_EQ(StripBrackets("[SHIFT]"), "SHIFT");
  EXPECT_EQ(StripBrackets("[]"), "[]");
  EXPECT_EQ(StripBrackets("[x]"), "x");
  EXPECT_EQ(StripBrackets("[x"), "[x");
  EXPECT_EQ(StripBrackets(""), "");
}

// A minimum of 1 or less, including 0 and negatives, lets one flagged text show. Ctrl+Shift+S
// gives exactly three texts, so 3 shows it and 4 hides it. The last case shows that a lone letter
// stays hidden even at minimum 1.
TEST_F(KeyScanTest, DisplayFilter) {
  keys.Press({112});
  EXPECT_EQ(Shown(), "<none>");  // one text under the default minimum of 2
  for (int minimum : {1, 0, -5}) {
    state.MinimumButtons = minimum;
    EXPECT_EQ(Shown(), "[F1]") << minimum;
  }
  keys.ReleaseAll();
  EXPECT_EQ(Shown(), "<none>");  // the empty line never shows
  state.MinimumButtons = 3;
  keys.Press({162, 160, 'S'});
  EXPECT_EQ(Shown(), "[CTRL] + [SHIFT] + [S]");
  state.MinimumButtons = 4;
  EXPECT_EQ(Shown(), "<none>");
  state.MinimumButtons = 1;
  state.ShowLettersAndNumbers = false;
  keys.ReleaseAll();
  keys.Press({'A'});
  EXPECT_EQ(Shown(), "<none>");  // a lone letter needs ShowLettersAndNumbers
}

// All 256 codes held, every key toggled and every mouse button active must still give a line from
// one tick.
TEST_F(KeyScanTest, EveryKeyStateAtOnceDoesNotFail) {
  keys.down.fill(true);
  keys.toggled.fill(true);
  keys.mouseActive = {1, 2, 4};
  std::string line;
  EXPECT_TRUE(poll.TimerKeyTimer(line));
  // rfind at position 0 checks only that the line starts with this prefix.
  EXPECT_EQ(line.rfind("[Caps Lock: ON] + [CTRL] + [ALT] + [SHIFT] + [Num Lock: ON]", 0), 0u) << line;
}

}  // namespace
