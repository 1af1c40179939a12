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
  bool ranOut = false;  // a read asked for more than was left
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t left = reader->data.size - reader->position;
  const std::size_t wanted = length <= 0 ? 0 : static_cast<std::size_t>(length);
  const std::size_t count = std::min(left, wanted);
  if (count < wanted) reader->ranOut = true;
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

// The part of the screen a frame covers.
struct Area {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  std::int64_t Pixels() const { return (right - left) * (bottom - top); }
};

// What the frame shown last leaves on the screen for the next one.
struct Disposal {
  int mode = DISPOSAL_UNSPECIFIED;
  Area area;
  std::vector<std::uint32_t> saved;  // the area as it was before the frame, to restore
};

// The frames drawn so far; each frame is the whole screen as it shows then,
// and the next one starts from a copy of it.
struct Animation {
  Picture picture;
  Disposal disposal;
  DecodeBudget* budget = nullptr;
};

enum class FrameResult { kDrawn, kBroken, kOverBudget };

// The screen is the size the file gives it; a file that gives none gets the
// size of its first frame.
bool PrepareScreen(const GifFileType& gif, Animation* animation) {
  if (!animation->picture.frames.empty()) return true;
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
  return true;
}

// The row of an image that the file stores as its `index`-th row.
int StoredRow(int index, int height, bool interlaced) {
  if (!interlaced) return index;
  static const int kStart[] = {0, 4, 2, 1};
  static const int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (index < rows) return kStart[pass] + index * kStep[pass];
    index -= rows;
  }
  return height;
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

// The pixels of `area` on a screen `screenWidth` wide, row after row.
std::vector<std::uint32_t> SaveArea(const Pixels& screen, std::int64_t screenWidth, const Area& area) {
  std::vector<std::uint32_t> saved;
  saved.reserve(static_cast<std::size_t>(area.Pixels()));
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const auto row = screen.begin() + y * screenWidth;
    saved.insert(saved.end(), row + area.left, row + area.right);
  }
  return saved;
}

void RestoreArea(const std::vector<std::uint32_t>& saved, const Area& area, std::int64_t screenWidth,
                 Pixels* screen) {
  const std::int64_t width = area.right - area.left;
  for (std::int64_t y = area.top; y < area.bottom; ++y)
    std::copy_n(saved.begin() + (y - area.top) * width, width, screen->begin() + y * screenWidth + area.left);
}

// The screen as the next frame finds it: the last frame's, with that frame's
// disposal applied.
Pixels NextScreen(Animation* animation, std::int64_t screenWidth) {
  if (animation->picture.frames.empty())
    return Pixels(static_cast<std::size_t>(screenWidth * animation->picture.height), 0);
  Pixels screen = animation->picture.frames.back().pixels;
  const Disposal& disposal = animation->disposal;
  const Area& area = disposal.area;
  if (disposal.mode == DISPOSE_BACKGROUND) {
    // Browsers clear to transparent rather than to the background colour.
    for (std::int64_t y = area.top; y < area.bottom; ++y)
      std::fill_n(screen.begin() + y * screenWidth + area.left, area.right - area.left, 0u);
  } else if (disposal.mode == DISPOSE_PREVIOUS) {
    RestoreArea(disposal.saved, area, screenWidth, &screen);
  }
  return screen;
}

FrameResult DrawFrame(GifFileType* gif, const GraphicsControlBlock& control, Animation* animation) {
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colors = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (colors == nullptr || image.Left < 0 || image.Top < 0 || image.Width < 0 || image.Height < 0)
    return FrameResult::kBroken;
  if (!PrepareScreen(*gif, animation)) return FrameResult::kBroken;
  const std::int64_t screenWidth = animation->picture.width;
  const std::int64_t screenHeight = animation->picture.height;
  const std::int64_t screenPixels = screenWidth * screenHeight;
  const Area area{std::min<std::int64_t>(image.Left, screenWidth), std::min<std::int64_t>(image.Top, screenHeight),
                  std::min(screenWidth, std::int64_t{image.Left} + image.Width),
                  std::min(screenHeight, std::int64_t{image.Top} + image.Height)};
  const bool restore = control.DisposalMode == DISPOSE_PREVIOUS;

  // Decoding takes time in proportion to the frame's size even where it lies
  // off the screen; the frame is a copy of the whole screen, and its records
  // and what it keeps for its disposal take memory beside it.
  const std::int64_t bytes = static_cast<std::int64_t>(sizeof(PictureFrame)) + image.Width +
                             (restore ? 4 * area.Pixels() : 0);
  const std::int64_t work = std::int64_t{image.Width} * image.Height +
                            screenPixels / work::kGifScreenPixelsPerUnit + work::kGifFrame;
  if (!animation->budget->ChargeFrame(screenPixels, bytes, work)) return FrameResult::kOverBudget;

  std::array<std::uint32_t, 256> palette;
  palette.fill(kOpaqueBlack);
  const int colorCount = std::min(colors->ColorCount, 256);
  for (int i = 0; i < colorCount; ++i)
    palette[i] = OpaqueRgb(colors->Colors[i].Red, colors->Colors[i].Green, colors->Colors[i].Blue);
  const bool transparent = control.TransparentColor >= 0 && control.TransparentColor < 256;

  Pixels screen = NextScreen(animation, screenWidth);
  Disposal disposal{control.DisposalMode, area, {}};
  if (restore) disposal.saved = SaveArea(screen, screenWidth, area);

  if (image.Width == 0 || image.Height == 0) {
    if (!SkipImageData(gif)) return FrameResult::kBroken;
  } else {
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
    for (int i = 0; i < image.Height; ++i) {
      if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) return FrameResult::kBroken;
      const std::int64_t y = std::int64_t{image.Top} + StoredRow(i, image.Height, image.Interlace);
      if (y >= screenHeight) continue;
      std::uint32_t* row = screen.data() + y * screenWidth;
      for (std::int64_t x = area.left; x < area.right; ++x) {
        const GifPixelType index = line[static_cast<std::size_t>(x - image.Left)];
        if (transparent && index == control.TransparentColor) continue;
        row[x] = palette[index];
      }
    }
  }

  PictureFrame frame;
  frame.pixels = std::move(screen);
  frame.delayMs = control.DelayTime * 10;
  animation->picture.frames.push_back(std::move(frame));
  animation->disposal = std::move(disposal);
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

Picture DecodeGif(ByteSpan data, DecodeBudget* budget) {
  MemoryReader reader{data};
  int error = 0;
  GifHandle gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return {};
  Animation animation;
  animation.budget = budget;
  auto shown = [&]() -> Picture {
    if (animation.picture.frames.empty()) return {};
    return std::move(animation.picture);
  };
  // A file that ends early, as a download cut off does, shows the frames
  // that arrived whole; any other fault gives no picture.
  auto cutShort = [&]() -> Picture { return reader.ranOut ? shown() : Picture{}; };
  GraphicsControlBlock control = NoControl();
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return cutShort();
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return cutShort();
        // giflib keeps a record of every frame it reads, in an array that
        // grows one entry at a time; nothing here uses them.
        GifFreeSavedImages(gif.get());
        gif->ImageCount = 0;
        switch (DrawFrame(gif.get(), control, &animation)) {
          case FrameResult::kBroken:
            return cutShort();
          case FrameResult::kOverBudget:
            // Too long an animation to hold: it plays the frames that fit.
            return shown();
          case FrameResult::kDrawn:
            break;
        }
        control = NoControl();
        break;
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(gif.get(), &control)) return cutShort();
        break;
      case TERMINATE_RECORD_TYPE:
        return shown();
      default:
        return {};
    }
  }
}
