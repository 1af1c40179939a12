// Cookies live in WinINet's store for the whole process, so these cases have
// a program of their own and leave the other web tests' requests alone.
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include "web/win/web_request.h"

namespace {

Text StoredCookies(const Text& url) {
  char buffer[4096] = {};
  DWORD size = sizeof buffer;
  if (!InternetGetCookieA(url.c_str(), nullptr, buffer, &size)) return {};
  return buffer;
}

std::string CookieLineOf(const std::string& request) {
  const size_t at = request.find("\r\nCookie: ");
  if (at == std::string::npos) return {};
  return request.substr(at + 2, request.find("\r\n", at + 2) - at - 2);
}

// The lines as WinINet gives them back in the raw block (it rewrites each as
// "Name: value", so a line without the space after the colon cannot be shown
// here; the harvest's own test has it).
TEST(WebRequestCookies, SetCookieLinesAreCollectedAndStored) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK",
                                        "Set-Cookie: a=1; path=/\r\n"
                                        "Set-Cookie: b=2\r\n"
                                        "set-cookie: c=3; HttpOnly\r\n"
                                        "X-Set-Cookie: e=5; path=/\r\n"
                                        "Set-Cookie: flag; path=/\r\n",
                                        "ok")));
  Text url = server.Url("/login");
  Text cookies = "unchanged";
  WebRequestOptions options;
  options.ReceivedCookies = &cookies;
  ASSERT_EQ(ToText(WebRequest(url, options)), "ok");
  EXPECT_EQ(cookies, "a=1;;c=3;: e=5;flag;");

  const Text stored = StoredCookies("http://127.0.0.1/");
  EXPECT_NE(stored.find("a=1"), Text::npos) << stored;
  EXPECT_NE(stored.find("b=2"), Text::npos) << stored;

  // A later request without cookies of its own carries the stored ones.
  Text again = server.Url("/next");
  WebRequest(again);
  ASSERT_EQ(server.Received().size(), 2u);
  EXPECT_NE(CookieLineOf(server.Received()[1]).find("a=1"), std::string::npos)
      << server.Received()[1];
}

// The caller's cookies go out instead of the stored ones, and keep WinINet
// from storing the reply's by itself: the request stores them, once it has
// the reply.
TEST(WebRequestCookies, TheCallersCookiesReplaceTheStoredOnes) {
  InternetSetCookieA("http://127.0.0.1/", "stored", "yes");
  LoopbackServer server(
      Reply(HttpReply("HTTP/1.1 200 OK", "Set-Cookie: taken=1; path=/\r\n", "ok")));
  Text url = server.Url("/p");
  WebRequestOptions options;
  options.RequestCookies = "k=v";
  ASSERT_EQ(ToText(WebRequest(url, options)), "ok");
  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(CookieLineOf(server.Received()[0]), "Cookie: k=v");
  const Text stored = StoredCookies("http://127.0.0.1/");
  EXPECT_NE(stored.find("taken=1"), Text::npos) << stored;
}

}  // namespace
