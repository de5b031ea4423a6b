#pragma once
#include <string>
#include <string_view>

// UTF-8 inside the program, UTF-16 only at the Win32 calls.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
