#include "web/win/web_request.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "runtime/declared/declared_function.h"
#include "runtime/gui/message_queue.h"
#include "runtime/memory_file.h"
#include "runtime/scoped.h"
#include "text/win/code_pages.h"
#include "web/cookie_harvest.h"
#include "web/request_slots.h"
#include "web/url_parts.h"
#include "web/win/request_thread.h"
#include "web/win/request_worker.h"

namespace {

const DeclaredFunction kMsgWaitForMultipleObjects{"MsgWaitForMultipleObjects", "User32.dll"};
const DeclaredFunction kInternetSetCookieA{"InternetSetCookieA", "wininet.dll"};

// QS_ALLEVENTS: input, posted messages, timers, paint, hot keys and raw
// input. Messages sent from other threads do not end a wait by themselves.
constexpr DWORD kWakeMask = 0x4BF;

constexpr char kTimeoutMessage[] =
    "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。";

// The wait in milliseconds, a signed 32-bit number: seconds × 1000 formed in
// 64 bits, of which only the low 32 count.
std::int32_t WaitMilliseconds(const WebRequestOptions& options) {
  if (!options.TimeoutSeconds) return kDefaultWaitMs;
  const auto product = static_cast<std::int64_t>(*options.TimeoutSeconds) * 1000;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(product));
}

// Sleeps until the worker ends, new input arrives or the wait passes, and
// handles the pending messages after every wake-up. A wait above 0 ends at
// its deadline however often input wakes it: each round sleeps only for
// what is left of it. WAIT_OBJECT_0 when the worker ended in time, else
// WAIT_TIMEOUT, also when it ended in the round in which time ran out.
DWORD WaitForWorker(HANDLE worker, std::int32_t wait) {
  const std::uint32_t start = TickCount();
  for (;;) {
    // Stays right across the tick count's wrap-around; a handler run in the
    // last round (a nested request, say) has used up time too.
    const std::uint32_t used = TickCount() - start;
    const DWORD round = wait > 0 ? static_cast<DWORD>(wait) - std::min<DWORD>(used, wait)
                                 : static_cast<DWORD>(wait);
    DWORD result = CallDeclaredFunction<DWORD(DWORD, const HANDLE*, BOOL, DWORD, DWORD)>(
        kMsgWaitForMultipleObjects, 1, &worker, FALSE, round, kWakeMask);
    const std::uint32_t elapsed = TickCount() - start;
    if (static_cast<std::int64_t>(elapsed) >= wait) result = WAIT_TIMEOUT;
    ProcessPendingMessages();
    if (result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT) return result;
  }
}

// The longest the worker may wait in any one network call: the caller's
// wait, so a reply that comes within the wait still arrives, and a worker
// given up on ends by itself at most that long after. A wait of 0 or less
// has no such length: the worker then gets the default wait.
std::uint32_t NetworkTimeout(std::int32_t wait) {
  return static_cast<std::uint32_t>(wait > 0 ? wait : kDefaultWaitMs);
}

RequestSlots BuildSlots(const Text& url, const WebRequestOptions& options) {
  RequestSlots slots(kRequestSlotCount);
  slots[SlotUrlThenBody] = ToBytes(url);
  slots[SlotMethodThenCookies] = ToBytes(options.RequestMethod.value_or(0) == 1 ? "POST" : "GET");
  slots[SlotProxy] = ToBytes(options.ProxyServer.value_or(Text()));
  slots[SlotHeaders] = ToBytes(options.ExtraHeaders.value_or(Text()));
  slots[SlotPostBody] = options.PostBody.value_or(Bytes());
  slots[SlotCookiesThenRawHeaders] = ToBytes(options.RequestCookies.value_or(Text()));
  slots[SlotAllowRedirects] = ToBytes(ToText(options.AllowRedirects.value_or(true)));
  return slots;
}

Bytes ConvertReply(Bytes body, int conversion) {
  switch (conversion) {
    case ReplyFromUtf8: return ToBytes(Utf8ToGbkText(ToText(body)));
    case ReplyFromBig5: return ToBytes(Big5ToSimplifiedText(ToText(body)));
    default: return body;
  }
}

// Stores the cookies of the reply's Set-Cookie lines in WinINet's store for
// the URL's host, which adds them to later requests there that carry no
// cookies of their caller's. Only a reply that the request takes does: one
// given up on stores none.
void StoreCookies(const Text& url, const Bytes& headerBlock) {
  if (headerBlock.empty()) return;
  const Text host = "http://" + UrlHost(url);
  for (const HarvestedCookie& cookie : HarvestCookies(ToText(headerBlock)).cookies) {
    CallDeclaredFunction<BOOL(LPCSTR, LPCSTR, LPCSTR)>(kInternetSetCookieA, host.c_str(),
                                                       cookie.name.c_str(), cookie.data.c_str());
  }
}

}  // namespace

Bytes TimeoutReply() {
  return Bytes(kTimeoutMessage, kTimeoutMessage + sizeof kTimeoutMessage - 1);
}

Bytes WebRequest(Text& url, const WebRequestOptions& options) {
  if (TrimSpaces(url).empty()) return {};
  if (LeftText(url, 7) != "http://" && LeftText(url, 8) != "https://") url = "http://" + url;

  const std::int32_t wait = WaitMilliseconds(options);
  RequestSlots slots = BuildSlots(url, options);
  // Closed however the call ends.
  ScopedMemoryFile file(OpenMemoryFile());
  if (!WriteData(file.Get(), std::move(slots)) ||
      !WriteData(file.Get(), {NetworkTimeoutElement(NetworkTimeout(wait))})) {
    return {};
  }

  HANDLE worker = LaunchThread(WebRequestWorkerEntry, file.Get());
  // Nothing would ever answer: waiting out the time would only stall the caller.
  if (!worker) return {};
  const DWORD waited = WaitForWorker(worker, wait);
  // Killing a running worker could leave a lock of the heap or of WinINet
  // taken for good. It is left to end by itself, which its network time-outs
  // bound, and reaches nobody: its file is closed below and its number never
  // comes back.
  if (ThreadHasEnded(worker)) KillThread(worker);
  CloseThreadHandle(worker);
  if (waited == WAIT_TIMEOUT) return TimeoutReply();

  // ReadData fills exactly the slots it is given, or fails. The closing
  // read hands the reply body over without a copy.
  slots.assign(kRequestSlotCount + 1, Bytes());
  if (!SeekToFileStart(file.Get()) || !ReadDataAndClose(file.Release(), slots)) return {};
  StoreCookies(url, slots[SlotNetworkWaitThenCookieHeaders]);
  if (options.RawResponseHeaders) {
    *options.RawResponseHeaders = ToText(slots[SlotCookiesThenRawHeaders]);
  }
  if (options.ReceivedCookies) *options.ReceivedCookies = ToText(slots[SlotMethodThenCookies]);
  return ConvertReply(std::move(slots[SlotUrlThenBody]),
                      options.ReplyConversion.value_or(ReplyRaw));
}
