#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The operating system as the program reports it to the web service.

// One argument of FormatIndexed: text or a whole number.
using FormatArg = std::variant<std::string, int64_t>;

// Fills a format in the classic indexed style. A specifier is "%" [index ":"]
// type, with type "s" (text) or "d" (decimal number); "%%" is a "%". An index
// (from 0) takes that argument; a specifier without one takes the argument
// after the one used last, starting at 0. An index out of range, a type that
// does not fit its argument, or an unknown or unfinished specifier throws
// std::invalid_argument.
std::string FormatIndexed(std::string_view format, const std::vector<FormatArg>& args);

struct OsVersionInfo {
  int major = 0;
  int minor = 0;
  int build = 0;
  int servicePack = 0;  // major number, 0 for none
  bool server = false;  // a server product, not a workstation
  bool x64 = false;
  bool r2 = false;  // Windows Server 2003 R2
};

// The product name, such as "Windows 7" or "Windows Server 2008 R2", from the
// version number and product type; "Windows" for versions it does not know.
std::string OsName(const OsVersionInfo& os);

// For example "Windows 7 Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)".
std::string DescribeOs(const OsVersionInfo& os);
