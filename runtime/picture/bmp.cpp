// Device-independent bitmaps: BMP files and the images inside icons.
#include <algorithm>
#include <array>

#include "runtime/picture/decoders.h"

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

constexpr std::size_t kFileHeaderSize = 14;

using Palette = std::array<std::uint32_t, 256>;

// One colour channel of a pixel read through a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maxValue = 0;

  explicit Channel(std::uint32_t bits) : mask(bits) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    maxValue = mask >> shift;
  }
  std::uint32_t Read(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((value * 255 + maxValue / 2) / maxValue);
  }
};

struct PixelFormat {
  Channel red, green, blue, alpha;
};

PixelFormat FormatOf(const DibHeader& header, bool isIcon) {
  if (header.compression == kBitFields || header.compression == kAlphaBitFields)
    return {Channel(header.masks[0]), Channel(header.masks[1]), Channel(header.masks[2]),
            Channel(header.masks[3])};
  if (header.bitCount == 16) return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel(0)};
  // In plain 32-bit rows the fourth byte is unused, except in icons, where
  // it is the alpha channel.
  return {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel(isIcon ? 0xFF000000u : 0)};
}

bool IsSupported(const DibHeader& header, bool isIcon) {
  switch (header.compression) {
    case kRgb:
      return header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8 ||
             header.bitCount == 16 || header.bitCount == 24 || header.bitCount == 32;
    case kRle8:
      return !isIcon && !header.topDown && header.bitCount == 8;
    case kRle4:
      return !isIcon && !header.topDown && header.bitCount == 4;
    case kBitFields:
    case kAlphaBitFields:
      return !isIcon && (header.bitCount == 16 || header.bitCount == 32);
    default:
      return false;
  }
}

// The palette of a bitmap of up to eight bits per pixel; indices past the
// stored entries show black. False when the palette lies outside `dib`.
bool ReadPalette(ByteSpan dib, const DibHeader& header, std::uint64_t count, Palette* palette) {
  palette->fill(kOpaqueBlack);
  if (header.bitCount > 8) return true;
  const std::size_t start = header.headerSize + header.masksAfterHeader;
  const std::size_t used = count < palette->size() ? static_cast<std::size_t>(count) : palette->size();
  if (!dib.Holds(start, used * header.paletteEntrySize)) return false;
  for (std::size_t i = 0; i < used; ++i) {
    const std::uint8_t* entry = dib.data + start + i * header.paletteEntrySize;
    (*palette)[i] = OpaqueRgb(entry[2], entry[1], entry[0]);
  }
  return true;
}

// Uncompressed rows, bottom-up or top-down, each padded to four bytes.
void DecodeRows(const std::uint8_t* rows, std::int64_t stride, const DibHeader& header,
                std::int64_t height, const Palette& palette, const PixelFormat& format,
                std::uint32_t* pixels) {
  const std::int64_t width = header.width;
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* row = rows + r * stride;
    std::uint32_t* out = pixels + (header.topDown ? r : height - 1 - r) * width;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t value;
      switch (header.bitCount) {
        case 24:
          out[x] = OpaqueRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          continue;
        case 16:
          value = ByteSpan{row + 2 * x, 2}.Le16(0);
          break;
        case 32:
          value = ByteSpan{row + 4 * x, 4}.Le32(0);
          break;
        default:
          out[x] = palette[PackedIndex(row, x, header.bitCount)];
          continue;
      }
      const std::uint32_t alpha = format.alpha.mask ? format.alpha.Read(value) : 0xFF;
      out[x] = (alpha << 24) | (format.red.Read(value) << 16) | (format.green.Read(value) << 8) |
               format.blue.Read(value);
    }
  }
}

