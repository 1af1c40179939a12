// The picture decoders on small pictures of each format: known pixels,
// frames, delays and disposal, and what each format's broken files give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/picture/picture.h"
#include "tests/portable/picture_fixtures.h"

using namespace fixtures;

namespace {

// Expected pixels are 32-bit values with alpha in the top byte, then red, green and blue, as
// 0x800000FF for a half-transparent blue below shows; kClear, being all zero, is a fully
// transparent pixel.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kClear = 0;

// Lossy formats: each channel within `tolerance` of the expected colour.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  // All four bytes are checked, alpha included. For example, 0xFF7F0000 against kRed with a
  // tolerance of 12 fails on red, since 0x7F and 0xFF differ by 128.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xFF;
    const int e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// `drop` must not be more than data.size(). For example, dropping 16 + 40 from Bmp24(2) removes
// the 16 row bytes and the 40-byte info header, which leaves only the file header.
Bytes Cut(const Bytes& data, std::size_t drop) { return Bytes(data.begin(), data.end() - drop); }

// ---- BMP ----

// 2 x 2, 24 bits: blue, white on the top row; red, green below.
Bytes Bmp24(std::int32_t height) {
  // Each row holds two pixels of three bytes in blue, green, red order, so 00 00 FF is red. The
  // six bytes are padded to eight, a multiple of four. With a positive height the bottom row comes
  // first.
  const Bytes bottomUp = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,   // red, green
                          0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};  // blue, white
  // These are the same two rows in the other order, for a negative height, which stores the top
  // row first.
  const Bytes topDown = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0,
                         0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0};
  // The sign of the height chooses the row order. Both files therefore describe the same picture,
  // and the test below expects the same pixels from each.
  return BmpFile(InfoHeader(2, height, 24), height < 0 ? topDown : bottomUp);
}

TEST(BmpDecoding, RowOrderColourOrderAndPadding) {
  // A height of 2 gives bottom-up rows and -2 gives top-down rows. Each must put blue and white at
  // the top.
  for (std::int32_t height : {2, -2}) {
    SCOPED_TRACE(height);
    const Picture picture = DecodePicture(Bmp24(height));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    ASSERT_EQ(picture.frames.size(), 1u);
    // PixelAt takes x and then y, with y = 0 as the top row whatever order the file stores.
    EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);
    EXPECT_EQ(PixelAt(picture, 1, 0), kWhite);
    EXPECT_EQ(PixelAt(picture, 0, 1), kRed);
    EXPECT_EQ(PixelAt(picture, 1, 1), kGreen);
  }
}

