#include "runtime/picture/decoders.h"

#include <algorithm>
#include <cstring>

Picture UnsetPicture(int width, int height, DecodeBudget* budget) {
  const std::int64_t pixels = std::int64_t{width} * height;
  if (!budget->ChargeFrame(pixels, 0, pixels)) return {};
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.frames.resize(1);
  picture.frames[0].pixels.resize(static_cast<std::size_t>(pixels));
  return picture;
}

Picture BlankPicture(int width, int height, DecodeBudget* budget) {
  Picture picture = UnsetPicture(width, height, budget);
  if (!picture.empty()) std::fill(picture.frames[0].pixels.begin(), picture.frames[0].pixels.end(), 0u);
  return picture;
}

namespace {

bool StartsWith(ByteSpan data, const char* signature, std::size_t length) {
  return data.size >= length && std::memcmp(data.data, signature, length) == 0;
}

// PCX has a one-byte mark, which a text that begins with a line feed has
// too: the version (0, 2 to 5) and the run-length encoding (1) that follow
// it are part of what makes a PCX file.
bool StartsLikePcx(ByteSpan data) {
  return StartsWith(data, "\x0A", 1) && data.size >= 3 && data.data[1] <= 5 &&
         data.data[1] != 1 && data.data[2] == 1;
}

}  // namespace

PictureFormat PictureFormatOf(ByteSpan data) {
  if (StartsWith(data, "BM", 2)) return PictureFormat::Bmp;
  if (StartsWith(data, "\xFF\xD8", 2)) return PictureFormat::Jpeg;
  if (StartsWith(data, "\0\0\1\0", 4) || StartsWith(data, "\0\0\2\0", 4))
    return PictureFormat::IconFile;
  if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6)) return PictureFormat::Gif;
  if (StartsLikePcx(data)) return PictureFormat::Pcx;
  if (StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
  return PictureFormat::None;
}
