#pragma once
// Picture decoding: BMP, JPEG, ICO, CUR, GIF (all frames) and PCX, recognised
// by their first bytes. The result is a plain 32-bit pixel buffer; drawing it
// is the GUI runtime's business. Anything that is not a whole picture of a
// known format gives no picture, never a crash.
#include "runtime/picture/picture_values.h"
#include "runtime/values.h"

// The format whose first bytes `data` begins with, whether or not the rest
// of it is sound; None for any other data.
PictureFormat RecognisePictureFormat(const Bytes& data);

// Decodes `data`; an empty Picture when it is no picture.
Picture DecodePicture(const Bytes& data);
