#include "runtime/gui/internal/picture_drawing.h"

#include <algorithm>
#include <vector>

namespace {

std::uint32_t Blend(std::uint32_t over, std::uint32_t under, unsigned alpha) {
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned a = (over >> shift) & 0xFF;
    unsigned b = (under >> shift) & 0xFF;
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

std::uint32_t Grey(std::uint32_t rgb, std::uint32_t background) {
  unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  unsigned luma = (r * 30 + g * 59 + b * 11) / 100;
  return Blend(luma * 0x010101u, background, 128);
}

// The frame's pixels as opaque 0x00RRGGBB over the background colour.
std::vector<std::uint32_t> ComposeFrame(const PictureFrame& frame, const FrameLook& look) {
  const std::uint32_t background = (GetRValue(look.background) << 16) |
                                   (GetGValue(look.background) << 8) | GetBValue(look.background);
  std::vector<std::uint32_t> out(frame.pixels.size());
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    std::uint32_t pixel = frame.pixels[i];
    std::uint32_t rgb = pixel & 0xFFFFFF;
    unsigned alpha = pixel >> 24;
    if (look.transparentRgb && rgb == *look.transparentRgb) alpha = 0;
    std::uint32_t shown = alpha == 255 ? rgb : Blend(rgb, background, alpha);
    if (look.greyed && alpha != 0) shown = Grey(shown, background);
    out[i] = shown;
  }
  return out;
}

}  // namespace

void DrawPictureFrame(HDC dc, const Picture& picture, std::size_t frame, const RECT& target,
                      const FrameLook& look) {
  if (picture.empty() || frame >= picture.frames.size()) return;
  const PictureFrame& source = picture.frames[frame];
  if (source.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) return;
  std::vector<std::uint32_t> pixels = ComposeFrame(source, look);

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int width = target.right - target.left, height = target.bottom - target.top;
  if (width <= 0 || height <= 0) return;
  if (width != picture.width || height != picture.height) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
  StretchDIBits(dc, target.left, target.top, width, height, 0, 0, picture.width, picture.height,
                pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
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
  return frame.delayMs <= 10 ? 100u : unsigned(frame.delayMs);
}
