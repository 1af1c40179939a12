#pragma once
// A stand-in of the sign-rendering service on a loopback port, for the
// end-to-end tests and the run script. Out of the box it serves the ten
// template previews under "/maker/thumbnails/", answers every render request
// ("/aosbegin.php?...") with a reply that names "/maker/results/1.gif", serves
// the result pictures "/maker/results/1.gif" (animated), "2.gif", "3.png"
// and "cut.gif" (2.gif without its last byte), and
// answers anything else with 404 and a short page. A test can put its own reply on a path, and reads back
// every request the service received, in order.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServiceReply {
  int status = 200;
  std::string contentType = "image/gif";
  std::string body;
  int delayMs = 0;  // a slow service: the reply goes out after this long
  bool hangUp = false;  // the connection is closed without a reply
  // A transfer cut short: only this many bytes of the body go out, under
  // the length of the whole; then the connection closes, or is reset.
  std::size_t bodyBytesSent = std::string::npos;
  bool reset = false;
  // A large body, made as it goes out: after `body`, `filler` over and over
  // until the body holds `length` bytes in all, or, with a `length` of 0,
  // without end (and without Content-Length) until the peer closes.
  std::string filler = {};
  std::uint64_t length = 0;
};

struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string head;    // request line and header lines, as received
};

// The reply for a path when no test has put one there.
ServiceReply DefaultServiceReply(const std::string& target);

class StandInService {
 public:
  StandInService() = default;
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;
  ~StandInService() { Stop(); }

  // Listens on 127.0.0.1:port; false when the port cannot be had.
  bool Start(std::uint16_t port);
  // Stops listening, ends the open connections and waits for their threads.
  // Afterwards connections to the port are refused.
  void Stop();

  // Replaces the reply for one exact target (path and query).
  void SetReply(const std::string& target, const ServiceReply& reply);
  void ClearReplies();

  std::vector<ReceivedRequest> Requests() const;
  void ClearRequests();

 private:
  void AcceptLoop();
  void Serve(std::uintptr_t connection);
  ServiceReply ReplyFor(const std::string& target) const;

  std::uintptr_t listener_ = ~std::uintptr_t(0);
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::uintptr_t> open_;
  std::map<std::string, ServiceReply> replies_;
  std::vector<ReceivedRequest> requests_;
  std::atomic<bool> stopping_{false};
};
