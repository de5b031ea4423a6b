#include "app/help_page.h"

std::string HelpPathSegment(const std::string& product) {
  std::string segment = product;
  for (char& c : segment) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == ' ') {
      c = '-';
    }
  }
  return segment;
}

std::string HelpPageAddress(const std::string& host, const std::string& product) {
  return "http://" + host + "/help/" + HelpPathSegment(product) + "/";
}
