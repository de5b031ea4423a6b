/*
 * Checks the feedback path as pure functions: IsValidEmail judges the address, FeedbackText builds
 * the first line from the choice, PrepareFeedback trims a draft into ordered form fields or a
 * problem code, IsFeedbackReceived reads the server's answer, and DeliverFeedback posts the fields
 * through an injected FormPoster. ScriptedPost stands in for the network, so a test can script
 * answers, make a post throw, and then see how many attempts were made and with which URLs, fields
 * and timeouts. Each case table pairs an input with the result the code must give.
 */
#include "online/feedback.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Each row pairs an address with whether IsValidEmail must accept it. The rejected rows cover a
// missing part, a trailing point or hyphen, a doubled at sign, whitespace anywhere, non-ASCII
// bytes and embedded NULs.
TEST(FeedbackTest, EmailCheck) {
  const std::pair<std::string, bool> cases[] = {
      {"user@example.com", true},
      {"first.last+tag_1@mail-server.example.org", true},
      {"a@b.c", true},
      {"USER@EXAMPLE.COM", true},  // both cases are in the classes
      {"Mixed.Case@Example.Com", true},
      {"a@b-c.d-e.fg", true},  // hyphens and points inside the domain
      {"", false},
      {"a@b", false},          // no point after the at sign
      {"a.b@c", false},
      {"a@b.com.", false},     // ends in a point
      {"a@b.com-", false},     // ends in a hyphen
      {"@b.com", false},
      {"a@.com", false},
      {"a@@b.com", false},
      {"a b@c.com", false},
      {" a@b.com", false},     // blanks are the caller's to trim
      {"a@b.com ", false},
      {"a@b.com\nx", false},
      {"x\na@b.com", false},
      {"j\xC3\xBCrgen@example.com", false},  // only ASCII letters
      {"a@ex\xC3\xA4mple.com", false},
      {std::string("a@b.com\0x", 9), false},  // the whole text counts, not up to a NUL
      {std::string("a\0@b.com", 8), false},
  };
  // Quoting the text in the failure message makes leading or trailing blanks visible when a row
  // fails.
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidEmail(text), valid) << '"' << text << '"';
}

// The English phrase for the choice comes first and is joined to the message by a lone carriage
// return. When the words passed are kLikeWords or kDislikeWords, nothing more is added; other
// words follow in parentheses. With kNone the message stands alone.
TEST(FeedbackTest, TextNamesTheChoiceInEnglishAndInTheUsersWords) {
  const std::string german[] = {"Gef\xC3\xA4llt mir!", "Gef\xC3\xA4llt mir nicht!"};
  struct Case {
    FeedbackChoice choice;
    std::string like, dislike, expected;
  };
  const Case cases[] = {
      {FeedbackChoice::kNone, kLikeWords, kDislikeWords, "Fine."},
      {FeedbackChoice::kLike, kLikeWords, kDislikeWords, "I like it!\rFine."},
      {FeedbackChoice::kDislike, kLikeWords, kDislikeWords, "I dislike it!\rFine."},
      {FeedbackChoice::kNone, german[0], german[1], "Fine."},
      {FeedbackChoice::kLike, german[0], german[1], "I like it! (" + german[0] + ")\rFine."},
      {FeedbackChoice::kDislike, german[0], german[1], "I dislike it! (" + german[1] + ")\rFine."},
  };
  for (const Case& c : cases) EXPECT_EQ(FeedbackText(c.choice, c.like, c.dislike, "Fine."), c.expected);
}

// The test expects the fields in a fixed order: cmd, appname, version, feedback, then email.
// Characters such as & and = stay unescaped in the fields.
TEST(FeedbackTest, PreparesTheFieldsInOrder) {
  FeedbackDraft draft;
  draft.choice = FeedbackChoice::kDislike;
  // The test expects the blanks and line breaks at both ends to be trimmed and the inner CR LF
  // pairs, blank line included, to be kept.
  draft.message = " \r\n Line one\r\n\r\nLine two & more=1+1 \t\r\n";
  draft.email = "\t me@example.com  ";
  PreparedFeedback prepared = PrepareFeedback(draft, "ZORVATE - Pressglow", "3.1");
  EXPECT_EQ(prepared.problem, FeedbackProblem::kNone);
  EXPECT_EQ(prepared.fields, (Fields{"cmd=feedback", "appname=ZORVATE - Pressglow", "version=3.1",
                                     "feedback=I dislike it!\rLine one\r\n\r\nLine two & more=1+1",
                                     "email=me@example.com"}));

  // No address, or only blanks: no email field at all.
  for (const char* email : {"", "  \t "}) {
    // Trimming turns an all-blank address into an empty one, so both loop values must drop the
    // email field instead of sending an empty one.
    draft.email = email;
    prepared = PrepareFeedback(draft, "C", "1.0");
    EXPECT_EQ(prepared.problem, FeedbackProblem::kNone);
    EXPECT_EQ(prepared.fields, (Fields{"cmd=feedback", "appname=C", "version=1.0",
                                       "feedback=I dislike it!\rLine one\r\n\r\nLine two & more=1+1"}));
  }
}

