#include "overlay/key_scan.h"

#include <algorithm>
#include <utility>

#include "i18n/language.h"

namespace {

enum : int {
  kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kMenu = 18, kPause = 19,
  kCapital = 20, kEscape = 27, kSpace = 32, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36,
  kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kSnapshot = 44, kInsert = 45, kDelete = 46,
  kLWin = 91, kRWin = 92, kApps = 93, kNumpad0 = 96, kNumpad9 = 105, kMultiply = 106, kAdd = 107,
  kSubtract = 109, kDecimal = 110, kDivide = 111, kF1 = 112, kF12 = 123, kNumLock = 144,
  kScroll = 145, kLShift = 160, kRShift = 161, kLControl = 162, kRControl = 163, kLMenu = 164,
  kRMenu = 165, kOem3 = 192,
  kLButton = 1, kRButton = 2, kMButton = 4,
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Bracketed(const std::string& text) { return "[" + text + "]"; }

// Keys with a fixed name; all of them set the special-key flag.
const char* NamedKeyText(int vk) {
  switch (vk) {
    case kBackspace: return "[BACKSPACE]";
    case kTab: return "[TAB]";
    case kEnter: return "[ENTER]";
    case kPause: return "[PAUSE]";
    case kEscape: return "[ESC]";
    case kSpace: return "[SPACE]";
    case kPageUp: return "[PAGEUP]";
    case kPageDown: return "[PAGEDOWN]";
    case kEnd: return "[END]";
    case kHome: return "[HOME]";
    case kLeft: return "[LEFT]";
    case kUp: return "[UP]";
    case kRight: return "[RIGHT]";
    case kDown: return "[DOWN]";
    case kSnapshot: return "[PRINTSCREEN]";
    case kInsert: return "[INSERT]";
    case kDelete: return "[DELETE]";
    case kLWin:
    case kRWin: return "[WIN]";
    case kApps: return "[MENU]";
    default: return nullptr;
  }
}

// Keypad operators; like digits they do not set the flag.
const char* KeypadText(int vk) {
  switch (vk) {
    case kMultiply: return "[*]";
    case kAdd: return "[+]";
    case kSubtract: return "[-]";
    case kDivide: return "[/]";
    default: return nullptr;
  }
}

}  // namespace

std::string StripBrackets(const std::string& text) {
  if (text.size() < 3) return text;
  if (text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
  return text;
}

KeyPoll::KeyPoll(const AppState& state, KeyStatePort& keys) : state_(state), keys_(keys) {}

// Appends a text unless the list holds it already (exact comparison), after
// taking its brackets off when they are not shown.
void KeyPoll::AddUnique(std::vector<std::string>& list, const std::string& text) {
  auto addExact = [&list](const std::string& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
  };
  if (state_.ShowSquareBrackets) {
    addExact(text);
  } else {
    addExact(StripBrackets(text));
  }
}

void KeyPoll::KeystrokeEkle1(const std::string& text) { AddUnique(heldModifiers_, text); }

void KeyPoll::KeystrokeEkle2(const std::string& text) { AddUnique(heldKeys_, text); }

std::string KeyPoll::KeystrokesIcerigi() const {
  std::string line;
  for (const std::vector<std::string>* list : {&heldModifiers_, &heldKeys_}) {
    for (const std::string& text : *list) {
      if (!line.empty()) line += " + ";
      line += text;
    }
  }
  return line;
}

bool KeyPoll::TimerKeyTimer(std::string& line) {
  const bool heldBefore = anythingHeld_;
  std::string shown = ReadHeldKeys() ? KeystrokesIcerigi() : std::string();
  lastTickChanged_ = heldBefore != anythingHeld_ || shown != shownLine_;
  shownLine_ = std::move(shown);
  return RepeatLastTick(line);
}

// A line that passes the filter is never empty: empty stands for no line.
bool KeyPoll::RepeatLastTick(std::string& line) const {
  if (shownLine_.empty()) return false;
  line = shownLine_;
  return true;
}

// Rebuilds both lists from the state; returns whether their line passes the filter.
bool KeyPoll::ReadHeldKeys() {
  heldModifiers_.clear();
  heldKeys_.clear();
  keyboardLocale_ = keys_.KeyboardLocaleName();
  ctrlKeyName_ = StartsWith(keyboardLocale_, "de-") ? "STRG" : "CTRL";
  rightAltKeyName_ = keyboardLocale_ == "en-US" ? "ALT" : "AltGr";
  special_ = false;
  anythingHeld_ = false;

  keys_.Snapshot();
  for (int vk = 8; vk <= 255; ++vk) {
    if (!keys_.IsKeyDown(vk)) continue;
    anythingHeld_ = true;
    ScanKey(vk);
  }
  if (state_.ShowMouseButtons) ScanMouseButtons();

  if (heldModifiers_.empty() && heldKeys_.empty()) return false;
  // Signed comparison: a MinimumButtons of 0 or below lets any flagged key through.
  const long long count = static_cast<long long>(heldModifiers_.size() + heldKeys_.size());
  return count >= state_.MinimumButtons && (special_ || state_.ShowLettersAndNumbers);
}

void KeyPoll::ScanKey(int vk) {
  if (const char* text = NamedKeyText(vk)) {
    KeystrokeEkle2(text);
    special_ = true;
  } else if (vk >= '0' && vk <= '9') {
    KeystrokeEkle2(std::string{'[', static_cast<char>(vk), ']'});
  } else if (vk >= 'A' && vk <= 'Z') {
    AddLetter(vk);
  } else if (vk >= kNumpad0 && vk <= kNumpad9) {
    KeystrokeEkle2(std::string{'[', static_cast<char>('0' + vk - kNumpad0), ']'});
  } else if (const char* keypad = KeypadText(vk)) {
    KeystrokeEkle2(keypad);
  } else if (vk == kDecimal) {
    KeystrokeEkle2(Bracketed(state_.DecimalSeparator));
  } else if (vk >= kF1 && vk <= kF12) {
    KeystrokeEkle2("[F" + std::to_string(vk - kF1 + 1) + "]");
    special_ = true;
  } else if (vk == kCapital) {
    AddLock(vk, TextToTranslate("Caps Lock: ON"), TextToTranslate("Caps Lock: OFF"));
  } else if (vk == kNumLock) {
    AddLock(vk, TextToTranslate("Num Lock: ON"), TextToTranslate("Num Lock: OFF"));
  } else if (vk == kScroll) {
    AddLock(vk, TextToTranslate("Scroll Lock: ON"), TextToTranslate("Scroll Lock: OFF"));
  } else if (vk == kLShift || vk == kRShift) {
    KeystrokeEkle1("[SHIFT]");
    special_ = true;
  } else if (vk == kLControl || vk == kRControl) {
    KeystrokeEkle1(Bracketed(ctrlKeyName_));
    special_ = true;
  } else if (vk == kLMenu) {
    KeystrokeEkle1("[ALT]");
    special_ = true;
  } else if (vk == kRMenu) {
    KeystrokeEkle1(Bracketed(rightAltKeyName_));
    special_ = true;
  } else if (vk == kOem3) {
    if (StartsWith(keyboardLocale_, "en-")) {
      KeystrokeEkle2("[`]");
    } else if (StartsWith(keyboardLocale_, "tr-")) {
      KeystrokeEkle2("[\"]");
    }
  }
  // Every other code (the generic Shift/Ctrl/Alt codes, F13-F24, media keys,
  // the other punctuation keys) adds nothing.
}

// A letter brings the held modifiers in first, so Ctrl+Shift+S reads
// "[CTRL] + [SHIFT] + [S]" whatever order the scan meets the modifier codes.
void KeyPoll::AddLetter(int vk) {
  const bool shift = keys_.IsKeyDown(kShift);
  if (keys_.IsKeyDown(kControl)) {
    KeystrokeEkle1(Bracketed(ctrlKeyName_));
    special_ = true;
  }
  if (keys_.IsKeyDown(kMenu)) {
    KeystrokeEkle1("[ALT]");
    special_ = true;
  }
  if (shift) {
    KeystrokeEkle1("[SHIFT]");
    special_ = true;
  }
  // The case typing the letter would give: Caps Lock and Shift cancel out.
  const bool upper = keys_.IsToggled(kCapital) != shift;
  const char letter = static_cast<char>(upper ? vk : vk - 'A' + 'a');
  KeystrokeEkle2(std::string{'[', letter, ']'});
}

void KeyPoll::AddLock(int vk, const char* onText, const char* offText) {
  KeystrokeEkle1(Bracketed(TranslateString(keys_.IsToggled(vk) ? onText : offText)));
  special_ = true;
}

void KeyPoll::ScanMouseButtons() {
  const bool swapped = keys_.AreButtonsSwapped();
  const auto addButton = [this](const char* text) {
    KeystrokeEkle1(Bracketed(TranslateString(text)));
    special_ = true;
    anythingHeld_ = true;
  };
  const char* left = TextToTranslate("Left Click");
  const char* right = TextToTranslate("Right Click");
  if (keys_.IsMouseButtonActive(kLButton)) addButton(swapped ? right : left);
  if (keys_.IsMouseButtonActive(kRButton)) addButton(swapped ? left : right);
  if (keys_.IsMouseButtonActive(kMButton)) addButton(TextToTranslate("Middle Button Click"));
}
