#pragma once
// The two ways ToSimplifiedChinese (code_pages.h) maps traditional characters
// to simplified ones, and the probe that chooses between them.
#include "runtime/values.h"

// LCMapStringA with the Chinese (PRC) locale into a buffer of spaces as long
// as the Text; what the platform does not write stays a space.
Text SimplifiedByPlatform(const Text& text);
// Our own table, one character at a time; other bytes are copied.
Text SimplifiedByTable(const Text& text);
// Whether the platform maps 國 to 国; probed once. Wine does not map.
bool PlatformMapsSimplified();
