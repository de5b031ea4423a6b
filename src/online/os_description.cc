/*
 * Describes the operating system as text. FormatIndexed reads the format from left to right,
 * copying plain text, turning "%%" into "%", and replacing each specifier with an argument chosen
 * by its index or by the one that came before. OsName maps the major and minor version pair,
 * together with the product flags, to a name. DescribeOs builds six arguments from that name and
 * the version numbers and fills one of two formats with them.
 */
#include "online/os_description.h"

#include <stdexcept>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatIndexed(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  // A specifier with an index sets this to the argument after its own, so "%3:d %d" takes
  // arguments 3 and 4.
  size_t next = 0;  // the argument an unindexed specifier takes
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      out += format.substr(i);
      break;
    }
    out += format.substr(i, percent - i);
    i = percent + 1;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }

    size_t index = next;
    if (i < format.size() && IsDigit(format[i])) {
      size_t digitsEnd = i;
      size_t value = 0;
      while (digitsEnd < format.size() && IsDigit(format[digitsEnd])) {
        // Capped so that a long run of digits cannot wrap round to a valid index.
        if (value <= args.size()) value = value * 10 + size_t(format[digitsEnd] - '0');
        ++digitsEnd;
      }
      if (digitsEnd >= format.size() || format[digitsEnd] != ':') {
        throw std::invalid_argument("format: index without ':'");
      }
      index = value;
      i = digitsEnd + 1;
    }
    if (i >= format.size()) throw std::invalid_argument("format: specifier without type");
    const char type = format[i++];
    if (type != 's' && type != 'd') throw std::invalid_argument("format: unknown specifier type");
    if (index >= args.size()) throw std::invalid_argument("format: argument index out of range");

    const FormatArg& arg = args[index];
    if (type == 's') {
      const std::string* text = std::get_if<std::string>(&arg);
      if (!text) throw std::invalid_argument("format: %s needs a text argument");
      out += *text;
    } else {
      const int64_t* number = std::get_if<int64_t>(&arg);
      if (!number) throw std::invalid_argument("format: %d needs a number argument");
      out += std::to_string(*number);
    }
    next = index + 1;
  }
  return out;
}

std::string OsName(const OsVersionInfo& os) {
  // Compared as pairs, so that no odd minor number can pass for another version.
  const auto is = [&](int major, int minor) { return os.major == major && os.minor == minor; };
  if (is(5, 0)) return "Windows 2000";
  if (is(5, 1)) return "Windows XP";
  if (is(5, 2)) {
    // Version 5.2 on a workstation is XP Professional x64; any other 5.2 is
    // named as the server it is built from.
    if (!os.server && os.x64) return "Windows XP";
    return os.r2 ? "Windows Server 2003 R2" : "Windows Server 2003";
  }
  if (is(6, 0)) return os.server ? "Windows Server 2008" : "Windows Vista";
  if (is(6, 1)) return os.server ? "Windows Server 2008 R2" : "Windows 7";
  if (is(6, 2)) return os.server ? "Windows Server 2012" : "Windows 8";
  if (is(6, 3)) return os.server ? "Windows Server 2012 R2" : "Windows 8.1";
  // Windows 11 and later servers report 10.0 as well.
  if (is(10, 0)) return os.server ? "Windows Server 2016" : "Windows 10";
  return "Windows";
}

std::string DescribeOs(const OsVersionInfo& os) {
  const std::vector<FormatArg> args = {
      OsName(os),        int64_t(os.major),       int64_t(os.minor),
      int64_t(os.build), int64_t(os.servicePack), std::string(os.x64 ? "64-bit Edition" : "32-bit Edition"),
  };
  if (os.servicePack > 0) {
    // Indexed because the service pack, argument 4, comes before the version numbers in the text.
    return FormatIndexed("%s Service Pack %4:d (Version %1:d.%2:d, Build %3:d, %5:s)", args);
  }
  // The unindexed specifiers take arguments 0 to 3, then "%5:s" skips the service pack.
  return FormatIndexed("%s (Version %d.%d, Build %d, %5:s)", args);
}
