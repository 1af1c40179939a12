// Repainting a picture box that shows a 4000 x 3000 picture against one that
// shows a 116 x 156 preview, side by side in one window of the same size as a
// template window's box, stretched as the program shows them. Both should
// cost about the same: a repaint copies what the box shows, whatever the
// picture's own size. Also the first paint after a change of display mode,
// which draws the picture anew: for the large picture it should cost no more
// than five plain passes that sum the picture's pixels, and, measured first
// while the process is fresh, make the peak working set grow by no more than
// the box's pixels and 1 MB.
//
// Built with the tests; run it under Wine from the repository root, e.g.
//   source scripts/wine-env.sh && wine_session_start $PWD/build
//   scripts/wine-exec build/x86_64/bench/picture_repaint_bench.exe; wine_session_stop
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/median.h"
#include "runtime/gui/gui.h"
#include "runtime/picture/picture.h"
#include "tests/portable/picture_fixtures.h"

namespace {

constexpr int kRounds = 31;  // after one warm-up round
constexpr int kRepaintsPerSample = 20;

constexpr int kBoxWidth = 232, kBoxHeight = 312;
constexpr WindowId kBenchWindow = 0x52000F01;
constexpr ControlId kLargeBox = 0x16000F02;
constexpr ControlId kSmallBox = 0x16000F03;

// Two boxes the size of a template window's picture box.
constexpr ControlData kControls[] = {
    {.id = kSmallBox, .kind = ControlKind::PicBox, .name = "图片框2", .left = 248, .top = 8,
     .width = kBoxWidth, .height = kBoxHeight, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::Stretched},
    {.id = kLargeBox, .kind = ControlKind::PicBox, .name = "图片框1", .left = 8, .top = 8,
     .width = kBoxWidth, .height = kBoxHeight, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::Stretched},
};
constexpr WindowData kWindow = {.id = kBenchWindow, .selfControlId = 0x06000F00,
                                .name = "Bench", .width = 500, .height = 370,
                                .caption = "图片框重绘", .controls = kControls};
const WindowData* const kWindows[] = {&kWindow};

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A 24-bit BMP with colour changing across it, so scaling has work to do.
Bytes PatternBmp(int width, int height) {
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  Bytes rows(stride * std::size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + stride * std::size_t(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x * 255 / width);
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / height);
      row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    }
  }
  return fixtures::BmpFile(fixtures::InfoHeader(width, height, 24), rows);
}

// The box whose top left is at the control's position in the window.
HWND BoxWindow(const ControlData& control) {
  HWND window = FindWindowA(nullptr, kWindow.caption);
  return window ? ChildWindowFromPoint(window, {control.left + 1, control.top + 1}) : nullptr;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Milliseconds per repaint of the box, over a few repaints in a row.
double RepaintMs(HWND box) {
  const double start = Seconds();
  for (int i = 0; i < kRepaintsPerSample; ++i) {
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  return (Seconds() - start) * 1000 / kRepaintsPerSample;
}

// Milliseconds of the first paint after the box's display mode changed.
double RedrawAfterModeChangeMs(ControlId id, HWND box, int round) {
  const int mode = int(round % 2 ? DisplayMode::Stretched : DisplayMode::CentredFit);
  SetControlProperty(kBenchWindow, id, PicBoxDisplayMode, mode);
  const double start = Seconds();
  RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW);
  return (Seconds() - start) * 1000;
}

// Milliseconds of one plain pass over the pixels, summing them.
double SumPassMs(const Pixels& pixels, std::uint64_t* sum) {
  const double start = Seconds();
  std::uint64_t total = 0;
  for (std::uint32_t pixel : pixels) total += pixel;
  *sum += total;
  return (Seconds() - start) * 1000;
}

PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

// How far the peak working set grows while `work` runs. The peak cannot be
// reset, and decoding a picture leaves it far above what is in use after, so
// a ballast first fills the working set up to the peak: from then on, what
// the work adds raises the peak by as much.
template <typename Work>
SIZE_T PeakGrowth(Work work) {
  const PROCESS_MEMORY_COUNTERS before = MemoryCounters();
  std::vector<char> ballast(before.PeakWorkingSetSize - before.WorkingSetSize + (4 << 20));
  volatile char* page = ballast.data();
  for (std::size_t at = 0; at < ballast.size(); at += 4096) page[at] = 1;
  const SIZE_T peak = MemoryCounters().PeakWorkingSetSize;
  work();
  const SIZE_T after = MemoryCounters().PeakWorkingSetSize;
  return after - std::min(after, peak);
}

// Times of the large picture's box, and of what it is set against: the
// small picture's box or the pass over the pixels.
struct Samples {
  std::vector<double> large, other;
};

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void PrintRow(const char* what, const Samples& samples) {
  const double largeMedian = Median(samples.large), otherMedian = Median(samples.other);
  const double largeBest = Best(samples.large), otherBest = Best(samples.other);
  std::printf("%-28s %9.3f %9.3f %7.2f   %9.3f %9.3f %7.2f\n", what, largeMedian, otherMedian,
              largeMedian / otherMedian, largeBest, otherBest, largeBest / otherBest);
}

}  // namespace

