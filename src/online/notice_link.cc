#include "online/notice_link.h"

#include <string_view>

#include "ui/text.h"

namespace {

bool IsWebAddress(std::string_view address) {
  size_t schemeLength = 0;
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() > scheme.size() && EqualsIgnoreAsciiCase(address.substr(0, scheme.size()), scheme)) {
      schemeLength = scheme.size();
    }
  }
  if (schemeLength == 0) return false;
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks and control characters (DEL too) end or split a command line;
    // a quote closes the one the shell puts round the address.
    if (byte < 0x21 || byte == 0x7F || c == '"') return false;
  }
  return true;
}

}  // namespace

std::string HomePageAddress(const std::string& host) { return "https://" + host + "/"; }

std::string NoticeLinkTarget(const std::string& downloadUrl, const std::string& homePage) {
  return IsWebAddress(downloadUrl) ? downloadUrl : homePage;
}
