#pragma once
// The seven byte strings that a web request and its worker exchange through
// the request's in-memory file: the request going in, the results coming
// back in the same places. Texts travel as their bytes without the
// terminating zero.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values.h"

using RequestSlots = std::vector<Bytes>;

enum RequestSlot : int {
  SlotUrlThenBody = 0,               // in: the URL; back: the reply body
  SlotMethodThenCookies = 1,         // in: "GET" or "POST"; back: the received cookies
  SlotProxy = 2,                     // empty for a direct connection
  SlotHeaders = 3,                   // the caller's header block
  SlotPostBody = 4,
  SlotCookiesThenRawHeaders = 5,     // in: the cookie text; back: the raw response headers
  SlotAllowRedirects = 6,            // "真" or "假"
};
inline constexpr int kRequestSlotCount = 7;

// The wait in milliseconds when the caller gives none (or 0 or less), and
// the worker's network wait when its request stored none.
inline constexpr std::int32_t kDefaultWaitMs = 60000;

// After the seven slots comes one element more, in and back like the
// slots. In, which only the worker reads: the longest it may wait in any one
// network call, in milliseconds, as decimal text. Back: the reply's raw
// header block when its cookies are to be stored, else empty. The worker
// stores no cookie itself: the request does, from this block, once it takes
// the reply, so a reply it has given up on stores none, however late it
// ends. A worker that writes nothing back leaves the time there, which holds
// no cookie.
inline constexpr int SlotNetworkWaitThenCookieHeaders = kRequestSlotCount;
inline Bytes NetworkTimeoutElement(std::uint32_t milliseconds) {
  return ToBytes(std::to_string(milliseconds));
}

// The time stored by NetworkTimeoutElement; `fallback` for anything else.
inline std::uint32_t NetworkTimeoutOf(const Bytes& element, std::uint32_t fallback) {
  std::uint64_t milliseconds = 0;
  for (std::uint8_t digit : element) {
    if (digit < '0' || digit > '9') return fallback;
    milliseconds = milliseconds * 10 + (digit - '0');
    if (milliseconds > UINT32_MAX) return fallback;
  }
  return milliseconds == 0 ? fallback : static_cast<std::uint32_t>(milliseconds);
}
