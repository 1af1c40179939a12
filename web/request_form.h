#pragma once
// What a request worker sends besides the URL: the agent it names, the
// WinINet flags of the request, and the header block with its default lines.
// Pure text work, so it is the same on every platform and safe on any thread.
#include <cstdint>

#include "runtime/values.h"

// The agent when the caller's header block names none.
extern const char DefaultUserAgent[];
// Appended when the block has no "Accept" anywhere in it.
extern const char DefaultAcceptHeader[];

// Secure when "https://" occurs anywhere in the lower-cased URL, not only at
// its start, so an http URL with such a query counts as secure too.
bool IsSecureRequest(const Text& url);

// The text after the first "User-Agent:" (any case) up to the next CR LF,
// trimmed; empty when no CR LF follows. DefaultUserAgent without such a line.
Text RequestAgent(const Text& headers);

// Always from the server (reload) with a temporary file where the reply
// cannot be cached; no stored cookies when the caller brings its own;
// redirects off unless allowed; TLS for a secure request, and for any other
// an http-to-https redirect allowed.
std::uint32_t RequestFlags(bool secure, const Text& cookies, bool allowRedirects);

// The caller's block with the default lines appended, each only when its
// name is nowhere in the block (ignoring case): the accept line, a Referer
// (unless the marker "RefererNo" is there: its first exact occurrence is
// removed instead), "Accept-Language: zh-cn", for a POST with a body its
// Content-Type and Content-Length, and with cookies a "Cookie:" line followed
// by an empty line. Lines go right after the block's last byte, so the caller
// ends each of its own lines with CR LF.
Text CompleteHeaderBlock(const Text& headers, const Text& url, const Text& method,
                         int bodyLength, const Text& cookies);
