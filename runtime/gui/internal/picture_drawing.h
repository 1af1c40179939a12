#pragma once
// Drawing decoded pictures with GDI.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "runtime/picture/frame_composition.h"
#include "runtime/picture/picture_values.h"
#include "runtime/window_data.h"

// 0xRRGGBB, as pictures hold their colours, from the system's 0x00BBGGRR.
std::uint32_t RgbOf(COLORREF colour);

// Draws frame `frame` of `picture` scaled into `target` (its own size when
// the sizes agree), composing only what is drawn: the part of it that can
// be seen, at the size it is shown. Nothing for an empty picture.
void DrawPictureFrame(HDC dc, const Picture& picture, std::size_t frame, const RECT& target,
                      const FrameLook& look);

// Where a picture box draws a picture of the given size in its client area.
RECT PlacePicture(DisplayMode mode, int pictureWidth, int pictureHeight, const RECT& client);

// How long a frame of an animation shows. Very short delays play at the
// speed browsers use for them, so a careless file cannot spin the program.
unsigned FrameDelayMs(const PictureFrame& frame);
