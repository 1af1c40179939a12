#pragma once
// The platform's URL download: one plain HTTP GET into Bytes.
#include <cstdint>

#include "runtime/body_limit.h"
#include "runtime/values.h"

// Fetches an absolute "http://" or "https://" URL (cut before its first "#",
// sent without further encoding) as "HTTP/1.0" with "Accept: */*", always
// from the server and never into the download cache, following redirects.
// The status is not looked at: an error page's body comes back like any
// other. Blocks the calling thread and handles no window messages. It waits
// on the network as long as Windows' WinINet does by default (60 s to
// connect, 30 s for each send and receive); these are set explicitly because
// Wine has no such defaults, and a silent server would freeze the program.
// Wine ignores the connect time-out, so there a connection that is never
// accepted lasts until the system gives up on it (about 2 minutes on Linux).
// Empty Bytes for an empty or unusable URL and when opening, connecting or
// sending fails; the bytes read so far when reading fails midway. A body of
// more than `maxBodyBytes` gives empty Bytes too: reading stops there, and
// no picture comes in a larger file.
Bytes DownloadUrl(const Text& url, std::int64_t maxBodyBytes = kMaxPictureFileBytes);

// The waits above, in milliseconds.
constexpr unsigned long kDownloadConnectTimeoutMs = 60000;
constexpr unsigned long kDownloadTransferTimeoutMs = 30000;
