// Bodies read piece by piece up to a limit: what fits is kept, and the
// block behind the body never grows past the limit, which a body at the
// limit would otherwise double.
#include "runtime/body_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BodyLimit, PiecesAreKeptUpToTheLimit) {
  const struct {
    const char* name;
    std::vector<std::size_t> pieces;
    std::size_t kept;   // bytes of the body in the end
    std::size_t fits;   // pieces taken whole
  } cases[] = {
      {"below the limit", {4, 4}, 8, 2},
      {"exactly the limit", {4, 6}, 10, 2},
      {"one piece crosses it", {4, 4, 4}, 10, 2},
      {"one piece larger than the limit", {11}, 10, 0},
      {"nothing more once full", {10, 1}, 10, 1},
      {"an empty piece always fits", {10, 0}, 10, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes body;
    std::size_t fits = 0;
    std::uint8_t next = 0;
    for (std::size_t length : c.pieces) {
      Bytes piece(length);
      for (std::uint8_t& byte : piece) byte = next++;
      if (!AppendWithinLimit(body, piece.data(), piece.size(), 10)) break;
      ++fits;
    }
    EXPECT_EQ(fits, c.fits);
    ASSERT_EQ(body.size(), c.kept);
    for (std::size_t i = 0; i < body.size(); ++i) EXPECT_EQ(body[i], i);
  }
}

TEST(BodyLimit, TheBlockNeverOutgrowsTheLimit) {
  // A limit just past a power of two, as the largest picture file is.
  constexpr std::int64_t kLimit = (1 << 20) + 138;
  const Bytes piece(2048, 0x5A);
  Bytes body;
  while (AppendWithinLimit(body, piece.data(), piece.size(), kLimit)) ASSERT_LE(body.capacity(), kLimit);
  EXPECT_EQ(body.size(), static_cast<std::size_t>(kLimit));
  EXPECT_EQ(body.capacity(), static_cast<std::size_t>(kLimit));
}

}  // namespace
