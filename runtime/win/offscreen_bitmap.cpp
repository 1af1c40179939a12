/*
 * A memory DC takes a compatible bitmap, and Release puts back the DC's earlier object before
 * deleting the DC and the bitmap, because a bitmap still selected into a DC cannot be deleted.
 * BufferedPaint moves the buffer's origin to the area's top-left corner, so drawing uses the
 * target's coordinates.
 */
#include "runtime/win/offscreen_bitmap.h"

#include <algorithm>
#include <utility>

OffscreenBitmap::OffscreenBitmap(HDC like, int width, int height) {
  dc_ = CreateCompatibleDC(like);
  bitmap_ = CreateCompatibleBitmap(like, std::max(1, width), std::max(1, height));
  previous_ = SelectObject(dc_, bitmap_);
}

OffscreenBitmap::~OffscreenBitmap() {
  Release();
}

OffscreenBitmap::OffscreenBitmap(OffscreenBitmap&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr)),
      bitmap_(std::exchange(other.bitmap_, nullptr)),
      previous_(std::exchange(other.previous_, nullptr)) {}

OffscreenBitmap& OffscreenBitmap::operator=(OffscreenBitmap&& other) noexcept {
  if (this != &other) {
    Release();
    dc_ = std::exchange(other.dc_, nullptr);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    previous_ = std::exchange(other.previous_, nullptr);
  }
  return *this;
}

void OffscreenBitmap::Release() {
  if (dc_) {
    // This deselects the bitmap; without it, DeleteObject would fail.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
}

BufferedPaint::BufferedPaint(HDC target, const RECT& area)
    : target_(target), area_(area),
      buffer_(target, area.right - area.left, area.bottom - area.top) {
  // Example: for an area starting at (10,20), drawing at (10,20) lands on buffer pixel (0,0).
  SetWindowOrgEx(buffer_.dc(), area.left, area.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
  // The origin goes back to 0, so the BitBlt source starts at the buffer's first pixel.
  SetWindowOrgEx(buffer_.dc(), 0, 0, nullptr);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
         buffer_.dc(), 0, 0, SRCCOPY);
}
