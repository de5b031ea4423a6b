/*
 * Sends one form post through WinHTTP and turns its outcome into text or an HttpPostError.
 * HttpPostForm splits the address, then opens a session, a connection and a request in turn. Each
 * is held by a UniqueInternet, so all of them close on any exit, including a throw. It posts the
 * FormEncode body, checks the status on plain http only, reads the body with ReadBody and hands it
 * to AnswerText with the Content-Type. Every WinHTTP failure goes through Fail, which builds the
 * message from the error code.
 */
#include "online/http_post_win.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>

#include "online/form_encoding.h"
#include "online/http_text.h"
#include "ui/text.h"
#include "ui/system_dll_win.h"
#include "ui/text_win.h"

namespace {

// Lets std::unique_ptr close a WinHTTP handle with WinHttpCloseHandle when the pointer goes out of
// scope.
struct InternetCloser {
  void operator()(HINTERNET handle) const { system_dll::WinHttpCloseHandle(handle); }
};
using UniqueInternet = std::unique_ptr<void, InternetCloser>;

// Texts for the failures a post meets most, for systems whose WinHTTP
// carries no message table.
const char* KnownWinHttpText(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return "The operation timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "The connection with the server was reset or terminated";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "A security error occurred (the server's certificate is not trusted)";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "The URL is invalid";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "The server response could not be parsed";
    default:
      return nullptr;
  }
}

// The client's message for an error code, with the code itself.
[[noreturn]] void Fail(DWORD code) {
  std::string text;
  wchar_t* buffer = nullptr;
  // Looks the code up first in winhttp.dll's message table, then in the system's. The call
  // allocates the buffer, which is freed with LocalFree below.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                 nullptr);
  if (n && buffer) text = std::string(TrimBlanksAndControls(Narrow(std::wstring(buffer, n))));
  if (buffer) LocalFree(buffer);
  // Falls back to the known texts, then to a general one, when no message table gives a text or
  // the text trims to nothing.
  if (text.empty()) {
    const char* known = KnownWinHttpText(code);
    text = known ? known : "The HTTP request failed";
  }
  throw HttpPostError(text + " (error " + std::to_string(code) + ")");
}

[[noreturn]] void FailLast() { Fail(GetLastError()); }

std::wstring QueryHeaderText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  system_dll::WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  // The first call only asks for the size in bytes. Any outcome other than a too-small buffer, or
  // a size of zero, means the header is absent.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return L"";
  // One extra character leaves room for the terminator; the resize below drops it again.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!system_dll::WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return L"";
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!system_dll::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    FailLast();
  }
  return status;
}

std::string ReadBody(HINTERNET request) {
  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!system_dll::WinHttpQueryDataAvailable(request, &available)) FailLast();
    if (available == 0) return body;
    // The check comes before the buffer grows, so an answer over kMaxAnswerBytes is refused before
    // it is held in memory.
    if (body.size() + available > kMaxAnswerBytes) {
      throw HttpPostError("The server's answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
    }
    const size_t at = body.size();
    body.resize(at + available);
    DWORD read = 0;
    if (!system_dll::WinHttpReadData(request, body.data() + at, available, &read)) FailLast();
    // Shrinks the buffer to what was actually read; a read of zero bytes also ends the loop.
    body.resize(at + read);
    if (read == 0) return body;
  }
}

}  // namespace

std::string HttpPostForm(const std::string& url, const std::vector<std::string>& fields, int timeoutMs) {
  const bool secure = EqualsIgnoreAsciiCase(std::string_view(url).substr(0, 8), "https://");
  const std::wstring wideUrl = Widen(url);

  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = L"";
  // The path can be no longer than the whole address, so this buffer always suffices. The host
  // buffer holds 256 characters, and a longer host makes the crack fail.
  std::wstring path(wideUrl.size() + 1, L'\0');
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  if (!system_dll::WinHttpCrackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts)) FailLast();
  path.resize(parts.dwUrlPathLength);
  // An address with no path posts to the root.
  if (path.empty()) path = L"/";

  // No user agent of our own: the client's default stands.
  UniqueInternet session(system_dll::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) FailLast();
  // A negative time-out is passed as 0.
  const int timeout = timeoutMs > 0 ? timeoutMs : 0;
  if (!system_dll::WinHttpSetTimeouts(session.get(), timeout, timeout, timeout, timeout)) FailLast();

  UniqueInternet connection(system_dll::WinHttpConnect(session.get(), host, parts.nPort, 0));
  if (!connection) FailLast();

  // The plain variant speaks HTTP/1.0, so the server closes after answering.
  UniqueInternet request(system_dll::WinHttpOpenRequest(connection.get(), L"POST", path.c_str(), secure ? nullptr : L"HTTP/1.0",
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) FailLast();
  // The wait for the answer's headers has a limit of its own (90 s by default).
  DWORD responseTimeout = static_cast<DWORD>(timeout);
  system_dll::WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof responseTimeout);

  const std::wstring headers = secure ? L"Connection: close\r\n"
                                        L"Content-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
                                      : L"Content-Type: application/x-www-form-urlencoded\r\n";
  std::string body = FormEncode(fields);
  // A header length of -1 marks the headers as terminated text. The body goes whole with the
  // request, since its total length equals the part sent.
  if (!system_dll::WinHttpSendRequest(request.get(), headers.c_str(), static_cast<DWORD>(-1), body.data(),
                          static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0)) {
    FailLast();
  }
  if (!system_dll::WinHttpReceiveResponse(request.get(), nullptr)) FailLast();

  if (!secure) {
    const DWORD status = StatusCode(request.get());
    // Only plain http reaches this check. A status of 400 or above is thrown with its reason text,
    // for example "HTTP/1.0 404 Not Found".
    if (status >= 400) {
      const std::string reason = Narrow(QueryHeaderText(request.get(), WINHTTP_QUERY_STATUS_TEXT));
      throw HttpPostError("HTTP/1.0 " + std::to_string(status) + (reason.empty() ? "" : " " + reason));
    }
  }
  const std::string answer = ReadBody(request.get());
  // The charset in this header, together with the scheme, picks the decoding in AnswerText.
  const std::string contentType = Narrow(QueryHeaderText(request.get(), WINHTTP_QUERY_CONTENT_TYPE));
  return AnswerText(answer, contentType, secure);
}
