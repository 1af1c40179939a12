#pragma once
// How large a body read from the network may grow: no larger than the
// largest file a picture comes in, the picture at the size limit stored
// plainly. A body that grows past it is no picture (nor any reply of the
// service), so reading stops there instead of filling the memory.
#include <cstddef>
#include <cstdint>

#include "runtime/picture/decode_budget.h"
#include "runtime/values.h"

// A BMP of 32 bits a pixel: its file header (14 bytes), the longest info
// header the decoder reads (124 bytes, the bit masks inside it), no palette,
// and the rows, which need no padding. Files that spend more bytes on the
// same pixels (an icon's mask beside them, PCX runs of single bytes, bytes
// after the end of the picture) are not allowed for: a picture that large
// comes plainly or compressed.
constexpr std::int64_t kMaxPictureFileBytes = 14 + 124 + 4 * kMaxPicturePixels;

// Appends the `count` bytes at `data` to `body` as far as `body` then holds
// no more than `limit` bytes; false when some of them did not fit. The
// body's block grows as a vector's does but never past the limit, so a body
// near the limit never asks for a block of twice its size.
bool AppendWithinLimit(Bytes& body, const std::uint8_t* data, std::size_t count, std::int64_t limit);
