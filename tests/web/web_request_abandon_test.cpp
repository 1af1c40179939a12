// Requests given up at their timeout while their workers are blocked in
// WinINet. The workers are not killed (that could leave a lock of the heap or
// of WinINet taken for good): later requests must still work, and each
// abandoned worker must end by itself once its connection ends. A program of
// its own, so that the process's thread count is this test's alone.
#include "web/win/web_request.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include "tests/web/loopback_server.h"

namespace {

int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// Polls until `done` holds; false after `limitMs`. A generous bound for a
// slow machine, not a measurement.
template <typename Condition>
bool Eventually(Condition done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limitMs) return false;
    Sleep(50);
  }
  return true;
}

TEST(WebRequestAbandon, ManyTimeoutsLeaveNoHarmAndTheirWorkersEnd) {
  LoopbackServer silent(SilentReply());
  LoopbackServer normal(Reply(HttpReply("HTTP/1.1 200 OK", "", "still fine")));
  const int threadsBefore = ThreadsOfThisProcess();
  ASSERT_GT(threadsBefore, 0);

  constexpr int kRequests = 50;
  for (int i = 0; i < kRequests; ++i) {
    Text url = silent.Url("/never/" + std::to_string(i));
    Text rawHeaders = "unchanged";
    WebRequestOptions options;
    options.TimeoutSeconds = 1;
    options.RawResponseHeaders = &rawHeaders;
    ASSERT_EQ(WebRequest(url, options), TimeoutReply()) << i;
    EXPECT_EQ(rawHeaders, "unchanged");
  }
  EXPECT_EQ(silent.Received().size(), static_cast<size_t>(kRequests));

  Text url = normal.Url("/p");
  EXPECT_EQ(ToText(WebRequest(url)), "still fine");

  silent.CloseConnections();
  EXPECT_TRUE(Eventually([&] { return ThreadsOfThisProcess() == threadsBefore; }, 30000))
      << ThreadsOfThisProcess() << " threads, " << threadsBefore << " before";
  EXPECT_EQ(silent.OpenConnections(), 0u);
}

}  // namespace
