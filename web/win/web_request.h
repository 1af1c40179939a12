#pragma once
// The general-purpose HTTP request: GET or POST over WinINet on a worker
// thread, while the calling thread waits and keeps handling its window
// messages, so windows stay responsive and their handlers run meanwhile
// (including another WebRequest, which runs to its end inside this one).
#include <optional>

#include "runtime/values.h"

// How the reply body becomes the result.
enum ReplyConversionKind : int {
  ReplyRaw = 0,       // every byte of the body, zero bytes included
  ReplyFromUtf8 = 1,  // the body up to its first zero byte, UTF-8 turned to GBK
  ReplyFromBig5 = 2,  // the same from Big5, with simplified characters
};

// The optional parameters; an empty optional or null pointer is an omitted one.
struct WebRequestOptions {
  std::optional<int> RequestMethod;   // 1 sends "POST", anything else "GET"
  std::optional<Text> ProxyServer;    // for the http scheme only
  std::optional<Text> ExtraHeaders;   // lines each ending in CR LF; may hold "RefererNo"
  std::optional<Bytes> PostBody;
  std::optional<Text> RequestCookies;
  std::optional<int> TimeoutSeconds;  // 60 when omitted
  Text* RawResponseHeaders = nullptr; // out: written only when given
  std::optional<int> ReplyConversion; // a ReplyConversionKind; other values are ReplyRaw
  Text* ReceivedCookies = nullptr;    // out: "a=1;b=2;", written only when given
  std::optional<bool> AllowRedirects; // true when omitted
};

// The reply given when the wait runs out: the bytes of a GBK message (94,
// no terminating zero) telling the user to allow a longer time.
Bytes TimeoutReply();

// Sends the request and returns the reply body, converted as asked. A URL
// that is empty after trimming spaces gives empty Bytes at once; one that
// starts with neither "http://" nor "https://" gets "http://" put in front,
// in `url` too. Every failure gives empty Bytes, and a timeout TimeoutReply.
// The out-parameters are written only when a reply was read back. A body
// longer than the largest picture file (kMaxPictureFileBytes) ends there,
// as a read that fails does: the reply is what came up to it, and the
// request neither gives back nor stores its cookies (WinINet keeps them by
// itself when the request carries no cookies of the caller's).
//
// A wait above 0 ends at its deadline however much input wakes it meanwhile.
// A reply's cookies are stored only when the reply is returned: a request
// that returns TimeoutReply has stored none, even when its worker had the
// reply before a handler run during the wait (a nested request, say) used
// up the time. A worker still running at the timeout is left to end by
// itself (it is never killed, which could leave a lock of the heap or of
// WinINet taken): each of its waits on the network lasts at most the wait
// (60 s for a wait of 0 or less), it reads no more of the body once given
// up, and nothing it does afterwards reaches the caller. Under Wine a
// connection that is never accepted is the exception: WinINet there ignores
// the connect time-out and the system gives up after about 2 minutes.
Bytes WebRequest(Text& url, const WebRequestOptions& options = {});
