#pragma once
// Traditional-to-simplified character pairs as GBK codes (lead byte high),
// sorted by the traditional code. Generated at build time from Unihan by
// generate_simplified_table.py; both characters of a pair take two bytes.
#include <cstddef>
#include <cstdint>

struct SimplifiedPair {
  std::uint16_t traditional;
  std::uint16_t simplified;
};

extern const SimplifiedPair kSimplifiedPairs[];
extern const std::size_t kSimplifiedPairCount;
