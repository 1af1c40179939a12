/*
 * Runs a scripted HTTP server on the loopback interface for tests, on one thread that loops Serve
 * over Step until the destructor sets stop_. Step waits on select for up to 2 ms, then accepts new
 * sockets, appends what each client sends, chooses the reply through responder_ once
 * RequestComplete holds, and sends it via SendDue, paced by the ScriptedReply fields that the
 * Reply builders fill in. The test thread and the serving thread share received_, requestsSeen_,
 * open_, closeAll_ and stop_. These are guarded by mutex_, and changed_ is notified on each change
 * so the Wait calls and CloseConnections wake.
 */
#include "tests/web/loopback_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cctype>

namespace {

// Length of the request's head including its empty line, 0 while incomplete.
size_t HeadLength(const std::string& request) {
  // The 4 counts the blank line itself: "GET / HTTP/1.0\r\n\r\n" finds the terminator at 14 and
  // gives 18.
  size_t end = request.find("\r\n\r\n");
  return end == std::string::npos ? 0 : end + 4;
}

// Matches the header name in any case by lowering a copy; requiring the leading CR LF keeps the
// request line from matching, and 17 is the length of "\r\ncontent-length:". No header gives 0.
size_t ContentLength(const std::string& head) {
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

// Anything that does not begin like an HTTP request (a TLS hello, say) is
// answered as soon as it arrives.
bool RequestComplete(const std::string& request) {
  // A first byte that is not a letter cannot start a method name, so such bytes count as complete
  // on arrival.
  if (!request.empty() && !std::isalpha(static_cast<unsigned char>(request[0]))) return true;
  size_t head = HeadLength(request);
  // Complete once the head and as many body bytes as Content-Length announces are in.
  return head != 0 && request.size() >= head + ContentLength(request.substr(0, head));
}

}  // namespace

ScriptedReply Reply(std::string bytes, size_t chunkSize, int delayMs) {
  ScriptedReply reply;
  reply.bytes = std::move(bytes);
  reply.chunkSize = chunkSize;
  reply.delayMs = delayMs;
  return reply;
}

ScriptedReply ReplyEndingLate(std::string bytes, size_t lastPieceSize, int delayMs) {
  ScriptedReply reply;
  reply.bytes = std::move(bytes);
  // Clamping keeps bytes.size() - lastPieceSize in SendDue from wrapping below zero.
  reply.lastPieceSize = std::min(lastPieceSize, reply.bytes.size());
  reply.lastPieceDelayMs = delayMs;
  return reply;
}

ScriptedReply EndlessReply(const std::string& head, const std::string& body) {
  ScriptedReply reply;
  reply.bytes = head + body;
  reply.endless = true;
  // Repeating from the end of the head makes only the body loop, so the status line goes out once.
  reply.repeatFrom = head.size();
  return reply;
}

ScriptedReply ReplyThenReset(std::string bytes) {
  ScriptedReply reply = Reply(std::move(bytes));
  reply.reset = true;
  return reply;
}

ScriptedReply SilentReply() {
  ScriptedReply reply;
  reply.silent = true;
  return reply;
}

std::string HttpReply(const std::string& status, const std::string& headers,
                      const std::string& body) {
  // Content-Length and Connection: close always follow the caller's headers, so the client knows
  // where the body ends.
  return status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

struct LoopbackServer::Connection {
  SOCKET socket = INVALID_SOCKET;
  size_t index = 0;          // into received_
  std::string in;
  bool answered = false;     // the reply has been chosen
  ScriptedReply reply;
  size_t sent = 0;
  Clock::time_point nextSend;
  bool sendingDone = false;  // our side is shut down; waiting for the peer to close
  bool peerClosed = false;   // kept open all the same: a silent reply never closes
};

// Sends the next piece of a reply in pieces, or else as much of the reply as
// the socket takes now; false when the connection broke.
bool LoopbackServer::SendDue(Connection& c, Clock::time_point now) {
  // early is where the late piece begins; with lastPieceSize 0 it equals the whole size. For 1019
  // bytes with a 500-byte last piece, the first stretch stops at 519 and the rest waits
  // lastPieceDelayMs.
  const size_t early = c.reply.bytes.size() - c.reply.lastPieceSize;
  while (c.sent < c.reply.bytes.size()) {
    size_t piece = (c.sent < early ? early : c.reply.bytes.size()) - c.sent;
    if (c.reply.chunkSize != 0) piece = std::min(piece, c.reply.chunkSize);
    const int n = send(c.socket, c.reply.bytes.data() + c.sent,
                       static_cast<int>(std::min<size_t>(piece, 1 << 20)), 0);
    // A full send buffer is not a failure: the connection stays, and Step retries in a later
    // round.
    if (n < 0) return WSAGetLastError() == WSAEWOULDBLOCK;
    c.sent += n;
    // Setting nextSend and breaking makes Step leave the socket out of the writable set until the
    // pause has passed.
    if (c.sent == early && c.reply.lastPieceSize != 0) {
      c.nextSend = now + std::chrono::milliseconds(c.reply.lastPieceDelayMs);
      break;
    }
    if (c.reply.chunkSize != 0) {
      c.nextSend = now + std::chrono::milliseconds(c.reply.delayMs);
      break;
    }
  }
  return true;
}

LoopbackServer::LoopbackServer(ScriptedReply reply, int port)
    : LoopbackServer([reply](const std::string&) { return reply; }, port) {}

LoopbackServer::LoopbackServer(Responder responder, int port) : responder_(std::move(responder)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname reads the chosen port back into address.
  address.sin_port = htons(static_cast<u_short>(port));
  int size = sizeof address;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(s, SOMAXCONN) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    // On any failure listener_ stays invalid and no thread starts, so Listening reports false.
    return;
  }
  u_long nonBlocking = 1;
  // A non-blocking listener keeps accept from stalling the loop when select reports a connection
  // that is already gone.
  ioctlsocket(s, FIONBIO, &nonBlocking);
  listener_ = s;
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, since Step uses both.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The join comes before closing the listener, so Step never selects on a closed socket.
  if (thread_.joinable()) thread_.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  WSACleanup();
}

std::string LoopbackServer::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://" + HostAndPort() + path;
}

