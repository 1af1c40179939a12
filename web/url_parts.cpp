#include "web/url_parts.h"

namespace {

// Truncates toward zero; 0 for what a 32-bit int cannot hold (and NaN), which
// would otherwise be undefined behaviour in the conversion.
int TruncateToInt32OrZero(double number) {
  if (!(number > -2147483649.0 && number < 2147483648.0)) return 0;
  return static_cast<int>(number);
}

}  // namespace

Text UrlHost(const Text& url) {
  const bool exact = true;
  Text host = ReplaceSubtext(url, "https://", {}, 1, std::nullopt, exact);
  host = ReplaceSubtext(host, "http://", {}, 1, std::nullopt, exact);
  const int slash = FindText(host, "/");
  if (slash > 0) host = LeftText(host, slash - 1);
  const int colon = FindText(host, ":");
  if (colon > 0) host = LeftText(host, colon - 1);
  return ToLowerCase(host);
}

Text UrlPath(const Text& url) {
  // The host is searched in the URL as is, so it may be found inside the
  // scheme ("t" in "http://t/x"); the path then starts at the scheme's "//".
  const int hostAt = FindText(url, UrlHost(url), 1, true);
  const int slash = FindText(url, "/", hostAt);
  if (slash < 0) return "/";
  return RightText(url, GetTextLength(url) - slash + 1);
}

int UrlPort(const Text& url) {
  Text hostPart;
  if (CompareTexts(LeftText(url, 7), "http://", false) == 0) {
    const int slash = FindText(url, "/", 8);
    hostPart = slash < 0 ? ReplaceSpan(url, 1, 7) : MidText(url, 8, slash - 8);
  } else {
    const int slash = FindText(url, "/");
    hostPart = slash < 0 ? url : LeftText(url, slash - 1);
  }
  const int colon = FindText(hostPart, ":");
  const Text portText = colon < 0 ? Text("80") : RightText(hostPart, GetTextLength(hostPart) - colon);
  return TruncateToInt32OrZero(ToNumber(portText));
}
