#include "online/notice_link.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Equal to what HomePageAddress builds for its host, so the fallback can be compared directly.
constexpr char kHome[] = "https://www.zorvate.example/";

TEST(NoticeLinkTest, HomePageAddress) {
  EXPECT_EQ(HomePageAddress("www.zorvate.example"), kHome);
  EXPECT_EQ(HomePageAddress("example.org"), "https://example.org/");
}

// A download address from the network is opened only when it is a plain web
// address; everything else falls back to the home page.
TEST(NoticeLinkTest, OnlyPlainWebAddressesAreOpened) {
  // kept is true only where the address must be returned unchanged, upper-case scheme and host
  // included.
  const struct {
    std::string url;
    bool kept;
  } cases[] = {
      {"http://www.zorvate.example/download/pressglow.zip", true},
      {"https://www.zorvate.example/download/", true},
      {"HTTPS://WWW.ZORVATE.EXAMPLE/", true},
      {"Http://x", true},
      {"https://x/?a=1&b=%22quoted%22#top", true},
      {"https://x/\xC3\xBC" "ber", true},  // UTF-8 beyond ASCII is no control character
      {"", false},
      {"http://", false},
      {"https://", false},
      {"http:/x", false},
      {"http:x", false},
      {"https//x", false},
      {"ftp://x/file.zip", false},
      {"file:///C:/windows/system32/calc.exe", false},
      {"\\\\server\\share\\x.exe", false},
      {"C:\\x.exe", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@zorvate.example", false},
      {" http://x", false},
      {"http://x ", false},
      {"http://x y", false},
      {"http://x\ty", false},
      {"http://x\r\n", false},
      {"http://x\x7F", false},
      {std::string("http://x\0y", 10), false},
      {"https://a\" --flag \"b", false},
      {"https://a\"", false},
      {"xhttp://a", false},
  };
  for (const auto& c : cases) {
    // PrintToString escapes the NUL, tab and line ends so a failing case stays readable.
    SCOPED_TRACE(testing::PrintToString(c.url));
    EXPECT_EQ(NoticeLinkTarget(c.url, kHome), c.kept ? c.url : std::string(kHome));
  }
}

}  // namespace
