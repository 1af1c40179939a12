// JPEG pictures at the limits of what decoding may cost: baseline ones at the
// size limit, progressive ones where their scans use up the work. Large
// pictures, slow under the sanitizers and emulation, so a program of their
// own, which can run beside the other picture tests.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/picture/picture.h"
#include "tests/portable/picture_fixtures.h"

using namespace fixtures;

namespace {

TEST(JpegDecoding, BaselinePicturesAtTheSizeLimitDecode) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> samplings;
    std::int64_t blocks;  // in the one interleaved scan
  } cases[] = {
      {"grey", {0x11}, 1024 * 1024},
      {"YCbCr 4:2:0", {0x22, 0x11, 0x11}, 512 * 512 * 6},
      {"YCbCr 4:4:4", {0x11, 0x11, 0x11}, 1024 * 1024 * 3},
      {"CMYK", {0x11, 0x11, 0x11, 0x11}, 1024 * 1024 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> components;
    for (std::size_t i = 0; i < c.samplings.size(); ++i) components.push_back(static_cast<int>(i) + 1);
    const Bytes jpeg =
        JpegHeader(false, 8192, 8192, c.samplings) + JpegScan(components, 0, 63, 0, 0, EmptyBlocks(c.blocks)) + kJpegEnd;
    const Picture picture = DecodePicture(jpeg);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, 8192);
    EXPECT_EQ(picture.height, 8192);
    EXPECT_EQ(PixelAt(picture, 8191, 8191), PixelAt(picture, 0, 0));
  }
}

// Each scan of a progressive file passes over every block of the picture,
// so with the scans that libjpeg writes these stop at fewer pixels: the
// largest square that decodes, and one pixel wider and higher, refused.
struct ProgressiveLimit {
  const char* name;
  std::vector<std::uint8_t> samplings;
  int largest;
};
const ProgressiveLimit kProgressiveLimits[] = {
    {"grey, about 38 Mpixels", {0x11}, 6344},
    {"YCbCr 4:2:0, about 32 Mpixels", {0x22, 0x11, 0x11}, 5792},
    {"YCbCr 4:2:2, about 27 Mpixels", {0x21, 0x11, 0x11}, 5360},
    {"YCbCr 4:4:4, about 21 Mpixels", {0x11, 0x11, 0x11}, 4728},
    {"CMYK, about 14 Mpixels", {0x11, 0x11, 0x11, 0x11}, 3790},
};

TEST(JpegDecoding, ProgressivePicturesAtTheirLimitDecode) {
  for (const ProgressiveLimit& c : kProgressiveLimits) {
    SCOPED_TRACE(c.name);
    const Picture picture = DecodePicture(SimpleProgression(c.largest, c.largest, c.samplings));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, c.largest);
    EXPECT_EQ(PixelAt(picture, c.largest - 1, c.largest - 1), PixelAt(picture, 0, 0));
  }
}

// Refused before any pixel is decoded or any memory taken for them.
TEST(JpegDecoding, ProgressivePicturesJustPastTheirLimitAreRefused) {
  for (const ProgressiveLimit& c : kProgressiveLimits) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DecodePicture(SimpleProgression(c.largest + 1, c.largest + 1, c.samplings)).empty());
  }
}

}  // namespace
