#include "web/win/request_worker.h"

#include <wininet.h>

#include <cstdint>

#include "runtime/declared/declared_function.h"
#include "web/cookie_harvest.h"
#include "web/request_form.h"
#include "web/request_slots.h"
#include "web/url_parts.h"
#include "web/win/worker_handles.h"

namespace {

const DeclaredFunction kInternetOpenA{"InternetOpenA", "wininet.dll"};
const DeclaredFunction kInternetConnectA{"InternetConnectA", "wininet.dll"};
const DeclaredFunction kHttpOpenRequestA{"HttpOpenRequestA", "wininet.dll"};
const DeclaredFunction kHttpSendRequestA{"HttpSendRequestA", "wininet.dll"};
const DeclaredFunction kInternetReadFile{"InternetReadFile", "wininet.dll"};
const DeclaredFunction kHttpQueryInfoA{"HttpQueryInfoA", "wininet.dll"};
const DeclaredFunction kInternetSetOptionA{"InternetSetOptionA", "wininet.dll"};

constexpr DWORD kOpenTypeDirect = 1, kOpenTypeProxy = 3, kServiceHttp = 3;
constexpr DWORD kQueryRawHeadersCrLf = 22;
constexpr int kChunkSize = 2048;
constexpr int kHeaderBufferSize = 2048;

struct Request {
  Text url;
  Text method;
  Text headers;
  Text cookies;
  bool allowRedirects;
};

Request TakeApart(const RequestSlots& slots) {
  return {ToText(slots[SlotUrlThenBody]), ToText(slots[SlotMethodThenCookies]),
          ToText(slots[SlotHeaders]), ToText(slots[SlotCookiesThenRawHeaders]),
          ToText(slots[SlotAllowRedirects]) == "真"};
}

// The waiting request closes its file when it gives up; the number is never
// handed out again, so a closed file means nobody wants the reply any more.
bool Abandoned(FileNumber file) { return !IsFileOpen(file); }

// Every wait on the network ends after `milliseconds`: connecting, sending,
// and each receive (of the reply's head in the send, of each piece of the
// body). Set on the request, where WinINet honours them; Wine ignores the
// connect time-out on every handle kind.
void LimitNetworkWaits(HINTERNET request, DWORD milliseconds) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    CallDeclaredFunction<BOOL(HINTERNET, DWORD, LPVOID, DWORD)>(
        kInternetSetOptionA, request, option, &milliseconds, sizeof milliseconds);
  }
}

// Opens the root, connection and request handles into `handles`; false when
// one cannot be had.
bool OpenRequest(const Request& request, const Bytes& proxy, WorkerHandles& handles) {
  const Text agent = RequestAgent(request.headers);
  if (proxy.empty()) {
    handles.root.Reset(CallDeclaredFunction<HINTERNET(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)>(
        kInternetOpenA, agent.c_str(), kOpenTypeDirect, "", "", 0));
  } else {
    // The proxy serves the http scheme only.
    const Text proxyList = "http=" + ToText(proxy);
    handles.root.Reset(CallDeclaredFunction<HINTERNET(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)>(
        kInternetOpenA, agent.c_str(), kOpenTypeProxy, proxyList.c_str(), "", 0));
  }
  if (!handles.root) return false;

  const bool secure = IsSecureRequest(request.url);
  const Text host = UrlHost(request.url);
  const auto port = static_cast<INTERNET_PORT>(secure ? 443 : UrlPort(request.url));
  handles.connection.Reset(
      CallDeclaredFunction<HINTERNET(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD,
                                     DWORD, DWORD_PTR)>(kInternetConnectA, handles.root.Get(),
                                                        host.c_str(), port, "", "", kServiceHttp,
                                                        0, 0));
  if (!handles.connection) return false;

  const Text path = UrlPath(request.url);
  const DWORD flags = RequestFlags(secure, request.cookies, request.allowRedirects);
  handles.request.Reset(
      CallDeclaredFunction<HINTERNET(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                     DWORD_PTR)>(kHttpOpenRequestA, handles.connection.Get(),
                                                 request.method.c_str(), path.c_str(), "HTTP/1.1",
                                                 nullptr, nullptr, flags, 0));
  return static_cast<bool>(handles.request);
}

