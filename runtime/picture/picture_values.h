#pragma once
// A decoded picture as a value: frames of 32-bit pixels, what every decoder
// gives and the GUI runtime draws; and the formats pictures come in.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Leaves the elements a vector makes room for uninitialised, so that a
// decoder can size a frame and then write every pixel once: zero-filling a
// large picture first costs as much again as writing it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// Pixels, each 0xAARRGGBB (alpha 0 = transparent). resize() leaves new
// pixels unset; the other ways of sizing give them a value as usual.
using Pixels = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

struct PictureFrame {
  // width * height pixels, top row first.
  Pixels pixels;
  // How long the frame shows in an animation, as the file gives it (0 when
  // it gives none); players usually hold very short delays longer.
  int delayMs = 0;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<PictureFrame> frames;  // empty: no picture; more than one: animated
  bool empty() const { return frames.empty(); }
};

// The picture formats known by their first bytes. PNG is known but not
// decoded: DecodePicture gives no picture for it.
enum class PictureFormat { None, Bmp, Jpeg, IconFile, Gif, Pcx, Png };
