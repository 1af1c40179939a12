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

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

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

// One frame of a GIF file to write: its image and its graphics control.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // rows top to bottom, as they appear
  int delayCs = 0;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
  std::vector<std::uint32_t> localColors;  // 0xRRGGBB; empty: the global table
  bool control = true;                     // write a graphics control block

  GifFrame() = default;
  GifFrame(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
           int delayCs = 0, int disposal = DISPOSAL_UNSPECIFIED,
           int transparent = NO_TRANSPARENT_COLOR)
      : left(left), top(top), width(width), height(height), indices(std::move(indices)),
        delayCs(delayCs), disposal(disposal), transparent(transparent) {}
};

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
                     const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = globalColors.empty() ? nullptr : MakeColorMap(globalColors);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  GifFreeMapObject(global);
  for (const GifFrame& frame : frames) {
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

// ---- JPEG, written marker by marker ----
// Small files that make libjpeg do much work: every block of these files is
// empty (all coefficients zero), so the entropy data stays tiny.

inline Bytes JpegSegment(std::uint8_t marker, const Bytes& body) {
  Bytes out = {0xFF, marker};
  out.push_back(static_cast<std::uint8_t>((body.size() + 2) >> 8));
  out.push_back(static_cast<std::uint8_t>(body.size() + 2));
  return out + body;
}

// Start of image, a quantisation table of ones, the frame header (baseline
// or progressive) with one component per sampling byte (0xHV), and Huffman
// tables: DC "0" = difference 0; AC "0" = end of block, "10" = a run of
// 2^14 or more empty blocks (14 more bits give the rest).
inline Bytes JpegHeader(bool progressive, int width, int height, const std::vector<std::uint8_t>& samplings) {
  Bytes out = {0xFF, 0xD8};
  Bytes quantisation(1 + 64, 1);
  quantisation[0] = 0;
  out = out + JpegSegment(0xDB, quantisation);
  Bytes frame = {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                 static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
                 static_cast<std::uint8_t>(samplings.size())};
  for (std::size_t i = 0; i < samplings.size(); ++i)
    frame = frame + Bytes{static_cast<std::uint8_t>(i + 1), samplings[i], 0};
  out = out + JpegSegment(progressive ? 0xC2 : 0xC0, frame);
  Bytes dc = {0x00, 1};
  dc.resize(1 + 16 + 1, 0);
  dc[1 + 16] = 0x00;
  Bytes ac = {0x10, 1, 1};
  ac.resize(1 + 16, 0);
  ac = ac + Bytes{0x00, 0xE0};
  return out + JpegSegment(0xC4, dc) + JpegSegment(0xC4, ac);
}

// A scan over the components numbered `components` (from 1), spectral band
// ss..se, successive approximation ah/al, followed by its entropy data.
inline Bytes JpegScan(const std::vector<int>& components, int ss, int se, int ah, int al, const Bytes& data) {
  Bytes header = {static_cast<std::uint8_t>(components.size())};
  for (int c : components) header = header + Bytes{static_cast<std::uint8_t>(c), 0x00};
  header = header + Bytes{static_cast<std::uint8_t>(ss), static_cast<std::uint8_t>(se),
                          static_cast<std::uint8_t>(ah << 4 | al)};
  return JpegSegment(0xDA, header) + data;
}

inline const Bytes kJpegEnd = {0xFF, 0xD9};

// Entropy data of a baseline scan of `blocks` empty blocks: per block a DC
// difference of 0 and an end of block, one zero bit each.
inline Bytes EmptyBlocks(std::int64_t blocks) { return Bytes(static_cast<std::size_t>((2 * blocks + 7) / 8), 0); }

// Entropy data of a progressive AC scan that skips `blocks` empty blocks in
// runs of up to 32767, each "10" and 14 bits; the rest one end of block each.
inline Bytes EndOfBandRuns(std::int64_t blocks) {
  Bytes out;
  std::uint32_t bits = 0;
  int count = 0;
  auto put = [&](std::uint32_t value, int length) {
    bits = (bits << length) | value;
    count += length;
    while (count >= 8) {
      const std::uint8_t byte = static_cast<std::uint8_t>(bits >> (count - 8));
      out.push_back(byte);
      if (byte == 0xFF) out.push_back(0x00);  // stuffed, as in all entropy data
      count -= 8;
    }
  };
  for (; blocks >= 16384; blocks -= std::min<std::int64_t>(blocks, 32767)) {
    const std::int64_t run = std::min<std::int64_t>(blocks, 32767);
    put(0x2, 2);
    put(static_cast<std::uint32_t>(run - 16384), 14);
  }
  for (; blocks > 0; --blocks) put(0, 1);
  if (count > 0) put((1u << (8 - count)) - 1, 8 - count);  // padded with ones
  return out;
}

// A progressive grey picture of empty blocks whose AC coefficients are
// refined `scans` times: each scan is a few bytes that make libjpeg pass
// over every block of the picture.
inline Bytes RefinementScans(int width, int height, int scans) {
  const std::int64_t blocks = std::int64_t{(width + 7) / 8} * ((height + 7) / 8);
  const Bytes scan = JpegScan({1}, 1, 63, 1, 0, EndOfBandRuns(blocks));
  Bytes out = JpegHeader(true, width, height, {0x11});
  for (int i = 0; i < scans; ++i) out.insert(out.end(), scan.begin(), scan.end());
  return out + kJpegEnd;
}

// `bits` zero bits, padded with ones to a whole byte: the entropy data of a
// first DC scan of empty blocks (code "0" each) and of a DC refinement scan
// (one raw bit each).
inline Bytes ZeroBits(std::int64_t bits) {
  Bytes out(static_cast<std::size_t>(bits / 8), 0);
  if (bits % 8 != 0) out.push_back(static_cast<std::uint8_t>(0xFF >> (bits % 8)));
  return out;
}

// The blocks a scan over the components at `indices` covers: a scan of one
// component its own blocks, an interleaved scan whole MCUs.
inline std::int64_t BlocksInScan(int width, int height, const std::vector<std::uint8_t>& samplings,
                                 const std::vector<int>& indices) {
  int maxH = 1, maxV = 1;
  for (std::uint8_t s : samplings) maxH = std::max(maxH, s >> 4), maxV = std::max(maxV, s & 15);
  auto up = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };
  if (indices.size() == 1) {
    const int h = samplings[indices[0]] >> 4, v = samplings[indices[0]] & 15;
    return up(up(std::int64_t{width} * h, maxH), 8) * up(up(std::int64_t{height} * v, maxV), 8);
  }
  std::int64_t perMcu = 0;
  for (int i : indices) perMcu += (samplings[i] >> 4) * (samplings[i] & 15);
  return up(width, 8 * maxH) * up(height, 8 * maxV) * perMcu;
}

