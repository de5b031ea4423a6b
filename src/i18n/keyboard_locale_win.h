#pragma once
#include <string>

// Locale name ("en-US") of the calling thread's keyboard layout; "xx" when
// the layout's language matches no supported locale or a query fails.
std::string KeyboardLocaleName();

// Locale name ("de-DE") of a locale identifier from the table of supported
// locales, which is built once per process and shared by every caller; "xx"
// when the identifier is not in it (such as a locale with another sort order).
std::string SupportedLocaleName(unsigned long lcid);
