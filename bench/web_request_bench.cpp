// WebRequest against a plain WinINet read loop, fetching the same large body
// over loopback in one run: the cost of the worker thread, the slots and the
// in-memory file on top of WinINet itself. Also the times for growing sizes,
// which should grow in proportion.
//
// Built with the tests; run it under Wine from the build root, e.g.
//   source scripts/wine-env.sh && wine_session_start build
//   scripts/wine-exec build/x86_64/bench/web_request_bench.exe; wine_session_stop
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "web/request_form.h"
#include "web/win/web_request.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 5;  // best of, to keep other load out of the figures

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The same request as WebRequest's worker makes (same flags), on this thread,
// read in chunks of `chunkSize` bytes: what is left is the cost of the worker
// thread, the slots and the in-memory file.
Bytes PlainWinInetGet(int port, const std::string& path, DWORD chunkSize) {
  Bytes body;
  HINTERNET root = InternetOpenA("bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(port),
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "GET", path.c_str(), "HTTP/1.1", nullptr,
                                       nullptr, RequestFlags(false, "", true), 0);
  if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    std::string chunk(chunkSize, '\0');
    DWORD count = 0;
    while (InternetReadFile(request, chunk.data(), chunkSize, &count) && count != 0) {
      body.insert(body.end(), chunk.data(), chunk.data() + count);
    }
  }
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(root);
  return body;
}

// Times one fetch; -1 when the body did not arrive whole.
// The plain loop on a thread of its own, as WebRequest's worker runs: shows
// what a new thread alone costs.
Bytes PlainWinInetGetOnNewThread(int port, const std::string& path) {
  Bytes body;
  std::thread reader([&] { body = PlainWinInetGet(port, path, 2048); });
  reader.join();
  return body;
}

template <typename Fetch>
double TimeOf(size_t expectedSize, Fetch fetch) {
  const double start = Seconds();
  const Bytes body = fetch();
  const double elapsed = Seconds() - start;
  if (body.size() != expectedSize) {
    std::printf("wrong size: %zu bytes instead of %zu\n", body.size(), expectedSize);
    return -1;
  }
  return elapsed;
}

}  // namespace

int main() {
  const size_t sizes[] = {8, 32, 64};
  std::string bodies[3];
  for (int i = 0; i < 3; ++i) bodies[i].assign(sizes[i] * kMiB, 'x');
  LoopbackServer server([&](const std::string& request) {
    for (int i = 0; i < 3; ++i) {
      if (request.rfind("GET /" + std::to_string(sizes[i]) + " ", 0) == 0) {
        return Reply(HttpReply("HTTP/1.1 200 OK", "", bodies[i]));
      }
    }
    return Reply(HttpReply("HTTP/1.1 404 Not Found", "", ""));
  });
  if (!server.Listening()) return 1;

  std::printf("best of %d rounds, body over loopback; the plain loop reads 2048 bytes a call\n"
              "like the worker, on the calling thread or on a new one; the last column reads\n"
              "64 KiB a call, for scale\n",
              kRounds);
  std::printf("%6s %13s %13s %7s %13s %13s\n", "MiB", "WebRequest s", "plain loop s", "ratio",
              "new thread s", "64K reads s");
  for (size_t mib : sizes) {
    const std::string path = "/" + std::to_string(mib);
    const size_t size = mib * kMiB;
    // Rounds alternate between the three, so a change in the machine's load
    // falls on all of them alike; the best of each counts.
    double viaWebRequest = 1e9, viaPlainLoop = 1e9, viaNewThread = 1e9, viaLargeReads = 1e9;
    for (int round = 0; round < kRounds; ++round) {
      viaWebRequest = std::min(viaWebRequest, TimeOf(size, [&] {
                                 Text url = server.Url(path);
                                 return WebRequest(url);
                               }));
      viaPlainLoop = std::min(viaPlainLoop,
                              TimeOf(size, [&] { return PlainWinInetGet(server.Port(), path, 2048); }));
      viaNewThread = std::min(
          viaNewThread, TimeOf(size, [&] { return PlainWinInetGetOnNewThread(server.Port(), path); }));
      viaLargeReads = std::min(
          viaLargeReads, TimeOf(size, [&] { return PlainWinInetGet(server.Port(), path, 65536); }));
    }
    std::printf("%6zu %13.3f %13.3f %7.2f %13.3f %13.3f\n", mib, viaWebRequest, viaPlainLoop,
                viaWebRequest / viaPlainLoop, viaNewThread, viaLargeReads);
  }
  return 0;
}
