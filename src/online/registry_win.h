#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

struct RegistryKeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

enum class RegistryRead { Found, Missing, WrongType };

// Reads a REG_SZ value of an open key as UTF-8; any other type is WrongType,
// and a value that cannot be read counts as missing.
RegistryRead ReadRegistryString(HKEY key, const std::wstring& name, std::string& value);
