#include <gtest/gtest.h>

#include "text/text_between.h"

namespace {

struct BetweenCase {
  Text text;
  Text left;
  Text right;
  int start;
  bool caseSensitive;
  Text expected;
};

const BetweenCase kBetweenCases[] = {
    {"<a>1</a><a>2</a>", "<a>", "</a>", 1, false, "1"},  // the first pair wins
    {"<A>1</A>", "<a>", "</a>", 1, false, "1"},
    {"<A>1</A>", "<a>", "</a>", 1, true, ""},
    {"x<outputimg>./p/1.gif</outputimg>", "<outputimg>.", "</outputimg>", 1, false, "/p/1.gif"},
    {"Host: a\r\nUser-Agent: Probe/1.0\r\n", "user-agent:", "\r\n", 1, false, " Probe/1.0"},
    // "#引号" in a marker is a double quote; in the searched text it is itself.
    {"id=\"7\"", "id=#引号", "#引号", 1, false, "7"},
    {"k=#引号v#引号;k=\"w\"", "k=#引号", "#引号", 1, false, "w"},
    {"ab]", "", "]", 1, false, "ab"},  // an empty left marker is found at once
    {"ab]", "a", "", 1, false, ""},    // an empty right marker never gives text
    {"abc", "x", "c", 1, false, ""},
    {"abc", "a", "x", 1, false, ""},
    {"[]", "[", "]", 1, false, ""},
    {"[", "[", "]", 1, false, ""},
    {"", "", "", 1, false, ""},
    {"[1][2]", "[", "]", 2, false, "2"},
    {"ab[c]", "[", "]", 3, false, "c"},
    {"a[b]c[d]", "[", "]", 4, false, "d"},
    {"[x]", "[", "]", 9, false, ""},
    {"[x]", "[", "]", -3, false, "x"},
    // Markers match only where a character begins: 癆 is B0 41, so its second
    // byte is not the "A" sought.
    {"癆A]", "A", "]", 1, false, ""},
    // The right marker's search counts characters afresh after the left marker,
    // even when that marker ends in a lead byte.
    {"x\xB0]]", "x\xB0", "]", 1, false, ""},
};

TEST(TextBetween, CutsBetweenTheFirstMarkers) {
  for (const BetweenCase& c : kBetweenCases) {
    SCOPED_TRACE("text \"" + c.text + "\" between \"" + c.left + "\" and \"" + c.right +
                 "\" from " + std::to_string(c.start) +
                 (c.caseSensitive ? ", case-sensitive" : ""));
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.caseSensitive), c.expected);
  }
}

TEST(TextBetween, LeavesTheCallersMarkersAlone) {
  const Text left = "id=#引号";
  const Text right = "#引号";
  EXPECT_EQ(TextBetween("id=\"7\"", left, right), "7");
  EXPECT_EQ(left, "id=#引号");
  EXPECT_EQ(right, "#引号");
}

struct BeforeCase {
  Text text;
  Text marker;
  int start;
  bool ignoreCase;
  Text expected;
};

const BeforeCase kBeforeCases[] = {
    {"a=1; path=/", ";", 1, false, "a=1"},
    {";a", ";", 1, false, ""},
    {"abc", ";", 1, false, ""},
    {"abc", "", 1, false, ""},
    {"", ";", 1, false, ""},
    {"aXbxc", "x", 1, false, "aXb"},
    {"aXbxc", "x", 1, true, "a"},
    {"a;b;c", ";", 3, false, "a;b"},  // the result still begins at the first byte
    {"a;b", ";", 0, false, "a"},
    {"a;b", ";", -5, false, "a"},
    {"a;b", ";", 9, false, ""},
    {"a#引号b\"c", "#引号", 1, false, "a"},  // no placeholder in this marker
    {"癆A;", "A", 1, false, "癆"},  // not cut inside 癆 (B0 41)
};

TEST(TextBefore, CutsBeforeTheFirstMarker) {
  for (const BeforeCase& c : kBeforeCases) {
    SCOPED_TRACE("text \"" + c.text + "\" before \"" + c.marker + "\" from " +
                 std::to_string(c.start) + (c.ignoreCase ? ", ignoring case" : ""));
    EXPECT_EQ(TextBefore(c.text, c.marker, c.start, c.ignoreCase), c.expected);
  }
}

// The two routines' case flags have opposite senses, and so do their defaults.
TEST(TextMarkers, OmittedFlagsIgnoreCaseBetweenButNotBefore) {
  EXPECT_EQ(TextBetween("<A>1</A>", "<a>", "</a>"), "1");
  EXPECT_EQ(TextBetween("[1][2]", "[", "]"), "1");
  EXPECT_EQ(TextBefore("aXbxc", "x"), "aXb");
  EXPECT_EQ(TextBefore("a;b;c", ";"), "a");
}

}  // namespace
