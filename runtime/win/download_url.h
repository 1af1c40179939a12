#pragma once
// The platform's URL download: one plain HTTP GET into Bytes.
#include "runtime/values.h"

// Fetches an absolute "http://" or "https://" URL (cut before its first "#",
// sent without further encoding) as "HTTP/1.0" with "Accept: */*", always
// from the server and never into the download cache, following redirects.
// The status is not looked at: an error page's body comes back like any
// other. Blocks the calling thread and handles no window messages; it has no
// time-out of its own.
// Empty Bytes for an empty or unusable URL and when opening, connecting or
// sending fails; the bytes read so far when reading fails midway.
Bytes DownloadUrl(const Text& url);
