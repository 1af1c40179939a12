#pragma once
// A loopback HTTP server for the web tests, in the manner of curl's test
// server: each test scripts the reply, and the server records every byte each
// connection sent, so a test can state the exact request it expects.
//
// One thread serves every connection, so the server adds exactly one thread
// to the process however many connections it holds open.
#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedReply {
  std::string bytes;       // sent as they are: status line, headers, body
  size_t chunkSize = 0;    // 0: everything at once; else pieces of this size
  int delayMs = 0;         // pause before each piece
  bool silent = false;     // never answers and never closes (see SilentReply)
  size_t lastPieceSize = 0;  // these last bytes go out on their own,
  int lastPieceDelayMs = 0;  // this long after the rest
  bool endless = false;    // sends the bytes from `repeatFrom` on again and
  size_t repeatFrom = 0;   // again until the client closes (see EndlessReply)
  bool reset = false;      // once the bytes are out, the connection is reset
};

// Chooses the reply for a request once its headers (and a body announced by
// Content-Length) have arrived, or at once for bytes that are not HTTP.
// Runs on the server's thread.
using Responder = std::function<ScriptedReply(const std::string& request)>;

// A reply sent as it is, at once or in pieces of `chunkSize` bytes each
// after a pause of `delayMs`.
ScriptedReply Reply(std::string bytes, size_t chunkSize = 0, int delayMs = 0);
// A reply whose last `lastPieceSize` bytes follow the rest after a pause of
// `delayMs`: the end of a body that comes late.
ScriptedReply ReplyEndingLate(std::string bytes, size_t lastPieceSize, int delayMs);
// `head`, then `body` over and over until the client closes the connection:
// a reply without end.
ScriptedReply EndlessReply(const std::string& head, const std::string& body);
// `bytes`, then a reset of the connection instead of its orderly close.
ScriptedReply ReplyThenReset(std::string bytes);
// A reply that never comes: the server keeps the connection open until
// CloseConnections, even after the client has closed its end, so that a
// client that gives up can only do so by its own time-outs.
ScriptedReply SilentReply();

// A reply with the given status line, headers (each ending in CR LF) and body.
std::string HttpReply(const std::string& status, const std::string& headers,
                      const std::string& body);

class LoopbackServer {
 public:
  // port 0 picks a free port.
  explicit LoopbackServer(Responder responder, int port = 0);
  explicit LoopbackServer(ScriptedReply reply, int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Listening() const { return listener_ != INVALID_SOCKET; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  std::string HostAndPort() const;

  // The bytes each connection has sent so far, in the order accepted.
  std::vector<std::string> Received() const;
  // Waits until `count` connections have sent a complete request (or, for a
  // silent reply, any byte); false after `timeoutMs`.
  bool WaitForRequests(size_t count, int timeoutMs) const;
  // Waits until `count` connections have sent at least one byte, whatever
  // it was (a TLS hello, say).
  bool WaitForBytes(size_t count, int timeoutMs) const;
  // Closes every connection that is still open, silent ones included.
  void CloseConnections();
  size_t OpenConnections() const;

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;
  void Serve();
  static bool SendDue(Connection& connection, Clock::time_point now);
  void Step(std::vector<Connection>& connections);

  Responder responder_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> received_;
  size_t requestsSeen_ = 0;
  size_t open_ = 0;
  bool closeAll_ = false;
  bool stop_ = false;
  std::thread thread_;
};
