#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small text rules shared by the settings, language and online code.

// The text without blanks and control characters (bytes up to the space) at both ends.
std::string_view TrimBlanksAndControls(std::string_view text);

// The UTF-8 sequence that starts at s[at]: its length when it is complete and
// valid (strict: no overlong forms, no surrogates, nothing above U+10FFFF);
// otherwise 0, with *brokenLength (when given) set to the length of the
// maximal broken piece there, at least 1, as browsers count replacements.
size_t Utf8SequenceAt(std::string_view s, size_t at, size_t* brokenLength = nullptr);

// Appends a code point (up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

// Equal when only the case of the ASCII letters differs.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
