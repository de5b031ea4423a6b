/*
 * Tests the three steps that read the update server's answer: SplitAnswerLines cuts a body into
 * lines, ExtractTagValue takes the value from a line that is exactly one tag pair, and TagOfLine
 * applies the second to one line chosen from the first's result. Each test walks a table of cases
 * and streams the input into the failure message, so a failing row names itself.
 */
#include "online/update_answer.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// CR, LF and CR LF each end one line, while LF followed by CR is two breaks. For "a\r\r\nb\n\nc\r"
// that gives "a", then "" before the CR LF, "b", "" between the two LFs, and "c", with the last CR
// adding nothing. The body with an embedded NUL is built with an explicit length so the NUL stays
// in both input and result.
TEST(UpdateAnswerTest, SplitsAtEveryLineBreak) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},  // a final break adds no empty line
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb\n\nc\r", {"a", "", "b", "", "c"}},
      {"1\n2\n3\n4\n5\n6", {"1", "2", "3", "4", "5", "6"}},
      {"\n\na", {"", "", "a"}},
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(SplitAnswerLines(body), expected) << body;
}

// A value is returned only when the line starts with "<tag>" and ends with "</tag>" with nothing
// outside them, the two markers do not overlap and the value between them is not empty. For
// "<v></v></v>" the opening takes 3 characters and the closing 4 of the 11, leaving "</v>" as the
// value.
TEST(UpdateAnswerTest, ExtractsOnlyExactlyTaggedLines) {
  struct Case {
    std::string line;
    const char* tag;
    std::string expected;
  };
  const Case cases[] = {
      {"<result>1</result>", "result", "1"},
      {"<result>1</result>", "Result", "1"},  // the requested name is lower-cased
      {"<result>1</result>", "RESULT", "1"},
      {"<RESULT>1</RESULT>", "result", ""},  // the line's tags are case-sensitive
      {"<Result>1</result>", "result", ""},
      {"<result></result>", "result", ""},  // empty value
      {"<result>1</result> ", "result", ""},
      {" <result>1</result>", "result", ""},
      {"<result>1</result>\t", "result", ""},
      {"<result> 1 </result>", "result", " 1 "},  // blanks inside belong to the value
      {"<url>https://x.example/a?b=<c>&d</url>", "url", "https://x.example/a?b=<c>&d"},
      {"<v><3 > 2</v>", "v", "<3 > 2"},
      {"<v></v></v>", "v", "</v>"},
      {"<v><v></v>", "v", "<v>"},
      {"<a>", "a", ""},
      {"<></></>", "></", ""},  // starts with "<></>", ends with "</></>", but they would share characters
      {"<a></a", "a", ""},
      {"<a>/a>", "a", ""},
      {"</a>", "a", ""},
      {"<a></a>", "a", ""},
      {"<result>1", "result", ""},
      {"1</result>", "result", ""},
      {"<result>1</version>", "result", ""},
      {"<version>3.1</version>", "result", ""},
      {"<resultx>1</resultx>", "result", ""},
      {"ERROR <result>1</result>", "result", ""},
      {"", "result", ""},
      {std::string("<v>a\0b</v>", 10), "v", std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractTagValue(c.line, c.tag), c.expected) << c.line << " / " << c.tag;
  }
}

TEST(UpdateAnswerTest, TagOfLineCountsFromOne) {
  struct Case {
    std::string body;
    size_t line;
    const char* expected;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"", 1, ""},
      {"<result>1</result>", 0, ""},
      {"<result>1</result>", 1, "1"},
      {"<result>1</result>", 2, ""},
      {"<result>1</result>\r\n<version>3.2</version>", 2, ""},  // another tag
      {"\r\n<result>1</result>", 1, ""},                        // a blank line keeps its place
      {"\r\n<result>1</result>", 2, "1"},
      {"a\rb\nc\r\n\n<result>2</result>\r\n", 5, "2"},
      {"1\n2\n3\n4\n5\n<result>6</result>", 6, "6"},
      {"1\n2\n3\n4\n5\n<result>6</result>", 7, ""},
      {"ERROR: no such product\r\n<result>1</result>", 1, ""},
      {"ERROR: no such product\r\n<result>1</result>", 2, "1"},
      {"<result>1</result>", size_t(-1), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TagOfLine(SplitAnswerLines(c.body), c.line, "result"), c.expected) << c.body << " @" << c.line;
  }
}

}  // namespace
