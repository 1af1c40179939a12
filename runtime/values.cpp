#include "runtime/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "runtime/platform/lower_case.h"

namespace {

using Byte = unsigned char;

Byte ByteAt(const Text& text, std::size_t index) { return static_cast<Byte>(text[index]); }

bool IsLeadByte(Byte b) { return b >= 0x80; }

Byte FoldAscii(Byte b) { return (b >= 'A' && b <= 'Z') ? static_cast<Byte>(b + ('a' - 'A')) : b; }

// Length of the character starting at `index`: a byte of 0x80 or above takes
// the next byte along, unless it is the last byte of the text.
std::size_t CharLength(const Text& text, std::size_t index) {
  return (IsLeadByte(ByteAt(text, index)) && index + 1 < text.size()) ? 2 : 1;
}

// Whether `sought` occurs at `index`; with `foldCase`, ASCII letters are
// folded byte by byte, trail bytes included.
bool MatchesAt(const Text& text, std::size_t index, const Text& sought, bool foldCase) {
  if (text.size() - index < sought.size()) return false;
  if (!foldCase) return text.compare(index, sought.size(), sought) == 0;
  for (std::size_t k = 0; k < sought.size(); ++k) {
    if (FoldAscii(ByteAt(text, index + k)) != FoldAscii(ByteAt(sought, k))) return false;
  }
  return true;
}

// ASCII letters turned to lower case, and with `doubleByteToo` the
// double-byte characters through the code page's lower-case mapping.
Text LowerCase(const Text& text, bool doubleByteToo) {
  Text out = text;
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t length = CharLength(out, i);
    if (length == 1) {
      out[i] = static_cast<char>(FoldAscii(ByteAt(out, i)));
    } else if (doubleByteToo) {
      const std::uint16_t lower =
          LowerCaseDoubleByte(static_cast<std::uint16_t>(ByteAt(out, i) << 8 | ByteAt(out, i + 1)));
      out[i] = static_cast<char>(lower >> 8);
      out[i + 1] = static_cast<char>(lower & 0xFF);
    }
    i += length;
  }
  return out;
}

int ClampToInt(std::size_t n) {
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(n);
}

// Full-width GBK forms of ASCII (A3 A1..A3 FE) and the full-width space
// (A1 A1) turned into their ASCII bytes; other characters stay as they are.
Text FullWidthToAscii(const Text& text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    if (length == 2) {
      const Byte lead = ByteAt(text, i), trail = ByteAt(text, i + 1);
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        out += static_cast<char>(trail - 0x80);
      } else if (lead == 0xA1 && trail == 0xA1) {
        out += ' ';
      } else {
        out.append(text, i, 2);
      }
    } else {
      out += text[i];
    }
    i += length;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Roughly the power of ten of a well-formed unsigned decimal number: only
// its sign matters, to tell an overflow from an underflow.
long long DecimalMagnitude(std::string_view number) {
  long long magnitude = 0;
  std::size_t i = 0;
  bool seenNonZero = false, afterPoint = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero && number[i] == '0') {
      if (afterPoint) --magnitude;
    } else {
      seenNonZero = true;
      if (!afterPoint) ++magnitude;
    }
  }
  if (i < number.size()) {
    std::string_view digits = number.substr(i + 1);
    const bool negative = digits[0] == '-';
    if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
    // Held far beyond what any double needs, so the sum cannot overflow.
    constexpr long long kExponentLimit = 1LL << 40;
    long long exponent = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc() ||
        exponent > kExponentLimit) {
      exponent = kExponentLimit;
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// Reads [sign] digits [. digits] [e|E [sign] digits] at the front of `s`,
// independently of the C locale. 0 when no digit starts it.
double ParseLeadingDecimal(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      end = j;
    }
  }
  const std::string_view number = s.substr(mantissaStart, end - mantissaStart);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero, as strtod gives.
    value = DecimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// ---- text commands ----

int GetTextLength(const Text& text) { return ClampToInt(std::strlen(text.c_str())); }

int FindText(const Text& text, const Text& sought, int start, bool ignoreCase) {
  const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return -1;
  if (sought.empty()) return 1;
  for (std::size_t i = from; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    // A lead byte that ends the text is no whole character: the search ends.
    if (length == 1 && IsLeadByte(ByteAt(text, i))) return -1;
    if (MatchesAt(text, i, sought, ignoreCase)) return ClampToInt(i + 1);
    i += length;
  }
  return -1;
}

Text LeftText(const Text& text, int n) {
  if (n <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(n));
}

Text RightText(const Text& text, int n) {
  if (n <= 0) return {};
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return text.substr(text.size() - count);
}

