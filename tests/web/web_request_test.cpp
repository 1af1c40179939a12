/*
 * Runs WebRequest against a LoopbackServer that records every raw request it gets and answers with
 * a scripted reply, then checks the returned bytes, the out-parameters and the exact request text.
 * Expected requests are built from RequestHead for the request line and Host line, then the
 * default header lines in a fixed order: agent, accept, referer, language, and last any cookie or
 * content lines. The URL is passed as a Text variable because WebRequest may rewrite it, as the
 * scheme test shows.
 */
#include "web/win/web_request.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/web/loopback_server.h"

namespace {

// Goes out whenever the extra header block gives no User-Agent of its own; every expected request
// puts it straight after Host.
const std::string kDefaultAgentLine =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)\r\n";
const std::string kAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";
const std::string kLanguageLine = "Accept-Language: zh-cn\r\n";

std::string RequestHead(const std::string& method, const std::string& path,
                        const LoopbackServer& server) {
  // For method "GET" and path "/p" this gives "GET /p HTTP/1.1\r\nHost: " plus the server's
  // HostAndPort() and a line end.
  return method + " " + path + " HTTP/1.1\r\nHost: " + server.HostAndPort() + "\r\n";
}

std::string Referer(const LoopbackServer& server, const std::string& path) {
  // The Referer repeats the full request URL, query included, as the /render case below shows.
  return "Referer: " + server.Url(path) + "\r\n";
}

// What the generate flow sends: GET, every option omitted. Redirects are
// followed and no cookie goes out.
TEST(WebRequest, TheRenderRequest) {
  LoopbackServer server([](const std::string& request) {
    // rfind with position 0 is a prefix test, so only the first request gets the 302 and the
    // followed one to /result gets the 200.
    if (request.rfind("GET /render", 0) == 0) {
      return Reply(HttpReply("HTTP/1.1 302 Found", "Location: /result\r\n", "moved"));
    }
    return Reply(HttpReply("HTTP/1.1 200 OK", "", "<outputimg>./out/1.gif</outputimg>"));
  });
  Text url = server.Url("/render?id=1&t1=%D6%D0");

  EXPECT_EQ(WebRequest(url), ToBytes("<outputimg>./out/1.gif</outputimg>"));

  const std::vector<std::string> received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], RequestHead("GET", "/render?id=1&t1=%D6%D0", server) + kDefaultAgentLine +
                             kAcceptLine + Referer(server, "/render?id=1&t1=%D6%D0") +
                             kLanguageLine + "\r\n");
  // "GET /result HTTP/1.1" is exactly 20 characters, so only the request line of the followed
  // request is checked.
  EXPECT_EQ(received[1].substr(0, 20), "GET /result HTTP/1.1");
}

// Each case fills the options through set and gives the expected text after the Host line through
// rest; only the POST cases give method, so the rest send GET.
struct RequestCase {
  const char* name;
  std::function<void(WebRequestOptions&)> set;
  // The expected request after its request line and Host line.
  std::function<std::string(const LoopbackServer&)> rest;
  const char* method = "GET";
};

TEST(WebRequest, SendsTheCallersRequest) {
  const std::vector<RequestCase> cases = {
      {"agent from a User-Agent text in the block",
       [](WebRequestOptions& o) { o.ExtraHeaders = "X-User-Agent: Probe/1.0\r\n"; },
       [](const LoopbackServer& s) {
         // The value of the block's X-User-Agent line becomes the User-Agent, and the X- line
         // itself still goes out unchanged after it.
         return "User-Agent: Probe/1.0\r\nX-User-Agent: Probe/1.0\r\n" + kAcceptLine +
                Referer(s, "/p") + kLanguageLine + "\r\n";
       }},
      {"the block's own User-Agent line goes out as it is",
       [](WebRequestOptions& o) { o.ExtraHeaders = "user-agent: Probe/1.0\r\n"; },
       [](const LoopbackServer& s) {
         return "user-agent: Probe/1.0\r\n" + kAcceptLine + Referer(s, "/p") + kLanguageLine +
                "\r\n";
       }},
      {"RefererNo",
       [](WebRequestOptions& o) { o.ExtraHeaders = "RefererNo\r\n"; },
       [](const LoopbackServer&) {
         // "RefererNo" drops the Referer line and does not go out itself.
         return kDefaultAgentLine + kAcceptLine + kLanguageLine + "\r\n";
       }},
      {"POST with a body",
       [](WebRequestOptions& o) {
         o.RequestMethod = 1;
         // The length-8 constructor keeps the zero byte; with "xyz" the body is 11 bytes, hence
         // Content-Length: 11, so the body is sent by length and not cut at the zero.
         o.PostBody = ToBytes(std::string("a=1&b\0=2", 8) + "xyz");
       },
       [](const LoopbackServer& s) {
         return kDefaultAgentLine + kAcceptLine + Referer(s, "/p") + kLanguageLine +
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n\r\n" +
                std::string("a=1&b\0=2", 8) + "xyz";
       },
       "POST"},
      {"POST with an empty body",
       [](WebRequestOptions& o) {
         o.RequestMethod = 1;
         o.PostBody = Bytes();
       },
       [](const LoopbackServer& s) {
         // WinINet announces the empty body itself.
         return "Content-Length: 0\r\n" + kDefaultAgentLine + kAcceptLine + Referer(s, "/p") +
                kLanguageLine + "\r\n";
       },
       "POST"},
      {"only method 1 is POST",
       [](WebRequestOptions& o) {
         o.RequestMethod = 2;
         // Method 2 still sends GET and the body is not sent.
         o.PostBody = ToBytes("ignored");
       },
       [](const LoopbackServer& s) {
         return kDefaultAgentLine + kAcceptLine + Referer(s, "/p") + kLanguageLine + "\r\n";
       }},
      {"the caller's cookies",
       [](WebRequestOptions& o) { o.RequestCookies = "k=v; m=2"; },
       [](const LoopbackServer& s) {
         return kDefaultAgentLine + kAcceptLine + Referer(s, "/p") + kLanguageLine +
                "Cookie: k=v; m=2\r\n\r\n";
       }},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server per case, so Received() holds only this case's request.
    LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "ok")));
    Text url = server.Url("/p");
    WebRequestOptions options;
    c.set(options);
    EXPECT_EQ(WebRequest(url, options), ToBytes("ok"));
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0], RequestHead(c.method, "/p", server) + c.rest(server));
  }
}

