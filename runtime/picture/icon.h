#pragma once
// Icon and cursor files: a directory of images, each a bitmap or a PNG. The
// directory is read here, in one place, both for the picture of such a file
// (DecodePicture shows its largest image) and for the image a window icon
// is made of.
#include <cstddef>
#include <cstdint>

// Bytes of an icon file that hold one image, as an icon resource does.
struct IconImage {
  const std::uint8_t* bytes = nullptr;  // null: no image
  std::size_t size = 0;
};

// The image of an icon file (not a cursor file) whose width is nearest
// `width`, of those whose bytes lie whole inside the file; the first of
// equally near ones. No image when `file` holds no icon file or no such
// image.
IconImage NearestIconImage(const std::uint8_t* file, std::size_t size, int width);
