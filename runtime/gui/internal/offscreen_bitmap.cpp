/*
 * Builds a memory DC with a compatible bitmap selected into it. BufferedPaint shifts that DC's
 * origin to the painted area so that drawing uses the target's coordinates, and its destructor
 * copies the result back.
 */
#include "runtime/gui/internal/offscreen_bitmap.h"

#include <algorithm>
#include <utility>

OffscreenBitmap::OffscreenBitmap(HDC like, int width, int height)
    : bitmap_(CreateCompatibleBitmap(like, std::max(1, width), std::max(1, height))),
      dc_(CreateCompatibleDC(like)),
      selection_(dc_.Get(), bitmap_.Get()) {}

OffscreenBitmap& OffscreenBitmap::operator=(OffscreenBitmap&& other) noexcept {
  if (this != &other) {
    // This one's parts go first, in their order, before the other's arrive.
    OffscreenBitmap gone(std::move(*this));
    bitmap_ = std::move(other.bitmap_);
    dc_ = std::move(other.dc_);
    selection_ = std::move(other.selection_);
  }
  return *this;
}

BufferedPaint::BufferedPaint(HDC target, const RECT& area)
    : target_(target), area_(area),
      buffer_(target, area.right - area.left, area.bottom - area.top) {
  // Drawing at (area.left, area.top) then lands on the bitmap's first pixel.
  SetWindowOrgEx(buffer_.dc(), area.left, area.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
  // Back to 0,0 so that the BitBlt source starts at the bitmap's corner.
  SetWindowOrgEx(buffer_.dc(), 0, 0, nullptr);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
         buffer_.dc(), 0, 0, SRCCOPY);
}
