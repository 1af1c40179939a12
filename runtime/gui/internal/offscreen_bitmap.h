#pragma once
// Drawing off the screen, then copying the result to a window at once.
#include <windows.h>

#include "runtime/scoped.h"

// A bitmap in the format of a given DC, selected into a memory DC of its own
// for drawing into and copying from. A default-made one has no DC.
class OffscreenBitmap {
 public:
  OffscreenBitmap() = default;
  // At least 1 x 1, as GDI makes no empty bitmaps.
  OffscreenBitmap(HDC like, int width, int height);
  OffscreenBitmap(OffscreenBitmap&& other) noexcept = default;
  OffscreenBitmap& operator=(OffscreenBitmap&& other) noexcept;

  HDC dc() const { return dc_.Get(); }

 private:
  // Given back last to first: the bitmap deselected, the DC deleted, then
  // the bitmap, which GDI deletes only once no DC holds it.
  ScopedGdiObject<HBITMAP> bitmap_;
  ScopedMemoryDc<HDC> dc_;
  ScopedSelection selection_;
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
