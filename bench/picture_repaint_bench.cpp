// Repainting a picture box that shows a 4000 x 3000 picture against one that
// shows a 116 x 156 preview, side by side in one window of the same size as a
// template window's box, stretched as the program shows them. Both should
// cost about the same: a repaint copies what the box shows, whatever the
// picture's own size. Also the first paint after a change of display mode,
// which draws the picture anew.
//
// Built with the tests; run it under Wine from the repository root, e.g.
//   source scripts/wine-env.sh && wine_session_start $PWD/build
//   scripts/wine-exec build/x86_64/bench/picture_repaint_bench.exe; wine_session_stop
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/median.h"
#include "runtime/gui/gui.h"
#include "tests/portable/picture_fixtures.h"

namespace {

constexpr int kRounds = 31;  // after one warm-up round
constexpr int kRepaintsPerSample = 20;

constexpr WindowId kBenchWindow = 0x52000F01;
constexpr ControlId kLargeBox = 0x16000F02;
constexpr ControlId kSmallBox = 0x16000F03;

// Two boxes the size of a template window's picture box.
constexpr ControlData kControls[] = {
    {.id = kSmallBox, .kind = ControlKind::PicBox, .name = "图片框2", .left = 248, .top = 8,
     .width = 232, .height = 312, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::Stretched},
    {.id = kLargeBox, .kind = ControlKind::PicBox, .name = "图片框1", .left = 8, .top = 8,
     .width = 232, .height = 312, .border = BorderStyle::SingleLine,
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

struct Samples {
  std::vector<double> large, small;
};

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void PrintRow(const char* what, const Samples& samples) {
  const double largeMedian = Median(samples.large), smallMedian = Median(samples.small);
  const double largeBest = Best(samples.large), smallBest = Best(samples.small);
  std::printf("%-28s %9.3f %9.3f %7.2f   %9.3f %9.3f %7.2f\n", what, largeMedian, smallMedian,
              largeMedian / smallMedian, largeBest, smallBest, largeBest / smallBest);
}

}  // namespace

int main() {
  InitRuntime(kWindows);
  if (!LoadWindow(kBenchWindow)) return 1;
  SetControlProperty(kBenchWindow, kLargeBox, PicBoxPicture, PatternBmp(4000, 3000));
  SetControlProperty(kBenchWindow, kSmallBox, PicBoxPicture, PatternBmp(116, 156));
  HWND large = BoxWindow(kControls[1]), small = BoxWindow(kControls[0]);
  if (!large || !small || !PicBoxShowsPicture(kBenchWindow, kLargeBox) ||
      !PicBoxShowsPicture(kBenchWindow, kSmallBox)) {
    std::printf("the bench window or its pictures are missing\n");
    return 1;
  }
  PumpMessages();

  Samples repaint, modeChange;
  // Round 0 warms up and is not counted; each side goes first in turn, so a
  // change in the machine's load falls on both alike.
  for (int round = 0; round <= kRounds; ++round) {
    double largeMs, smallMs, largeRedrawMs, smallRedrawMs;
    if (round % 2) {
      largeMs = RepaintMs(large);
      smallMs = RepaintMs(small);
      largeRedrawMs = RedrawAfterModeChangeMs(kLargeBox, large, round);
      smallRedrawMs = RedrawAfterModeChangeMs(kSmallBox, small, round);
    } else {
      smallMs = RepaintMs(small);
      largeMs = RepaintMs(large);
      smallRedrawMs = RedrawAfterModeChangeMs(kSmallBox, small, round);
      largeRedrawMs = RedrawAfterModeChangeMs(kLargeBox, large, round);
    }
    PumpMessages();
    if (round == 0) continue;
    repaint.large.push_back(largeMs);
    repaint.small.push_back(smallMs);
    modeChange.large.push_back(largeRedrawMs);
    modeChange.small.push_back(smallRedrawMs);
  }

  std::printf("picture box 232 x 312, stretched; %d rounds after a warm-up, each side first in "
              "turn;\na repaint sample is the mean of %d repaints in a row; times in ms\n",
              kRounds, kRepaintsPerSample);
  std::printf("%-28s %9s %9s %7s   %9s %9s %7s\n", "", "4000x3000", "116x156", "ratio",
              "4000x3000", "116x156", "ratio");
  std::printf("%-28s %27s   %27s\n", "", "median", "best");
  PrintRow("repaint", repaint);
  PrintRow("paint after a mode change", modeChange);
  SendMessageA(FindWindowA(nullptr, kWindow.caption), WM_CLOSE, 0, 0);
  PumpMessages();
  return 0;
}
