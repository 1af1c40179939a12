#include <gtest/gtest.h>

#include "web/request_form.h"

namespace {

TEST(RequestForm, DefaultTextsHaveTheirFixedLengths) {
  EXPECT_EQ(GetTextLength(DefaultUserAgent), 119);
  EXPECT_EQ(GetTextLength(DefaultAcceptHeader), 183);
}

TEST(RequestForm, AgentComesFromTheFirstUserAgentLine) {
  const struct {
    Text headers;
    Text agent;
  } cases[] = {
      {"", DefaultUserAgent},
      {"X-Other: 1\r\n", DefaultUserAgent},
      {"user-agent: Probe/1.0\r\n", "Probe/1.0"},
      {"A: 1\r\nUser-Agent:   Spaced  \r\nUser-Agent: Second\r\n", "Spaced"},
      {"User-Agent: NoLineEnd", ""},
      {"User-Agent:    \r\n", ""},
      {"X-User-Agent: Inner\r\n", "Inner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    EXPECT_EQ(RequestAgent(c.headers), c.agent);
  }
}

TEST(RequestForm, SecureWheneverTheLowerCasedUrlHoldsHttps) {
  EXPECT_TRUE(IsSecureRequest("https://srv/"));
  EXPECT_TRUE(IsSecureRequest("HTTPS://srv/"));
  EXPECT_TRUE(IsSecureRequest("http://srv/go?to=HTTPS://other/"));
  EXPECT_FALSE(IsSecureRequest("http://srv/https/"));
}

TEST(RequestForm, FlagsFollowCookiesRedirectsAndSecurity) {
  const struct {
    bool secure;
    Text cookies;
    bool redirects;
    std::uint32_t flags;
  } cases[] = {
      {false, "", true, 0x80004010},
      {true, "", true, 0x80800010},
      {false, "a=1", false, 0x80284010},
      {true, "a=1", false, 0x80A80010},
      {false, "  　", true, 0x80004010},  // spaces only: stored cookies still go out
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestFlags(c.secure, c.cookies, c.redirects), c.flags) << c.cookies;
  }
}

// The block as the worker hands it to WinINet, for the cases the wire tests
// cannot show (WinINet reorders and merges header lines).
TEST(RequestForm, DefaultLinesAreAddedOnlyWhereTheBlockLacksThem) {
  const Text accept = Text(DefaultAcceptHeader) + "\r\n";
  const Text referer = "Referer: http://srv/x\r\n";
  const Text language = "Accept-Language: zh-cn\r\n";
  const struct {
    const char* name;
    Text headers;
    Text method;
    int bodyLength;
    Text cookies;
    Text block;
  } cases[] = {
      {"the render request", "", "GET", 0, "", accept + referer + language},
      {"Accept-Encoding counts as Accept", "Accept-Encoding: gzip\r\n", "GET", 0, "",
       "Accept-Encoding: gzip\r\n" + referer + language},
      {"own Referer", "referer: mine\r\n", "GET", 0, "", "referer: mine\r\n" + accept + language},
      {"marker removed, its line end stays", "RefererNo\r\n", "GET", 0, "",
       "\r\n" + accept + language},
      {"marker in other case suppresses but stays", "refererno\r\n", "GET", 0, "",
       "refererno\r\n" + accept + language},
      {"a last line without CR LF runs into the next", "X-A: 1", "GET", 0, "",
       "X-A: 1" + accept + referer + language},
      {"POST with a body", "", "POST", 11, "",
       accept + referer + language +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n"},
      {"POST with an empty body", "", "POST", 0, "", accept + referer + language},
      {"GET with a body", "", "GET", 5, "", accept + referer + language},
      {"POST with own Content-Type", "Content-Type: text/plain\r\n", "POST", 3, "",
       "Content-Type: text/plain\r\n" + accept + referer + language + "Content-Length: 3\r\n"},
      {"cookies", "", "GET", 0, "k=v", accept + referer + language + "Cookie: k=v\r\n\r\n"},
      {"cookies of spaces are sent too", "", "GET", 0, "  ",
       accept + referer + language + "Cookie:   \r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompleteHeaderBlock(c.headers, "http://srv/x", c.method, c.bodyLength, c.cookies),
              c.block);
  }
}

}  // namespace
