#include "text/win/percent_encoding.h"

#include "text/win/code_pages.h"

namespace {

// The printable ASCII characters that are neither letters nor digits nor the
// space, and TAB, LF and CR.
bool IsAlwaysEncoded(int c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r';
}

void AppendEncoded(Text& out, unsigned char byte) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

Text UrlEncodeText(const Text& text) {
  Text encoded;
  const int length = GetTextLength(text);
  int i = 1;
  while (i <= length) {
    int c = CharCodeAt(text, i);
    if (c < 0) {
      // A two-byte unit, or the lone lead byte that ends the text, goes
      // through the ANSI code page to UTF-8 in one piece.
      for (std::uint8_t byte : AnsiToUtf8Bytes(MidText(text, i, 2))) {
        if (byte != 0) AppendEncoded(encoded, byte);
      }
      i += 2;
    } else {
      if (IsAlwaysEncoded(c)) {
        AppendEncoded(encoded, static_cast<unsigned char>(c));
      } else {
        encoded += static_cast<char>(c);
      }
      i += 1;
    }
  }
  return encoded;
}
