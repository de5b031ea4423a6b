#pragma once
#include <stdexcept>
#include <string>
#include <vector>

// A failed post; the message is the HTTP client's own text.
class HttpPostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest answer the program accepts; the service's answers are a few
// lines, so anything far larger is refused rather than held in memory.
inline constexpr size_t kMaxAnswerBytes = 1 << 20;

// Posts the fields ("name=value", in order) in form encoding to the address
// and returns the answer's body as UTF-8 text. Each call opens and closes its
// own connection. "https://" (in any case) posts with certificate checks,
// "Connection: close" and a UTF-8 form content type, and returns the body
// whatever the status; any other address posts as an HTTP/1.0 request, where
// a status of 400 and above is an error. The time-out applies to the
// connection and to the answer each. Throws HttpPostError.
std::string HttpPostForm(const std::string& url, const std::vector<std::string>& fields, int timeoutMs);
