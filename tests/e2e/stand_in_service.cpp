/*
 * Runs a small HTTP/1.1 server on a loopback port. One thread accepts connections and starts a
 * thread for each; that thread reads one request head, picks a reply (a test's reply for the exact
 * target, else the built-in catalogue), logs the request and writes the reply. A reply can be
 * delayed, cut short, reset, dropped or padded with generated filler. The mutex guards the reply
 * map, the request log, the open sockets and the worker threads, which the test thread and the
 * service threads share. Stop does nothing until a Start has succeeded.
 */
#include "tests/e2e/stand_in_service.h"

#include <winsock2.h>

#include <algorithm>
#include <iterator>

#include "tests/e2e/fixture_pictures.h"

namespace {

// The service's catalogue of previews: file name under /maker/thumbnails/ and
// the picture served for it.
struct Preview {
  const char* file;
  const std::uint8_t* data;
  std::size_t size;
};

// N is deduced from the array's type, so each entry's size is the whole picture without a separate
// sizeof.
template <std::size_t N>
constexpr Preview P(const char* file, const std::uint8_t (&data)[N]) {
  return {file, data, N};
}

constexpr Preview Previews[] = {
    P("1343715217467.gif", PreviewPicture1), P("1343055741948.gif", PreviewPicture2),
    P("1343244242184.gif", PreviewPicture3), P("1344523391376.gif", PreviewPicture4),
    P("1340626042724.gif", PreviewPicture5), P("1340298536197.gif", PreviewPicture6),
    P("1339331152665.gif", PreviewPicture7), P("1338958277476.gif", PreviewPicture8),
    P("1337709558270.gif", PreviewPicture9), P("1329885507462.gif", PreviewPicture10),
};

constexpr char PreviewPath[] = "/maker/thumbnails/";

// The rendered pictures it serves; a render request always names the first,
// an animated GIF. The last two are pictures the program cannot show: a PNG
// and the second GIF without its last byte.
constexpr Preview Results[] = {
    P("1.gif", ResultPicture1), P("2.gif", ResultPicture2), P("3.png", ResultPicture3),
    {"cut.gif", ResultPicture2, sizeof ResultPicture2 - 1}};
constexpr char ResultPath[] = "/maker/results/";
constexpr char RenderRequestStart[] = "/aosbegin.php?";

// Only the codes the tests use get their own phrase; any other status still gets a phrase, since
// clients read the code.
const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may write fewer bytes than asked, so this loops, at most 64 KiB a call; a result of 0 or
// less means an error or a closed peer.
bool SendAll(SOCKET s, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, int(std::min<std::size_t>(data.size() - sent, 65536)), 0);
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// `filler` over and over, `count` bytes in all, or until the peer or the
// service stops when `count` is 0.
void SendFiller(SOCKET s, const std::string& filler, std::uint64_t count,
                const std::atomic<bool>& stopping) {
  // Each send moves one piece of at least 64 KiB of repeated filler; filler "ab" gives exactly
  // 65536 bytes.
  std::string piece;
  while (piece.size() < 65536) piece += filler;
  for (std::uint64_t sent = 0; !stopping && (count == 0 || sent < count);) {
    // With a count, the last piece is trimmed: a count of 100000 sends 65536 bytes, then 34464.
    const std::size_t n = count == 0 ? piece.size()
                                     : std::size_t(std::min<std::uint64_t>(piece.size(), count - sent));
    if (!SendAll(s, n == piece.size() ? piece : piece.substr(0, n))) return;
    sent += n;
  }
}

// The request head up to its empty line; empty when the peer went away first.
std::string ReadHead(SOCKET s) {
  std::string head;
  char buffer[1024];
  // Stops at the blank line that ends the head, or once 64 KiB is gathered; any body bytes read
  // past the blank line are dropped.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    head.append(buffer, std::size_t(n));
  }
  return head.substr(0, head.find("\r\n\r\n") + 4);
}

// Winsock must be started before any socket call; the static in Start does this once, on the first
// Start, and cleans up at program exit.
struct WinsockStartup {
  WinsockStartup() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockStartup() { WSACleanup(); }
};

}  // namespace

ServiceReply DefaultServiceReply(const std::string& target) {
  for (const Preview& preview : Previews) {
    if (target == std::string(PreviewPath) + preview.file) {
      return {200, "image/gif", std::string(reinterpret_cast<const char*>(preview.data), preview.size)};
    }
  }
  for (const Preview& result : Results) {
    if (target == std::string(ResultPath) + result.file) {
      return {200, "image/gif", std::string(reinterpret_cast<const char*>(result.data), result.size)};
    }
  }
  // Checks that the target begins with the prefix, so any query after the "?" gets the render
  // reply.
  if (target.rfind(RenderRequestStart, 0) == 0) {
    return {200, "text/html",
            "<html><body><outputimg>." + std::string(ResultPath) + Results[0].file +
                "</outputimg></body></html>"};
  }
  return {404, "text/html", "<html><body><h1>404 Not Found</h1>" + target + "</body></html>"};
}