struct ReplyCase {
  const char* name;
  ScriptedReply reply;
  std::string body;
  std::string rawHeaders;
};

TEST(WebRequest, ReturnsTheReplyAndItsRawHeaders) {
  const std::string zeros("\0GIF\0\0body\0", 11);
  const std::string bigHeader = "X-Big: " + std::string(2100, 'b') + "\r\n";
  const std::vector<ReplyCase> cases = {
      {"body with zero bytes, in small slow pieces",
       Reply(HttpReply("HTTP/1.1 200 OK", "", zeros), 4, 10), zeros,
       "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n"},
      {"a body of many chunks", Reply(HttpReply("HTTP/1.1 200 OK", "", std::string(70000, 'z'))),
       std::string(70000, 'z'), "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\nConnection: close\r\n\r\n"},
      {"header block over 2048 bytes: the buffer's spaces",
       Reply(HttpReply("HTTP/1.1 200 OK", bigHeader, "body")), "body", std::string(2048, ' ')},
      {"redirect with redirects off: the redirecting reply",
       Reply(HttpReply("HTTP/1.1 302 Found", "Location: /elsewhere\r\n", "moved")), "moved",
       "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\nConnection: close\r\n\r\n"},
      {"connection closed midway: the bytes read so far",
       Reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(30, 'x')),
       std::string(30, 'x'), "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    Text url = server.Url("/p");
    Text rawHeaders = "unchanged", cookies = "unchanged";
    WebRequestOptions options;
    // With redirects off the 302 case returns its own reply, and every case makes exactly one
    // request.
    options.AllowRedirects = false;
    options.RawResponseHeaders = &rawHeaders;
    options.ReceivedCookies = &cookies;
    EXPECT_EQ(WebRequest(url, options), ToBytes(c.body));
    EXPECT_EQ(rawHeaders, c.rawHeaders);
    EXPECT_EQ(cookies, "");  // replaced even when nothing was received
    EXPECT_EQ(server.Received().size(), 1u);
  }
}

TEST(WebRequest, ConvertsTheReplyAsAsked) {
  const std::string utf8("\xE4\xB8\xAD\xE6\x96\x87\0tail", 11);  // 中文
  const std::string big5("\xB0\xEA\xBB\x79\0tail", 9);            // 國語
  const struct {
    std::string body;
    std::optional<int> conversion;
    std::string result;
  } cases[] = {
      {utf8, std::nullopt, utf8},
      {utf8, ReplyRaw, utf8},
      {utf8, 3, utf8},
      {utf8, ReplyFromUtf8, "中文"},
      {big5, ReplyFromBig5, "国语"},
  };
  for (const auto& c : cases) {
    // -1 labels the case with no conversion.
    SCOPED_TRACE(c.conversion.value_or(-1));
    LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", c.body)));
    Text url = server.Url("/p");
    WebRequestOptions options;
    options.ReplyConversion = c.conversion;
    EXPECT_EQ(WebRequest(url, options), ToBytes(c.result));
  }
}

TEST(WebRequest, ARefusedConnectionGivesAnEmptyReply) {
  int port;
  {
    // Only the port is kept: the listener closes at the block's end, so the request finds nothing
    // on it.
    LoopbackServer gone(SilentReply());
    port = gone.Port();
  }
  Text url = "http://127.0.0.1:" + std::to_string(port) + "/p";
  Text rawHeaders = "unchanged", cookies = "unchanged";
  WebRequestOptions options;
  options.RawResponseHeaders = &rawHeaders;
  options.ReceivedCookies = &cookies;
  EXPECT_TRUE(WebRequest(url, options).empty());
  // No reply, no header block: Windows leaves the buffer's spaces, Wine
  // gives just the empty line.
  EXPECT_TRUE(rawHeaders == std::string(2048, ' ') || rawHeaders == "\r\n") << rawHeaders;
  EXPECT_EQ(cookies, "");
}

