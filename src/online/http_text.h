#pragma once
#include <string>
#include <string_view>

// Turning the bytes of a web answer into the program's UTF-8 text.

// The charset parameter of a Content-Type value, lower-cased, unquoted and
// trimmed ("text/plain; Charset=\"UTF-8\"" gives "utf-8"); "" when there is none.
std::string CharsetOf(std::string_view contentType);

// The body as UTF-8 text, read in the charset the Content-Type names when it
// is one of UTF-8, US-ASCII, ISO-8859-1 or Windows-1252. With no charset or
// an unknown one, an answer over https is read as UTF-8 and one over plain
// http as ISO-8859-1. Bytes that do not fit the charset become U+FFFD, so the
// result is always valid UTF-8; NUL bytes are kept.
std::string AnswerText(std::string_view body, std::string_view contentType, bool secure);
