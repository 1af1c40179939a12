#include "runtime/platform/lower_case.h"

#include <windows.h>

// The mapping LCMapStringA makes with LCMAP_LOWERCASE in the system's
// locale, one character at a time and without its fallback: a byte pair
// that is no character of the code page, or a lower-case form the code page
// cannot write, would come back as '?' there, and two different texts would
// then compare equal.
std::uint16_t LowerCaseDoubleByte(std::uint16_t character) {
  const char bytes[2] = {static_cast<char>(character >> 8), static_cast<char>(character & 0xFF)};
  WCHAR wide[2] = {};
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) != 1) return character;
  WCHAR lowerWide = 0;
  if (LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_LOWERCASE, wide, 1, &lowerWide, 1) != 1) {
    return character;
  }
  char lower[4] = {};
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(CP_ACP, 0, &lowerWide, 1, lower, sizeof lower, nullptr, &usedDefault) !=
          2 ||
      usedDefault) {
    return character;
  }
  return static_cast<std::uint16_t>(static_cast<unsigned char>(lower[0]) << 8 |
                                    static_cast<unsigned char>(lower[1]));
}