int main() {
  InitRuntime(kWindows);
  if (!LoadWindow(kBenchWindow)) return 1;
  HWND large = BoxWindow(kControls[1]), small = BoxWindow(kControls[0]);
  if (!large || !small) {
    std::printf("the bench window is missing\n");
    return 1;
  }
  PumpMessages();
  const Bytes largeBmp = PatternBmp(4000, 3000);
  const Picture largePicture = DecodePicture(largeBmp);
  SetControlProperty(kBenchWindow, kLargeBox, PicBoxPicture, largeBmp);
  // The first paint of the new picture, while nothing has been drawn of it.
  const SIZE_T firstPaintGrowth =
      PeakGrowth([&] { RedrawWindow(large, nullptr, nullptr, RDW_UPDATENOW); });
  SetControlProperty(kBenchWindow, kSmallBox, PicBoxPicture, PatternBmp(116, 156));
  if (largePicture.empty() || !PicBoxShowsPicture(kBenchWindow, kLargeBox) ||
      !PicBoxShowsPicture(kBenchWindow, kSmallBox)) {
    std::printf("the bench pictures are missing\n");
    return 1;
  }
  PumpMessages();

  Samples repaint, modeChange, againstSum;
  std::uint64_t sum = 0;
  // Round 0 warms up and is not counted; each side goes first in turn, so a
  // change in the machine's load falls on both alike.
  for (int round = 0; round <= kRounds; ++round) {
    double largeMs, smallMs, largeRedrawMs, smallRedrawMs, sumMs;
    if (round % 2) {
      largeMs = RepaintMs(large);
      smallMs = RepaintMs(small);
      largeRedrawMs = RedrawAfterModeChangeMs(kLargeBox, large, round);
      smallRedrawMs = RedrawAfterModeChangeMs(kSmallBox, small, round);
      sumMs = SumPassMs(largePicture.frames[0].pixels, &sum);
    } else {
      sumMs = SumPassMs(largePicture.frames[0].pixels, &sum);
      smallMs = RepaintMs(small);
      largeMs = RepaintMs(large);
      smallRedrawMs = RedrawAfterModeChangeMs(kSmallBox, small, round);
      largeRedrawMs = RedrawAfterModeChangeMs(kLargeBox, large, round);
    }
    PumpMessages();
    if (round == 0) continue;
    repaint.large.push_back(largeMs);
    repaint.other.push_back(smallMs);
    modeChange.large.push_back(largeRedrawMs);
    modeChange.other.push_back(smallRedrawMs);
    againstSum.large.push_back(largeRedrawMs);
    againstSum.other.push_back(sumMs);
  }

  std::printf("picture box %d x %d, stretched; %d rounds after a warm-up, each side first in "
              "turn;\na repaint sample is the mean of %d repaints in a row; times in ms\n",
              kBoxWidth, kBoxHeight, kRounds, kRepaintsPerSample);
  std::printf("%-28s %9s %9s %7s   %9s %9s %7s\n", "", "4000x3000", "116x156", "ratio",
              "4000x3000", "116x156", "ratio");
  std::printf("%-28s %27s   %27s\n", "", "median", "best");
  PrintRow("repaint", repaint);
  PrintRow("paint after a mode change", modeChange);
  std::printf("\nthe 4000x3000 picture's first paint against one pass summing its pixels "
              "(goal: ratio <= 5)\n");
  std::printf("%-28s %9s %9s %7s   %9s %9s %7s\n", "", "paint", "sum", "ratio", "paint", "sum",
              "ratio");
  std::printf("%-28s %27s   %27s\n", "", "median", "best");
  PrintRow("paint after a mode change", againstSum);
  const double boxBytes = double(kBoxWidth) * kBoxHeight * 4, allowed = boxBytes + (1 << 20);
  std::printf("\npeak working set growth during its first paint, after the picture was set: "
              "%.0f KiB;\ngoal: the box's pixels (%.0f KiB) + 1 MiB = %.0f KiB; ratio %.2f\n",
              double(firstPaintGrowth) / 1024, boxBytes / 1024, allowed / 1024,
              double(firstPaintGrowth) / allowed);
  // Printed, so that the passes' sums are used.
  std::printf("(the passes' sums add up to %llu)\n", static_cast<unsigned long long>(sum));
  SendMessageA(FindWindowA(nullptr, kWindow.caption), WM_CLOSE, 0, 0);
  PumpMessages();
  return 0;
}
