// The program's HTTP client against real local servers: the maker's service
// and a fixture server for the failures a service does not produce on purpose.
#include <gtest/gtest.h>

#include "online/http_post_win.h"
#include "online_support.h"

namespace {

class HttpPost : public ::testing::Test {
 protected:
  // The fixture server is started once for the whole suite and shared by every test, so its ports
  // stay taken until TearDownTestSuite. SetUp checks it before each test, so a failed start shows
  // as one clear assertion instead of as connection errors in every test.
  static void SetUpTestSuite() { fixture_ = new FixtureServer(); }
  static void TearDownTestSuite() {
    delete fixture_;
    fixture_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(fixture_->Ready()) << "the fixture server did not start"; }

  static std::string Https(const std::string& path) { return "https://" + MakerHost() + ":8443" + path; }
  static std::string Http(const std::string& path) { return "http://" + MakerHost() + ":8080" + path; }

  static FixtureServer* fixture_;
};
FixtureServer* HttpPost::fixture_ = nullptr;

// The post's message, or "" when it succeeded.
std::string FailureOf(const std::string& url, int timeoutMs = 3000) {
  // Only HttpPostError becomes a message. Any other exception type passes through to the test, and
  // a post that returns normally gives "".
  try {
    HttpPostForm(url, {"a=b"}, timeoutMs);
  } catch (const HttpPostError& e) {
    return e.what();
  }
  return "";
}

// Over https an error status comes back as ordinary answer text. Over http, statuses 200 and 399
// are still answers, but each status from 400 up throws, and the message must contain the status
// number.
TEST_F(HttpPost, ErrorStatusIsAnAnswerOverHttpsAndAnErrorOverHttp) {
  EXPECT_EQ(HttpPostForm(Https("/status/500"), {"a=b"}, 3000), "status 500");
  EXPECT_EQ(HttpPostForm(Https("/status/404"), {}, 3000), "status 404");
  EXPECT_EQ(HttpPostForm(Http("/status/200"), {}, 3000), "status 200");
  EXPECT_EQ(HttpPostForm(Http("/status/399"), {}, 3000), "status 399");
  for (const char* status : {"400", "404", "500", "503"}) {
    const std::string message = FailureOf(Http(std::string("/status/") + status));
    EXPECT_NE(message.find(status), std::string::npos) << message;
  }
}

TEST_F(HttpPost, SchemeInCapitalsSelectsTheSecureVariant) {
  EXPECT_EQ(HttpPostForm("HTTPS://" + MakerHost() + ":8443/status/500", {}, 3000), "status 500");
}

TEST_F(HttpPost, RequestCarriesTheFormAndTheVariantsHeaders) {
  // The expected body shows the form encoding: fields are joined with '&', and a space becomes
  // '+'. '&', '=', '+', '@', CR and LF become %XX. Each non-ASCII byte is escaped on its own, and
  // an empty value such as "guid=" is sent as is.
  const std::vector<std::string> fields = {"cmd=check", "text=a&b=c+d @\r\n\xC3\xA9\xE2\x82\xAC", "guid="};
  const std::string secure = HttpPostForm(Https("/request"), fields, 3000);
  const std::string plain = HttpPostForm(Http("/request"), fields, 3000);
  const std::string body = "cmd=check&text=a%26b%3Dc%2Bd+%40%0D%0A%C3%A9%E2%82%AC&guid=";
  EXPECT_NE(secure.find(body), std::string::npos) << secure;
  EXPECT_NE(plain.find(body), std::string::npos) << plain;
  // Only the secure variant names a charset. The plain variant's echoed request must show HTTP/1.0
  // and must not contain "charset" anywhere.
  EXPECT_NE(secure.find("application/x-www-form-urlencoded; charset=utf-8"), std::string::npos) << secure;
  EXPECT_NE(plain.find("HTTP/1.0"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("charset"), std::string::npos) << plain;
}

TEST_F(HttpPost, AnswerTextFollowsTheDeclaredCharset) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e";
  // For these two https answers only the leading characters are compared, so bytes after the text
  // do not matter.
  EXPECT_EQ(HttpPostForm(Https("/charset/utf-8"), {}, 3000).substr(0, text.size()), text);
  EXPECT_EQ(HttpPostForm(Http("/charset/windows-1252"), {}, 3000), text + " \xE2\x82\xAC");
  EXPECT_EQ(HttpPostForm(Https("/charset/none"), {}, 3000).substr(0, text.size()), text);
  // Undeclared over http: each byte is a character of its own.
  EXPECT_EQ(HttpPostForm(Http("/charset/none"), {}, 3000).substr(0, 10), "Gr\xC3\x83\xC2\xBC\xC3\x83\xC2\x9F");
}

TEST_F(HttpPost, FailuresAreErrors) {
  // Nobody listens on port 9; a slow answer runs into the time-out; a
  // certificate the prefix does not trust is refused; the answer may not
  // be larger than the program is willing to hold.
  EXPECT_NE(FailureOf("https://" + MakerHost() + ":9/x"), "");
  EXPECT_NE(FailureOf("http://" + MakerHost() + ":9/x"), "");
  // Each post allows 1000 ms while the server waits 4000 ms, so both schemes must give up with an
  // error.
  EXPECT_NE(FailureOf(Https("/slow/4000"), 1000), "");
  EXPECT_NE(FailureOf(Http("/slow/4000"), 1000), "");
  // Port 9443 presents the certificate nobody trusts, so the handshake itself must fail.
  EXPECT_NE(FailureOf("https://" + MakerHost() + ":9443/echo"), "");
  // 10,000,000 bytes are refused while 100,000 arrive intact, so the client's size limit lies
  // between the two.
  EXPECT_NE(FailureOf(Https("/big/10000000")), "");
  EXPECT_EQ(HttpPostForm(Https("/big/100000"), {}, 3000).size(), 100000u);
}

// This test talks to the maker's service on its default ports rather than to the fixture. The
// default options advertise version 3.2, so a check from 3.1 gets an answer that starts with that
// version element and carries result 1.
TEST(MakerServiceAnswers, UpdateCheckAndErrorAnswer) {
  MakerService service(ServiceOptions{});
  ASSERT_TRUE(service.Ready());
  const std::string url = "https://" + MakerHost() + "/php/check2.php";
  const std::string answer =
      HttpPostForm(url, {"cmd=check", "appname=ZORVATE - Pressglow", "version=3.1", "guid=", "howmany=1"}, 3000);
  EXPECT_EQ(answer.rfind("<version>3.2</version>", 0), 0u) << answer;
  EXPECT_NE(answer.find("<result>1</result>"), std::string::npos) << answer;
  // An unknown cmd over plain http returns without throwing, so the service answers it with a
  // status below 400, and the text starts with "ERROR".
  EXPECT_EQ(HttpPostForm("http://" + MakerHost() + "/php/check2.php", {"cmd=nonsense"}, 3000).rfind("ERROR", 0), 0u);
}

}  // namespace
