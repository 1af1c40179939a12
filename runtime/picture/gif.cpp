// GIF through giflib, read record by record so that no size is allocated
// before it has been checked. Every frame is composed onto the logical
// screen, as an animation shows it, with its delay and its disposal.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <gif_lib.h>

#include "runtime/picture/decoders.h"

namespace {

struct MemoryReader {
  ByteSpan data;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t left = reader->data.size - reader->position;
  const std::size_t count = length <= 0 ? 0 : std::min(left, static_cast<std::size_t>(length));
  std::memcpy(buffer, reader->data.data + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

GraphicsControlBlock NoControl() {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  return control;
}

// The screen that the frames are drawn on, and the frames drawn so far.
struct Animation {
  Picture picture;
  std::vector<std::uint32_t> screen;
  std::int64_t pixelsUsed = 0;
};

enum class FrameResult { kDrawn, kBroken, kOverBudget };

// The screen is the size the file gives it; a file that gives none gets the
// size of its first frame.
bool PrepareScreen(const GifFileType& gif, Animation* animation) {
  if (!animation->screen.empty()) return true;
  const GifImageDesc& image = gif.Image;
  std::int64_t width = gif.SWidth;
  std::int64_t height = gif.SHeight;
  if (width <= 0 || height <= 0) {
    width = std::int64_t{image.Left} + image.Width;
    height = std::int64_t{image.Top} + image.Height;
  }
  if (!IsAcceptableSize(width, height)) return false;
  animation->picture.width = static_cast<int>(width);
  animation->picture.height = static_cast<int>(height);
  animation->screen.assign(static_cast<std::size_t>(width * height), 0);
  return true;
}

// The rows of an image in the order the file stores them.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int kStart[] = {0, 4, 2, 1};
  static const int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Reads past the compressed data of an image that has no pixels.
bool SkipImageData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

FrameResult DrawFrame(GifFileType* gif, const GraphicsControlBlock& control, Animation* animation) {
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colors = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (colors == nullptr || image.Left < 0 || image.Top < 0 || image.Width < 0 || image.Height < 0)
    return FrameResult::kBroken;
  if (!PrepareScreen(*gif, animation)) return FrameResult::kBroken;
  const std::int64_t screenWidth = animation->picture.width;
  const std::int64_t screenHeight = animation->picture.height;
  if (animation->pixelsUsed + screenWidth * screenHeight > kMaxPicturePixels)
    return FrameResult::kOverBudget;
  // Decoding takes time in proportion to the frame's size even where it lies
  // off the screen.
  if (std::int64_t{image.Width} * image.Height > kMaxPicturePixels) return FrameResult::kBroken;

  std::array<std::uint32_t, 256> palette;
  palette.fill(kOpaqueBlack);
  const int colorCount = std::min(colors->ColorCount, 256);
  for (int i = 0; i < colorCount; ++i)
    palette[i] = OpaqueRgb(colors->Colors[i].Red, colors->Colors[i].Green, colors->Colors[i].Blue);
  const bool transparent = control.TransparentColor >= 0 && control.TransparentColor < 256;

  std::vector<std::uint32_t>& screen = animation->screen;
  std::vector<std::uint32_t> before;
  if (control.DisposalMode == DISPOSE_PREVIOUS) before = screen;

  if (image.Width == 0 || image.Height == 0) {
    if (!SkipImageData(gif)) return FrameResult::kBroken;
  } else {
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
    for (int row : RowOrder(image.Height, image.Interlace)) {
      if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) return FrameResult::kBroken;
      const std::int64_t y = std::int64_t{image.Top} + row;
      if (y >= screenHeight) continue;
      for (int x = 0; x < image.Width; ++x) {
        const std::int64_t screenX = std::int64_t{image.Left} + x;
        if (screenX >= screenWidth) break;
        if (transparent && line[x] == control.TransparentColor) continue;
        screen[static_cast<std::size_t>(y * screenWidth + screenX)] = palette[line[x]];
      }
    }
  }

  PictureFrame frame;
  frame.pixels = screen;
  frame.delayMs = control.DelayTime * 10;
  animation->picture.frames.push_back(std::move(frame));
  animation->pixelsUsed += screenWidth * screenHeight;

  if (control.DisposalMode == DISPOSE_BACKGROUND) {
    // Browsers clear to transparent rather than to the background colour.
    const std::int64_t right = std::min(screenWidth, std::int64_t{image.Left} + image.Width);
    const std::int64_t bottom = std::min(screenHeight, std::int64_t{image.Top} + image.Height);
    for (std::int64_t y = image.Top; y < bottom; ++y)
      for (std::int64_t x = image.Left; x < right; ++x)
        screen[static_cast<std::size_t>(y * screenWidth + x)] = 0;
  } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
    screen = std::move(before);
  }
  return FrameResult::kDrawn;
}

// Reads an extension; a graphics control block sets up the next frame.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock* control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // A malformed control block is ignored, like a comment.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr)
    DGifExtensionToGCB(block[0], block + 1, control);
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

}  // namespace

Picture DecodeGif(ByteSpan data) {
  MemoryReader reader{data};
  int error = 0;
  GifHandle gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return {};
  Animation animation;
  GraphicsControlBlock control = NoControl();
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {};
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return {};
        switch (DrawFrame(gif.get(), control, &animation)) {
          case FrameResult::kBroken:
            return {};
          case FrameResult::kOverBudget:
            // Too long an animation to hold: it plays the frames that fit.
            return std::move(animation.picture);
          case FrameResult::kDrawn:
            break;
        }
        control = NoControl();
        break;
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(gif.get(), &control)) return {};
        break;
      case TERMINATE_RECORD_TYPE:
        return std::move(animation.picture);
      default:
        return {};
    }
  }
}
