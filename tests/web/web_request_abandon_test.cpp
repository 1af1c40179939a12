// Requests given up at their timeout while their workers still wait on the
// network. Nothing stops such a worker from outside (killing it could leave
// a lock of the heap or of WinINet taken for good, and closing its handles
// from another thread could close them under a call still running): it must
// end by itself, within its network time-out of being given up, while the
// server still holds its connection open. Later requests must still work. A
// program of its own, so that the process's threads are this test's alone.
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "web/win/web_request.h"

namespace {

constexpr int kTimeoutSeconds = 1;
// Room for a loaded machine between a worker's time-out and the end of its
// thread; not a measurement.
constexpr double kMarginSeconds = 3;

std::vector<DWORD> ThreadsOfThisProcess() {
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return threads;
}

double SecondsOf(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 1e7;
}

// The system time in seconds, the clock of GetThreadTimes.
double Now() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return SecondsOf(now);
}

// A worker thread of a request given up on, and when the request returned.
struct GivenUpWorker {
  HANDLE thread;
  double givenUpAt;  // 0 while its request is still waiting
};

// Watches the threads that appear in this process. An open handle keeps a
// thread's id from being reused, so each new thread is seen once.
class ThreadWatch {
 public:
  ThreadWatch() {
    for (DWORD id : ThreadsOfThisProcess()) known_.insert(id);
  }
  ~ThreadWatch() {
    for (const GivenUpWorker& worker : workers_) CloseHandle(worker.thread);
  }

  // Takes hold of every thread that appeared since the last call: the
  // worker of the request now waiting.
  void TakeNewThreads() {
    for (DWORD id : ThreadsOfThisProcess()) {
      if (!known_.insert(id).second) continue;
      HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
      if (thread) workers_.push_back({thread, 0});
    }
  }

  // The request of the workers taken so far has returned.
  void GivenUpNow() {
    const double now = Now();
    for (GivenUpWorker& worker : workers_) {
      if (worker.givenUpAt == 0) worker.givenUpAt = now;
    }
  }

  const std::vector<GivenUpWorker>& Workers() const { return workers_; }

  // Waits for every worker up to `bound` seconds after it was given up on,
  // then reports how many were still running, and when the others ended
  // (negative: before their request returned).
  void ExpectAllEndedWithin(double bound) const {
    int running = 0;
    double earliest = 1e9, latest = -1e9;
    for (const GivenUpWorker& worker : workers_) {
      const double left = std::max(0.0, worker.givenUpAt + bound - Now());
      if (WaitForSingleObject(worker.thread, static_cast<DWORD>(left * 1000)) != WAIT_OBJECT_0) {
        ++running;
        continue;
      }
      FILETIME created, exited, kernel, user;
      if (GetThreadTimes(worker.thread, &created, &exited, &kernel, &user)) {
        earliest = std::min(earliest, SecondsOf(exited) - worker.givenUpAt);
        latest = std::max(latest, SecondsOf(exited) - worker.givenUpAt);
      }
    }
    EXPECT_EQ(running, 0) << "of " << workers_.size() << " workers still running " << bound
                          << " s after their request was given up";
    std::printf("%zu workers given up on; they ended %+.2f to %+.2f s after their request "
                "returned\n",
                workers_.size(), earliest, latest);
  }

 private:
  std::set<DWORD> known_;
  std::vector<GivenUpWorker> workers_;
};

ThreadWatch* watchDuringRequest = nullptr;

void CALLBACK TakeNewThreads(HWND, UINT, UINT_PTR, DWORD) { watchDuringRequest->TakeNewThreads(); }

// A request with a wait of kTimeoutSeconds. While it waits, a timer that its
// message handling runs takes hold of its worker, which is then still on the
// network.
Bytes TimedOutRequest(const Text& address, ThreadWatch& watch) {
  Text url = address;
  Text rawHeaders = "unchanged";
  WebRequestOptions options;
  options.TimeoutSeconds = kTimeoutSeconds;
  options.RawResponseHeaders = &rawHeaders;
  watchDuringRequest = &watch;
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, TakeNewThreads);
  Bytes reply = WebRequest(url, options);
  KillTimer(nullptr, timer);
  watch.GivenUpNow();
  EXPECT_EQ(rawHeaders, "unchanged");
  return reply;
}