// Run-length encoded rows, always bottom-up. Pixels that the runs skip stay
// transparent. False when the data ends before its end-of-bitmap mark. With
// no `pixels` it only reads the codes, so that a file cut short is known
// before the picture's memory is taken.
bool DecodeRunLengths(ByteSpan data, const DibHeader& header, const Palette& palette,
                      std::uint32_t* pixels) {
  const std::int64_t width = header.width;
  const std::int64_t height = header.height;
  const bool fourBits = header.bitCount == 4;
  std::int64_t x = 0;
  std::int64_t y = 0;
  auto put = [&](std::uint32_t index) {
    if (pixels && x < width && y < height) pixels[(height - 1 - y) * width + x] = palette[index];
    ++x;
  };
  // Runs past the picture are dropped; only the end-of-bitmap mark, which a
  // file cut short lacks, ends the data.
  std::size_t pos = 0;
  for (;;) {
    if (!data.Holds(pos, 2)) return false;
    const std::uint8_t count = data.data[pos];
    const std::uint8_t value = data.data[pos + 1];
    pos += 2;
    if (count > 0) {
      // Only the part of the run inside the row is drawn: two bytes stand for
      // up to 255 pixels, which would make a long file of runs past the edge
      // cost far more than its pixels.
      const std::int64_t inside =
          pixels && y < height && x < width ? std::min<std::int64_t>(count, width - x) : 0;
      for (std::int64_t i = 0; i < inside; ++i)
        put(fourBits ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      x += count - inside;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // move right and up
      if (!data.Holds(pos, 2)) return false;
      x += data.data[pos];
      y += data.data[pos + 1];
      pos += 2;
    } else {  // `value` literal pixels, padded to a whole 16-bit word
      const std::size_t bytes = fourBits ? (value + 1u) / 2 : value;
      if (!data.Holds(pos, bytes)) return false;
      const std::uint8_t* literal = data.data + pos;
      for (int i = 0; i < value; ++i)
        put(fourBits ? ((i & 1) ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
      pos += bytes + (bytes & 1);
    }
  }
}

bool HasAlpha(const Pixels& pixels) {
  for (std::uint32_t pixel : pixels)
    if (pixel >> 24) return true;
  return false;
}

void MakeOpaque(Pixels* pixels) {
  for (std::uint32_t& pixel : *pixels) pixel |= kOpaqueBlack;
}

// The AND mask of an icon: one bit per pixel, bottom-up, 1 = transparent.
void ApplyMask(const std::uint8_t* rows, std::int64_t width, std::int64_t height,
               Pixels* pixels) {
  const std::int64_t stride = (width + 31) / 32 * 4;
  for (std::int64_t r = 0; r < height; ++r) {
    std::uint32_t* out = pixels->data() + (height - 1 - r) * width;
    for (std::int64_t x = 0; x < width; ++x)
      if (PackedIndex(rows + r * stride, x, 1)) out[x] = 0;
  }
}

}  // namespace

bool ReadDibHeader(ByteSpan dib, DibHeader* header) {
  if (!dib.Holds(0, 4)) return false;
  const std::uint32_t size = dib.Le32(0);
  *header = DibHeader{};
  header->headerSize = size;
  if (size == 12) {  // the old core header: 16-bit sizes, three-byte palette entries
    if (!dib.Holds(0, size)) return false;
    header->width = dib.Le16(4);
    header->height = dib.Le16(6);
    header->bitCount = dib.Le16(10);
    header->paletteEntrySize = 3;
    return true;
  }
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return false;
  if (!dib.Holds(0, size)) return false;
  header->width = static_cast<std::int32_t>(dib.Le32(4));
  const std::int64_t height = static_cast<std::int32_t>(dib.Le32(8));
  header->topDown = height < 0;
  header->height = height < 0 ? -height : height;
  header->bitCount = dib.Le16(14);
  header->compression = dib.Le32(16);
  header->colorsUsed = dib.Le32(32);
  if (header->compression == kBitFields || header->compression == kAlphaBitFields) {
    // Longer headers hold the masks; after the short one they follow it.
    const std::size_t at = 40;
    const bool withAlpha = size == 40 ? header->compression == kAlphaBitFields : size >= 56;
    const std::size_t count = withAlpha ? 4 : 3;
    if (size == 40) {
      header->masksAfterHeader = count * 4;
      if (!dib.Holds(at, header->masksAfterHeader)) return false;
    }
    for (std::size_t i = 0; i < count; ++i) header->masks[i] = dib.Le32(at + 4 * i);
  }
  return true;
}

Picture DecodeDib(ByteSpan dib, std::size_t pixelOffset, bool isIcon, DecodeBudget* budget) {
  DibHeader header;
  if (!ReadDibHeader(dib, &header) || !IsSupported(header, isIcon)) return {};
  // An icon's stored height counts the colour rows and the mask rows.
  const std::int64_t height = isIcon ? header.height / 2 : header.height;
  if (!IsAcceptableSize(header.width, height)) return {};

  const std::uint64_t colors =
      header.colorsUsed ? header.colorsUsed : (header.bitCount <= 8 ? 1u << header.bitCount : 0);
  Palette palette;
  if (!ReadPalette(dib, header, colors, &palette)) return {};
  if (pixelOffset == 0) {
    const std::uint64_t afterPalette = header.headerSize + header.masksAfterHeader +
                                       colors * header.paletteEntrySize;
    if (!dib.Holds(afterPalette, 0)) return {};
    pixelOffset = static_cast<std::size_t>(afterPalette);
  }
  if (!dib.Holds(pixelOffset, 0)) return {};
  const ByteSpan rows = dib.Slice(pixelOffset, dib.size - pixelOffset);

  if (header.compression == kRle8 || header.compression == kRle4) {
    // The codes may leave most of the picture transparent, so their length
    // says nothing about its size; but they must reach their end mark.
    if (!DecodeRunLengths(rows, header, palette, nullptr)) return {};
    Picture picture = BlankPicture(static_cast<int>(header.width), static_cast<int>(height), budget);
    if (picture.empty()) return {};
    DecodeRunLengths(rows, header, palette, picture.frames[0].pixels.data());
    return picture;
  }

  const std::int64_t stride = (header.width * header.bitCount + 31) / 32 * 4;
  const std::uint64_t colourSize = static_cast<std::uint64_t>(stride) * height;
  const std::uint64_t maskSize =
      isIcon ? static_cast<std::uint64_t>((header.width + 31) / 32 * 4) * height : 0;
  // Checked before anything is allocated, as the header may lie about the size.
  if (!rows.Holds(0, colourSize + maskSize)) return {};
  Picture picture = BlankPicture(static_cast<int>(header.width), static_cast<int>(height), budget);
  if (picture.empty()) return {};
  Pixels& pixels = picture.frames[0].pixels;
  const PixelFormat format = FormatOf(header, isIcon);
  DecodeRows(rows.data, stride, header, height, palette, format, pixels.data());
  // A picture whose alpha is 0 everywhere was not meant to be invisible.
  const bool alphaChannel =
      (header.bitCount == 16 || header.bitCount == 32) && format.alpha.mask != 0;
  const bool alpha = alphaChannel && HasAlpha(pixels);
  if (alphaChannel && !alpha) MakeOpaque(&pixels);

  if (isIcon && !alpha) ApplyMask(rows.data + colourSize, header.width, height, &pixels);
  return picture;
}

Picture DecodeBmp(ByteSpan data, DecodeBudget* budget) {
  if (!data.Holds(0, kFileHeaderSize)) return {};
  const std::uint32_t pixelOffset = data.Le32(10);
  const ByteSpan dib = data.Slice(kFileHeaderSize, data.size - kFileHeaderSize);
  // A zero offset means the rows follow the palette.
  if (pixelOffset != 0 && pixelOffset < kFileHeaderSize) return {};
  return DecodeDib(dib, pixelOffset == 0 ? 0 : pixelOffset - kFileHeaderSize, false, budget);
}
