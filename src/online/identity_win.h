#pragma once
#include <windows.h>

#include <string>

// The values by which a post to the maker's web service names the client.

// The machine's "MachineGuid" (HKLM\SOFTWARE\Microsoft\Cryptography, 64-bit
// view) exactly as stored; empty when the key or the value is missing.
// Throws std::runtime_error when the value exists but is not a string.
std::string MachineId();

// A string value of a registry key read in the 64-bit view: empty when the key
// or the value is missing; throws std::runtime_error for a value of another type.
std::string ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& valueName);

// "en-US" for the locale the program's thread had at start (1033 when that was
// 0); "xx" when the locale is not among the supported ones.
std::string UserLocaleName(LCID startLocale);

// One line naming the operating system, such as
// "Windows 10 (Version 10.0, Build 19045, 64-bit Edition)".
std::string OsDescription();
