// Composing a frame for the screen: each pixel over the background, then
// scaled down by averaging what each pixel of the result covers.
#include "runtime/picture/frame_composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// An opaque grey of level v.
constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000 | v * 0x010101; }

Pixels Frame(const std::vector<std::uint32_t>& pixels) {
  return Pixels(pixels.begin(), pixels.end());
}

// An empty FrameLook is the default used by the shrinking tests. Results carry no alpha byte, so
// they are compared against 0xRRGGBB values.
std::vector<std::uint32_t> Compose(const std::vector<std::uint32_t>& pixels, int frameWidth,
                                   const PixelArea& area, int width, int height,
                                   const FrameLook& look = {}) {
  const Pixels out = ComposeFrameArea(Frame(pixels), frameWidth, area, width, height, look);
  return std::vector<std::uint32_t>(out.begin(), out.end());
}

TEST(FrameComposition, EachPixelShowsOverTheBackgroundAsItsAlphaTransparentColourAndGreyingSay) {
  // From the cases, the positional members are the background, the transparent colour ({} for
  // none), and whether to grey.
  const FrameLook onBlue = {0x0000FF, {}, false};
  const FrameLook keyGreen = {0x0000FF, 0x00FF00, false};
  const FrameLook greyed = {0x0000FF, {}, true};
  // Worked example for greyed red: luma 76 halfway to the blue background gives R = G = 76/2 = 38
  // (0x26) and B = (76+255)/2 = 165 (0xA5).
  const struct {
    std::uint32_t pixel;
    FrameLook look;
    std::uint32_t shown;
  } cases[] = {
      {0xFFFF0000, onBlue, 0xFF0000},    // opaque
      {0x00FF0000, onBlue, 0x0000FF},    // transparent: the background
      {0x80FF0000, onBlue, 0x80007F},    // half: 255 * 128 / 255 and 255 * 127 / 255, rounded
      {0xFF00FF00, keyGreen, 0x0000FF},  // the transparent colour
      {0xFF00FE00, keyGreen, 0x00FE00},  // only that colour
      {0xFFFF0000, greyed, 0x2626A5},    // luma 76, halfway to the background
      {0x00FF0000, greyed, 0x0000FF},    // transparent pixels are not greyed
  };
  // Each case is a single pixel composed at 1 x 1, so only the colour rules are exercised and no
  // averaging takes place.
  for (const auto& c : cases) {
    EXPECT_EQ(Compose({c.pixel}, 1, {0, 0, 1, 1}, 1, 1, c.look),
              std::vector<std::uint32_t>{c.shown})
        << std::hex << c.pixel;
  }
}