// With no host WinINet gives no connection handle: there is no reply, so
// neither cookies nor a header block, rather than the method text and the
// caller's own cookies handed back in their places.
TEST(WebRequest, ARequestThatCannotBeOpenedLeavesTheOutParametersEmpty) {
  // Empty host between the slashes.
  Text url = "http:///p";
  Text rawHeaders = "unchanged", cookies = "unchanged";
  WebRequestOptions options;
  options.RequestCookies = "k=v";
  options.RawResponseHeaders = &rawHeaders;
  options.ReceivedCookies = &cookies;
  EXPECT_TRUE(WebRequest(url, options).empty());
  EXPECT_EQ(rawHeaders, "");
  EXPECT_EQ(cookies, "");
}

TEST(WebRequest, AnEmptyUrlSendsNothing) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "ok")));
  // Empty, ASCII spaces and a full-width space all count as an empty URL: nothing is sent and
  // neither the URL nor rawHeaders is touched.
  for (Text url : {Text(""), Text("   "), Text(" 　 ")}) {
    const Text before = url;
    Text rawHeaders = "unchanged";
    WebRequestOptions options;
    options.RawResponseHeaders = &rawHeaders;
    EXPECT_TRUE(WebRequest(url, options).empty());
    EXPECT_EQ(url, before);
    EXPECT_EQ(rawHeaders, "unchanged");
  }
  EXPECT_TRUE(server.Received().empty());
}

TEST(WebRequest, AUrlWithoutSchemeGetsHttpInFrontInTheCallersVariable) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "ok")));
  Text url = server.HostAndPort() + "/p";
  EXPECT_EQ(WebRequest(url), ToBytes("ok"));
  EXPECT_EQ(url, server.Url("/p"));

  // The comparison is exact: capitals and a leading space are no scheme. The
  // prefixed URL stays even though the request then fails.
  const struct {
    Text url;
    Text prefixed;
  } cases[] = {
      {"HTTP://127.0.0.1:1/p", "http://HTTP://127.0.0.1:1/p"},
      {" http://127.0.0.1:1/p", "http:// http://127.0.0.1:1/p"},
  };
  for (const auto& c : cases) {
    Text variable = c.url;
    WebRequestOptions options;
    // These URLs fail, and the timeout bounds how long each call waits.
    options.TimeoutSeconds = 10;
    EXPECT_TRUE(WebRequest(variable, options).empty());
    EXPECT_EQ(variable, c.prefixed);
  }
}

// Any URL holding "https://" goes over TLS to port 443, whatever port it
// names; a listener there sees the TLS hello (record type 0x16) and hangs up.
TEST(WebRequest, HttpsConnectsToPort443) {
  // Reply("") answers nothing; Listening() is false when port 443 could not be taken.
  LoopbackServer tls(Reply(""), 443);
  if (!tls.Listening()) GTEST_SKIP() << "port 443 is not free here";
  for (Text url : {Text("https://127.0.0.1:8443/p"), Text("http://127.0.0.1:8080/go?to=HTTPS://x/")}) {
    SCOPED_TRACE(url);
    // The listener keeps the earlier round's data, so this round's first entry is at the count
    // taken before the call.
    const size_t before = tls.Received().size();
    WebRequestOptions options;
    options.TimeoutSeconds = 20;
    EXPECT_TRUE(WebRequest(url, options).empty());
    const std::vector<std::string> received = tls.Received();
    ASSERT_GT(received.size(), before);
    EXPECT_EQ(received[before].substr(0, 1), "\x16");
  }
}

TEST(WebRequest, AProxyIsUsedForHttp) {
  LoopbackServer proxy(Reply(HttpReply("HTTP/1.1 200 OK", "", "via proxy")));
  // The .invalid host cannot be resolved, so the reply can only have come through the proxy.
  Text url = "http://sign.invalid/render?id=1";
  WebRequestOptions options;
  options.ProxyServer = proxy.HostAndPort();
  EXPECT_EQ(WebRequest(url, options), ToBytes("via proxy"));
  ASSERT_EQ(proxy.Received().size(), 1u);
  // Through the proxy the request line carries the absolute URL with ":80" added, while Host and
  // Referer keep the host as written.
  EXPECT_EQ(proxy.Received()[0],
            "GET http://sign.invalid:80/render?id=1 HTTP/1.1\r\nHost: sign.invalid\r\n" +
                kDefaultAgentLine + kAcceptLine + "Referer: http://sign.invalid/render?id=1\r\n" +
                kLanguageLine + "\r\n");
}

}  // namespace