// The server takes each request and neither answers nor ever closes.
TEST(WebRequestAbandon, WorkersAtASilentServerEndByThemselves) {
  LoopbackServer silent(SilentReply());
  LoopbackServer normal(Reply(HttpReply("HTTP/1.1 200 OK", "", "still fine")));
  const size_t threadsBefore = ThreadsOfThisProcess().size();
  ThreadWatch watch;

  constexpr int kRequests = 50;
  for (int i = 0; i < kRequests; ++i) {
    ASSERT_EQ(TimedOutRequest(silent.Url("/never/" + std::to_string(i)), watch), TimeoutReply())
        << i;
  }
  EXPECT_EQ(silent.Received().size(), static_cast<size_t>(kRequests));
  EXPECT_EQ(watch.Workers().size(), static_cast<size_t>(kRequests));

  Text url = normal.Url("/p");
  EXPECT_EQ(ToText(WebRequest(url)), "still fine");

  watch.ExpectAllEndedWithin(kTimeoutSeconds + kMarginSeconds);
  // The last request's worker has ended too, though the system may take a
  // moment to let go of its thread.
  const DWORD start = GetTickCount();
  while (ThreadsOfThisProcess().size() != threadsBefore &&
         GetTickCount() - start < kMarginSeconds * 1000) {
    Sleep(20);
  }
  EXPECT_EQ(ThreadsOfThisProcess().size(), threadsBefore);
  EXPECT_EQ(silent.OpenConnections(), static_cast<size_t>(kRequests));
}

// The body keeps coming, a little at a time, so no single receive ever
// waits long enough to time out: the worker must still stop reading once
// its request has been given up.
TEST(WebRequestAbandon, AWorkerStopsReadingABodyThatTricklesIn) {
  const std::string body(1 << 20, 'x');
  LoopbackServer trickling(Reply(HttpReply("HTTP/1.1 200 OK", "", body), 256, 100));
  ThreadWatch watch;

  EXPECT_EQ(TimedOutRequest(trickling.Url("/slow"), watch), TimeoutReply());
  ASSERT_EQ(watch.Workers().size(), 1u);

  watch.ExpectAllEndedWithin(kTimeoutSeconds + kMarginSeconds);
}

// The head and a body of exactly one read's size come while the request
// waits; the end of the body comes after the wait, so the read that meets it
// began while the request still waited. The request returns TimeoutReply at
// its deadline and none of the reply's cookies is stored, also when a
// message wakes the wait just before its end (a wake-up once restarted the
// whole wait, so the worker ended first and stored its cookie). The caller's
// own cookies keep WinINet from storing the reply's by itself as the head
// arrives.
TEST(WebRequestAbandon, AReplyThatEndsAfterTheWaitStoresNoCookies) {
  constexpr int kWaitMs = 2000;
  constexpr int kLastPieceAtMs = kWaitMs * 5 / 4;
  const struct {
    const char* name;
    int messageAtMs;  // 0: nothing wakes the wait
  } cases[] = {{"nothing wakes the wait", 0}, {"a message just before the deadline", 1900}};
  LoopbackServer later(Reply(HttpReply("HTTP/1.1 200 OK", "", "next")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cookie = std::string("late") + (c.messageAtMs ? "Woken" : "Quiet");
    const std::string head = "HTTP/1.1 200 OK\r\nSet-Cookie: " + cookie +
                             "=1; path=/\r\nTransfer-Encoding: chunked\r\n"
                             "Connection: close\r\n\r\n";
    const std::string lastChunk = "0\r\n\r\n";
    const std::string body = "800\r\n" + std::string(2048, 'x') + "\r\n" + lastChunk;
    // The read that meets the end begins half-way through the wait, so its
    // own time-out (as long as the wait) comes after the end.
    ScriptedReply reply =
        ReplyEndingLate(head + body, lastChunk.size(), kLastPieceAtMs - kWaitMs / 2);
    reply.delayMs = kWaitMs / 2;
    LoopbackServer late(reply);
    ThreadWatch watch;

    const DWORD caller = GetCurrentThreadId();
    MSG none;
    PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before the post
    std::thread poster;
    if (c.messageAtMs) {
      poster = std::thread([&] {
        Sleep(c.messageAtMs);
        PostThreadMessageA(caller, WM_APP, 0, 0);
      });
    }
    Text url = late.Url("/late");
    WebRequestOptions options;
    options.TimeoutSeconds = kWaitMs / 1000;
    options.RequestCookies = "mine=1";
    const DWORD start = GetTickCount();
    EXPECT_EQ(WebRequest(url, options), TimeoutReply());
    const DWORD took = GetTickCount() - start;
    if (poster.joinable()) poster.join();
    EXPECT_LT(took, static_cast<DWORD>(kLastPieceAtMs)) << "returned only after the reply ended";
    watch.TakeNewThreads();
    watch.GivenUpNow();
    ASSERT_EQ(watch.Workers().size(), 1u) << "the worker still reads";
    watch.ExpectAllEndedWithin(kWaitMs / 1000 + kMarginSeconds);

    char stored[4096] = {};
    DWORD size = sizeof stored;
    InternetGetCookieA("http://127.0.0.1/", nullptr, stored, &size);
    EXPECT_EQ(std::string(stored).find(cookie), std::string::npos) << stored;
    Text next = later.Url("/next");
    EXPECT_EQ(ToText(WebRequest(next)), "next");
    ASSERT_FALSE(later.Received().empty());
    EXPECT_EQ(later.Received().back().find(cookie), std::string::npos) << later.Received().back();
  }
}

}  // namespace
