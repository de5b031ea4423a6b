#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading the web service's answer to an update check: lines, some of which
// are "<tag>value</tag>".

// Lines ended by CR, LF or CR LF; a final line end does not start another
// line, and "" has no lines.
std::vector<std::string> SplitAnswerLines(std::string_view body);

// The value of a line "<tag>value</tag>". The tag is looked for in lower case
// (the requested name is lower-cased), the line must start with the opening
// and end with the closing tag exactly, with nothing outside them, and the
// two tags may not overlap. Any other line gives "".
std::string ExtractTagValue(std::string_view line, std::string_view tag);

// ExtractTagValue on line lineNumber, counted from 1; "" when there is no such
// line.
std::string TagOfLine(const std::vector<std::string>& lines, size_t lineNumber, std::string_view tag);
