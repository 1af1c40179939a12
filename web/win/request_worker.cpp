#include "web/win/request_worker.h"

#include <wininet.h>

#include <cstdint>
#include <memory>

#include "runtime/win/declared_function.h"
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
const DeclaredFunction kInternetSetCookieA{"InternetSetCookieA", "wininet.dll"};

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

// Opens the root, connection and request handles, each kept by `handles`;
// null when one cannot be had.
HINTERNET OpenRequest(const Request& request, const Bytes& proxy, WorkerHandles& handles) {
  const Text agent = RequestAgent(request.headers);
  HINTERNET root;
  if (proxy.empty()) {
    root = CallDeclaredFunction<HINTERNET(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)>(
        kInternetOpenA, agent.c_str(), kOpenTypeDirect, "", "", 0);
  } else {
    // The proxy serves the http scheme only.
    const Text proxyList = "http=" + ToText(proxy);
    root = CallDeclaredFunction<HINTERNET(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)>(
        kInternetOpenA, agent.c_str(), kOpenTypeProxy, proxyList.c_str(), "", 0);
  }
  if (!root || !handles.Keep(root)) return nullptr;

  const bool secure = IsSecureRequest(request.url);
  const Text host = UrlHost(request.url);
  const auto port = static_cast<INTERNET_PORT>(secure ? 443 : UrlPort(request.url));
  HINTERNET connection =
      CallDeclaredFunction<HINTERNET(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD,
                                     DWORD, DWORD_PTR)>(kInternetConnectA, root, host.c_str(),
                                                        port, "", "", kServiceHttp, 0, 0);
  if (!connection || !handles.Keep(connection)) return nullptr;

  const Text path = UrlPath(request.url);
  const DWORD flags = RequestFlags(secure, request.cookies, request.allowRedirects);
  HINTERNET handle =
      CallDeclaredFunction<HINTERNET(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                     DWORD_PTR)>(kHttpOpenRequestA, connection,
                                                 request.method.c_str(), path.c_str(), "HTTP/1.1",
                                                 nullptr, nullptr, flags, 0);
  if (!handle || !handles.Keep(handle)) return nullptr;
  return handle;
}

// Sends the request and reads the whole body into `body`; false when the
// request was abandoned meanwhile.
bool Exchange(HINTERNET handle, const Request& request, const Bytes& postBody,
              WorkerHandles& handles, Bytes& body) {
  const Text headers = CompleteHeaderBlock(request.headers, request.url, request.method,
                                           GetBytesLength(postBody), request.cookies);
  const bool post = request.method == "POST";
  void* optional = post && !postBody.empty() ? const_cast<std::uint8_t*>(postBody.data()) : nullptr;
  const DWORD optionalLength = post ? static_cast<DWORD>(postBody.size()) : 0;
  // A request that fails to go out shows as an empty body and no headers.
  const bool sent = handles.Run([&] {
    CallDeclaredFunction<BOOL(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD)>(
        kHttpSendRequestA, handle, headers.c_str(), static_cast<DWORD>(headers.size()), optional,
        optionalLength);
  });
  if (!sent) return false;

  body.clear();
  std::uint8_t chunk[kChunkSize];
  for (;;) {
    DWORD count = 0;  // a failed read leaves 0 and ends the body like its end
    const bool read = handles.Run([&] {
      CallDeclaredFunction<BOOL(HINTERNET, LPVOID, DWORD, LPDWORD)>(kInternetReadFile, handle,
                                                                     chunk, kChunkSize, &count);
    });
    if (!read) return false;
    if (count == 0) return true;
    body.insert(body.end(), chunk, chunk + count);
  }
}

// The raw header block when it fits into the buffer, else the buffer's
// spaces as they were; false when the request was abandoned meanwhile.
bool QueryRawHeaders(HINTERNET handle, WorkerHandles& handles, Text& rawHeaders) {
  Text buffer = SpaceText(kHeaderBufferSize);
  DWORD size = kHeaderBufferSize;
  const bool done = handles.Run([&] {
    CallDeclaredFunction<BOOL(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD)>(
        kHttpQueryInfoA, handle, kQueryRawHeadersCrLf, buffer.data(), &size, nullptr);
  });
  rawHeaders = buffer.c_str();  // up to the first zero byte
  return done;
}

void StoreCookies(const Text& host, const std::vector<HarvestedCookie>& cookies) {
  const Text url = "http://" + host;
  for (const HarvestedCookie& cookie : cookies) {
    CallDeclaredFunction<BOOL(LPCSTR, LPCSTR, LPCSTR)>(kInternetSetCookieA, url.c_str(),
                                                       cookie.name.c_str(), cookie.data.c_str());
  }
}

// Closes whatever handles are still kept when the worker leaves early.
struct CloseOnExit {
  WorkerHandles& handles;
  ~CloseOnExit() { handles.CloseAll(); }
};

void WriteBack(FileNumber file, const RequestSlots& slots, const WorkerHandles& handles) {
  // An abandoned request's file is closed and read by nobody.
  if (handles.Abandoned()) return;
  SeekToFileStart(file);
  WriteData(file, slots);
}

}  // namespace

DWORD WINAPI WebRequestWorkerEntry(LPVOID fileNumber) {
  WebRequestWorker(static_cast<FileNumber>(reinterpret_cast<std::intptr_t>(fileNumber)));
  return 0;
}

void WebRequestWorker(FileNumber file) {
  const std::shared_ptr<WorkerHandles> handles = TakeWorkerHandles(file);
  CloseOnExit closeOnExit{*handles};
  RequestSlots slots(RequestSlotCount);
  if (handles->Abandoned() || !SeekToFileStart(file) || !ReadData(file, slots)) return;
  const Request request = TakeApart(slots);

  HINTERNET handle = OpenRequest(request, slots[SlotProxy], *handles);
  if (!handle) {
    // No reply: no body, no cookies and no header block.
    slots[SlotUrlThenBody].clear();
    slots[SlotMethodThenCookies].clear();
    slots[SlotCookiesThenRawHeaders].clear();
    handles->CloseAll();
    WriteBack(file, slots, *handles);
    return;
  }

  Text rawHeaders;
  if (!Exchange(handle, request, slots[SlotPostBody], *handles, slots[SlotUrlThenBody]) ||
      !QueryRawHeaders(handle, *handles, rawHeaders)) {
    return;
  }
  slots[SlotCookiesThenRawHeaders] = ToBytes(rawHeaders);
  handles->CloseAll();

  const CookieHarvest harvest = HarvestCookies(rawHeaders);
  StoreCookies(UrlHost(request.url), harvest.cookies);
  slots[SlotMethodThenCookies] = ToBytes(harvest.receivedCookies);
  WriteBack(file, slots, *handles);
}
