#include "runtime/picture/picture.h"

#include <cstring>
#include <new>

#include "runtime/picture/decoders.h"

Picture BlankPicture(int width, int height, DecodeBudget* budget) {
  const std::int64_t pixels = std::int64_t{width} * height;
  if (!budget->Charge(pixels * 4, pixels)) return {};
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.frames.resize(1);
  picture.frames[0].pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return picture;
}

namespace {

bool StartsWith(ByteSpan data, const char* signature, std::size_t length) {
  return data.size >= length && std::memcmp(data.data, signature, length) == 0;
}

}  // namespace

Picture DecodePicture(const Bytes& data) {
  const ByteSpan span{data.data(), data.size()};
  DecodeBudget budget;
  try {
    if (StartsWith(span, "BM", 2)) return DecodeBmp(span, &budget);
    if (StartsWith(span, "\xFF\xD8", 2)) return DecodeJpeg(span, &budget);
    if (StartsWith(span, "\0\0\1\0", 4) || StartsWith(span, "\0\0\2\0", 4))
      return DecodeIconFile(span, &budget);
    if (StartsWith(span, "GIF87a", 6) || StartsWith(span, "GIF89a", 6)) return DecodeGif(span, &budget);
    if (StartsWith(span, "\x0A", 1)) return DecodePcx(span, &budget);
  } catch (const std::bad_alloc&) {
    // A picture within the size limit can still be too big for the memory
    // left; that is no picture, not the end of the program.
  }
  return {};
}
