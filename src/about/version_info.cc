/*
 * String helpers for version data and OS errors, with no Windows calls.
 */
#include "about/version_info.h"

#include <cstdio>

std::string OsErrorText(unsigned long code, const std::string& systemMessage) {
  if (code == 0) return "A call to an OS function failed";
  return "System Error.  Code: " + std::to_string(code) + ".\r\n" + systemMessage;
}

OsError::OsError(unsigned long code, const std::string& systemMessage)
    : std::runtime_error(OsErrorText(code, systemMessage)), code_(code) {}

std::string VersionStringTableKey(uint16_t language, uint16_t codePage) {
  char key[16];
  // %.4X pads each 16-bit value to four digits, so the key is eight digits plus the terminator.
  std::snprintf(key, sizeof key, "%.4X%.4X", language, codePage);
  return key;
}

std::string VersionText(uint32_t versionMs) {
  // Example: 0x00020005 gives "2.5", and 0xFFFFFFFF gives "65535.65535".
  return std::to_string(versionMs >> 16) + "." + std::to_string(versionMs & 0xFFFF);
}

std::string CaptionOf(const std::string& company, const std::string& product) { return company + " - " + product; }
