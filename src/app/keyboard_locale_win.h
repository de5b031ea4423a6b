#pragma once
#include <string>

// Locale name ("en-US") of the calling thread's keyboard layout; "xx" when
// the layout's language matches no supported locale or a query fails.
std::string KeyboardLocaleName();
