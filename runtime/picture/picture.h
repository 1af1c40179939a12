#pragma once
// Picture decoding: BMP, JPEG, ICO, CUR, GIF (all frames) and PCX, recognised
// by their first bytes. The result is a plain 32-bit pixel buffer; drawing it
// is the GUI runtime's business. Anything that is not a whole picture of a
// known format gives no picture, never a crash.
#include <cstdint>
#include <vector>

#include "runtime/values.h"

struct PictureFrame {
  // width * height pixels, top row first, each 0xAARRGGBB (alpha 0 = transparent).
  std::vector<std::uint32_t> pixels;
  // How long the frame shows in an animation, as the file gives it (0 when
  // it gives none); players usually hold very short delays longer.
  int delayMs = 0;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<PictureFrame> frames;  // empty: no picture; more than one: animated
  bool empty() const { return frames.empty(); }
};

// The picture formats known by their first bytes. PNG is known but not
// decoded: DecodePicture gives no picture for it.
enum class PictureFormat { None, Bmp, Jpeg, IconFile, Gif, Pcx, Png };

// The format whose first bytes `data` begins with, whether or not the rest
// of it is sound; None for any other data.
PictureFormat RecognisePictureFormat(const Bytes& data);

// Decodes `data`; an empty Picture when it is no picture.
Picture DecodePicture(const Bytes& data);
