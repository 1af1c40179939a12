#include "runtime/picture/picture.h"

#include <new>

#include "runtime/picture/decoders.h"

PictureFormat RecognisePictureFormat(const Bytes& data) {
  return PictureFormatOf(ByteSpan{data.data(), data.size()});
}

Picture DecodePicture(const Bytes& data) {
  const ByteSpan span{data.data(), data.size()};
  DecodeBudget budget;
  try {
    switch (PictureFormatOf(span)) {
      case PictureFormat::Bmp: return DecodeBmp(span, &budget);
      case PictureFormat::Jpeg: return DecodeJpeg(span, &budget);
      case PictureFormat::IconFile: return DecodeIconFile(span, &budget);
      case PictureFormat::Gif: return DecodeGif(span, &budget);
      case PictureFormat::Pcx: return DecodePcx(span, &budget);
      case PictureFormat::Png:
      case PictureFormat::None: break;
    }
  } catch (const std::bad_alloc&) {
    // A picture within the size limit can still be too big for the memory
    // left; that is no picture, not the end of the program.
  }
  return {};
}
