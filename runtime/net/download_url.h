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

// A download, and whether the body is all that the server sent.
struct Download {
  Bytes body;
  // The body ended as the reply said it would: reading ended normally and,
  // where the reply announced its length, with exactly that many bytes. Not
  // so when a read failed or timed out midway, or the connection closed or
  // was reset before the announced end; nor for a failed download. Wine's
  // WinINet ends a body at a reset, and a chunked one at an early close, as
  // if it had ended: there a body without an announced length that is cut
  // short so passes for whole. (A reply to this HTTP/1.0 request is not
  // chunked, and a file served as it is comes with its length.)
  bool whole = false;
};

// DownloadUrl, telling too whether the body came whole: what a caller needs
// that must not take a transfer cut short for the file.
Download DownloadUrlChecked(const Text& url, std::int64_t maxBodyBytes = kMaxPictureFileBytes);

// The waits above, in milliseconds.
constexpr unsigned long kDownloadConnectTimeoutMs = 60000;
constexpr unsigned long kDownloadTransferTimeoutMs = 30000;