std::vector<std::string> LoopbackServer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool LoopbackServer::WaitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return requestsSeen_ >= count; });
}

bool LoopbackServer::WaitForBytes(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<size_t>(std::count_if(received_.begin(), received_.end(),
                                             [](const std::string& r) { return !r.empty(); })) >=
           count;
  });
}

void LoopbackServer::CloseConnections() {
  std::unique_lock<std::mutex> lock(mutex_);
  closeAll_ = true;
  // Blocks until the serving thread has closed everything and cleared closeAll_.
  changed_.wait(lock, [&] { return !closeAll_; });
}

size_t LoopbackServer::OpenConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

void LoopbackServer::Serve() {
  std::vector<Connection> connections;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      if (closeAll_) {
        for (Connection& c : connections) closesocket(c.socket);
        connections.clear();
        open_ = 0;
        closeAll_ = false;
        changed_.notify_all();
      }
    }
    Step(connections);
  }
  // Connections still open when stop_ is seen are closed here, silent ones included.
  for (Connection& c : connections) closesocket(c.socket);
}

// One round: waits briefly for sockets to become ready, then accepts, reads,
// answers and closes what is due.
void LoopbackServer::Step(std::vector<Connection>& connections) {
  fd_set readable, writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_SET(listener_, &readable);
  Clock::time_point now = Clock::now();
  for (const Connection& c : connections) {
    // A socket whose peer has closed would read as ready on every round, so it is no longer
    // watched for reading.
    if (!c.peerClosed) FD_SET(c.socket, &readable);
    if (c.answered && !c.reply.silent && !c.sendingDone && now >= c.nextSend) {
      FD_SET(c.socket, &writable);
    }
  }
  // The short wait bounds how long stop_ and closeAll_ go unnoticed; Winsock ignores select's
  // first argument.
  timeval wait{0, 2000};
  select(0, &readable, &writable, nullptr, &wait);

  // One slot of the fd_set is kept for the listener.
  if (FD_ISSET(listener_, &readable) && connections.size() < FD_SETSIZE - 1) {
    SOCKET s = accept(listener_, nullptr, nullptr);
    if (s != INVALID_SOCKET) {
      u_long nonBlocking = 1;
      ioctlsocket(s, FIONBIO, &nonBlocking);
      Connection c;
      c.socket = s;
      std::lock_guard<std::mutex> lock(mutex_);
      // The received_ entry is made at accept, so a connection that never sends still shows as an
      // empty string.
      c.index = received_.size();
      received_.emplace_back();
      ++open_;
      connections.push_back(std::move(c));
      changed_.notify_all();
    }
  }

  now = Clock::now();
  for (Connection& c : connections) {
    bool closed = false;
    if (FD_ISSET(c.socket, &readable)) {
      char buffer[65536];
      int n = recv(c.socket, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.in.append(buffer, n);
        std::lock_guard<std::mutex> lock(mutex_);
        received_[c.index].append(buffer, n);
        changed_.notify_all();
      } else if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
        // A silent reply keeps its socket after the client closes, so the client can only give up
        // by its own time-outs.
        if (c.answered && c.reply.silent) {
          c.peerClosed = true;
        } else {
          closed = true;
        }
      }
    }
    if (!c.answered && RequestComplete(c.in)) {
      c.answered = true;
      c.reply = responder_(c.in);
      // delayMs also delays the first piece.
      c.nextSend = now + std::chrono::milliseconds(c.reply.delayMs);
      std::lock_guard<std::mutex> lock(mutex_);
      ++requestsSeen_;
      changed_.notify_all();
    }
    if (!closed && c.answered && !c.reply.silent && !c.sendingDone &&
        FD_ISSET(c.socket, &writable)) {
      closed = !SendDue(c, now);
      // Rewinding sent keeps an endless reply going until a send fails because the client has
      // closed.
      if (c.sent == c.reply.bytes.size() && c.reply.endless) {
        c.sent = c.reply.repeatFrom;
      } else if (c.sent == c.reply.bytes.size() && c.reply.reset) {
        // A close that lingers for no time sends a reset instead of the end.
        const linger abort = {1, 0};
        setsockopt(c.socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                   sizeof abort);
        closed = true;
      } else if (c.sent == c.reply.bytes.size()) {
        // Half-close and let the peer close first, so nothing unread turns
        // our close into a reset that could cut off the reply in flight.
        shutdown(c.socket, SD_SEND);
        c.sendingDone = true;
      }
    }
    // An invalid socket marks the connection for removal below.
    if (closed) {
      closesocket(c.socket);
      c.socket = INVALID_SOCKET;
    }
  }
  auto gone = std::remove_if(connections.begin(), connections.end(),
                             [](const Connection& c) { return c.socket == INVALID_SOCKET; });
  if (gone != connections.end()) {
    std::lock_guard<std::mutex> lock(mutex_);
    // open_ drops by the number of connections removed this round.
    open_ -= connections.end() - gone;
    connections.erase(gone, connections.end());
    changed_.notify_all();
  }
}
