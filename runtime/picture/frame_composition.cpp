#include "runtime/picture/frame_composition.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

std::uint32_t Blend(std::uint32_t over, std::uint32_t under, unsigned alpha) {
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned a = (over >> shift) & 0xFF;
    unsigned b = (under >> shift) & 0xFF;
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

std::uint32_t Grey(std::uint32_t rgb, std::uint32_t background) {
  unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  unsigned luma = (r * 30 + g * 59 + b * 11) / 100;
  return Blend(luma * 0x010101u, background, 128);
}

// One pixel as it shows over the background. A plain look has no
// transparent colour and no greying: its opaque pixels show as they are,
// which is nearly every pixel of nearly every picture.
template <bool kPlain>
inline std::uint32_t Shown(std::uint32_t pixel, const FrameLook& look) {
  const std::uint32_t rgb = pixel & 0xFFFFFF;
  unsigned alpha = pixel >> 24;
  if (kPlain && alpha == 255) return rgb;
  if (look.transparentRgb && rgb == *look.transparentRgb) alpha = 0;
  std::uint32_t shown = alpha == 255 ? rgb : Blend(rgb, look.background, alpha);
  if (look.greyed && alpha != 0) shown = Grey(shown, look.background);
  return shown;
}

// Which source pixels one pixel of the result covers along one direction.
// Lengths are counted in units of 1/target of a source pixel, so that
// result pixel t covers [t * source, (t + 1) * source) and source pixel s
// covers [s * target, (s + 1) * target): every overlap is a whole number.
// The pixels strictly between `first` and `last` are covered whole.
struct Span {
  int first = 0;
  int last = 0;
  std::uint64_t firstWeight = 0;
  std::uint64_t lastWeight = 0;  // 0 when `last` is `first`
};

std::vector<Span> Spans(int source, int target) {
  std::vector<Span> spans(static_cast<std::size_t>(target));
  for (int t = 0; t < target; ++t) {
    const std::int64_t begin = std::int64_t(t) * source, end = begin + source;
    Span& span = spans[static_cast<std::size_t>(t)];
    span.first = static_cast<int>(begin / target);
    span.last = static_cast<int>((end - 1) / target);
    const std::int64_t firstEnd =
        std::min<std::int64_t>(end, std::int64_t(span.first + 1) * target);
    span.firstWeight = static_cast<std::uint64_t>(firstEnd - begin);
    if (span.last != span.first)
      span.lastWeight = static_cast<std::uint64_t>(end - std::int64_t(span.last) * target);
  }
  return spans;
}

// Weighted sums of the three channels.
struct Sums {
  std::uint64_t r = 0, g = 0, b = 0;

  void Add(std::uint32_t rgb, std::uint64_t weight) {
    r += ((rgb >> 16) & 0xFF) * weight;
    g += ((rgb >> 8) & 0xFF) * weight;
    b += (rgb & 0xFF) * weight;
  }
  void Add(const Sums& other, std::uint64_t weight) {
    r += other.r * weight;
    g += other.g * weight;
    b += other.b * weight;
  }
};

// The pixels [begin, end) as they show, summed. Where the look is plain
// and the pixels opaque, two channels are summed in each half of a word,
// 257 pixels at a time (255 * 257 fills 16 bits): most of the work of
// shrinking a large picture is this loop.
template <bool kPlain>
Sums SumRun(const std::uint32_t* begin, const std::uint32_t* end, const FrameLook& look) {
  Sums sums;
  while (begin < end) {
    const std::uint32_t* stop = begin + std::min<std::ptrdiff_t>(end - begin, 257);
    if (kPlain) {
      std::uint32_t redBlue = 0, alphaGreen = 0;
      for (const std::uint32_t* p = begin; p < stop; ++p) {
        redBlue += *p & 0x00FF00FF;
        alphaGreen += (*p >> 8) & 0x00FF00FF;
      }
      if (alphaGreen >> 16 == 255u * static_cast<std::uint32_t>(stop - begin)) {
        sums.r += redBlue >> 16;
        sums.g += alphaGreen & 0xFFFF;
        sums.b += redBlue & 0xFFFF;
        begin = stop;
        continue;
      }
    }
    for (; begin < stop; ++begin) sums.Add(Shown<kPlain>(*begin, look), 1);
  }
  return sums;
}

// One source row summed into the result's columns.
template <bool kPlain>
void SumRow(const std::uint32_t* row, const std::vector<Span>& columns, std::uint64_t whole,
            const FrameLook& look, Sums* out) {
  for (const Span& span : columns) {
    Sums sums;
    sums.Add(Shown<kPlain>(row[span.first], look), span.firstWeight);
    if (span.last != span.first) {
      sums.Add(SumRun<kPlain>(row + span.first + 1, row + span.last, look), whole);
      sums.Add(Shown<kPlain>(row[span.last], look), span.lastWeight);
    }
    *out++ = sums;
  }
}

std::uint32_t Average(std::uint64_t sum, std::uint64_t total) {
  return static_cast<std::uint32_t>((sum + total / 2) / total);
}

template <bool kPlain>
Pixels Compose(const Pixels& frame, int frameWidth, const PixelArea& area, int width, int height,
               const FrameLook& look) {
  Pixels out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  auto sourceRow = [&](int y) {
    return frame.data() +
           static_cast<std::size_t>(area.top + y) * static_cast<std::size_t>(frameWidth) +
           static_cast<std::size_t>(area.left);
  };
  if (width == area.width && height == area.height) {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = sourceRow(y);
      std::uint32_t* target =
          out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) target[x] = Shown<kPlain>(row[x], look);
    }
    return out;
  }

  // Rows are taken in turn: each source row is summed across once, then
  // added to the result rows it covers, by the same units as the columns.
  const std::vector<Span> columns = Spans(area.width, width);
  const std::uint64_t total = std::uint64_t(area.width) * std::uint64_t(area.height);
  std::vector<Sums> rowSums(static_cast<std::size_t>(width)), sums(static_cast<std::size_t>(width));
  int y = 0;  // the result row being summed
  std::int64_t rowEnd = area.height;
  for (int sourceY = 0; sourceY < area.height; ++sourceY) {
    SumRow<kPlain>(sourceRow(sourceY), columns, std::uint64_t(width), look, rowSums.data());
    std::int64_t begin = std::int64_t(sourceY) * height;
    const std::int64_t end = begin + height;
    while (begin < end) {
      const std::int64_t covered = std::min(end, rowEnd) - begin;
      for (std::size_t x = 0; x < sums.size(); ++x) sums[x].Add(rowSums[x], std::uint64_t(covered));
      begin += covered;
      if (begin == rowEnd) {
        std::uint32_t* target =
            out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::size_t x = 0; x < sums.size(); ++x) {
          target[x] = (Average(sums[x].r, total) << 16) | (Average(sums[x].g, total) << 8) |
                      Average(sums[x].b, total);
          sums[x] = {};
        }
        ++y;
        rowEnd += area.height;
      }
    }
  }
  return out;
}

}  // namespace

Pixels ComposeFrameArea(const Pixels& frame, int frameWidth, const PixelArea& area, int width,
                        int height, const FrameLook& look) {
  if (frameWidth <= 0 || frame.size() % static_cast<std::size_t>(frameWidth) != 0) return {};
  const std::int64_t frameHeight =
      static_cast<std::int64_t>(frame.size() / static_cast<std::size_t>(frameWidth));
  if (area.left < 0 || area.top < 0 || area.width <= 0 || area.height <= 0 ||
      std::int64_t(area.left) + area.width > frameWidth ||
      std::int64_t(area.top) + area.height > frameHeight)
    return {};
  if (width <= 0 || height <= 0 || width > area.width || height > area.height) return {};
  if (!look.transparentRgb && !look.greyed)
    return Compose<true>(frame, frameWidth, area, width, height, look);
  return Compose<false>(frame, frameWidth, area, width, height, look);
}