TEST(FrameComposition, ShrinkingAveragesWhatEachPixelCoversInProportion) {
  using Row = std::vector<std::uint32_t>;
  // A 3 x 3 frame whose levels step by 30 from 0 to 240.
  const Row grid3 = {Grey(0),   Grey(30),  Grey(60),  Grey(90), Grey(120),
                     Grey(150), Grey(180), Grey(210), Grey(240)};
  // In "3 to 2", result pixel 0 takes source 0 with weight 2 and source 1 with weight 1, giving
  // (2*30+60)/3 = 40. In "a part of the frame", {1,1,2,2} (left, top, width, height) averages 120,
  // 150, 210 and 240 to 180.
  const struct {
    const char* what;
    Row pixels;
    int frameWidth;
    PixelArea area;
    int width, height;
    Row expected;
  } cases[] = {
      {"halved",
       {Grey(10), Grey(20), Grey(30), Grey(40), Grey(50), Grey(60), Grey(70), Grey(81)},
       4,
       {0, 0, 4, 2},
       2,
       1,
       {Grey(35), Grey(55)}},  // 221 / 4 rounds down
      {"3 to 2: weights 2 and 1",
       {Grey(30), Grey(60), Grey(90)},
       3,
       {0, 0, 3, 1},
       2,
       1,
       {Grey(40), Grey(80)}},
      {"3 x 3 to 2 x 2", grid3, 3, {0, 0, 3, 3}, 2, 2, {Grey(40), Grey(80), Grey(160), Grey(200)}},
      {"a part of the frame", grid3, 3, {1, 1, 2, 2}, 1, 1, {Grey(180)}},
      {"a part at its own size",
       grid3,
       3,
       {1, 0, 2, 2},
       2,
       2,
       {Grey(30), Grey(60), Grey(120), Grey(150)}},
      {"only across", grid3, 3, {0, 0, 3, 3}, 1, 3, {Grey(30), Grey(120), Grey(210)}},
      {"halves round up", {Grey(0), Grey(1)}, 2, {0, 0, 2, 1}, 1, 1, {Grey(1)}},
      {"a long row to one pixel", Row(5000, Grey(255)), 5000, {0, 0, 5000, 1}, 1, 1, {Grey(255)}},
      {"a tall column to one pixel", Row(5000, Grey(7)), 1, {0, 0, 1, 5000}, 1, 1, {Grey(7)}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> expected;
    // Grey sets alpha to 0xFF, so it is masked off to match the output.
    for (std::uint32_t pixel : c.expected) expected.push_back(pixel & 0xFFFFFF);
    EXPECT_EQ(Compose(c.pixels, c.frameWidth, c.area, c.width, c.height), expected) << c.what;
  }
}

// In "the transparent colour", keyed green becomes black, and averaging with white gives
// (0+255+1)/2 = 128 = 0x80. In "greyed", 0x2626A5 and the blue background average to 0x13, 0x13
// and (165+255)/2 = 210 = 0xD2.
TEST(FrameComposition, TransparentPixelsAreComposedBeforeTheyAreAveraged) {
  const struct {
    const char* what;
    std::vector<std::uint32_t> pixels;  // 2 x 1 or 2 x 2, shrunk to one pixel
    int height;
    FrameLook look;
    std::uint32_t expected;
  } cases[] = {
      {"the transparent colour",
       {0xFF00FF00, 0xFFFFFFFF},
       1,
       {0x000000, 0x00FF00, false},
       0x808080},
      {"transparent pixels of another colour",
       {0xFFFF0000, 0x000000FF, 0x000000FF, 0xFFFF0000},
       2,
       {0xFFFFFF, {}, false},
       0xFF8080},
      {"half alpha", {0x80FF0000, 0xFF000000}, 1, {0x0000FF, {}, false}, 0x400040},
      {"greyed", {0xFFFF0000, 0x00FF0000}, 1, {0x0000FF, {}, true}, 0x1313D2},
  };
  // Every case uses frame width 2 and the whole frame as the area, shrunk to a single pixel.
  for (const auto& c : cases) {
    EXPECT_EQ(Compose(c.pixels, 2, {0, 0, 2, c.height}, 1, 1, c.look),
              std::vector<std::uint32_t>{c.expected})
        << c.what;
  }
}

TEST(FrameComposition, NoResultForAnAreaOutsideTheFrameOrATargetLargerThanTheArea) {
  // Each case breaks one rule: the area runs past the right edge, past the bottom, or starts left
  // of 0; it has zero width; the target is wider, taller or has zero width; the width 5 does not
  // divide the 12 pixels; or the frame width is 0.
  const std::vector<std::uint32_t> pixels(12, Grey(9));  // 4 x 3
  const struct {
    int frameWidth;
    PixelArea area;
    int width, height;
  } cases[] = {
      {4, {0, 0, 5, 3}, 2, 2}, {4, {0, 1, 4, 3}, 2, 2}, {4, {-1, 0, 2, 2}, 1, 1},
      {4, {0, 0, 0, 3}, 1, 1}, {4, {0, 0, 2, 2}, 3, 2}, {4, {0, 0, 2, 2}, 2, 3},
      {4, {0, 0, 2, 2}, 0, 2}, {5, {0, 0, 2, 2}, 1, 1}, {0, {0, 0, 1, 1}, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Compose(pixels, c.frameWidth, c.area, c.width, c.height).empty())
        << c.area.left << "," << c.area.top << " " << c.area.width << " x " << c.area.height
        << " to " << c.width << " x " << c.height;
  }
}

// Every pixel of the result against the sum of every source pixel times the
// area it shares with it, for sizes in no simple ratio.
TEST(FrameComposition, ShrinkingMatchesTheAreasEachSourcePixelSharesWithEachResultPixel) {
  const int frameWidth = 41, frameHeight = 29;
  std::vector<std::uint32_t> pixels;
  std::uint32_t seed = 12345;
  // A linear congruential sequence gives repeatable pseudo-random colours. Shifting by 8 keeps 24
  // bits, and alpha is set opaque.
  for (int i = 0; i < frameWidth * frameHeight; ++i) {
    seed = seed * 1103515245 + 12345;
    pixels.push_back(0xFF000000 | (seed >> 8));
  }
  const struct {
    PixelArea area;
    int width, height;
  } cases[] = {{{0, 0, 41, 29}, 10, 7},
               {{3, 2, 37, 23}, 11, 23},
               {{5, 4, 29, 19}, 28, 1},
               {{0, 0, 41, 29}, 1, 1}};
  for (const auto& c : cases) {
    const std::vector<std::uint32_t> shown = Compose(pixels, frameWidth, c.area, c.width, c.height);
    ASSERT_EQ(shown.size(), std::size_t(c.width * c.height));
    // Lengths in units of 1/width (across) and 1/height (down) of a source pixel.
    auto shared = [](std::int64_t t, std::int64_t source, std::int64_t s, std::int64_t target) {
      return std::max<std::int64_t>(
          0, std::min((t + 1) * source, (s + 1) * target) - std::max(t * source, s * target));
    };
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        std::int64_t sums[3] = {};
        for (int sy = 0; sy < c.area.height; ++sy) {
          for (int sx = 0; sx < c.area.width; ++sx) {
            // The across overlaps for one result pixel sum to area.width and the down overlaps to
            // area.height, so the weights together equal total.
            const std::int64_t weight =
                shared(x, c.area.width, sx, c.width) * shared(y, c.area.height, sy, c.height);
            const std::uint32_t pixel =
                pixels[std::size_t((c.area.top + sy) * frameWidth + c.area.left + sx)];
            // k = 0, 1 and 2 extract red, green and blue.
            for (int k = 0; k < 3; ++k) sums[k] += weight * ((pixel >> (16 - 8 * k)) & 0xFF);
          }
        }
        const std::int64_t total = std::int64_t(c.area.width) * c.area.height;
        std::uint32_t expected = 0;
        for (int k = 0; k < 3; ++k)
          expected |= std::uint32_t((sums[k] + total / 2) / total) << (16 - 8 * k);
        EXPECT_EQ(shown[std::size_t(y * c.width + x)], expected)
            << x << "," << y << " of " << c.width << " x " << c.height;
      }
    }
  }
}

}  // namespace
