// The calling side's wait: the timeout rules, and window messages handled
// while a request is outstanding, a nested request among them. Cookies live
// in WinINet's store for the whole process: the names here are this
// program's own.
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <functional>
#include <thread>

#include "web/win/web_request.h"

namespace {

// A message-only window that runs `onMessage` for WM_APP.
class AppMessageWindow {
 public:
  explicit AppMessageWindow(std::function<void()> onMessage) : onMessage_(std::move(onMessage)) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "WebRequestWaitTest";
    RegisterClassA(&windowClass);
    window_ = CreateWindowA("WebRequestWaitTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~AppMessageWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<AppMessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_APP && self) {
      self->onMessage_();
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  std::function<void()> onMessage_;
  HWND window_;
};

TEST(WebRequestWait, TheTimeoutReplyIsTheGbkMessage) {
  const Bytes reply = TimeoutReply();
  EXPECT_EQ(reply.size(), 94u);
  EXPECT_EQ(ToText(reply),
            "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。");
}

// 0 ends after the first round and a negative wait at the first wake-up,
// even when the worker was quick: the time is up either way. Out-parameters
// are left alone on a timeout.
TEST(WebRequestWait, ZeroOrNegativeTimeoutGivesTheTimeoutReply) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "quick")));
  for (int seconds : {0, -1}) {
    SCOPED_TRACE(seconds);
    Text url = server.Url("/p");
    Text rawHeaders = "unchanged", cookies = "unchanged";
    WebRequestOptions options;
    options.TimeoutSeconds = seconds;
    options.RawResponseHeaders = &rawHeaders;
    options.ReceivedCookies = &cookies;
    EXPECT_EQ(WebRequest(url, options), TimeoutReply());
    EXPECT_EQ(rawHeaders, "unchanged");
    EXPECT_EQ(cookies, "unchanged");
  }
}

// The worker's own waits on the network last as long as the caller's wait,
// so a server that thinks for most of it still gets its reply through.
TEST(WebRequestWait, AReplyThatComesLateButWithinTheWaitArrives) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "late"), 0, 2500));
  Text url = server.Url("/p");
  WebRequestOptions options;
  options.TimeoutSeconds = 4;
  EXPECT_EQ(WebRequest(url, options), ToBytes("late"));
}

TEST(WebRequestWait, AMessagePostedDuringTheRequestIsHandledBeforeItReturns) {
  LoopbackServer server(Reply(HttpReply("HTTP/1.1 200 OK", "", "slow"), 0, 300));
  bool handled = false;
  AppMessageWindow window([&] { handled = true; });
  std::thread poster([&] {
    server.WaitForRequests(1, 10000);
    PostMessageA(window.Handle(), WM_APP, 0, 0);
  });
  // A quit message met during the wait stays for the message loop.
  PostQuitMessage(7);
  Text url = server.Url("/p");

  EXPECT_EQ(WebRequest(url), ToBytes("slow"));
  poster.join();

  EXPECT_TRUE(handled);  // nothing else handles messages in this test
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

// A handler that runs during the wait makes a request of its own, which runs
// to its end inside the outer one. It outlasts the outer wait, so the outer
// call times out although its own worker finished in time, and the cookie
// of the outer reply, which the call does not return, is not stored. (The
// caller's own cookie keeps WinINet from storing it by itself.)
TEST(WebRequestWait, ANestedRequestThatOutlastsTheOuterWaitTimesItOut) {
  LoopbackServer outerServer(
      Reply(HttpReply("HTTP/1.1 200 OK", "Set-Cookie: outer=1; path=/\r\n", "outer"), 0, 300));
  LoopbackServer innerServer(Reply(HttpReply("HTTP/1.1 200 OK", "", "inner"), 0, 1500));
  Bytes innerReply;
  AppMessageWindow window([&] {
    Text url = innerServer.Url("/inner");
    innerReply = WebRequest(url);
  });
  PostMessageA(window.Handle(), WM_APP, 0, 0);
  Text url = outerServer.Url("/outer");
  Text cookies = "unchanged";
  WebRequestOptions options;
  options.TimeoutSeconds = 1;
  options.RequestCookies = "mine=1";
  options.ReceivedCookies = &cookies;

  EXPECT_EQ(WebRequest(url, options), TimeoutReply());
  EXPECT_EQ(innerReply, ToBytes("inner"));
  EXPECT_EQ(outerServer.Received().size(), 1u);
  EXPECT_EQ(cookies, "unchanged");
  char stored[4096] = {};
  DWORD size = sizeof stored;
  InternetGetCookieA("http://127.0.0.1/", nullptr, stored, &size);
  EXPECT_EQ(std::string(stored).find("outer"), std::string::npos) << stored;
}

}  // namespace
