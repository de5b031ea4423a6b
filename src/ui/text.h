#pragma once
#include <string_view>

// Small text rules shared by the settings and language code.

// The text without blanks and control characters (bytes up to the space) at both ends.
std::string_view TrimBlanksAndControls(std::string_view text);

// Equal when only the case of the ASCII letters differs.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
