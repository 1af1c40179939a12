// WebRequest against a plain WinINet read loop, fetching the same large body
// over loopback in one run: the cost of the worker thread, the slots and the
// in-memory file on top of WinINet itself, in time and in memory.
//
// Time: a warm-up round, then rounds in which the two sides take turns at
// going first, so that a change in the machine's load falls on both alike;
// the median and the best of each side, and their ratios; and the ratio
// within each round (the two fetches right after each other), whose median
// and range show how much the load of a shared machine moved the figures.
// Memory: the peak working set of one request over the body size, each side
// measured in a fresh process of its own (this program started again as a
// client of the server here), from its working set just before the request
// to its peak working set after it; the body returned is part of it.
//
// Built with the tests; run it under Wine from the repository root, with a
// time limit of its own, as it takes longer than a test may:
//   source scripts/wine-env.sh && wine_session_start $PWD/build
//   WINE_TIMEOUT=1200 scripts/wine-exec build/x86_64/bench/web_request_bench.exe; wine_session_stop
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <windows.h>
#include <psapi.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median.h"
#include "web/request_form.h"
#include "web/win/web_request.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 9;
constexpr size_t kSizesMiB[] = {8, 32, 64};
constexpr size_t kMemorySizeMiB = 64;
constexpr DWORD kChildTimeLimitMs = 300000;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The same request as WebRequest's worker makes (same flags), on this thread,
// read in chunks of 2048 bytes as the worker reads: what is left is the cost
// of the worker thread, the slots and the in-memory file.
Bytes PlainWinInetGet(int port, const std::string& path) {
  Bytes body;
  HINTERNET root = InternetOpenA("bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(port),
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "GET", path.c_str(), "HTTP/1.1", nullptr,
                                       nullptr, RequestFlags(false, "", true), 0);
  if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    char chunk[2048];
    DWORD count = 0;
    while (InternetReadFile(request, chunk, sizeof chunk, &count) && count != 0) {
      body.insert(body.end(), chunk, chunk + count);
    }
  }
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(root);
  return body;
}

Bytes ViaWebRequest(int port, const std::string& path) {
  Text url = "http://127.0.0.1:" + std::to_string(port) + path;
  return WebRequest(url);
}

using Fetch = Bytes (*)(int port, const std::string& path);

struct Side {
  const char* name;
  Fetch fetch;
};
const Side kSides[] = {{"WebRequest", ViaWebRequest}, {"plain loop", PlainWinInetGet}};

// Times one fetch; -1 when the body did not arrive whole.
double TimeOf(const Side& side, int port, size_t mib) {
  const double start = Seconds();
  const Bytes body = side.fetch(port, "/" + std::to_string(mib));
  const double elapsed = Seconds() - start;
  if (body.size() != mib * kMiB) {
    std::printf("%s: %zu bytes instead of %zu\n", side.name, body.size(), mib * kMiB);
    return -1;
  }
  return elapsed;
}

PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

// The child's part: one fetch of `mib` MiB by `side`, after a small one that
// loads what the first request loads. Its exit code is the growth from the
// working set before the fetch to the peak working set after it, in KiB; 0
// when the body did not arrive whole.
int MeasurePeak(const Side& side, int port, size_t mib) {
  side.fetch(port, "/warm-up");
  const SIZE_T before = MemoryCounters().WorkingSetSize;
  const Bytes body = side.fetch(port, "/" + std::to_string(mib));
  if (body.size() != mib * kMiB) return 0;
  const SIZE_T peak = MemoryCounters().PeakWorkingSetSize;
  return static_cast<int>((peak - std::min(peak, before)) / 1024);
}

// Runs this program again to measure one side's peak; its growth over the
// body size, or a negative number when the child failed.
double PeakOverBody(int side, int port, size_t mib) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = "\"" + std::string(self) + "\" --peak " + std::to_string(side) + " " +
                        std::to_string(port) + " " + std::to_string(mib);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  DWORD kib = 0;
  if (WaitForSingleObject(process.hProcess, kChildTimeLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 0);
  } else {
    GetExitCodeProcess(process.hProcess, &kib);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return kib == 0 ? -1 : kib * 1024.0 / static_cast<double>(mib * kMiB);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak") {
    return MeasurePeak(kSides[std::atoi(argv[2]) % 2], std::atoi(argv[3]),
                       static_cast<size_t>(std::atoi(argv[4])));
  }

  std::vector<std::string> bodies;
  for (size_t mib : kSizesMiB) bodies.emplace_back(mib * kMiB, 'x');
  LoopbackServer server([&](const std::string& request) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (request.rfind("GET /" + std::to_string(kSizesMiB[i]) + " ", 0) == 0) {
        return Reply(HttpReply("HTTP/1.1 200 OK", "", bodies[i]));
      }
    }
    return Reply(HttpReply("HTTP/1.1 404 Not Found", "", ""));
  });
  if (!server.Listening()) return 1;
  const int port = server.Port();

  std::printf("body over loopback, read 2048 bytes a call on both sides; the plain loop runs on\n"
              "the calling thread. After a warm-up round, %d rounds in which the sides take\n"
              "turns at going first; seconds\n",
              kRounds);
  std::printf("%4s | %-24s | %-24s | %-15s | %s\n", "MiB", "WebRequest median (best)",
              "plain loop median (best)", "ratio: medians", "bests | within rounds: median, range");
  for (size_t mib : kSizesMiB) {
    for (const Side& side : kSides) TimeOf(side, port, mib);
    std::vector<double> times[2];
    for (int round = 0; round < kRounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const int side = (round + turn) % 2;
        times[side].push_back(TimeOf(kSides[side], port, mib));
      }
    }
    double median[2], best[2];
    for (int side = 0; side < 2; ++side) {
      median[side] = Median(times[side]);
      best[side] = *std::min_element(times[side].begin(), times[side].end());
    }
    std::vector<double> withinRounds;
    for (int round = 0; round < kRounds; ++round) {
      withinRounds.push_back(times[0][round] / times[1][round]);
    }
    std::printf("%4zu | %10.3f (%.3f)%6s | %10.3f (%.3f)%6s | %15.3f | %.3f | %.3f, %.3f-%.3f\n",
                mib, median[0], best[0], "", median[1], best[1], "", median[0] / median[1],
                best[0] / best[1], Median(withinRounds),
                *std::min_element(withinRounds.begin(), withinRounds.end()),
                *std::max_element(withinRounds.begin(), withinRounds.end()));
    for (int side = 0; side < 2; ++side) {
      std::printf("     %s rounds:", kSides[side].name);
      for (double t : times[side]) std::printf(" %.3f", t);
      std::printf("\n");
    }
  }

  std::printf("peak working set of one %zu MiB request over the body size, a fresh process per "
              "side:\n",
              kMemorySizeMiB);
  for (int side = 0; side < 2; ++side) {
    std::printf("  %-10s %.3f\n", kSides[side].name, PeakOverBody(side, port, kMemorySizeMiB));
  }
  return 0;
}