bool StandInService::Start(std::uint16_t port) {
  static WinsockStartup winsock;
  // Stopping first means a Start after a running one replaces the listener and its thread instead
  // of leaving them behind.
  Stop();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  BOOL reuse = TRUE;
  // Lets the port be bound again soon after an earlier listener on it closed, as when a test stops
  // the service and starts it again.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0) {
    closesocket(s);
    return false;
  }
  listener_ = s;
  // Cleared before the thread starts; otherwise a new AcceptLoop would still see the previous
  // Stop's flag and quit on its first failed accept.
  stopping_ = false;
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void StandInService::Stop() {
  if (!acceptor_.joinable()) return;
  stopping_ = true;
  // Closing the listener makes the blocked accept fail; because stopping_ is already set,
  // AcceptLoop returns instead of retrying.
  closesocket(SOCKET(listener_));
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ends connections whose peer is still sending or reading.
    for (std::uintptr_t s : open_) shutdown(SOCKET(s), SD_BOTH);
    // The workers are joined outside the lock, because each worker takes the mutex at its end to
    // remove its socket.
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) worker.join();
}

void StandInService::AcceptLoop() {
  for (;;) {
    SOCKET connection = accept(SOCKET(listener_), nullptr, nullptr);
    if (connection == INVALID_SOCKET) {
      if (stopping_) return;
      continue;
    }
    // The socket is listed in open_ under the lock before its thread starts, so Stop's shutdown
    // pass sees every accepted connection.
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(connection);
    workers_.emplace_back([this, connection] { Serve(connection); });
  }
}

// One request a connection: the reply says "Connection: close", and a
// connection that hangs up gives none.
void StandInService::Serve(std::uintptr_t connection) {
  SOCKET s = SOCKET(connection);
  std::string head = ReadHead(s);
  if (!head.empty()) {
    ReceivedRequest request;
    request.head = head;
    // For "GET /a HTTP/1.1" the target is "/a"; if either space is missing, the target stays empty
    // and is looked up as "".
    std::size_t space1 = head.find(' ');
    std::size_t space2 = head.find(' ', space1 + 1);
    request.method = head.substr(0, space1);
    if (space1 != std::string::npos && space2 != std::string::npos) {
      request.target = head.substr(space1 + 1, space2 - space1 - 1);
    }
    ServiceReply reply = ReplyFor(request.target);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The request is logged before the delay and the send, so a test sees it even when the reply
      // is slow or never sent.
      requests_.push_back(request);
    }
    // Stop does not wait for a slow reply.
    for (DWORD start = GetTickCount(); !stopping_ && GetTickCount() - start < DWORD(reply.delayMs);) {
      Sleep(10);
    }
    if (!reply.hangUp) {
      // A body "GIF" with filler "x" and a length of 10 gives Content-Length 10: "GIF", then seven
      // x's. A length of 0 sends filler until the peer or Stop ends it.
      const bool endless = !reply.filler.empty() && reply.length == 0;
      const std::uint64_t length = reply.filler.empty() ? reply.body.size() : reply.length;
      std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                           StatusText(reply.status) + "\r\nContent-Type: " + reply.contentType +
                           (endless ? "" : "\r\nContent-Length: " + std::to_string(length)) +
                           "\r\nConnection: close\r\n\r\n";
      // bodyBytesSent defaults to npos, so the whole body goes out; a smaller value cuts the body
      // while Content-Length still names the full length. HEAD gets the head only.
      if (request.method != "HEAD") answer += reply.body.substr(0, reply.bodyBytesSent);
      if (SendAll(s, answer) && request.method != "HEAD" && !reply.filler.empty()) {
        SendFiller(s, reply.filler, endless ? 0 : length - reply.body.size(), stopping_);
      }
    }
    if (reply.reset) {
      // A close that lingers for no time sends a reset instead of the end.
      const linger abort = {1, 0};
      setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    } else {
      // Sends the end of the stream so the client reads the whole reply before the close.
      shutdown(s, SD_SEND);
    }
  }
  // Reached also when the peer hung up before sending a head; the socket is always removed from
  // the list and closed.
  std::lock_guard<std::mutex> lock(mutex_);
  open_.erase(std::remove(open_.begin(), open_.end(), connection), open_.end());
  closesocket(s);
}

// A test's reply is copied out under the lock; the default is built outside it.
ServiceReply StandInService::ReplyFor(const std::string& target) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = replies_.find(target);
    if (found != replies_.end()) return found->second;
  }
  return DefaultServiceReply(target);
}

void StandInService::SetReply(const std::string& target, const ServiceReply& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[target] = reply;
}

void StandInService::ClearReplies() {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_.clear();
}

std::vector<ReceivedRequest> StandInService::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void StandInService::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}
