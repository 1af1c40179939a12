#include "runtime/net/download_url.h"

#include <windows.h>
#include <wininet.h>

#include "runtime/scoped.h"

namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// A header of the reply as text; empty when the reply has none.
Text QueryHeader(HINTERNET request, DWORD header) {
  char buffer[256] = {};
  DWORD size = sizeof buffer - 1;
  if (!HttpQueryInfoA(request, header, buffer, &size, nullptr)) return Text();
  return Text(buffer, size);
}

// The body's length as the reply announces it: -1 when it announces none
// that counts, as a chunked reply's length line does not, or one that is
// no plain decimal number.
std::int64_t AnnouncedLength(HINTERNET request) {
  if (ToLowerCase(QueryHeader(request, HTTP_QUERY_TRANSFER_ENCODING)).find("chunked") !=
      Text::npos) {
    return -1;
  }
  const Text length = TrimSpaces(QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH));
  if (length.empty() || length.size() > 18) return -1;
  std::int64_t value = 0;
  for (char digit : length) {
    if (digit < '0' || digit > '9') return -1;
    value = value * 10 + (digit - '0');
  }
  return value;
}

}  // namespace

Bytes DownloadUrl(const Text& url, std::int64_t maxBodyBytes) {
  return DownloadUrlChecked(url, maxBodyBytes).body;
}

Download DownloadUrlChecked(const Text& url, std::int64_t maxBodyBytes) {
  const Text target = url.substr(0, url.find('#'));
  if (target.empty()) return {};

  // Pointers into `target` come back for each part asked for with a length.
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlA(target.c_str(), static_cast<DWORD>(target.size()), 0, &parts)) return {};
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return {};
  if (parts.lpszHostName == nullptr || parts.dwHostNameLength == 0) return {};
  const Text host(parts.lpszHostName, parts.dwHostNameLength);
  Text object;
  if (parts.lpszUrlPath != nullptr) object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr) object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = "/";

  ScopedInternetHandle root(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!root) return {};
  ScopedInternetHandle connection(InternetConnectA(root.Get(), host.c_str(), parts.nPort, nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return {};
  // Straight from the server and never into the cache, without asking
  // proxies for anything through a Pragma line: the request carries only the
  // agent and Accept.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  const char* acceptTypes[] = {"*/*", nullptr};
  ScopedInternetHandle request(HttpOpenRequestA(connection.Get(), "GET", object.c_str(), "HTTP/1.0",
                                          nullptr, acceptTypes, flags, 0));
  if (!request) return {};
  // Set on the request: Wine honours the send and receive time-outs there
  // (and on the connection, not on the root handle), and Windows all three.
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    DWORD ms = option == INTERNET_OPTION_CONNECT_TIMEOUT ? kDownloadConnectTimeoutMs
                                                         : kDownloadTransferTimeoutMs;
    InternetSetOptionA(request.Get(), option, &ms, sizeof ms);
  }
  if (!HttpSendRequestA(request.Get(), nullptr, 0, nullptr, 0)) return {};

  Download download;
  Bytes& body = download.body;
  std::uint8_t buffer[65536];
  for (;;) {
    DWORD count = 0;
    // A read that fails keeps what came before it, but that is not all.
    if (!InternetReadFile(request.Get(), buffer, sizeof buffer, &count)) return download;
    if (count == 0) break;
    // Nothing of a body that goes on past the limit is kept, so its last
    // piece is not appended either (the block would grow for it).
    if (count > maxBodyBytes - static_cast<std::int64_t>(body.size())) return {};
    AppendWithinLimit(body, buffer, count, maxBodyBytes);
  }
  // WinINet ends a body whose connection closes early as if it were its
  // end, under Wine at least: only its length tells.
  const std::int64_t announced = AnnouncedLength(request.Get());
  download.whole = announced < 0 || announced == static_cast<std::int64_t>(body.size());
  return download;
}
