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

// Whether the body is all that the server sent: a transfer cut short keeps
// the bytes that came (DownloadUrl's contract) but is not whole.
TEST(DownloadUrl, TellsWhetherTheBodyCameWhole) {
  const std::string half(500, 'h');
  const std::string announced = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" +
                              half + "\r\n";
  const struct {
    const char* name;
    ScriptedReply reply;
    std::string body;  // what comes back; for a reset, at most this
    bool whole;
  } cases[] = {
      {"its announced length", Reply(HttpReply("HTTP/1.1 200 OK", "", half)), half, true},
      {"an error page, whole", Reply(HttpReply("HTTP/1.1 500 Oops", "", half)), half, true},
      {"no length: until the server closes", Reply("HTTP/1.0 200 OK\r\n\r\n" + half), half, true},
      {"no length, in small slow pieces", Reply("HTTP/1.0 200 OK\r\n\r\n" + half, 100, 20), half,
       true},
      {"chunked, with its last chunk", Reply(chunked + "0\r\n\r\n"), half, true},
      {"half its announced length, then closed", Reply(announced + half), half, false},
      {"half its announced length, then reset", ReplyThenReset(announced + half), half, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    const Download download = DownloadUrlChecked(server.Url("/x"));
    EXPECT_EQ(download.whole, c.whole);
    if (c.reply.reset) {
      EXPECT_EQ(ToText(download.body), c.body.substr(0, download.body.size()));
    } else {
      EXPECT_EQ(download.body, ToBytes(c.body));
    }
  }
  // Nothing at all is never whole.
  int port;
  {
    LoopbackServer gone(SilentReply());
    port = gone.Port();
  }
  EXPECT_FALSE(DownloadUrlChecked("http://127.0.0.1:" + std::to_string(port) + "/x").whole);
  EXPECT_FALSE(DownloadUrlChecked("not a url").whole);
}

// A body whose next piece does not come within the receive time-out ends
// there, and is not whole even without an announced length.
TEST(DownloadUrl, ABodyThatStallsMidwayIsNotWhole) {
  const std::string half(500, 'h');
  LoopbackServer stalling(ReplyEndingLate("HTTP/1.0 200 OK\r\n\r\n" + half + half, half.size(),
                                          kDownloadTransferTimeoutMs + 10000));
  const Download download = DownloadUrlChecked(stalling.Url("/x"));
  EXPECT_FALSE(download.whole);
  // Wine's WinINet waits to fill the whole read, so what came before the
  // stall may not come back at all.
  EXPECT_EQ(ToText(download.body), half.substr(0, download.body.size()));
  stalling.CloseConnections();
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
