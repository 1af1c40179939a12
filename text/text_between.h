#pragma once
// Cutting a piece out of a Text by markers. An empty Text means nothing was
// found; callers do not tell "missing marker" from "empty stretch" apart.
// No state: safe to call from any number of threads at once.
#include "runtime/values.h"

// The bytes between the first `left` marker at or after `start` and the first
// `right` marker after it. Markers are matched ignoring ASCII letter case
// unless `caseSensitive` is true. In both markers (only there) "#引号" stands
// for a double quote, so callers can write quotes in marker literals.
Text TextBetween(const Text& text, const Text& left, const Text& right, int start = 1,
                 bool caseSensitive = false);

// The bytes from the first byte up to the first `marker` at or after `start`
// (below 1 counts as 1). Note the opposite sense to TextBetween: the marker is
// matched exactly unless `ignoreCase` is true.
Text TextBefore(const Text& text, const Text& marker, int start = 1, bool ignoreCase = false);
