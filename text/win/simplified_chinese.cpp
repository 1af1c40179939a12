/*
 * Makes traditional Chinese characters in GBK Text simplified. ToSimplifiedChinese probes once
 * whether LCMapStringA maps a known character, then uses either the platform's mapping or the
 * compiled table. The table route searches the pairs by their traditional code.
 */
#include "text/win/simplified_chinese.h"

#include <windows.h>

#include <algorithm>

#include "runtime/declared/declared_function.h"
#include "text/win/simplified_table.h"

namespace {

const DeclaredFunction kLCMapStringA{"LCMapStringA", "Kernel32.dll"};

// Chinese (PRC), default sort order.
constexpr LCID kChinesePrc = 0x0804;

// lower_bound needs kSimplifiedPairs sorted by traditional code. It returns null when the code has
// no pair.
const SimplifiedPair* FindPair(std::uint16_t traditional) {
  const SimplifiedPair* end = kSimplifiedPairs + kSimplifiedPairCount;
  const SimplifiedPair* found = std::lower_bound(
      kSimplifiedPairs, end, traditional,
      [](const SimplifiedPair& pair, std::uint16_t code) { return pair.traditional < code; });
  return (found != end && found->traditional == traditional) ? found : nullptr;
}

}  // namespace

Text SimplifiedByPlatform(const Text& text) {
  int length = GetTextLength(text);
  Text buffer = SpaceText(length);
  // The call's return value is ignored. The buffer matches the input length, so the result is
  // never longer or shorter than the input.
  CallDeclaredFunction<int(LCID, DWORD, LPCSTR, int, LPSTR, int)>(
      kLCMapStringA, kChinesePrc, LCMAP_SIMPLIFIED_CHINESE, text.c_str(), length, buffer.data(),
      length);
  return buffer;
}

Text SimplifiedByTable(const Text& text) {
  Text result = text;
  std::size_t i = 0;
  while (i < result.size()) {
    auto lead = static_cast<unsigned char>(result[i]);
    // A lead byte takes the next byte along, so a trail byte is never read
    // as the start of a character.
    if (lead < 0x80 || i + 1 == result.size()) {
      ++i;
      continue;
    }
    // Lead byte high: the bytes 0x87, 0x41 form the code 0x8741.
    auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(result[i + 1]));
    if (const SimplifiedPair* pair = FindPair(code)) {
      result[i] = static_cast<char>(pair->simplified >> 8);
      result[i + 1] = static_cast<char>(pair->simplified & 0xFF);
    }
    i += 2;
  }
  return result;
}

bool PlatformMapsSimplified() {
  // A function-local static is initialised once, even when several threads call at the same time.
  static const bool maps = SimplifiedByPlatform("國") == "国";
  return maps;
}

Text ToSimplifiedChinese(const Text& text) {
  return PlatformMapsSimplified() ? SimplifiedByPlatform(text) : SimplifiedByTable(text);
}
