#pragma once
// What the format decoders share: the size limit and the budget for pictures
// that come from the network, overflow-safe bounds checks, little-endian
// fields, and the decoders themselves. Each decoder gives an empty Picture on
// any fault and when the picture does not fit its budget.
#include <cstddef>
#include <cstdint>

#include "runtime/picture/decode_budget.h"
#include "runtime/picture/picture_values.h"

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

inline std::uint32_t OpaqueRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return kOpaqueBlack | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Both sides positive and the pixel count within the limit.
inline bool IsAcceptableSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPicturePixels &&
         height <= kMaxPicturePixels / width;
}

// A view of bytes inside a file; the decoders never read outside it.
struct ByteSpan {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;

  // `length` bytes from `offset` lie inside the span (no overflow on the way).
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
  // The `length` bytes from `offset` on, as a span of their own; the caller
  // checked Holds.
  ByteSpan Slice(std::size_t offset, std::size_t length) const { return {data + offset, length}; }
  // Little-endian fields; the caller checked Holds.
  std::uint16_t Le16(std::size_t offset) const {
    return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
  }
  std::uint32_t Le32(std::size_t offset) const {
    return std::uint32_t{data[offset]} | (std::uint32_t{data[offset + 1]} << 8) |
           (std::uint32_t{data[offset + 2]} << 16) | (std::uint32_t{data[offset + 3]} << 24);
  }
};

// Pixel `x` of a row of palette indices packed 1, 4 or 8 bits to a byte,
// the leftmost pixel in the high bits.
inline std::uint32_t PackedIndex(const std::uint8_t* row, std::int64_t x, int bitCount) {
  switch (bitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
      return row[x];
  }
}

// One frame of width * height pixels whose values are not set yet, for a
// decoder that writes every one of them; empty when its memory and the work
// of filling it do not fit `budget`.
Picture UnsetPicture(int width, int height, DecodeBudget* budget);
// The same, all pixels transparent.
Picture BlankPicture(int width, int height, DecodeBudget* budget);

// The colour rows and masks of a device-independent bitmap (the body of a
// BMP file and of each icon entry). Fills `header` and is true when the
// info header is one this decoder reads.
struct DibHeader {
  std::size_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: an icon's counts its mask rows too
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::size_t paletteEntrySize = 4;  // 3 in the old core header
  std::size_t masksAfterHeader = 0;  // bit-field masks stored after a short header
  std::uint32_t masks[4] = {};       // red, green, blue, alpha
};
bool ReadDibHeader(ByteSpan dib, DibHeader* header);

// Decodes a bitmap whose info header starts `dib`. `pixelOffset` is where the
// pixel rows start inside `dib` (0: right after the palette). An icon's
// bitmap holds colour rows and then its one-bit AND mask.
Picture DecodeDib(ByteSpan dib, std::size_t pixelOffset, bool isIcon, DecodeBudget* budget);

// RecognisePictureFormat for a part of a file (an icon's image, say).
PictureFormat PictureFormatOf(ByteSpan data);

Picture DecodeBmp(ByteSpan data, DecodeBudget* budget);
Picture DecodeIconFile(ByteSpan data, DecodeBudget* budget);  // icons and cursors
Picture DecodeJpeg(ByteSpan data, DecodeBudget* budget);
Picture DecodeGif(ByteSpan data, DecodeBudget* budget);
Picture DecodePcx(ByteSpan data, DecodeBudget* budget);
