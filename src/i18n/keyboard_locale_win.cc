#include "i18n/keyboard_locale_win.h"

#include <windows.h>

#include <cwchar>
#include <mutex>
#include <unordered_map>

#include "ui/text_win.h"

namespace {

using LocaleTable = std::unordered_map<LCID, std::string>;

LocaleTable* buildingTable = nullptr;

std::string LocaleInfo(LCID lcid, LCTYPE type) {
  wchar_t buffer[85];
  const int n = GetLocaleInfoW(lcid, type, buffer, 85);
  return n > 1 ? Narrow(std::wstring(buffer, static_cast<size_t>(n - 1))) : std::string();
}

BOOL CALLBACK AddLocale(LPWSTR hexId) {
  const LCID lcid = static_cast<LCID>(std::wcstoul(hexId, nullptr, 16));
  // Locales without an abbreviated language name are not listed; the first
  // locale the system gives for an identifier wins.
  if (LocaleInfo(lcid, LOCALE_SABBREVLANGNAME).empty()) return TRUE;
  const std::string language = LocaleInfo(lcid, LOCALE_SISO639LANGNAME);
  const std::string country = LocaleInfo(lcid, LOCALE_SISO3166CTRYNAME);
  if (!language.empty() && !country.empty()) buildingTable->emplace(lcid, language + "-" + country);
  return TRUE;
}

// The supported locales, built once per process; call_once makes two threads
// asking first at the same moment wait for one build.
const LocaleTable& Locales() {
  static LocaleTable table;
  static std::once_flag once;
  std::call_once(once, [] {
    buildingTable = &table;
    EnumSystemLocalesW(AddLocale, LCID_SUPPORTED);
    buildingTable = nullptr;
  });
  return table;
}

// The thread that made a window. A window keeps its thread for life, so the
// owner of the last window asked about is remembered: while the same window
// stays in front, the key poll asks the system nothing more.
DWORD ThreadOfWindow(HWND window) {
  thread_local HWND lastWindow = nullptr;
  thread_local DWORD lastThread = 0;
  if (!window) return 0;
  if (window == lastWindow) return lastThread;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread) {
    lastWindow = window;
    lastThread = thread;
  }
  return thread;
}

}  // namespace

std::string SupportedLocaleName(unsigned long lcid) {
  const LocaleTable& table = Locales();
  const auto it = table.find(static_cast<LCID>(lcid));
  return it == table.end() ? "xx" : it->second;
}

HKL TypingKeyboardLayout(HWND foreground, const std::function<HKL(DWORD threadId)>& layoutOfThread) {
  // This program's own thread never has the focus, so its layout is only the
  // fallback; each thread can have a layout of its own.
  const DWORD typingThread = ThreadOfWindow(foreground);
  const HKL typing = typingThread ? layoutOfThread(typingThread) : nullptr;
  return typing ? typing : layoutOfThread(GetCurrentThreadId());
}

std::string KeyboardLocaleName() {
  const HKL layout =
      TypingKeyboardLayout(GetForegroundWindow(), [](DWORD thread) { return GetKeyboardLayout(thread); });
  return SupportedLocaleName(LOWORD(reinterpret_cast<UINT_PTR>(layout)));
}
