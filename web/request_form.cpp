/*
 * Builds what goes with a WinINet request from the caller's header text: the agent, the flag word
 * and the completed header block. Each default is added only when its name is absent from the
 * text, with names matched ignoring case.
 */
#include "web/request_form.h"

#include <string>

#include "text/text_between.h"

const char DefaultUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
const char DefaultAcceptHeader[] =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*";

namespace {

constexpr char kLineEnd[] = "\r\n";

// FindText counts from 1, so any positive result means found.
bool Mentions(const Text& headers, const Text& name) {
  return FindText(headers, name, 1, true) > 0;
}

}  // namespace

bool IsSecureRequest(const Text& url) { return FindText(ToLowerCase(url), "https://") > 0; }

Text RequestAgent(const Text& headers) {
  if (!Mentions(headers, "User-Agent:")) return DefaultUserAgent;
  return TrimSpaces(TextBetween(headers, "User-Agent:", kLineEnd));
}

std::uint32_t RequestFlags(bool secure, const Text& cookies, bool allowRedirects) {
  // A secure request without cookies and with redirects allowed gives 0x80000000 | 0x10 |
  // 0x00800000 = 0x80800010.
  constexpr std::uint32_t kReload = 0x80000000, kNeedFile = 0x00000010,
                          kNoCookies = 0x00080000, kNoAutoRedirect = 0x00200000,
                          kSecure = 0x00800000, kIgnoreRedirectToHttps = 0x00004000;
  return BitOr({kReload, kNeedFile, TrimSpaces(cookies).empty() ? 0u : kNoCookies,
                allowRedirects ? 0u : kNoAutoRedirect, secure ? kSecure : kIgnoreRedirectToHttps});
}

Text CompleteHeaderBlock(const Text& headers, const Text& url, const Text& method,
                         int bodyLength, const Text& cookies) {
  Text block = headers;
  if (!Mentions(block, "Accept")) block += Text(DefaultAcceptHeader) + kLineEnd;
  // This test comes before the Referer test because "RefererNo" also contains "Referer". It
  // matches ignoring case, but only the exact spelling is removed.
  if (Mentions(block, "RefererNo")) {
    block = ReplaceSubtext(block, "RefererNo", {}, 1, 1, /*caseSensitive=*/true);
  } else if (!Mentions(block, "Referer")) {
    block += "Referer: " + url + kLineEnd;
  }
  // "Accept-Language" contains "Accept", so a block holding only that line has already skipped the
  // default accept line.
  if (!Mentions(block, "Accept-Language")) block += Text("Accept-Language: zh-cn") + kLineEnd;
  // The method is compared exactly, so "post" adds neither line.
  if (method == "POST" && bodyLength > 0) {
    if (!Mentions(block, "Content-Type")) {
      block += Text("Content-Type: application/x-www-form-urlencoded") + kLineEnd;
    }
    if (!Mentions(block, "Content-Length")) {
      block += "Content-Length: " + std::to_string(bodyLength) + kLineEnd;
    }
  }
  // The trailing empty line ends the header block, and it is only added when there are cookies.
  if (!cookies.empty()) block += "Cookie: " + cookies + kLineEnd + kLineEnd;
  return block;
}
