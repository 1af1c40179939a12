// The stand-in service as a program of its own, for the run script: serves
// the previews, answers render requests and serves the result pictures on
// 127.0.0.1:<port>, and prints each request it receives, until it is ended.
//   stand-in-service.exe <port>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/stand_in_service.h"

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 0;
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "usage: stand-in-service <port>\n");
    return 2;
  }
  StandInService service;
  if (!service.Start(static_cast<std::uint16_t>(port))) {
    std::fprintf(stderr, "stand-in service: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("stand-in service listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  for (std::size_t shown = 0;; Sleep(200)) {
    auto requests = service.Requests();
    for (; shown < requests.size(); ++shown) {
      std::printf("stand-in service: %s %s\n", requests[shown].method.c_str(),
                  requests[shown].target.c_str());
    }
    std::fflush(stdout);
  }
}
