#include "runtime/net/download_url.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/web/loopback_server.h"

namespace {

TEST(DownloadUrl, SendsAPlainHttp10GetWithoutTheFragment) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "hello")));
  ASSERT_TRUE(server.Listening());

  EXPECT_EQ(DownloadUrl(server.Url("/pic.gif?a=1&b=%41#frag")), ToBytes("hello"));

  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(server.Received()[0],
            "GET /pic.gif?a=1&b=%41 HTTP/1.0\r\n"
            "Accept: */*\r\n"
            "Host: " + server.HostAndPort() + "\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "\r\n");
}

struct ReplyCase {
  const char* name;
  ScriptedReply reply;
  std::string expected;
};

TEST(DownloadUrl, ReturnsTheBodyAsReceived) {
  const std::string zeros("GIF\0\0a\0", 7);
  const std::vector<ReplyCase> cases = {
      {"body with zero bytes, in small slow pieces",
       Reply(HttpReply("HTTP/1.1 200 OK", "", zeros), 3, 5), zeros},
      {"error status: the body still comes back",
       Reply(HttpReply("HTTP/1.1 404 Not Found", "", "missing")), "missing"},
      {"no Content-Length: read until the server closes",
       Reply("HTTP/1.0 200 OK\r\n\r\nto the end"), "to the end"},
      {"connection closed midway: the bytes read so far",
       Reply("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(300, 'x')),
       std::string(300, 'x')},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    EXPECT_EQ(DownloadUrl(server.Url("/x")), ToBytes(c.expected));
  }
}

// A body must not grow until memory runs out: one longer than the limit
// gives nothing, as a failed download does, however long the server goes on.
TEST(DownloadUrl, ABodyOverTheLimitGivesEmptyBytes) {
  constexpr std::int64_t kLimit = 100000;
  const std::string whole(kLimit, 'x');
  const std::vector<ReplyCase> cases = {
      {"exactly the limit", Reply(HttpReply("HTTP/1.1 200 OK", "", whole)), whole},
      {"one byte more", Reply(HttpReply("HTTP/1.1 200 OK", "", whole + "x")), ""},
      {"a body without end", EndlessReply("HTTP/1.0 200 OK\r\n\r\n", std::string(4096, 'x')), ""},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    EXPECT_EQ(DownloadUrl(server.Url("/x"), kLimit), ToBytes(c.expected));
  }
}

TEST(DownloadUrl, FollowsRedirects) {
  LoopbackServer server([](const std::string& request) {
    if (request.rfind("GET /old ", 0) == 0) {
      return Reply(HttpReply("HTTP/1.1 302 Found", "Location: /new\r\n", "moved"));
    }
    return Reply(HttpReply("HTTP/1.1 200 OK", "", "new place"));
  });
  EXPECT_EQ(DownloadUrl(server.Url("/old")), ToBytes("new place"));
  EXPECT_EQ(server.Received().size(), 2u);
}

TEST(DownloadUrl, AlwaysAsksTheServer) {
  std::atomic<int> served{0};
  LoopbackServer server([&](const std::string&) {
    std::string body = "answer " + std::to_string(++served);
    return Reply(HttpReply("HTTP/1.1 200 OK", "Cache-Control: max-age=3600\r\n", body));
  });
  EXPECT_EQ(DownloadUrl(server.Url("/same")), ToBytes("answer 1"));
  EXPECT_EQ(DownloadUrl(server.Url("/same")), ToBytes("answer 2"));
}

TEST(DownloadUrl, UnusableUrlsGiveEmptyBytesWithoutAConnection) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "hello")));
  const std::string hostAndPort = server.HostAndPort();
  const std::string urls[] = {
      "",
      "#http://" + hostAndPort + "/",
      hostAndPort + "/no-scheme",
      "ftp://" + hostAndPort + "/file",
      "file:///C:/windows/win.ini",
      "http://",
      "not a url at all",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(DownloadUrl(url).empty());
  }
  EXPECT_TRUE(server.Received().empty());
}

TEST(DownloadUrl, ARefusedConnectionGivesEmptyBytes) {
  int port;
  {
    LoopbackServer gone(SilentReply());
    port = gone.Port();
  }
  EXPECT_TRUE(DownloadUrl("http://127.0.0.1:" + std::to_string(port) + "/x").empty());
}

// A server that takes the request and never answers must not hold the
// program for ever: the download gives up after the receive time-out.
TEST(DownloadUrl, GivesUpOnASilentServer) {
  LoopbackServer silent(SilentReply());
  const DWORD start = GetTickCount();
  EXPECT_TRUE(DownloadUrl(silent.Url("/never")).empty());
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, kDownloadTransferTimeoutMs - 1000);
  EXPECT_LT(waited, 4 * kDownloadTransferTimeoutMs);
}

}  // namespace