TEST(BmpDecoding, PalettedDepths) {
  // One row each; indices past the stored palette show black.
  struct Case {
    // This is the bits per pixel the info header declares: 1, 4 or 8 here.
    int bitCount;
    int width;
    // This is the palette count written into the header. Exactly that many entries are stored, so
    // a larger index has no colour.
    std::uint32_t colorsUsed;
    // The one stored row is padded to four bytes, as BMP rows are.
    Bytes row;
    std::vector<std::uint32_t> expected;
  };
  // Palette colours are written as 0xRRGGBB with no alpha, and the decoded pixels come out opaque.
  const std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
  // Worked cases. For 1 bit, 0xB0 0x40 are the bits 10110000 01000000, read from the high bit,
  // with 1 as white. For 4 bits, the nibbles 1, 2, 3 give white, red, green. For 8 bits, 3 and 2
  // give green and red, and 9 lies past the four stored entries, so it shows black.
  const std::vector<Case> cases = {
      {1, 10, 2, {0xB0, 0x40, 0, 0}, {kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
      {4, 3, 4, {0x12, 0x30, 0, 0}, {kWhite, kRed, kGreen}},
      {8, 3, 4, {3, 2, 9, 0}, {kGreen, kRed, kBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    // Only the first colorsUsed colours are stored, so every index from there on has no entry.
    const std::vector<std::uint32_t> palette(colours.begin(), colours.begin() + c.colorsUsed);
    // The fourth InfoHeader argument is the compression, as these cases use it: 0 for plain rows,
    // 1 and 2 for run lengths, 3 and 6 for bit-field masks, 4 and 5 for embedded JPEG and PNG.
    const Picture picture =
        DecodePicture(BmpFile(InfoHeader(c.width, 1, c.bitCount, 0, c.colorsUsed) + PaletteEntries(palette), c.row));
    ASSERT_FALSE(picture.empty());
    // The width is asserted first so the loop never reads past the row of expected colours.
    ASSERT_EQ(picture.width, c.width);
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(PixelAt(picture, x, 0), c.expected[x]) << x;
  }
}

// With no colour count in the header, a 4-bit picture has a full table of 16 entries. The pixel
// uses index 15, the last entry, so it is blue only if all 16 entries are read.
TEST(BmpDecoding, PalettedWithoutColoursUsedReadsTheFullTable) {
  std::vector<std::uint32_t> palette(16, 0x000000);
  palette[15] = 0x0000FF;
  // The one pixel takes the high nibble of 0xF0, which is index 15.
  const Picture picture = DecodePicture(BmpFile(InfoHeader(1, 1, 4) + PaletteEntries(palette), {0xF0, 0, 0, 0}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);
}

TEST(BmpDecoding, SixteenBitFormats) {
  // 5-5-5 without masks; 5-6-5 through bit-field masks after the header.
  Bytes rgb555;
  // In 5-5-5 form, red is bits 10 to 14, green is bits 5 to 9 and blue is bits 0 to 4. 0x7C00,
  // 0x03E0 and 0x001F are each one channel at its full 31, and 0x0010 is blue at 16.
  for (std::uint32_t pixel : {0x7C00u, 0x03E0u, 0x001Fu, 0x0010u}) Put16(rgb555, pixel);
  Picture picture = DecodePicture(BmpFile(InfoHeader(4, 1, 16), rgb555));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kRed);
  EXPECT_EQ(PixelAt(picture, 1, 0), kGreen);
  EXPECT_EQ(PixelAt(picture, 2, 0), kBlue);
  // Blue at 16 of 31 scales to 0x84. That is 132, the rounding of 16 × 255 / 31 ≈ 131.6.
  EXPECT_EQ(PixelAt(picture, 3, 0), 0xFF000084u);  // 16 of 31

  Bytes masks;
  // With compression 3, the red, green and blue masks follow the 40-byte header in that order,
  // here for 5-6-5.
  for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put32(masks, mask);
  Bytes rgb565;
  // 0x0400 is green at 32 of its 63. 32 × 255 / 63 ≈ 129.5 gives 0x82, as expected at x = 2.
  for (std::uint32_t pixel : {0xF800u, 0x07E0u, 0x0400u, 0x0000u}) Put16(rgb565, pixel);
  picture = DecodePicture(BmpFile(InfoHeader(4, 1, 16, 3) + masks, rgb565));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kRed);
  EXPECT_EQ(PixelAt(picture, 1, 0), kGreen);
  EXPECT_EQ(PixelAt(picture, 2, 0), 0xFF008200u);  // 32 of 63
  EXPECT_EQ(PixelAt(picture, 3, 0), kBlack);
}

TEST(BmpDecoding, ThirtyTwoBitAlpha) {
  // Plain 32-bit rows: the fourth byte is unused, the picture opaque.
  Picture picture = DecodePicture(BmpFile(InfoHeader(2, 1, 32), {0xFF, 0, 0, 0x00, 0, 0, 0xFF, 0x7F}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);
  EXPECT_EQ(PixelAt(picture, 1, 0), kRed);

  // An alpha mask is used; when every alpha is 0 the picture is opaque.
  Bytes masks;
  // With compression 6, four masks follow the header: red, green, blue and then alpha in the top
  // byte.
  for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(masks, mask);
  // Read little-endian, the first pixel is 0x800000FF, half-transparent blue. The second is
  // 0xFFFF0000, opaque red.
  picture = DecodePicture(BmpFile(InfoHeader(2, 1, 32, 6) + masks, {0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0xFF}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), 0x800000FFu);
  EXPECT_EQ(PixelAt(picture, 1, 0), kRed);
  // Every alpha byte here is 0. The picture is then taken as opaque rather than invisible, so the
  // blue comes back with alpha 0xFF.
  picture = DecodePicture(BmpFile(InfoHeader(2, 1, 32, 6) + masks, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);

  // ImageMagick's 32-bit file: a 124-byte header with bit-field masks.
  picture = DecodePicture(Load("alpha.bmp"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(picture.height, 4);
  EXPECT_EQ(PixelAt(picture, 0, 0), kRed);
  // A tolerance of 1 per channel allows for rounding when the file's colours or alpha were scaled.
  EXPECT_TRUE(Near(PixelAt(picture, 5, 3), 0x800000FF, 1));
}

TEST(BmpDecoding, CoreHeaderWithThreeBytePaletteEntries) {
  // This is the 12-byte core header: its size, then 16-bit width 2, height 1, one plane and 1 bit
  // per pixel.
  Bytes dib;
  Put32(dib, 12);
  Put16(dib, 2);
  Put16(dib, 1);
  Put16(dib, 1);
  Put16(dib, 1);
  // Core-header palette entries are three bytes in blue, green, red order, with no fourth byte: 00
  // 00 00 is black and 00 FF 00 is green.
  dib = dib + Bytes{0x00, 0x00, 0x00, 0x00, 0xFF, 0x00};  // black, green
  // The row byte 0x40 is the bits 01000000, so pixel 0 takes index 0 (black) and pixel 1 takes
  // index 1 (green).
  const Picture picture = DecodePicture(BmpFile(dib, {0x40, 0, 0, 0}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(picture, 1, 0), kGreen);
}

TEST(BmpDecoding, RunLengthEncoded) {
  // The indices are 0 black, 1 red, 2 green, 3 blue, 4 white and 5 yellow, 0xFFFF00.
  const Bytes palette = PaletteEntries({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00});
  // 4 x 3, bottom row first: a run; literal pixels padded to a word; a move
  // right past a skipped pixel, which stays transparent.
  const Bytes rle8 = {4, 1, 0, 0,                 // bottom: red x 4
                      0, 3, 2, 1, 2, 0, 0, 0,     // middle: green red green, then nothing
                      0, 2, 1, 0, 1, 3, 0, 1};    // top: skip one, blue, end of bitmap
  // Tracing the codes: 4,1 is a run of four reds, and 0,0 ends the row. 0,3 gives three literal
  // indices 2,1,2 plus a pad byte, then 0,0 again. 0,2,1,0 moves one right and zero down, 1,3 is
  // one blue, and 0,1 ends the bitmap. Nothing else is written.
  Picture picture = DecodePicture(BmpFile(InfoHeader(4, 3, 8, 1, 6) + palette, rle8));
  ASSERT_FALSE(picture.empty());
  // The rows are listed top first. Pixels that no code wrote stay kClear.
  const Pixels expected = {kClear, kBlue,  kClear, kClear,
                           kGreen, kRed,   kGreen, kClear,
                           kRed,   kRed,   kRed,   kRed};
  EXPECT_EQ(picture.frames[0].pixels, expected);

  // Four bits: a run alternates its two nibbles; literal nibbles in order.
  const Bytes rle4 = {5, 0x12, 0, 3, 0x34, 0x50, 0, 1};
  picture = DecodePicture(BmpFile(InfoHeader(8, 1, 4, 2, 6) + palette, rle4));
  ASSERT_FALSE(picture.empty());
  const Pixels expected4 = {kRed, kGreen, kRed, kGreen, kRed, kBlue, kWhite, 0xFFFFFF00};
  EXPECT_EQ(picture.frames[0].pixels, expected4);

  // A run past the right edge is cut there.
  picture = DecodePicture(BmpFile(InfoHeader(3, 1, 8, 1, 6) + palette, {255, 1, 0, 1}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.frames[0].pixels, (Pixels{kRed, kRed, kRed}));

  // ImageMagick's RLE8 file.
  picture = DecodePicture(Load("rle8.bmp"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(PixelAt(picture, 0, 0), kRed);
  EXPECT_EQ(PixelAt(picture, 5, 3), 0xFF008000u);
}

TEST(BmpDecoding, RunLengthCodesThatEndAtOnceLeaveEvenTheLargestPictureTransparent) {
  const Bytes palette = PaletteEntries({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00});
  // 8192 x 8192 is 67,108,864 pixels. The codes 0,1 end the bitmap at once, so every pixel stays
  // transparent. Compare the broken case with the same size and no codes at all, which gives no
  // picture.
  const Picture picture = DecodePicture(BmpFile(InfoHeader(8192, 8192, 8, 1, 6) + palette, {0, 1}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 8192);
  // This is the top-right corner. No code ever reaches it.
  EXPECT_EQ(PixelAt(picture, 8191, 0), kClear);
}

TEST(BmpDecoding, BrokenFilesGiveNoPicture) {
  const Bytes palette = PaletteEntries({0x000000, 0xFFFFFF});
  Bytes unknownHeader = InfoHeader(2, 2, 24);
  // The first field of an info header is its own size. 20 is none of the sizes read elsewhere in
  // this file: 12, 40 and 124.
  unknownHeader[0] = 20;
  // Bit-field masks are given here on a 24-bit picture, which the decoder must refuse.
  Bytes bitFields24 = InfoHeader(1, 1, 24, 3);
  Put32(bitFields24, 0xFF0000);
  Put32(bitFields24, 0xFF00);
  Put32(bitFields24, 0xFF);
  Bytes offsetPastEnd = Bmp24(2);
  // Byte 10 is the low byte of the file header's pixel-data offset. 0xF0 puts it at 240, past the
  // end of this 70-byte file.
  offsetPastEnd[10] = 0xF0;
  // Notable cases: INT32_MIN as a height cannot be negated in 32 bits. 100000 x 100000 claims
  // 10^10 pixels from 64 bytes. Run lengths must be bottom-up and must reach an end-of-bitmap
  // code.
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"only the file header", Cut(Bmp24(2), 16 + 40)},
      {"rows cut short", Cut(Bmp24(2), 1)},
      {"palette cut short", Cut(BmpFile(InfoHeader(1, 1, 1, 0, 2) + palette, {}), 2)},
      {"zero width", BmpFile(InfoHeader(0, 2, 24), Bytes(16))},
      {"zero height", BmpFile(InfoHeader(2, 0, 24), Bytes(16))},
      {"negative width", BmpFile(InfoHeader(-2, 2, 24), Bytes(16))},
      {"lowest height", BmpFile(InfoHeader(1, INT32_MIN, 24), Bytes(16))},
      {"more pixels than allowed", BmpFile(InfoHeader(100000, 100000, 1, 0, 2) + palette, Bytes(64))},
      {"largest sizes", BmpFile(InfoHeader(INT32_MAX, INT32_MAX, 32), Bytes(64))},
      {"two bits per pixel", BmpFile(InfoHeader(1, 1, 2, 0, 2) + palette, Bytes(4))},
      {"embedded JPEG", BmpFile(InfoHeader(1, 1, 0, 4), Bytes(16))},
      {"embedded PNG", BmpFile(InfoHeader(1, 1, 0, 5), Bytes(16))},
      {"unknown info header", BmpFile(unknownHeader, Bytes(16))},
      {"bit fields on 24 bits", BmpFile(bitFields24, Bytes(4))},
      {"bit-field masks missing", BmpFile(InfoHeader(1, 1, 32, 3), {})},
      {"pixel offset past the end", offsetPastEnd},
      {"run lengths top-down", BmpFile(InfoHeader(2, -1, 8, 1, 2) + palette, {2, 1, 0, 1})},
      {"run lengths without their end", BmpFile(InfoHeader(2, 2, 8, 1, 2) + palette, {2, 1, 0, 0, 2, 1, 0, 0})},
      {"literal run cut short", BmpFile(InfoHeader(4, 1, 8, 1, 2) + palette, {0, 4, 1, 1})},
      {"8192 x 8192 run lengths with no data", BmpFile(InfoHeader(8192, 8192, 8, 1, 2) + palette, {})},
  };
  // EXPECT rather than ASSERT, so that every case that wrongly decodes is reported.
  for (const auto& c : cases) EXPECT_TRUE(DecodePicture(c.data).empty()) << c.name;
}

// ---- JPEG ----

TEST(JpegDecoding, ColourGreyProgressiveAndCmyk) {
  // Left half red, right half blue; baseline and progressive.
  for (const char* name : {"rgb.jpg", "progressive.jpg"}) {
    SCOPED_TRACE(name);
    // Both files are 16 x 16, red on the left and blue on the right. The tolerance of 12 allows
    // for lossy compression.
    const Picture picture = DecodePicture(Load(name));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, 16);
    EXPECT_EQ(picture.height, 16);
    EXPECT_TRUE(Near(PixelAt(picture, 2, 8), kRed, 12));
    EXPECT_TRUE(Near(PixelAt(picture, 13, 8), kBlue, 12));
  }
  // Grey: 128 on the top half, 32 below.
  Picture picture = DecodePicture(Load("gray.jpg"));
  ASSERT_FALSE(picture.empty());
  // The expected grey levels are 128 (0x80) on the top half and 32 (0x20) on the bottom half, each
  // within 4.
  EXPECT_TRUE(Near(PixelAt(picture, 4, 2), 0xFF808080, 4));
  EXPECT_TRUE(Near(PixelAt(picture, 4, 13), 0xFF202020, 4));
  // Yellow, stored as Adobe's inverted CMYK.
  picture = DecodePicture(Load("cmyk.jpg"));
  ASSERT_FALSE(picture.empty());
  // The middle pixel of the four-component file must come out yellow after conversion to RGB.
  EXPECT_TRUE(Near(PixelAt(picture, 8, 8), 0xFFFFFF00, 8));
}

// The offset of the first frame header (SOF0 or SOF2) in a JPEG file.
std::size_t FrameHeaderOffset(const Bytes& jpeg) {
  // The search starts at 2 to pass the FF D8 start marker, and it returns the first FF C0 or FF C2
  // pair it meets.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
  // No frame header can start at 0, so 0 means none was found. The caller asserts on that.
  return 0;
}

TEST(JpegDecoding, BrokenFilesGiveNoPicture) {
  const Bytes jpeg = Load("rgb.jpg");
  ASSERT_FALSE(jpeg.empty());
  Bytes huge = jpeg;
  const std::size_t frame = FrameHeaderOffset(huge);
  ASSERT_NE(frame, 0u);
  // A frame header holds the marker (2 bytes), the length (2), the precision (1), then height (2)
  // and width (2). Filling bytes 5 to 8 with 0xFF claims 65535 x 65535.
  for (std::size_t i : {frame + 5, frame + 6, frame + 7, frame + 8}) huge[i] = 0xFF;
  Bytes noFrame = jpeg;
  // Only the marker's second byte changes, so every segment length in the file stays valid.
  noFrame[frame + 1] = 0xC7;  // a lossless frame: not decoded by libjpeg
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"only the start marker", {0xFF, 0xD8}},
      {"garbage after the start marker", Bytes{0xFF, 0xD8} + Bytes(200, 0x55)},
      {"cut in the header", Bytes(jpeg.begin(), jpeg.begin() + 100)},
      {"cut in the scan", Cut(jpeg, 60)},
      {"end marker missing", Cut(jpeg, 2)},
      {"65535 x 65535 pixels claimed", huge},
      {"unsupported frame type", noFrame},
  };
  // Each cut or damaged file must give no picture at all.
  for (const auto& c : cases) EXPECT_TRUE(DecodePicture(c.data).empty()) << c.name;
}

// A progressive file whose last scan comes `copies` more times: libjpeg
// warns about each repeat and goes on, each scan a pass over the picture.
Bytes WithLastScanRepeated(const Bytes& jpeg, int copies) {
  // This expects the file to end with the two-byte end marker FF D9. The backward search stops at
  // the last FF DA, which is the start of the final scan.
  std::size_t lastScan = jpeg.size() - 2;
  while (lastScan > 0 && !(jpeg[lastScan] == 0xFF && jpeg[lastScan + 1] == 0xDA)) --lastScan;
  // The copied scan runs from its FF DA marker up to, but not including, the end marker.
  const Bytes scan(jpeg.begin() + lastScan, jpeg.end() - 2);
  Bytes out(jpeg.begin(), jpeg.end() - 2);
  // For example, 1100 copies append the same scan 1100 times, and a single end marker follows.
  for (int i = 0; i < copies; ++i) out = out + scan;
  return out + Bytes{0xFF, 0xD9};
}

TEST(JpegDecoding, ScansCostWhatTheyMakeLibjpegDo) {
  // This is a progressive 8192 x 8192 picture with four components. Each scan covers one component
  // over coefficients 1 to 63 with no data, so no scan ever carries coefficient 0.
  Bytes cmykAcOnly = JpegHeader(true, 8192, 8192, {0x11, 0x11, 0x11, 0x11});
  for (int c = 1; c <= 4; ++c) cmykAcOnly = cmykAcOnly + JpegScan({c}, 1, 63, 0, 0, {});
  // One scan, but every block of the picture kept beside its pixels.
  const Bytes greyOneScan = JpegHeader(true, 8192, 8192, {0x11}) + JpegScan({1}, 0, 0, 0, 0, {}) + kJpegEnd;
  const Bytes small = Load("progressive.jpg");
  ASSERT_FALSE(small.empty());
  // Cost depends on both pixels and scans. 20 refinement scans on 2048 x 2048 decode but 1000 do
  // not. On the 16 x 16 progressive file, 1100 extra scans still decode.
  const struct {
    const char* name;
    Bytes data;
    bool decodes;
  } cases[] = {
      {"2048 x 2048, 20 refinement scans", RefinementScans(2048, 2048, 20), true},
      {"a small picture, its last scan 1100 times more", WithLastScanRepeated(small, 1100), true},
      {"2048 x 2048, 1000 refinement scans", RefinementScans(2048, 2048, 1000), false},
      {"8192 x 8192 grey, 1000 refinement scans", RefinementScans(8192, 8192, 1000), false},
      {"8192 x 8192 grey, 1001 refinement scans", RefinementScans(8192, 8192, 1001), false},
      {"8192 x 8192 CMYK, AC scans only", cmykAcOnly + kJpegEnd, false},
      {"8192 x 8192 grey, one progressive scan", greyOneScan, false},
  };
  // Both ways are checked: a case marked to decode must give a picture, and one marked not to must
  // give none.
  for (const auto& c : cases) EXPECT_EQ(DecodePicture(c.data).empty(), !c.decodes) << c.name;
}

TEST(JpegDecoding, EveryPixelOfEveryRowIsWritten) {
  // Empty blocks are mid-grey; sizes that end inside a block and an MCU.
  const struct {
    int width, height;
    std::vector<std::uint8_t> samplings;
    // This is the count of 8 x 8 blocks written. For 13 x 21 with 2x2 luma sampling, an MCU is 16
    // x 16, giving 1 x 2 MCUs of 4 + 1 + 1 blocks, so 12. For 17 x 9 grey, 3 x 2 blocks. For 40 x
    // 3 with four components, 5 x 1 x 4.
    std::int64_t blocks;
  } cases[] = {
      {13, 21, {0x22, 0x11, 0x11}, 2 * 6},
      {1, 1, {0x11, 0x11, 0x11}, 3},
      {17, 9, {0x11}, 3 * 2},
      {40, 3, {0x11, 0x11, 0x11, 0x11}, 5 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<int> components;
    // Component ids are numbered from 1, matching the order of the samplings.
    for (std::size_t i = 0; i < c.samplings.size(); ++i) components.push_back(static_cast<int>(i) + 1);
    const Picture picture = DecodePicture(JpegHeader(false, c.width, c.height, c.samplings) +
                                          JpegScan(components, 0, 63, 0, 0, EmptyBlocks(c.blocks)) + kJpegEnd);
    ASSERT_FALSE(picture.empty());
    ASSERT_EQ(picture.frames[0].pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    // Four components go through the CMYK conversion, so the mid-grey samples come out as 0x3F
    // rather than 0x80.
    const std::uint32_t expected = c.samplings.size() == 4 ? 0xFF3F3F3Fu : 0xFF808080u;
    // ASSERT stops at the first wrong pixel instead of reporting hundreds of the same fault.
    for (std::uint32_t pixel : picture.frames[0].pixels) ASSERT_EQ(pixel, expected);
  }
}

TEST(JpegDecoding, WarningsStayOffStandardError) {
  // Stray bytes before the end marker: libjpeg warns and goes on.
  const Bytes jpeg = Load("rgb.jpg");
  ASSERT_FALSE(jpeg.empty());
  // The end marker is dropped, then three stray bytes and a fresh end marker are appended. libjpeg
  // warns about the stray bytes and still finishes.
  const Bytes strayBytes = Cut(jpeg, 2) + Bytes{0x12, 0x34, 0x56, 0xFF, 0xD9};
  ::testing::internal::CaptureStderr();
  const Picture picture = DecodePicture(strayBytes);
  // Nothing may reach standard error, and the picture must still decode.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(picture.empty());
}

// ---- GIF ----

const std::vector<std::uint32_t> kGifColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(GifDecoding, FramesAreComposedWithDelaysDisposalAndTransparency) {
  // The frames are default-built and then replaced. Only frames[3] has its graphic control turned
  // off.
  std::vector<GifFrame> frames(4);
  // The arguments are position, size, indices, delay in hundredths of a second, disposal and,
  // where given, the transparent index.
  frames[0] = GifFrame(0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 10, DISPOSE_DO_NOT);
  frames[1] = GifFrame(1, 1, 2, 2, {2, 0, 2, 2}, 20, DISPOSE_BACKGROUND, 0);
  frames[2] = GifFrame(3, 3, 1, 1, {3}, 0, DISPOSE_PREVIOUS);
  frames[3] = GifFrame(0, 0, 1, 1, {3});
  // Without a control block, frame 3 has no delay or transparency of its own.
  frames[3].control = false;
  const Picture picture = DecodePicture(GifFile(4, 4, kGifColours, frames));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 4);
  ASSERT_EQ(picture.frames.size(), 4u);
  // Delays are stored in hundredths, so 10 becomes 100 ms. A missing or zero delay stays 0.
  EXPECT_EQ(picture.frames[0].delayMs, 100);
  EXPECT_EQ(picture.frames[1].delayMs, 200);
  EXPECT_EQ(picture.frames[2].delayMs, 0);
  EXPECT_EQ(picture.frames[3].delayMs, 0);

  // Frame 0 covers the whole 4 x 4 screen with index 1, red.
  EXPECT_EQ(picture.frames[0].pixels, Pixels(16, kRed));
  // Frame 2 over frame 1; its transparent index lets frame 1 show through.
  EXPECT_EQ(PixelAt(picture, 1, 1, 1), kGreen);
  // Frame 1 places indices 2,0 / 2,2 at (1,1). Index 0 is its transparent index, so at (2,1) frame
  // 0's red stays.
  EXPECT_EQ(PixelAt(picture, 2, 1, 1), kRed);
  EXPECT_EQ(PixelAt(picture, 2, 2, 1), kGreen);
  EXPECT_EQ(PixelAt(picture, 0, 0, 1), kRed);
  // Frame 2's whole rectangle was cleared after it showed.
  EXPECT_EQ(PixelAt(picture, 1, 1, 2), kClear);
  EXPECT_EQ(PixelAt(picture, 2, 1, 2), kClear);
  EXPECT_EQ(PixelAt(picture, 3, 3, 2), kBlue);
  EXPECT_EQ(PixelAt(picture, 0, 0, 2), kRed);
  // Frame 3 was taken back after it showed.
  EXPECT_EQ(PixelAt(picture, 3, 3, 3), kRed);
  EXPECT_EQ(PixelAt(picture, 1, 1, 3), kClear);
  EXPECT_EQ(PixelAt(picture, 0, 0, 3), kBlue);
}

TEST(GifDecoding, InterlacedRowsLocalColoursAndClipping) {
  // Rows stored in the four interlace passes land where they belong.
  std::vector<std::uint8_t> rows;
  // Rows are given in display order, each row y holding index y % 4. Eleven rows reach all four
  // passes: rows 0 and 8, then 4, then 2, 6 and 10, then the odd rows.
  for (int y = 0; y < 11; ++y) rows.push_back(static_cast<std::uint8_t>(y % 4));
  GifFrame interlaced = GifFrame(0, 0, 1, 11, rows);
  interlaced.interlaced = true;
  Picture picture = DecodePicture(GifFile(1, 11, kGifColours, {interlaced}));
  ASSERT_FALSE(picture.empty());
  const std::uint32_t byIndex[] = {kBlack, kRed, kGreen, kBlue};
  for (int y = 0; y < 11; ++y) EXPECT_EQ(PixelAt(picture, 0, y), byIndex[y % 4]) << y;

  // A frame's own colour table; a frame reaching past the screen is cut.
  GifFrame local = GifFrame(1, 1, 3, 3, std::vector<std::uint8_t>(9, 1));
  local.localColors = {0xFFFF00, 0x00FFFF};
  picture = DecodePicture(GifFile(2, 2, kGifColours, {local}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 2);
  // The one visible pixel takes index 1 of the frame's own table, 0x00FFFF, and comes out opaque.
  // The three pixels no frame covers stay clear.
  EXPECT_EQ(picture.frames[0].pixels,
            (Pixels{kClear, kClear, kClear, 0xFF00FFFF}));

  // A screen of no size takes the first frame's.
  picture = DecodePicture(GifFile(0, 0, kGifColours, {GifFrame(0, 0, 3, 2, std::vector<std::uint8_t>(6, 2))}));
  // With a screen of 0 x 0, the picture takes the first frame's 3 x 2, and index 2 gives green.
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(PixelAt(picture, 2, 1), kGreen);
}

TEST(GifDecoding, ImageMagickAnimation) {
  // This committed animation is 8 wide, with two frames of 100 and 500 ms. Its bottom-right pixel
  // turns from red to green.
  const Picture picture = DecodePicture(Load("animated.gif"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 8);
  ASSERT_EQ(picture.frames.size(), 2u);
  EXPECT_EQ(picture.frames[0].delayMs, 100);
  EXPECT_EQ(picture.frames[1].delayMs, 500);
  EXPECT_EQ(PixelAt(picture, 7, 7, 0), kRed);
  EXPECT_EQ(PixelAt(picture, 7, 7, 1), kGreen);
}

struct BudgetCase {
  const char* name;
  Bytes data;
  // This is the number of frames the decoder is expected to keep.
  std::size_t frames;
};

void ExpectThePlayedFrames(const BudgetCase& c) {
  SCOPED_TRACE(c.name);
  const Picture picture = DecodePicture(c.data);
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.frames.size(), c.frames);
  // Every frame kept must still be a whole screen, however many frames were dropped.
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  for (const PictureFrame& frame : picture.frames) ASSERT_EQ(frame.pixels.size(), pixels);
}

TEST(GifDecoding, AnAnimationPlaysTheFramesThatFitItsBudget) {
  // The limit is 67,108,864 pixels. Four 4096 x 4096 frames make 4 x 16,777,216, exactly that, so
  // the fifth is dropped. One 8192 x 8192 frame fills the limit alone. 64 x 1024 x 1024 also
  // reaches it, so 64 of the 80 frames play.
  const BudgetCase cases[] = {
      // Four screens of 4096 x 4096 make the limit of 64M pixels.
      {"five 4096 x 4096 screens", GifFile(4096, 4096, kGifColours, std::vector<GifFrame>(5, GifFrame(0, 0, 1, 1, {1}, 5))), 4},
      {"one 8192 x 8192 frame", UniformGif(8192, 8192, {{0, 0, 8192, 8192}}), 1},
      {"one pixel restored on an 8192 x 8192 screen", UniformGif(8192, 8192, {{0, 0, 1, 1, 1, DISPOSE_PREVIOUS}}), 1},
      // The frames are copies of the screen, so 64 of these make the limit.
      {"80 frames on a 1024 x 1024 screen", UniformGif(1024, 1024, std::vector<UniformGifFrame>(80, {0, 0, 1, 1})), 64},
  };
  for (const BudgetCase& c : cases) ExpectThePlayedFrames(c);
}

TEST(GifDecoding, FramesOfATinyScreenCountAgainstTheBudgetToo) {
  // 8192 x 8191 is 67,100,672 pixels, just under the limit, so one off-screen frame fits and a
  // second would not. 100,000 one-pixel frames stay far below the limit.
  const BudgetCase cases[] = {
      // Decoding a frame takes as long where it lies off the screen.
      {"8192 x 8191 frames off a 1 x 1 screen", UniformGif(1, 1, std::vector<UniformGifFrame>(20, {1, 1, 8192, 8191})), 1},
      {"100,000 frames of one pixel", UniformGif(1, 1, std::vector<UniformGifFrame>(100000, {0, 0, 1, 1})), 100000},
  };
  for (const BudgetCase& c : cases) ExpectThePlayedFrames(c);
}

TEST(GifDecoding, ACutOffFileShowsItsWholeFrames) {
  const std::vector<GifFrame> frames = {GifFrame(0, 0, 2, 2, {1, 1, 1, 1}, 10),
                                        GifFrame(0, 0, 2, 2, {2, 2, 2, 2}, 20, DISPOSE_BACKGROUND),
                                        GifFrame(1, 1, 1, 1, {3}, 30)};
  // Each frame is a full-screen frame or a one-pixel one. The second frame clears itself after
  // showing.
  const Bytes whole = GifFile(2, 2, kGifColours, frames);
  const Picture wholePicture = DecodePicture(whole);
  ASSERT_EQ(wholePicture.frames.size(), 3u);
  // Where each frame ends: the file of the frames up to it, without its trailer.
  std::vector<std::size_t> ends;
  for (std::size_t count = 1; count <= frames.size(); ++count) {
    const Bytes upTo = GifFile(2, 2, kGifColours, std::vector<GifFrame>(frames.begin(), frames.begin() + count));
    // The file of the first `count` frames must match the whole file byte for byte except its
    // one-byte trailer. Its length minus one is then where frame `count` ends within the whole
    // file.
    ASSERT_TRUE(std::equal(upTo.begin(), upTo.end() - 1, whole.begin()));
    ends.push_back(upTo.size() - 1);
  }
  for (std::size_t length = 0; length < whole.size(); ++length) {
    // A frame counts once the cut keeps all of its bytes. A cut exactly at ends[0] gives one
    // frame, and a cut of length 0 gives none.
    const std::size_t complete = std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= length; });
    const Picture picture = DecodePicture(Bytes(whole.begin(), whole.begin() + length));
    // The number of frames must match exactly, so an empty picture here has zero frames.
    ASSERT_EQ(picture.frames.size(), complete) << "cut to " << length;
    for (std::size_t i = 0; i < complete; ++i) {
      EXPECT_EQ(picture.frames[i].pixels, wholePicture.frames[i].pixels) << length;
      EXPECT_EQ(picture.frames[i].delayMs, wholePicture.frames[i].delayMs) << length;
    }
  }
}

TEST(GifDecoding, BrokenFilesGiveNoPicture) {
  const Bytes good = GifFile(2, 2, kGifColours, {GifFrame(0, 0, 2, 2, {1, 2, 3, 0})});
  ASSERT_FALSE(DecodePicture(good).empty());
  Bytes hugeScreen = good;
  // Bytes 6 to 9 follow the six-byte signature and hold the screen's width and height, here 65535
  // each.
  hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = 0xFF;
  // A second frame whose code size no decoder reads: damaged, not cut off.
  const Bytes two = GifFile(2, 2, kGifColours, {GifFrame(0, 0, 2, 2, {1, 2, 3, 0}), GifFrame(0, 0, 1, 1, {1})});
  Bytes damagedSecond = two;
  // good.size() - 1 is where the second frame starts in `two`. After its 8-byte graphic control
  // extension and 10-byte image descriptor comes its LZW code size, set here to 12.
  damagedSecond[good.size() - 1 + 8 + 10] = 12;
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"signature only", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
      {"cut in the pixels of the only frame", Cut(good, 4)},
      {"no frames", GifFile(2, 2, kGifColours, {})},
      {"no colour table", GifFile(2, 2, {}, {GifFrame(0, 0, 2, 2, {1, 1, 1, 1})})},
      {"65535 x 65535 screen", hugeScreen},
      {"a damaged frame after a whole one", damagedSecond},
  };
  // Each broken file must give no picture.
  for (const auto& c : cases) EXPECT_TRUE(DecodePicture(c.data).empty()) << c.name;
}

// ---- icons and cursors ----

// The bitmap of a 2 x 2 icon image: colour rows bottom-up, then the mask.
Bytes IconImage(int bitCount, const Bytes& palette, const Bytes& colourRows, const Bytes& maskRows,
                int width = 2, int height = 2) {
  // Each palette entry is four bytes.
  const std::uint32_t colours = static_cast<std::uint32_t>(palette.size() / 4);
  // An icon bitmap's header states twice the image height, since its colour rows are followed by
  // rows of the 1-bit mask. For 2 wide, each mask row is one bit per pixel padded to four bytes.
  return InfoHeader(width, 2 * height, bitCount, 0, colours) + palette + colourRows + maskRows;
}

// 2 x 2, 24 bits: red, green on the top row; blue, white below.
const Bytes kIconRows24 = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
// The top-left pixel masked out.
const Bytes kMaskTopLeft = {0, 0, 0, 0, 0x80, 0, 0, 0};

// Type 1 is an icon and type 2 a cursor, and both must use the mask alike. In kMaskTopLeft, the
// first four bytes are the bottom row and 0x80 sets the top row's first pixel.
TEST(IconDecoding, AndMaskMakesPixelsTransparent) {
  for (int type : {1, 2}) {  // icon and cursor
    SCOPED_TRACE(type);
    const Picture picture = DecodePicture(IconFile(type, {IconImage(24, {}, kIconRows24, kMaskTopLeft)}));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    // The stored rows are blue, white at the bottom and red, green at the top. The mask hides the
    // red.
    EXPECT_EQ(picture.frames[0].pixels, (Pixels{kClear, kGreen, kBlue, kWhite}));
  }
  // One bit per pixel with its palette.
  const Bytes rows1 = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  const Picture picture = DecodePicture(
      IconFile(1, {IconImage(1, PaletteEntries({0x000000, 0xFFFFFF}), rows1, kMaskTopLeft)}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.frames[0].pixels, (Pixels{kClear, kBlack, kBlack, kWhite}));
}

TEST(IconDecoding, ThirtyTwoBitsUseAlphaUnlessItIsAllZero) {
  const Bytes withAlpha = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x80, 0, 0, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  const Bytes fullMask = {0xC0, 0, 0, 0, 0xC0, 0, 0, 0};
  // The mask sets every pixel, yet all four stay as their alpha says. So when alpha is present the
  // mask is not applied, and red with alpha 0 keeps its colour bits.
  Picture picture = DecodePicture(IconFile(1, {IconImage(32, {}, withAlpha, fullMask)}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.frames[0].pixels,
            (Pixels{0x00FF0000, kWhite, kBlue, 0x8000FF00}));

  const Bytes noAlpha = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
  // Every alpha here is 0, so the pixels are opaque and the AND mask is used: the top-left red
  // goes clear.
  picture = DecodePicture(IconFile(1, {IconImage(32, {}, noAlpha, kMaskTopLeft)}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.frames[0].pixels, (Pixels{kClear, kWhite, kBlue, kGreen}));
}

// A stand-in for an entry in PNG form: the signature and a little more.
const Bytes kPngEntry = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

TEST(IconDecoding, ChoosesTheLargestThenTheDeepestImage) {
  // `large` is a 4 x 4 black image of 12-byte rows, with a 16-byte mask of 4 rows of 4 bytes.
  const Bytes small = IconImage(24, {}, kIconRows24, Bytes(8, 0));
  Bytes large4x4Rows(4 * 12, 0x00);  // 4 x 4 black, 24 bits
  const Bytes large = IconImage(24, {}, large4x4Rows, Bytes(16, 0), 4, 4);
  // The larger image sits between two small ones, so neither first nor last place picks it.
  Picture picture = DecodePicture(IconFile(1, {small, large, small}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlack);

  // Same size: the deeper image wins over a 1-bit one.
  const Bytes shallow = IconImage(1, PaletteEntries({0x000000, 0xFFFFFF}), Bytes(8, 0), Bytes(8, 0));
  // Both are 2 x 2 and the 1-bit image comes first. Green at (1,0) shows that the 24-bit image was
  // taken.
  picture = DecodePicture(IconFile(1, {shallow, small}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(PixelAt(picture, 1, 0), kGreen);

  // PNG entries are passed over; with nothing else there is no picture.
  picture = DecodePicture(IconFile(1, {kPngEntry, small}));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 2);
  EXPECT_TRUE(DecodePicture(IconFile(1, {kPngEntry})).empty());

  // ImageMagick's icon: 8 x 8 first, then 16 x 16 with a blue corner.
  picture = DecodePicture(Load("multi.ico"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 16);
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);
  EXPECT_EQ(PixelAt(picture, 15, 15), kRed);
}

TEST(IconDecoding, BrokenFilesGiveNoPicture) {
  const Bytes image = IconImage(24, {}, kIconRows24, kMaskTopLeft);
  Bytes entryPastEnd = IconFile(1, {image, image});
  // The directory is 6 bytes, followed by 16-byte entries. Byte 12 of an entry is the low byte of
  // its image offset, so this changes where the second entry's image is said to start.
  entryPastEnd[6 + 16 + 12] = 0xF0;  // second entry's offset
  Bytes notABitmap = image;
  // The first byte of the bitmap header is its size field. 99 is not a size the decoder reads.
  notABitmap[0] = 99;
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"no entries", IconFile(1, {})},
      {"directory cut short", Cut(IconFile(1, {image}), image.size() + 4)},
      {"image cut short", Cut(IconFile(1, {image}), 1)},
      {"mask missing", IconFile(1, {InfoHeader(2, 4, 24) + kIconRows24})},
      {"an entry outside the file", entryPastEnd},
      {"an entry neither bitmap nor PNG", IconFile(1, {image, notABitmap})},
      {"run-length encoded image", IconFile(1, {InfoHeader(2, 4, 8, 1, 2) + PaletteEntries({0, 0}) + Bytes{2, 1, 0, 1}})},
  };
  // The cases include a mask missing, where the header claims mask rows that are absent. Another
  // is a run-length image, which icons do not accept.
  for (const auto& c : cases) EXPECT_TRUE(DecodePicture(c.data).empty()) << c.name;
}

// ---- PCX ----

TEST(PcxDecoding, ImageMagickFiles) {
  Picture picture = DecodePicture(Load("palette.pcx"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width, 5);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(PixelAt(picture, 0, 0), kBlue);
  EXPECT_EQ(PixelAt(picture, 4, 2), kRed);

  picture = DecodePicture(Load("truecolor.pcx"));
  ASSERT_FALSE(picture.empty());
  // These are the exact 24-bit colours of the top-left and bottom-right corners.
  EXPECT_EQ(PixelAt(picture, 0, 0), 0xFF0A141Eu);
  EXPECT_EQ(PixelAt(picture, 4, 2), 0xFFC86432u);
}

TEST(PcxDecoding, PlaneLayoutsAndRuns) {
  const std::vector<std::uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00};
  std::vector<std::uint32_t> many(256, 0);
  many[5] = 0x0000FF;
  many[0xC8] = 0x00FF00;
  const struct {
    const char* name;
    Bytes data;
    int width, height;
    Pixels expected;
  } cases[] = {
      // A run may go on into the next row; a literal byte of 0xC0 or more is a run of one.
      {"256 colours", PcxHeader(2, 2, 8, 1, 2) + Bytes{0xC3, 5, 0xC1, 0xC8} + PcxEndPalette(many), 2, 2,
       {kBlue, kBlue, kBlue, kGreen}},
      {"24 bits in three planes", PcxHeader(2, 1, 8, 3, 2) + Bytes{0xC1, 0xFF, 0, 0, 0xC1, 0xFF, 0, 0}, 2, 1,
       {kRed, kGreen}},
      {"black and white", PcxHeader(10, 1, 1, 1, 2) + Bytes{0x80, 0x40}, 10, 1,
       {kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
      {"16 colours in four planes", PcxHeader(2, 1, 1, 4, 2, colours) + Bytes{0xC1, 0xC0, 0, 0x40, 0, 0x80, 0, 0, 0},
       2, 1, {0xFFFFFF00, kBlue}},
      {"16 colours in one plane", PcxHeader(2, 1, 4, 1, 2, colours) + Bytes{0x34, 0}, 2, 1, {kBlue, kWhite}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = DecodePicture(c.data);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.frames[0].pixels, c.expected);
  }
}

// Bytes 4 to 11 hold the left, top, right and bottom edges as 16-bit values. The left edge's low
// byte becomes 5 and the right edge's becomes 0.
TEST(PcxDecoding, BrokenFilesGiveNoPicture) {
  Bytes backwards = PcxHeader(2, 1, 8, 3, 2);
  backwards[8] = 0;
  backwards[4] = 5;
  Bytes uncompressed = PcxHeader(2, 1, 8, 3, 2);
  // Byte 2 is the encoding. At 0 it is not run-length, which the decoder refuses.
  uncompressed[2] = 0;
  // A text page that starts with a line feed begins with 0x0A, the same first byte as a PCX file.
  // It must still give no picture.
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"header cut short", Cut(PcxHeader(1, 1, 8, 3, 2), 1)},
      {"rows cut short", PcxHeader(2, 2, 8, 3, 2) + Bytes{0xC9, 7}},
      {"8192 x 8192 with no data", PcxHeader(8192, 8192, 8, 3, 8192) + Bytes{0xC1, 7}},
      {"run cut short", PcxHeader(1, 1, 8, 3, 2) + Bytes{1, 2, 3, 4, 5, 0xC1}},
      {"end palette missing", PcxHeader(2, 1, 8, 1, 2) + Bytes{0xC2, 1}},
      {"end palette marker wrong", PcxHeader(2, 1, 8, 1, 2) + Bytes{0xC2, 1} + Bytes(769, 0)},
      {"rows shorter than the width", PcxHeader(20, 1, 8, 3, 2) + Bytes(60, 0)},
      {"right edge before the left", backwards},
      {"four colours", PcxHeader(2, 1, 2, 1, 2) + Bytes{0, 0}},
      {"uncompressed", uncompressed + Bytes(6, 0)},
      {"text starting with a line feed", ToBytes("\n<html><body>Not Found</body></html>" + std::string(200, ' '))},
  };
  for (const auto& c : cases) EXPECT_TRUE(DecodePicture(c.data).empty()) << c.name;
}

// ---- recognition ----

// By the first bytes alone, as the generate flow decides whether a download
// is a picture worth saving: a picture cut short is still one, and a PNG is
// known though not decoded.
TEST(PictureRecognition, FirstBytesGiveTheFormat) {
  // Only the signature matters, so a GIF cut to 25 bytes is still recognised.
  const Bytes gif = ToBytes("GIF89a") + Bytes(20, 0);
  // Recognition needs just a few bytes. A 128-byte PCX header cut by 125 leaves 3, and a PCX needs
  // version 0 and encoding 1 among them. A PNG needs all eight bytes of its signature, and a GIF's
  // signature must end in 87a or 89a.
  const struct {
    const char* name;
    Bytes data;
    PictureFormat format;
  } cases[] = {
      {"BMP", ToBytes("BM"), PictureFormat::Bmp},
      {"JPEG", Bytes{0xFF, 0xD8, 0xFF}, PictureFormat::Jpeg},
      {"icon", Bytes{0, 0, 1, 0, 1, 0}, PictureFormat::IconFile},
      {"cursor", Bytes{0, 0, 2, 0}, PictureFormat::IconFile},
      {"GIF87a", ToBytes("GIF87a"), PictureFormat::Gif},
      {"GIF cut short", Cut(gif, 1), PictureFormat::Gif},
      {"PCX", Cut(PcxHeader(2, 1, 8, 3, 2), 125), PictureFormat::Pcx},
      {"PCX version 0", Bytes{0x0A, 0, 1}, PictureFormat::Pcx},
      {"PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureFormat::Png},
      {"empty", Bytes{}, PictureFormat::None},
      {"a page", ToBytes("<html>not a picture</html>"), PictureFormat::None},
      {"a page after a line feed", ToBytes("\n<html>"), PictureFormat::None},
      {"line feeds", ToBytes("\n\n\n"), PictureFormat::None},
      {"PCX version 1", Bytes{0x0A, 1, 1}, PictureFormat::None},
      {"PCX uncompressed", Bytes{0x0A, 5, 0}, PictureFormat::None},
      {"PNG cut in its mark", Bytes{0x89, 'P', 'N', 'G'}, PictureFormat::None},
      {"GIF88a", ToBytes("GIF88a"), PictureFormat::None},
  };
  for (const auto& c : cases) {
    // The format is decided from the leading bytes alone, without decoding.
    EXPECT_EQ(RecognisePictureFormat(c.data), c.format) << c.name;
  }
}

TEST(PictureRecognition, UnknownDataGivesNoPicture) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  // A complete PNG signature is recognised but not decoded, so it too gives nothing. Failures are
  // labelled by input size: 0, 1, 1, 3, 6, 12 and 26.
  for (const Bytes& data : {Bytes{}, Bytes{'B'}, Bytes{0xFF}, Bytes{0, 0, 1}, Bytes{'G', 'I', 'F', '8', '8', 'a'},
                            png, ToBytes("<html>not a picture</html>")})
    EXPECT_TRUE(DecodePicture(data).empty()) << data.size();
}

}  // namespace
