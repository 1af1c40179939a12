#include "text/text_between.h"

namespace {

Text WithQuotesFilledIn(const Text& marker) {
  return ReplaceSubtext(marker, "#引号", "\"", 1, std::nullopt, true);
}

}  // namespace

Text TextBetween(const Text& text, const Text& left, const Text& right, int start,
                 bool caseSensitive) {
  const bool ignoreCase = !caseSensitive;
  const Text leftMarker = WithQuotesFilledIn(left);
  const Text rightMarker = WithQuotesFilledIn(right);
  const int leftAt = FindText(text, leftMarker, start, ignoreCase);
  if (leftAt < 0) return {};
  // The right marker's search counts characters from just after the left
  // marker, as FindText does from its start: no copy of the rest, which may
  // be most of a large reply.
  const int restAt = leftAt + GetTextLength(leftMarker);
  const int rightAt = FindText(text, rightMarker, restAt, ignoreCase);
  if (rightAt < 0) return {};
  // An empty right marker is found at 1, wherever the search began.
  return rightAt < restAt ? Text() : MidText(text, restAt, rightAt - restAt);
}

Text TextBefore(const Text& text, const Text& marker, int start, bool ignoreCase) {
  const int markerAt = FindText(text, marker, start < 1 ? 1 : start, ignoreCase);
  if (markerAt < 0) return {};
  return LeftText(text, markerAt - 1);
}
