#pragma once
// Traditional Chinese characters made simplified: the two ways of doing it
// and the probe that chooses between them.
#include "runtime/values.h"

// Each traditional character of a GBK Text in its simplified form; the length
// in bytes never changes. Uses the platform's mapping where it has one and
// our own table where it does not.
Text ToSimplifiedChinese(const Text& text);

// LCMapStringA with the Chinese (PRC) locale into a buffer of spaces as long
// as the Text; what the platform does not write stays a space.
Text SimplifiedByPlatform(const Text& text);
// Our own table, one character at a time; other bytes are copied.
Text SimplifiedByTable(const Text& text);
// Whether the platform maps 國 to 国; probed once. Wine does not map.
bool PlatformMapsSimplified();
