// Icon and cursor files: a directory of images, of which the largest and
// then the deepest one is shown. Cursors differ only in their hot spot,
// which a picture has no use for.
#include "runtime/picture/decoders.h"

namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

}  // namespace

Picture DecodeIconFile(ByteSpan data, DecodeBudget* budget) {
  if (!data.Holds(0, kDirectoryHeaderSize)) return {};
  const std::size_t count = data.Le16(4);
  if (count == 0 || !data.Holds(kDirectoryHeaderSize, count * kEntrySize)) return {};

  ByteSpan best;
  std::int64_t bestArea = 0;
  int bestBitCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryHeaderSize + i * kEntrySize;
    const std::uint32_t size = data.Le32(entry + 8);
    const std::uint32_t offset = data.Le32(entry + 12);
    // An entry outside the file means a file cut short or damaged.
    if (!data.Holds(offset, size)) return {};
    const ByteSpan image = data.Part(offset, size);
    // Entries in PNG form need a decoder this program does not have.
    if (PictureFormatOf(image) == PictureFormat::Png) continue;
    DibHeader header;
    if (!ReadDibHeader(image, &header)) return {};
    // The stored height counts the colour rows and the mask rows.
    const std::int64_t area = header.width * (header.height / 2);
    if (area <= 0) continue;
    if (area > bestArea || (area == bestArea && header.bitCount > bestBitCount)) {
      best = image;
      bestArea = area;
      bestBitCount = header.bitCount;
    }
  }
  if (bestArea == 0) return {};
  return DecodeDib(best, 0, true, budget);
}