// The message is checked first: a message that is empty after trimming gives kEmptyMessage even
// when the address is also invalid. Any problem must leave fields empty, so nothing can be posted.
TEST(FeedbackTest, RefusesAnEmptyMessageBeforeABadAddress) {
  struct Case {
    FeedbackChoice choice;
    std::string message, email;
    FeedbackProblem expected;
  };
  const Case cases[] = {
      {FeedbackChoice::kNone, "", "", FeedbackProblem::kEmptyMessage},
      {FeedbackChoice::kNone, " \r\n\t \r\n", "", FeedbackProblem::kEmptyMessage},
      {FeedbackChoice::kLike, "", "me@example.com", FeedbackProblem::kEmptyMessage},  // a choice alone is not sent
      {FeedbackChoice::kLike, "  ", "not an address", FeedbackProblem::kEmptyMessage},
      {FeedbackChoice::kNone, "Hi", "me@example", FeedbackProblem::kInvalidEmail},
      {FeedbackChoice::kNone, "Hi", "me@example.com.", FeedbackProblem::kInvalidEmail},
      {FeedbackChoice::kNone, "Hi", "me @example.com", FeedbackProblem::kInvalidEmail},
  };
  for (const Case& c : cases) {
    FeedbackDraft draft;
    draft.choice = c.choice;
    draft.message = c.message;
    draft.email = c.email;
    const PreparedFeedback prepared = PrepareFeedback(draft, "C", "1.0");
    EXPECT_EQ(prepared.problem, c.expected) << '"' << c.message << "\" \"" << c.email << '"';
    EXPECT_TRUE(prepared.fields.empty());
  }
}

// Only the uppercase OK counts, and only once the surrounding line breaks, blanks and control
// bytes below the space are trimmed. A second OK, inner text or a leading byte-order mark makes
// the answer fail.
TEST(FeedbackTest, ReceivedOnlyOnOk) {
  const std::pair<std::string, bool> cases[] = {
      {"OK", true},
      {"OK\r\n", true},
      {"OK\n", true},
      {"\r\n\r\n  OK \t\r\n\r\n", true},
      {"\x01OK\x1F", true},
      {"ok", false},
      {"Ok", false},
      {"OK then", false},
      {"OK\r\nOK", false},
      {"O\r\nK", false},
      {"", false},
      {"\r\n", false},
      {"ERROR: missing field feedback", false},
      {"\xEF\xBB\xBFOK", false},
  };
  for (const auto& [answer, received] : cases) EXPECT_EQ(IsFeedbackReceived(answer), received) << '"' << answer << '"';
}

// A post that records its calls and answers from a script: a text, or a throw
// when the text is empty.
struct ScriptedPost {
  // Answers are consumed one per call, in call order. at() throws if more posts are made than
  // answers were scripted.
  std::vector<std::string> answers;
  // URL, fields and timeout are recorded for each call, so a test can count attempts and check
  // what each one sent.
  std::vector<std::string> urls;
  std::vector<Fields> sent;
  std::vector<int> timeouts;

  // The lambda captures this, so the ScriptedPost must outlive every call made through the
  // returned poster.
  FormPoster Poster() {
    return [this](const std::string& url, const Fields& fields, int timeoutMs) -> std::string {
      urls.push_back(url);
      sent.push_back(fields);
      timeouts.push_back(timeoutMs);
      // urls already holds the current call, so size minus one is its index: the first call reads
      // answers[0].
      const std::string answer = answers.at(urls.size() - 1);
      // One marker raises a std::exception and the other a plain int, so both kinds of failure
      // reach DeliverFeedback.
      if (answer == "<throw>") throw std::runtime_error("12029");
      if (answer == "<throw int>") throw 5;
      return answer;
    };
  }
};

// The rows require https to be tried first on the given host and plain http only after an https
// post throws, whatever the thrown type. Two throws give false. An empty answer over https also
// ends the attempt, as not delivered.
TEST(FeedbackTest, PostsOverHttpsThenHttp) {
  const Fields fields = {"cmd=feedback", "appname=A", "version=1", "feedback=x"};
  const std::string https = "https://www.zorvate.example/php/feedback.php";
  const std::string http = "http://www.zorvate.example/php/feedback.php";
  struct Case {
    std::vector<std::string> answers;
    std::vector<std::string> urls;
    bool delivered;
  };
  const Case cases[] = {
      {{"OK\r\n"}, {https}, true},
      {{"<throw>", "OK"}, {https, http}, true},
      {{"<throw>", "<throw>"}, {https, http}, false},
      {{"<throw int>", "OK"}, {https, http}, true},
      {{"<throw>", "<throw int>"}, {https, http}, false},
      // An answer over https, even a wrong one, is final.
      {{"ERROR: missing field version"}, {https}, false},
      {{""}, {https}, false},
  };
  for (const Case& c : cases) {
    ScriptedPost post;
    post.answers = c.answers;
    // Streaming the first scripted answer labels which row failed.
    EXPECT_EQ(DeliverFeedback(post.Poster(), "www.zorvate.example", fields), c.delivered) << c.answers[0];
    EXPECT_EQ(post.urls, c.urls);
    for (const Fields& sent : post.sent) EXPECT_EQ(sent, fields);
    // Every attempt, including the http retry, must use the same 3000 ms timeout.
    for (int timeout : post.timeouts) EXPECT_EQ(timeout, 3000);
  }
}

}  // namespace
