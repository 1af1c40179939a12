#pragma once
// The lower-case mapping of the ANSI code page for double-byte characters.
// Each build links the file for its platform: the Windows build asks the
// system (lower_case_windows.cpp); the native build has no table of the code
// page and maps nothing (lower_case_native.cpp).
#include <cstdint>

// `character` is the lead byte << 8 | the second byte. Gives the lower-case
// character in the same form, or `character` itself when it is no character
// of the code page or has no lower-case form that is a double-byte character
// too.
std::uint16_t LowerCaseDoubleByte(std::uint16_t character);
