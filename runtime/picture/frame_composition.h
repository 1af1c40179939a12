#pragma once
// A frame as it shows on the screen: its pixels composed over a background
// colour and scaled down to the size they are shown at, so that drawing it
// hands the system a block of that size, never one of the picture's.
#include <cstdint>
#include <optional>

#include "runtime/picture/picture_values.h"

struct FrameLook {
  std::uint32_t background = 0;  // 0xRRGGBB, shows through transparent pixels
  // Pixels of exactly this 0xRRGGBB colour are transparent too.
  std::optional<std::uint32_t> transparentRgb;
  bool greyed = false;  // drawn faded to grey, as for a disabled control
};

// A rectangle of a frame's pixels.
struct PixelArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The pixels of `area` of a frame `frameWidth` pixels wide, each composed
// over the look's background, then scaled to `width` x `height`: opaque
// 0x00RRGGBB, top row first. A pixel of the result is the average of the
// composed pixels it covers, each weighted by how much of it it covers.
// The result is no larger than the area either way (enlarging is left to
// whoever shows it); empty when it would be, or when the area is not wholly
// in the frame.
Pixels ComposeFrameArea(const Pixels& frame, int frameWidth, const PixelArea& area, int width,
                        int height, const FrameLook& look);