Text MidText(const Text& text, int start, int n) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return {};
  return text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n));
}

// A count of 0 or less replaces nothing, like a count of 0.
Text ReplaceSubtext(const Text& text, const Text& sought, const Text& replacement, int start,
                    std::optional<int> count, bool caseSensitive) {
  const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (text.empty() || sought.empty() || from >= text.size() || (count && *count <= 0)) {
    return text;
  }
  long long remaining = count ? *count : -1;
  Text out(text, 0, from);
  std::size_t i = from;
  while (i < text.size() && remaining != 0) {
    if (MatchesAt(text, i, sought, !caseSensitive)) {
      out += replacement;
      i += sought.size();
      if (remaining > 0) --remaining;
    } else {
      const std::size_t length = CharLength(text, i);
      out.append(text, i, length);
      i += length;
    }
  }
  out.append(text, i, Text::npos);
  return out;
}

Text ReplaceSpan(const Text& text, int start, int length, const Text& replacement) {
  const std::size_t at =
      std::min(text.size(), start <= 1 ? std::size_t{0} : static_cast<std::size_t>(start) - 1);
  const std::size_t removed =
      length <= 0 ? 0 : std::min(text.size() - at, static_cast<std::size_t>(length));
  Text out(text, 0, at);
  out += replacement;
  out.append(text, at + removed, Text::npos);
  return out;
}

// Characters compare as units: while the texts are equal they share their
// character bounds, so comparing byte by byte compares character by
// character. Without case, both texts are lower-cased first, double-byte
// characters through the code page's mapping, which keeps every length.
int CompareTexts(const Text& a, const Text& b, bool caseSensitive) {
  if (!caseSensitive) return CompareTexts(LowerCase(a, true), LowerCase(b, true), true);
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const Byte x = ByteAt(a, i), y = ByteAt(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text ToLowerCase(const Text& text) { return LowerCase(text, false); }

Text TrimSpaces(const Text& text) {
  auto spaceLength = [&text](std::size_t i) -> std::size_t {
    if (text[i] == ' ') return 1;
    if (ByteAt(text, i) == 0xA1 && i + 1 < text.size() && ByteAt(text, i + 1) == 0xA1) return 2;
    return 0;
  };
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = spaceLength(begin);
    if (space == 0) break;
    begin += space;
  }
  // The end is found walking forward, so only whole characters are looked at.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    const std::size_t space = spaceLength(i);
    if (space != 0) {
      i += space;
    } else {
      i += CharLength(text, i);
      end = i;
    }
  }
  return text.substr(begin, end - begin);
}

double ToNumber(const Text& text) {
  const Text ascii = FullWidthToAscii(text);
  std::size_t i = 0;
  while (i < ascii.size() && IsAsciiWhiteSpace(ascii[i])) ++i;
  return ParseLeadingDecimal(std::string_view(ascii).substr(i));
}

int NumberToInt(double number) {
  if (std::isnan(number)) return 0;
  if (number <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  if (number >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(number);
}

int CharCodeAt(const Text& text, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return 0;
  return static_cast<signed char>(text[static_cast<std::size_t>(position) - 1]);
}

Text ToText(const Bytes& bytes) {
  const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return Text(bytes.begin(), zero);
}

Text ToText(bool value) { return value ? "真" : "假"; }

Bytes ToBytes(const Text& text) { return Bytes(text.begin(), text.end()); }

// ---- byte commands ----

int GetBytesLength(const Bytes& bytes) { return ClampToInt(bytes.size()); }

Bytes BlankBytes(int n) { return n <= 0 ? Bytes{} : Bytes(static_cast<std::size_t>(n), 0); }

Text SpaceText(int n) { return n <= 0 ? Text{} : Text(static_cast<std::size_t>(n), ' '); }

Bytes LeftBytes(const Bytes& bytes, int n) {
  const std::size_t count = n <= 0 ? 0 : std::min(bytes.size(), static_cast<std::size_t>(n));
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

int FindBytes(const Bytes& bytes, const Bytes& pattern, int start) {
  const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (pattern.empty() || from >= bytes.size()) return -1;
  const std::string_view haystack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string_view needle(reinterpret_cast<const char*>(pattern.data()), pattern.size());
  const std::size_t found = haystack.find(needle, from);
  return found == std::string_view::npos ? -1 : ClampToInt(found + 1);
}

// ---- other operations ----

std::uint32_t BitOr(std::initializer_list<std::uint32_t> values) {
  std::uint32_t result = 0;
  for (std::uint32_t value : values) result |= value;
  return result;
}