// Sends the request and reads the whole body into `body`, or its first
// `maxBodyBytes` and `cut` when it is longer; false when the request was
// given up meanwhile.
bool Exchange(HINTERNET handle, const Request& request, const Bytes& postBody,
              FileNumber file, std::int64_t maxBodyBytes, Bytes& body, bool& cut) {
  const Text headers = CompleteHeaderBlock(request.headers, request.url, request.method,
                                           GetBytesLength(postBody), request.cookies);
  const bool post = request.method == "POST";
  void* optional = post && !postBody.empty() ? const_cast<std::uint8_t*>(postBody.data()) : nullptr;
  const DWORD optionalLength = post ? static_cast<DWORD>(postBody.size()) : 0;
  // A request that fails to go out shows as an empty body and no headers.
  CallDeclaredFunction<BOOL(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD)>(
      kHttpSendRequestA, handle, headers.c_str(), static_cast<DWORD>(headers.size()), optional,
      optionalLength);

  body.clear();
  std::uint8_t chunk[kChunkSize];
  for (;;) {
    // A body that keeps trickling in never meets the receive time-out.
    if (Abandoned(file)) return false;
    DWORD count = 0;  // a failed read leaves 0 and ends the body like its end
    CallDeclaredFunction<BOOL(HINTERNET, LPVOID, DWORD, LPDWORD)>(kInternetReadFile, handle,
                                                                   chunk, kChunkSize, &count);
    if (count == 0) return true;
    cut = !AppendWithinLimit(body, chunk, count, maxBodyBytes);
    if (cut) return true;
  }
}

// The raw header block when it fits into the buffer, else the buffer's
// spaces as they were.
Text QueryRawHeaders(HINTERNET handle) {
  Text buffer = SpaceText(kHeaderBufferSize);
  DWORD size = kHeaderBufferSize;
  CallDeclaredFunction<BOOL(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD)>(
      kHttpQueryInfoA, handle, kQueryRawHeadersCrLf, buffer.data(), &size, nullptr);
  return buffer.c_str();  // up to the first zero byte
}

// The slots go into the file by move, so the reply body is never copied,
// followed by the header block whose cookies the request is to store (empty
// for none). An abandoned request's file is closed, so this writes nothing
// into it.
void WriteBack(FileNumber file, RequestSlots& slots, const Text& cookieHeaders = Text()) {
  slots.resize(kRequestSlotCount + 1);
  slots[SlotNetworkWaitThenCookieHeaders] = ToBytes(cookieHeaders);
  SeekToFileStart(file);
  WriteData(file, std::move(slots));
}

}  // namespace

DWORD WINAPI WebRequestWorkerEntry(LPVOID fileNumber) {
  WebRequestWorker(static_cast<FileNumber>(reinterpret_cast<std::intptr_t>(fileNumber)));
  return 0;
}

void WebRequestWorker(FileNumber file, std::int64_t maxBodyBytes) {
  RequestSlots slots(kRequestSlotCount);
  if (!SeekToFileStart(file) || !ReadData(file, slots)) return;
  std::vector<Bytes> timeout(1);
  const DWORD timeoutMs = NetworkTimeoutOf(ReadData(file, timeout) ? timeout[0] : Bytes(),
                                           static_cast<std::uint32_t>(kDefaultWaitMs));
  const Request request = TakeApart(slots);

  WorkerHandles handles;
  if (!OpenRequest(request, slots[SlotProxy], handles)) {
    // No reply: no body, no cookies and no header block.
    handles.CloseAll();
    slots[SlotUrlThenBody].clear();
    slots[SlotMethodThenCookies].clear();
    slots[SlotCookiesThenRawHeaders].clear();
    WriteBack(file, slots);
    return;
  }
  LimitNetworkWaits(handles.request.Get(), timeoutMs);

  bool cut = false;
  if (!Exchange(handles.request.Get(), request, slots[SlotPostBody], file, maxBodyBytes,
                slots[SlotUrlThenBody], cut)) {
    return;
  }
  const Text rawHeaders = QueryRawHeaders(handles.request.Get());
  slots[SlotCookiesThenRawHeaders] = ToBytes(rawHeaders);
  handles.CloseAll();

  // A reply cut off at the limit was not taken whole: none of its cookies
  // are given back or stored.
  const CookieHarvest harvest = cut ? CookieHarvest{} : HarvestCookies(rawHeaders);
  slots[SlotMethodThenCookies] = ToBytes(harvest.receivedCookies);
  WriteBack(file, slots, harvest.cookies.empty() ? Text() : rawHeaders);
}
