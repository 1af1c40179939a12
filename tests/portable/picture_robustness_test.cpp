// Pictures from the network may be cut short or damaged anywhere: every
// such file of every format must give no picture or a well-formed one, never
// a crash, a leak or undefined behaviour (this runs under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/picture/picture.h"
#include "tests/portable/picture_fixtures.h"

using namespace fixtures;

namespace {

struct Sample {
  std::string name;
  Bytes data;
};

// The committed files and some written here, so that every format and
// layout the decoders read is among them.
std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  for (const std::string& name : CommittedFiles()) samples.push_back({name, Load(name)});

  const Bytes palette = PaletteEntries({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  samples.push_back({"rle4.bmp", BmpFile(InfoHeader(8, 2, 4, 2, 4) + palette,
                                         {5, 0x12, 0, 0, 0, 2, 2, 0, 0, 3, 0x12, 0x30, 0, 1})});
  Bytes masks;
  for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put32(masks, mask);
  samples.push_back({"bitfields.bmp", BmpFile(InfoHeader(3, -2, 16, 3) + masks, Bytes(16, 0x5A))});

  const Bytes icon1 = InfoHeader(3, 6, 1, 0, 2) + PaletteEntries({0x000000, 0xFFFFFF}) + Bytes(12, 0xA5) +
                      Bytes(12, 0x3C);
  const Bytes icon8 = InfoHeader(2, 4, 8, 0, 4) + palette + Bytes{1, 2, 0, 0, 3, 0, 0, 0} + Bytes(8, 0x40);
  samples.push_back({"two.cur", IconFile(2, {icon1, icon8})});

  samples.push_back({"planes.pcx", PcxHeader(3, 2, 1, 4, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}) +
                                       Bytes{0xC1, 0xE0, 0, 0x40, 0, 0xC5, 0x20, 0x80, 0, 0xC8, 0}});

  std::vector<std::uint8_t> rows;
  for (int i = 0; i < 5 * 9; ++i) rows.push_back(static_cast<std::uint8_t>(i % 3));
  GifFrame interlaced = GifFrame(0, 0, 5, 9, rows, 7, DISPOSE_BACKGROUND, 2);
  interlaced.interlaced = true;
  GifFrame local = GifFrame(2, 3, 2, 2, {0, 1, 1, 0}, 3, DISPOSE_PREVIOUS);
  local.localColors = {0xFFFF00, 0x00FFFF};
  samples.push_back({"frames.gif", GifFile(5, 9, {0x000000, 0xFF0000, 0x00FF00}, {interlaced, local})});
  return samples;
}

// Either no picture, or one whose every frame holds exactly its pixels.
::testing::AssertionResult WellFormed(const Picture& picture) {
  if (picture.empty()) return ::testing::AssertionSuccess();
  if (picture.width <= 0 || picture.height <= 0)
    return ::testing::AssertionFailure() << "size " << picture.width << " x " << picture.height;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  for (const PictureFrame& frame : picture.frames)
    if (frame.pixels.size() != count || frame.delayMs < 0)
      return ::testing::AssertionFailure() << "a frame of " << frame.pixels.size() << " pixels";
  return ::testing::AssertionSuccess();
}

TEST(PictureRobustness, SamplesDecodeWhole) {
  for (const Sample& sample : Samples()) {
    ASSERT_FALSE(sample.data.empty()) << sample.name << " could not be read";
    const Picture picture = DecodePicture(sample.data);
    EXPECT_FALSE(picture.empty()) << sample.name;
    EXPECT_TRUE(WellFormed(picture)) << sample.name;
  }
}

// A GIF cut short shows the frames that arrived whole, as a download of an
// animation that broke off does; every other format shows nothing.
TEST(PictureRobustness, EveryCutShortFileGivesNoPictureOrItsWholeFrames) {
  for (const Sample& sample : Samples()) {
    const bool gif = sample.name.size() > 4 && sample.name.substr(sample.name.size() - 4) == ".gif";
    const Picture whole = DecodePicture(sample.data);
    for (std::size_t length = 0; length < sample.data.size(); ++length) {
      const Picture picture = DecodePicture(Bytes(sample.data.begin(), sample.data.begin() + length));
      if (!gif || picture.empty()) {
        EXPECT_TRUE(picture.empty()) << sample.name << " cut to " << length << " bytes";
        continue;
      }
      ASSERT_LE(picture.frames.size(), whole.frames.size()) << sample.name << " cut to " << length;
      for (std::size_t i = 0; i < picture.frames.size(); ++i)
        EXPECT_EQ(picture.frames[i].pixels, whole.frames[i].pixels) << sample.name << " cut to " << length;
    }
  }
}

TEST(PictureRobustness, EveryChangedByteIsSurvived) {
  for (const Sample& sample : Samples()) {
    Bytes data = sample.data;
    for (std::size_t i = 0; i < data.size(); ++i) {
      const std::uint8_t original = data[i];
      for (std::uint8_t value : {std::uint8_t(original ^ 0xFF), std::uint8_t(original + 1), std::uint8_t(0),
                                 std::uint8_t(0xFF), std::uint8_t(0x80)}) {
        data[i] = value;
        EXPECT_TRUE(WellFormed(DecodePicture(data))) << sample.name << " byte " << i << " = " << int(value);
      }
      data[i] = original;
    }
  }
}

// Several changes at once, also to the length: the same seed every run,
// so a failure repeats.
TEST(PictureRobustness, RandomDamageIsSurvived) {
  std::mt19937 random(20240611);
  for (const Sample& sample : Samples()) {
    for (int round = 0; round < 400; ++round) {
      Bytes data = sample.data;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int c = 0; c < changes; ++c) {
        const std::size_t at = random() % data.size();
        switch (random() % 4) {
          case 0:
            data[at] = static_cast<std::uint8_t>(random());
            break;
          case 1:
            data[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
          case 2:
            data.insert(data.begin() + at, static_cast<std::uint8_t>(random()));
            break;
          default:
            if (data.size() > 1) data.erase(data.begin() + at);
            break;
        }
      }
      EXPECT_TRUE(WellFormed(DecodePicture(data))) << sample.name << " round " << round;
    }
  }
}

}  // namespace
