// Icon and cursor files: a directory of images, of which the largest and
// then the deepest one is shown. Cursors differ only in their hot spot,
// which a picture has no use for.
#include "runtime/picture/icon.h"

#include <cstdlib>
#include <vector>

#include "runtime/picture/decoders.h"

namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;

// An image as the directory lists it; where its bytes lie is not checked.
struct DirectoryEntry {
  int width = 0;  // 1 to 256
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct IconDirectory {
  std::uint16_t type = 0;
  std::vector<DirectoryEntry> entries;  // none: no icon or cursor file
};

IconDirectory ReadIconDirectory(ByteSpan data) {
  if (!data.Holds(0, kDirectoryHeaderSize) || data.Le16(0) != 0) return {};
  const std::uint16_t type = data.Le16(2);
  const std::size_t count = data.Le16(4);
  if ((type != kIconType && type != kCursorType) || count == 0 ||
      !data.Holds(kDirectoryHeaderSize, count * kEntrySize))
    return {};
  IconDirectory directory{type, {}};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryHeaderSize + i * kEntrySize;
    // A width of 0 stands for 256.
    const int width = data.data[entry] == 0 ? 256 : data.data[entry];
    directory.entries.push_back({width, data.Le32(entry + 12), data.Le32(entry + 8)});
  }
  return directory;
}

}  // namespace

Picture DecodeIconFile(ByteSpan data, DecodeBudget* budget) {
  const IconDirectory directory = ReadIconDirectory(data);
  ByteSpan best;
  std::int64_t bestArea = 0;
  int bestBitCount = 0;
  for (const DirectoryEntry& entry : directory.entries) {
    // An entry outside the file means a file cut short or damaged.
    if (!data.Holds(entry.offset, entry.size)) return {};
    const ByteSpan image = data.Slice(entry.offset, entry.size);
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

IconImage NearestIconImage(const std::uint8_t* file, std::size_t size, int width) {
  const ByteSpan data{file, file ? size : 0};
  const IconDirectory directory = ReadIconDirectory(data);
  if (directory.type != kIconType) return {};
  IconImage nearest;
  int nearestDistance = 0;
  for (const DirectoryEntry& entry : directory.entries) {
    if (entry.size == 0 || !data.Holds(entry.offset, entry.size)) continue;
    const int distance = std::abs(entry.width - width);
    if (!nearest.bytes || distance < nearestDistance) {
      nearest = {file + entry.offset, entry.size};
      nearestDistance = distance;
    }
  }
  return nearest;
}
