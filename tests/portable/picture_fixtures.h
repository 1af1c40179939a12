#pragma once
// Small pictures for the decoder tests: committed files made with ImageMagick
// (tests/fixtures/pictures) and files of each format written here byte by
// byte, so that every field a test depends on is visible in the test.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "runtime/picture/picture.h"

namespace fixtures {

// The committed file `name`, empty when it cannot be read. The path comes
// from this header's own, which under Wine is reached through drive Z:.
inline Bytes Load(const std::string& name) {
  std::string path = __FILE__;
  path = path.substr(0, path.find_last_of("/\\")) + "/../fixtures/pictures/" + name;
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
  Bytes data;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return data;
}

inline const std::vector<std::string>& CommittedFiles() {
  static const std::vector<std::string> names = {
      "alpha.bmp",    "rle8.bmp",       "rgb.jpg",    "gray.jpg",      "progressive.jpg",
      "cmyk.jpg",     "animated.gif",   "multi.ico",  "palette.pcx",   "truecolor.pcx"};
  return names;
}

inline std::uint32_t PixelAt(const Picture& picture, int x, int y, std::size_t frame = 0) {
  return picture.frames.at(frame).pixels.at(static_cast<std::size_t>(y) * picture.width + x);
}

// ---- writing bytes ----

inline void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- BMP and icon images ----

// The 40-byte info header.
inline Bytes InfoHeader(std::int32_t width, std::int32_t height, int bitCount,
                        std::uint32_t compression = 0, std::uint32_t colorsUsed = 0) {
  Bytes out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, bitCount);
  Put32(out, compression);
  Put32(out, 0);  // image size: may be 0 for uncompressed rows
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colorsUsed);
  Put32(out, 0);
  return out;
}

// Palette entries (blue, green, red, reserved) from 0xRRGGBB values.
inline Bytes PaletteEntries(const std::vector<std::uint32_t>& colors) {
  Bytes out;
  for (std::uint32_t c : colors) Put32(out, c & 0xFFFFFF);
  return out;
}

// A BMP file: the file header, then `dib` (info header, masks, palette),
// then the pixel rows, which the file header points at.
inline Bytes BmpFile(const Bytes& dib, const Bytes& rows) {
  Bytes out = {'B', 'M'};
  Put32(out, static_cast<std::uint32_t>(14 + dib.size() + rows.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
  return out + dib + rows;
}

// An icon (type 1) or cursor (type 2) file holding `images` in that order.
inline Bytes IconFile(int type, const std::vector<Bytes>& images) {
  Bytes out;
  Put16(out, 0);
  Put16(out, type);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Bytes& image : images) {
    // Width, height, colours and the rest of the entry: the decoder goes by
    // the image's own header, as these are often wrong.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(image.size());
  }
  for (const Bytes& image : images) out = out + image;
  return out;
}

// ---- PCX ----

inline Bytes PcxHeader(int width, int height, int bits, int planes, int bytesPerLine,
                       const std::vector<std::uint32_t>& headerPalette = {}) {
  Bytes out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<std::uint8_t>(bits);
  Bytes bounds;
  Put16(bounds, 0);
  Put16(bounds, 0);
  Put16(bounds, width - 1);
  Put16(bounds, height - 1);
  std::copy(bounds.begin(), bounds.end(), out.begin() + 4);
  for (std::size_t i = 0; i < headerPalette.size() && i < 16; ++i) {
    out[16 + 3 * i] = static_cast<std::uint8_t>(headerPalette[i] >> 16);
    out[17 + 3 * i] = static_cast<std::uint8_t>(headerPalette[i] >> 8);
    out[18 + 3 * i] = static_cast<std::uint8_t>(headerPalette[i]);
  }
  out[65] = static_cast<std::uint8_t>(planes);
  out[66] = static_cast<std::uint8_t>(bytesPerLine);
  out[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  out[68] = 1;
  return out;
}

// The 256-colour palette that ends a PCX file; unlisted entries are black.
inline Bytes PcxEndPalette(const std::vector<std::uint32_t>& colors) {
  Bytes out(769, 0);
  out[0] = 0x0C;
  for (std::size_t i = 0; i < colors.size() && i < 256; ++i) {
    out[1 + 3 * i] = static_cast<std::uint8_t>(colors[i] >> 16);
    out[2 + 3 * i] = static_cast<std::uint8_t>(colors[i] >> 8);
    out[3 + 3 * i] = static_cast<std::uint8_t>(colors[i]);
  }
  return out;
}

// ---- GIF, written with giflib's encoder ----

struct GifFrameSpec {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // rows top to bottom, as they appear
  int delayCs = 0;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
  std::vector<std::uint32_t> localColors;  // 0xRRGGBB; empty: the global table
  bool control = true;                     // write a graphics control block
};

inline GifFrameSpec GifFrame(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
                             int delayCs = 0, int disposal = DISPOSAL_UNSPECIFIED,
                             int transparent = NO_TRANSPARENT_COLOR) {
  GifFrameSpec frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.indices = std::move(indices);
  frame.delayCs = delayCs;
  frame.disposal = disposal;
  frame.transparent = transparent;
  return frame;
}

inline ColorMapObject* MakeColorMap(const std::vector<std::uint32_t>& colors) {
  int count = 2;
  while (count < static_cast<int>(colors.size())) count *= 2;
  std::vector<GifColorType> entries(count, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colors.size(); ++i)
    entries[i] = {static_cast<GifByteType>(colors[i] >> 16), static_cast<GifByteType>(colors[i] >> 8),
                  static_cast<GifByteType>(colors[i])};
  return GifMakeMapObject(count, entries.data());
}

inline int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), data,
                                             data + length);
  return length;
}

// A GIF89a file; an empty `globalColors` writes no global colour table.
inline Bytes GifFile(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalColors,
                     const std::vector<GifFrameSpec>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = globalColors.empty() ? nullptr : MakeColorMap(globalColors);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  GifFreeMapObject(global);
  for (const GifFrameSpec& frame : frames) {
    if (frame.control) {
      GraphicsControlBlock control{};
      control.DisposalMode = frame.disposal;
      control.DelayTime = frame.delayCs;
      control.TransparentColor = frame.transparent;
      GifByteType block[4];
      const size_t length = EGifGCBToExtension(&control, block);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
    }
    ColorMapObject* local = frame.localColors.empty() ? nullptr : MakeColorMap(frame.localColors);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
    GifFreeMapObject(local);
    std::vector<int> rows;
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (frame.interlaced ? 4 : 1); ++pass)
      for (int y = frame.interlaced ? kStart[pass] : 0; y < frame.height;
           y += frame.interlaced ? kStep[pass] : 1)
        rows.push_back(y);
    for (int y : rows) {
      std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                     frame.indices.begin() + (y + 1) * frame.width);
      EGifPutLine(gif, line.data(), frame.width);
    }
  }
  EGifCloseFile(gif, &error);
  return out;
}

}  // namespace fixtures
