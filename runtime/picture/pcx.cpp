// PCX: a 128-byte header and run-length encoded rows, each row stored plane
// after plane. Read here: 256 colours (palette at the end of the file),
// 24-bit colour in three planes, 16 colours and black and white.
#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/picture/decoders.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr std::size_t kEndPaletteSize = 1 + 768;  // marker 0x0C and 256 RGB triples
constexpr std::uint8_t kEndPaletteMarker = 0x0C;

using Palette = std::array<std::uint32_t, 256>;

// The decoded byte stream. A run may go on from one row into the next.
struct RunLengthReader {
  ByteSpan data;
  std::size_t position = kHeaderSize;
  std::size_t runLeft = 0;
  std::uint8_t runValue = 0;

  // Fills `out` with the next `count` bytes, or only passes over them when
  // `out` is null; false when the data ends first.
  bool Read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      if (runLeft == 0) {
        if (position >= data.size) return false;
        const std::uint8_t byte = data.data[position++];
        if ((byte & 0xC0) != 0xC0) {
          runLeft = 1;
          runValue = byte;
          continue;
        }
        if (position >= data.size) return false;
        runLeft = byte & 0x3F;
        runValue = data.data[position++];
        continue;
      }
      const std::size_t n = std::min(runLeft, count - done);
      if (out) std::memset(out + done, runValue, n);
      done += n;
      runLeft -= n;
    }
    return true;
  }
};

void ReadTriples(const std::uint8_t* triples, std::size_t count, Palette* palette) {
  for (std::size_t i = 0; i < count; ++i)
    (*palette)[i] = OpaqueRgb(triples[3 * i], triples[3 * i + 1], triples[3 * i + 2]);
}

}  // namespace

Picture DecodePcx(ByteSpan data, DecodeBudget* budget) {
  if (!data.Holds(0, kHeaderSize)) return {};
  const int bits = data.data[3];
  const int planes = data.data[65];
  const std::size_t bytesPerLine = data.Le16(66);
  // The version and the run-length encoding were checked with the mark
  // (PictureFormatOf).
  const std::int64_t width = std::int64_t{data.Le16(8)} - data.Le16(4) + 1;
  const std::int64_t height = std::int64_t{data.Le16(10)} - data.Le16(6) + 1;
  if (!IsAcceptableSize(width, height)) return {};

  const bool trueColor = bits == 8 && planes == 3;
  const bool paletted = (bits == 8 && planes == 1) || (bits == 4 && planes == 1) ||
                        (bits == 1 && (planes == 1 || planes == 4));
  if (!trueColor && !paletted) return {};
  if (bytesPerLine < static_cast<std::uint64_t>(width * bits + 7) / 8) return {};

  RunLengthReader reader{data};
  Palette palette;
  palette.fill(kOpaqueBlack);
  if (bits * planes == 8 && paletted) {
    // The 256-colour palette ends the file; without it the file is cut short.
    if (!data.Holds(kHeaderSize, kEndPaletteSize)) return {};
    const std::size_t at = data.size - kEndPaletteSize;
    if (data.data[at] != kEndPaletteMarker) return {};
    ReadTriples(data.data + at + 1, 256, &palette);
    reader.data.size = at;
  } else if (bits * planes == 1) {
    palette[1] = OpaqueRgb(255, 255, 255);
  } else if (paletted) {
    ReadTriples(data.data + kHeaderPaletteOffset, 16, &palette);
  }

  // A row may be much wider than the picture, and every byte of it is decoded.
  const std::int64_t lineSize = static_cast<std::int64_t>(bytesPerLine) * planes;
  if (!budget->Charge(lineSize, height * lineSize / work::kPcxBytesPerUnit)) return {};
  // The rows must all be there before the picture's memory is taken.
  if (!RunLengthReader{reader}.Read(nullptr, static_cast<std::size_t>(height * lineSize))) return {};
  Picture picture = BlankPicture(static_cast<int>(width), static_cast<int>(height), budget);
  if (picture.empty()) return {};
  std::uint32_t* pixels = picture.frames[0].pixels.data();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
  for (std::int64_t y = 0; y < height; ++y) {
    if (!reader.Read(line.data(), line.size())) return {};
    std::uint32_t* out = pixels + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      if (trueColor) {
        out[x] = OpaqueRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
        continue;
      }
      std::uint32_t index = 0;
      for (int p = 0; p < planes; ++p)
        index |= PackedIndex(line.data() + p * bytesPerLine, x, bits) << (p * bits);
      out[x] = palette[index];
    }
  }
  return picture;
}
