#pragma once
// The seven byte strings that a web request and its worker exchange through
// the request's in-memory file: the request going in, the results coming
// back in the same places. Texts travel as their bytes without the
// terminating zero.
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
inline constexpr int RequestSlotCount = 7;
