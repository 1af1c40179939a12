#pragma once
// Drawing off the screen, then copying the result to a window at once.
#include <windows.h>

// A bitmap in the format of a given DC, selected into a memory DC of its own
// for drawing into and copying from. A default-made one has no DC.
class OffscreenBitmap {
 public:
  OffscreenBitmap() = default;
  // At least 1 x 1, as GDI makes no empty bitmaps.
  OffscreenBitmap(HDC like, int width, int height);
  ~OffscreenBitmap();
  OffscreenBitmap(OffscreenBitmap&& other) noexcept;
  OffscreenBitmap& operator=(OffscreenBitmap&& other) noexcept;

  HDC dc() const { return dc_; }

 private:
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// Collects a window's painting in an off-screen bitmap and copies it to the
// screen at the end, so controls do not flicker while they repaint.
class BufferedPaint {
 public:
  BufferedPaint(HDC target, const RECT& area);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  HDC dc() const { return buffer_.dc(); }

 private:
  HDC target_;
  RECT area_;
  OffscreenBitmap buffer_;
};
