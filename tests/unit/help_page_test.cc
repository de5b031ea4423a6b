/*
 * Checks that HelpPathSegment lowercases only ASCII letters and turns blanks into hyphens, and
 * that HelpPageAddress builds an http help URL from the host and that segment.
 */
#include "app/help_page.h"

#include <gtest/gtest.h>

TEST(HelpPageTest, PathSegmentAndAddress) {
  const struct {
    const char* product;
    const char* segment;
  } cases[] = {
      {"Pressglow", "pressglow"},
      {"Key Glow Pro", "key-glow-pro"},
      {"\xC3\x9C" "ber Tool", "\xC3\x9C" "ber-tool"},  // only A-Z change case
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpPathSegment(c.product), c.segment) << c.product;
  EXPECT_EQ(HelpPageAddress("www.zorvate.example", "Pressglow"), "http://www.zorvate.example/help/pressglow/");
}
