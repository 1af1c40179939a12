#pragma once
// Drawing decoded pictures with GDI.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/picture/picture_values.h"
#include "runtime/window_data.h"

struct FrameLook {
  COLORREF background = 0;  // shows through transparent pixels
  // Pixels of exactly this 0xRRGGBB colour are transparent too.
  std::optional<std::uint32_t> transparentRgb;
  bool greyed = false;  // drawn faded to grey, as for a disabled control
};

// Draws frame `frame` of `picture` scaled into `target` (its own size when
// the sizes agree). Nothing for an empty picture.
void DrawPictureFrame(HDC dc, const Picture& picture, std::size_t frame, const RECT& target,
                      const FrameLook& look);

// Where a picture box draws a picture of the given size in its client area.
RECT PlacePicture(DisplayMode mode, int pictureWidth, int pictureHeight, const RECT& client);

// How long a frame of an animation shows. Very short delays play at the
// speed browsers use for them, so a careless file cannot spin the program.
unsigned FrameDelayMs(const PictureFrame& frame);