// A progressive picture of empty blocks (mid-grey) in the scans that
// libjpeg's encoder writes for a progressive file of its kind (grey, YCbCr
// or CMYK, by the number of samplings): jpeg_simple_progression's script,
// taken from libjpeg itself. Written directly, so that a large one takes
// no longer to make than its few bytes.
inline Bytes SimpleProgression(int width, int height, const std::vector<std::uint8_t>& samplings) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  info.input_components = static_cast<int>(samplings.size());
  info.in_color_space = samplings.size() == 1 ? JCS_GRAYSCALE : samplings.size() == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  Bytes out = JpegHeader(true, width, height, samplings);
  for (int s = 0; s < info.num_scans; ++s) {
    const jpeg_scan_info& scan = info.scan_info[s];
    const std::vector<int> indices(scan.component_index, scan.component_index + scan.comps_in_scan);
    std::vector<int> components;
    for (int i : indices) components.push_back(i + 1);
    const std::int64_t blocks = BlocksInScan(width, height, samplings, indices);
    out = out + JpegScan(components, scan.Ss, scan.Se, scan.Ah, scan.Al,
                         scan.Ss == 0 ? ZeroBits(blocks) : EndOfBandRuns(blocks));
  }
  jpeg_destroy_compress(&info);
  return out + kJpegEnd;
}

