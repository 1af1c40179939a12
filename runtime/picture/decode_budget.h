#pragma once
// What decoding one picture may cost, whatever its bytes claim. Pictures come
// from the network and are decoded on the main thread, so every decoder
// charges the memory it is about to hold and the work it is about to do
// before it allocates or starts the expensive part, and gives no picture
// when a charge does not fit. A legitimate picture at the size limit fits.
#include <cstdint>

// No picture, all frames together, holds more pixels than this (256 MB of
// pixel data).
constexpr std::int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// Work is counted in pixel units: one unit is about what producing one pixel
// of a baseline JPEG costs, fresh pages aside (those are paid for in bytes).
// A baseline JPEG costs one unit a pixel; the other kinds of work are
// weighted by what they cost against that, measured on crafted files.
namespace work {
// Each pass of a progressive JPEG's scan over one stored 8x8 block, whatever
// the scan's data: a refinement scan that skips blocks in runs touches every
// coefficient of every block for a few bits of data. Progressive JPEGs
// therefore stop at fewer pixels: with libjpeg's usual scans at about 38
// Mpixels in grey, 32 in colour sampled 4:2:0, 27 in 4:2:2, 21 in 4:4:4 and
// 14 in CMYK.
constexpr std::int64_t kJpegScanBlock = 16;
// What every such scan costs besides its blocks: setting up its tables.
constexpr std::int64_t kJpegScan = 1024;
// Giving a GIF frame its own copy of the screen, per pixel (a memory copy).
constexpr std::int64_t kGifScreenPixelsPerUnit = 8;
// What every GIF frame costs besides its pixels: giflib's set-up of the
// decoder's tables and the frame's own records.
constexpr std::int64_t kGifFrame = 512;
// Run-length decoded bytes of a PCX row, per unit.
constexpr std::int64_t kPcxBytesPerUnit = 8;
}  // namespace work

struct DecodeBudget {
  // The pixels of all the picture's frames together.
  std::int64_t pixelsLeft = kMaxPicturePixels;
  // Memory: the frames' pixels, 4 bytes each, and all that the decoders
  // hold beside them. Frames take at most 4 * kMaxPicturePixels of it, so at
  // least 32 MiB always stays for the rest.
  std::int64_t bytesLeft = 4 * kMaxPicturePixels + (32LL << 20);
  // Half as much again as a baseline JPEG at the size limit needs.
  std::int64_t workLeft = kMaxPicturePixels * 3 / 2;

  // Takes `bytes` and `work` when both fit; otherwise takes nothing.
  bool Charge(std::int64_t bytes, std::int64_t work) { return ChargeFrame(0, bytes, work); }

  // The same for a frame of `pixels` pixels: takes them, their memory and
  // `bytes` more, and `work`, when all fit; otherwise takes nothing.
  bool ChargeFrame(std::int64_t pixels, std::int64_t bytes, std::int64_t work) {
    if (pixels < 0 || bytes < 0 || work < 0 || pixels > pixelsLeft || work > workLeft ||
        bytes > bytesLeft - 4 * pixels)
      return false;
    pixelsLeft -= pixels;
    bytesLeft -= 4 * pixels + bytes;
    workLeft -= work;
    return true;
  }
};
