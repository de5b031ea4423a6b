#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Locale name ("en-US") of the keyboard layout the user types with (see
// TypingKeyboardLayout); "xx" when the layout's language matches no supported
// locale or a query fails.
std::string KeyboardLocaleName();

// The keyboard layout of the thread that owns the foreground window, which
// is where the user types; the calling thread's layout when there is no
// foreground window or its layout reads as 0. `layoutOfThread` is
// GetKeyboardLayout, or a stand-in in tests.
HKL TypingKeyboardLayout(HWND foreground, const std::function<HKL(DWORD threadId)>& layoutOfThread);

// Locale name ("de-DE") of a locale identifier from the table of supported
// locales, which is built once per process and shared by every caller; "xx"
// when the identifier is not in it (such as a locale with another sort order).
std::string SupportedLocaleName(unsigned long lcid);