// ---- large GIFs of one colour per frame, written directly ----
// giflib's encoder takes about a second per 64M pixels; runs of one colour
// compress into a few codes, which are written here without it.

struct UniformGifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::uint8_t index = 1;  // into the two-colour table: 0 black, 1 red
  int disposal = DISPOSAL_UNSPECIFIED;
};

// The LZW data (code size byte, sub-blocks, terminator) that giflib's
// encoder writes for `pixels` pixels of one index, code for code.
inline Bytes UniformLzwData(std::int64_t pixels, std::uint8_t index) {
  constexpr int kCodeSize = 2;
  constexpr int kClear = 1 << kCodeSize;
  constexpr int kEnd = kClear + 1;
  Bytes out = {kCodeSize};
  Bytes block;
  std::uint64_t shift = 0;
  int shiftBits = 0;
  int runningCode = kEnd + 1, runningBits = kCodeSize + 1, maxCode1 = 1 << runningBits;
  auto flushBlock = [&] {
    out.push_back(static_cast<std::uint8_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    block.clear();
  };
  auto output = [&](int code) {
    shift |= std::uint64_t(code) << shiftBits;
    shiftBits += runningBits;
    for (; shiftBits >= 8; shiftBits -= 8, shift >>= 8) {
      if (block.size() == 255) flushBlock();
      block.push_back(static_cast<std::uint8_t>(shift));
    }
    if (runningCode >= maxCode1 && code <= 4095) maxCode1 = 1 << ++runningBits;
  };
  // The table holds the runs of 2 to `longest` pixels, run L under code
  // firstRun + L - 2; each code written adds the run one pixel longer.
  output(kClear);
  int longest = 1, firstRun = kEnd + 1;
  for (std::int64_t left = pixels;;) {
    const int length = static_cast<int>(std::min<std::int64_t>(longest, left));
    left -= length;
    output(length == 1 ? index : firstRun + length - 2);
    if (left == 0) break;
    if (runningCode >= 4095) {
      output(kClear);
      runningCode = kEnd + 1, runningBits = kCodeSize + 1, maxCode1 = 1 << runningBits;
      longest = 1;
    } else {
      ++runningCode;
      longest = length + 1;
    }
  }
  output(kEnd);
  for (; shiftBits > 0; shiftBits -= 8, shift >>= 8) {
    if (block.size() == 255) flushBlock();
    block.push_back(static_cast<std::uint8_t>(shift));
  }
  if (!block.empty()) flushBlock();
  out.push_back(0);
  return out;
}

// A GIF89a file with a two-colour table (black, red); without `trailer` the
// file ends after its last frame.
inline Bytes UniformGif(int screenWidth, int screenHeight, const std::vector<UniformGifFrame>& frames,
                        bool trailer = true) {
  Bytes out;
  auto append = [&](const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
  append({'G', 'I', 'F', '8', '9', 'a'});
  Put16(out, screenWidth);
  Put16(out, screenHeight);
  append({0x80, 0, 0, 0, 0, 0, 0xFF, 0, 0});
  for (const UniformGifFrame& frame : frames) {
    append({0x21, 0xF9, 4, static_cast<std::uint8_t>(frame.disposal << 2), 0, 0, 0, 0});
    out.push_back(0x2C);
    Put16(out, frame.left);
    Put16(out, frame.top);
    Put16(out, frame.width);
    Put16(out, frame.height);
    out.push_back(0);
    append(UniformLzwData(std::int64_t{frame.width} * frame.height, frame.index));
  }
  if (trailer) out.push_back(0x3B);
  return out;
}

}  // namespace fixtures
