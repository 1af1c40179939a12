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
  // A fresh Text, so the right marker's search counts characters from just
  // after the left marker.
  const Text rest =
      RightText(text, GetTextLength(text) - leftAt - GetTextLength(leftMarker) + 1);
  const int rightAt = FindText(rest, rightMarker, 1, ignoreCase);
  if (rightAt < 0) return {};
  return LeftText(rest, rightAt - 1);
}

Text TextBefore(const Text& text, const Text& marker, int start, bool ignoreCase) {
  const int markerAt = FindText(text, marker, start < 1 ? 1 : start, ignoreCase);
  if (markerAt < 0) return {};
  return LeftText(text, markerAt - 1);
}
