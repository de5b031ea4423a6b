#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// The strings of a program file's version resource, each empty until read.
struct TEXEVersionData {
  std::string CompanyName;
  std::string FileDescription;
  std::string FileVersion;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string OriginalFileName;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
  std::string PrivateBuild;
  std::string SpecialBuild;
};

// An operating-system call failed; the message names the system error code.
class OsError : public std::runtime_error {
 public:
  OsError(unsigned long code, const std::string& systemMessage);
  unsigned long Code() const { return code_; }

 private:
  unsigned long code_;
};

// "System Error.  Code: 2." and a line with the system's text, or the generic
// text when the system gave no code.
std::string OsErrorText(unsigned long code, const std::string& systemMessage);

// The string-table key of a translation: language then code page, as eight
// upper-case hexadecimal digits ("040904E4").
std::string VersionStringTableKey(uint16_t language, uint16_t codePage);

// "major.minor" from the most significant 32 bits of a fixed file version.
std::string VersionText(uint32_t versionMs);

// Company + " - " + product.
std::string CaptionOf(const std::string& company, const std::string& product);
