#include "online/os_description.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Args = std::vector<FormatArg>;

TEST(OsDescriptionTest, FormatIndexedFillsSpecifiers) {
  const Args args = {std::string("zero"), int64_t(1), int64_t(2), std::string("three")};
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"%s", "zero"},
      {"%s %d %d %s", "zero 1 2 three"},
      {"%1:d %d", "1 2"},  // an unindexed specifier follows the last index
      {"%3:s %0:s %d", "three zero 1"},
      {"%2:d %1:d %d", "2 1 2"},
      {"%0:s%0:s", "zerozero"},  // an index may repeat
      {"%00001:d", "1"},
      {"100%%", "100%"},
      {"%%s %s", "%s zero"},
      {"%%%s%%", "%zero%"},
      {"[%s|%1:d|%d|%s]", "[zero|1|2|three]"},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(FormatIndexed(format, args), expected) << format;

  EXPECT_EQ(FormatIndexed("%d %d %d", {INT64_MIN, int64_t(0), INT64_MAX}),
            "-9223372036854775808 0 9223372036854775807");
  EXPECT_EQ(FormatIndexed("%s", {std::string("a\0%d", 4)}), std::string("a\0%d", 4));  // text is not a format
}

TEST(OsDescriptionTest, FormatIndexedRefusesBadSpecifiers) {
  const Args args = {std::string("zero"), int64_t(1)};
  const char* bad[] = {
      "%s %d %s",                 // runs past the last argument
      "%2:s",                     // index out of range
      "%1:d %s",                  // the argument after index 1 does not exist
      "%18446744073709551616:s",  // an index too large for any number type
      "%18446744073709551617:s",
      "%d",    // a number type on a text argument
      "%1:s",  // a text type on a number argument
      "%q",
      "%S",
      "%",  // a lone "%" at the end
      "text %",
      "%3",  // an index without ":" and type
      "%3:",
      "%1d",
      "%:s",
      "%-1:s",
      "%5s",
  };
  for (const char* format : bad) EXPECT_THROW(FormatIndexed(format, args), std::invalid_argument) << format;
  EXPECT_THROW(FormatIndexed("%s", {}), std::invalid_argument);
  EXPECT_EQ(FormatIndexed("no specifiers", {}), "no specifiers");
}

TEST(OsDescriptionTest, NamesTheProductByVersionAndType) {
  struct Case {
    OsVersionInfo os;
    const char* expected;
  };
  const Case cases[] = {
      {{.major = 5, .minor = 2, .x64 = true}, "Windows XP"},  // XP Professional x64
      {{.major = 5, .minor = 2}, "Windows Server 2003"},
      {{.major = 5, .minor = 2, .r2 = true}, "Windows Server 2003 R2"},
      {{.major = 5, .minor = 2, .server = true, .x64 = true}, "Windows Server 2003"},
      {{.major = 5, .minor = 2, .server = true, .x64 = true, .r2 = true}, "Windows Server 2003 R2"},
      {{.major = 5, .minor = 1, .server = true}, "Windows XP"},  // no server product of its own
      {{.major = 6, .minor = 1}, "Windows 7"},
      {{.major = 6, .minor = 1, .server = true}, "Windows Server 2008 R2"},
      {{.major = 6, .minor = 1, .r2 = true}, "Windows 7"},        // r2 names only a 5.2 server
      {{.major = 10, .minor = 0, .build = 22631}, "Windows 10"},  // Windows 11 reports 10.0 too
      {{.major = 10, .minor = 0, .server = true}, "Windows Server 2016"},
      {{.major = 11, .minor = 0}, "Windows"},
      {{.major = 4, .minor = 0}, "Windows"},
      {{.major = 4, .minor = 100}, "Windows"},  // not 5.0 by arithmetic
      {{.major = 6, .minor = 4}, "Windows"},
      {{.major = 10, .minor = 1, .server = true}, "Windows"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsName(c.os), c.expected) << c.os.major << "." << c.os.minor << " server " << c.os.server;
  }
}

TEST(OsDescriptionTest, DescribesVersionBuildServicePackAndEdition) {
  EXPECT_EQ(DescribeOs({.major = 10, .minor = 0, .build = 19045, .x64 = true}),
            "Windows 10 (Version 10.0, Build 19045, 64-bit Edition)");
  EXPECT_EQ(DescribeOs({.major = 6, .minor = 1, .build = 7601, .servicePack = 1, .x64 = true}),
            "Windows 7 Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)");
  EXPECT_EQ(DescribeOs({.major = 5, .minor = 1, .build = 2600, .servicePack = 3}),
            "Windows XP Service Pack 3 (Version 5.1, Build 2600, 32-bit Edition)");
  EXPECT_EQ(DescribeOs({.major = 11, .minor = 2, .build = 0}), "Windows (Version 11.2, Build 0, 32-bit Edition)");
}

}  // namespace
