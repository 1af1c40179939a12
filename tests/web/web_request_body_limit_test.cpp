// A reply body without end must not fill the memory: the request worker
// reads up to its limit and takes that as the body, as it does when a read
// fails midway, and hands none of the reply's cookies on to be stored. The
// worker runs here on the test's thread with a small limit. Cookies live in
// WinINet's store for the whole process, so a program of its own.
#include "tests/web/loopback_server.h"  // first: it brings winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include "runtime/memory_file.h"
#include "runtime/scoped.h"
#include "web/request_slots.h"
#include "web/win/request_worker.h"

namespace {

constexpr std::int64_t kLimit = 100000;

Text StoredCookies() {
  char buffer[4096] = {};
  DWORD size = sizeof buffer;
  if (!InternetGetCookieA("http://127.0.0.1/", nullptr, buffer, &size)) return {};
  return buffer;
}

// The slots the worker writes back for a GET of `url`, and after them the
// header block whose cookies the request is to store. The request carries a
// cookie of its own, so WinINet stores none of the reply's by itself.
RequestSlots RunWorker(const Text& url) {
  RequestSlots slots(kRequestSlotCount);
  slots[SlotUrlThenBody] = ToBytes(url);
  slots[SlotMethodThenCookies] = ToBytes("GET");
  slots[SlotCookiesThenRawHeaders] = ToBytes("given=1");
  slots[SlotAllowRedirects] = ToBytes("真");
  ScopedMemoryFile file(OpenMemoryFile());
  RequestSlots back(kRequestSlotCount + 1);
  if (!WriteData(file.Get(), slots)) return back;
  WebRequestWorker(file.Get(), kLimit);
  if (!SeekToFileStart(file.Get()) || !ReadData(file.Get(), back)) back.assign(back.size(), Bytes());
  return back;
}

// `length` bytes of `piece` over and over.
std::string Repeated(const std::string& piece, std::size_t length) {
  std::string out;
  while (out.size() < length) out += piece;
  return out.substr(0, length);
}

TEST(WebRequestBodyLimit, ABodyEndsAtTheLimitWithoutItsCookies) {
  std::string piece;
  for (int i = 0; i < 4093; ++i) piece += static_cast<char>('a' + i % 26);
  const std::string whole = Repeated(piece, kLimit);
  const struct {
    const char* name;
    ScriptedReply reply;
    const char* cookie;  // the one the reply sets
    bool taken;          // the whole reply, its cookie with it
  } cases[] = {
      {"exactly the limit", Reply(HttpReply("HTTP/1.1 200 OK", "Set-Cookie: whole=1; path=/\r\n", whole)),
       "whole=1", true},
      {"one byte more",
       Reply(HttpReply("HTTP/1.1 200 OK", "Set-Cookie: over=1; path=/\r\n", Repeated(piece, kLimit + 1))),
       "over=1", false},
      {"a body without end", EndlessReply("HTTP/1.0 200 OK\r\nSet-Cookie: endless=1; path=/\r\n\r\n", piece),
       "endless=1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    const RequestSlots back = RunWorker(server.Url("/x"));
    EXPECT_EQ(back[SlotUrlThenBody], ToBytes(whole));
    EXPECT_EQ(ToText(back[SlotMethodThenCookies]), c.taken ? Text(c.cookie) + ";" : Text());
    const Text toStore = ToText(back[SlotNetworkWaitThenCookieHeaders]);
    EXPECT_EQ(toStore.find(c.cookie) != Text::npos, c.taken) << toStore;
    // The worker itself stores none: the request does, once it takes the reply.
    EXPECT_EQ(StoredCookies().find(c.cookie), Text::npos) << StoredCookies();
  }
}

}  // namespace
