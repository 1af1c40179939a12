#pragma once
// Percent-encoding of a line the user typed, for a query-string value.
#include "runtime/values.h"

// Each double-byte character becomes its UTF-8 bytes as %XX; ASCII
// punctuation, TAB, LF and CR become %XX; letters, digits, the space and the
// other control characters stay as they are. The result is pure ASCII.
Text UrlEncodeText(const Text& text);
