/*
 * DrawPictureFrame picks the part of a frame that will show. It has ComposeFrameArea build a
 * 32-bit block no larger than the shown rectangle, then stretches that block into place with
 * StretchDIBits. PlacePicture computes the target rectangle for each display mode, and
 * FrameDelayMs sets the timing of animations.
 */
#include "runtime/gui/internal/picture_drawing.h"

#include <algorithm>

std::uint32_t RgbOf(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

void DrawPictureFrame(HDC dc, const Picture& picture, std::size_t frame, const RECT& target,
                      const FrameLook& look) {
  if (picture.empty() || frame >= picture.frames.size()) return;
  const Pixels& pixels = picture.frames[frame].pixels;
  if (pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) return;
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (width <= 0 || height <= 0) return;

  // Scaled, the whole picture shows (it is placed inside what is drawn on);
  // at its own size, only the part the DC lets through.
  RECT shown = target;
  PixelArea area = {0, 0, picture.width, picture.height};
  // Clipping is applied only at natural size, where source pixels map one to one. A 100x100
  // picture at 0,0 with a clip box of (20,30)-(80,100) gives area {20,30,60,70}.
  if (width == picture.width && height == picture.height) {
    RECT clip;
    const int clipping = GetClipBox(dc, &clip);
    if (clipping == NULLREGION) return;
    if (clipping != ERROR && !IntersectRect(&shown, &target, &clip)) return;
    area = {shown.left - target.left, shown.top - target.top, shown.right - shown.left,
            shown.bottom - shown.top};
  }
  // Shrunk here, enlarged by GDI: the block is never larger than what shows.
  const int shownWidth = shown.right - shown.left, shownHeight = shown.bottom - shown.top;
  // When the picture is scaled down, the block takes the shown size, so fewer pixels are composed.
  // When it is scaled up, the block keeps the picture's size and GDI enlarges it.
  const int blockWidth = std::min(area.width, shownWidth);
  const int blockHeight = std::min(area.height, shownHeight);
  const Pixels block = ComposeFrameArea(pixels, picture.width, area, blockWidth, blockHeight, look);
  if (block.empty()) return;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = blockWidth;
  info.bmiHeader.biHeight = -blockHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (blockWidth != shownWidth || blockHeight != shownHeight) {
    // HALFTONE is set only when the sizes differ, and the brush origin is set after choosing that
    // mode.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
  StretchDIBits(dc, shown.left, shown.top, shownWidth, shownHeight, 0, 0, blockWidth, blockHeight,
                block.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

RECT PlacePicture(DisplayMode mode, int pictureWidth, int pictureHeight, const RECT& client) {
  const int clientWidth = client.right - client.left;
  const int clientHeight = client.bottom - client.top;
  switch (mode) {
    case DisplayMode::Stretched:
      return client;
    case DisplayMode::CentredFit: {
      int width = pictureWidth, height = pictureHeight;
      if (width > clientWidth || height > clientHeight) {
        // Only shrinks to fit, keeping the aspect ratio. A 400x200 picture in a 100x100 client
        // gets a scale of 0.25 and becomes 100x50, placed at left 0, top 25.
        double scale = std::min(double(clientWidth) / width, double(clientHeight) / height);
        width = std::max(1, int(width * scale + 0.5));
        height = std::max(1, int(height * scale + 0.5));
      }
      int left = client.left + (clientWidth - width) / 2;
      int top = client.top + (clientHeight - height) / 2;
      return {left, top, left + width, top + height};
    }
    case DisplayMode::NaturalSize:
    default:
      return {client.left, client.top, client.left + pictureWidth, client.top + pictureHeight};
  }
}

unsigned FrameDelayMs(const PictureFrame& frame) {
  // Delays of 10 ms or less, zero included, become 100 ms.
  return frame.delayMs <= 10 ? 100u : unsigned(frame.delayMs);
}
