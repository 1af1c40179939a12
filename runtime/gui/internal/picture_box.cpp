/*
 * Each picture box keeps its decoded picture, its current frame and an off-screen drawing of its
 * client area, tagged with the look it was drawn for. WM_PAINT draws that bitmap anew only when
 * the look differs; otherwise it just copies it. One timer advances the frames of animated
 * pictures and invalidates without erasing. The setters change state and invalidate, leaving the
 * drawing to the next paint.
 */
#include "runtime/gui/internal/picture_box.h"

#include <algorithm>
#include <utility>

#include "runtime/gui/internal/picture_drawing.h"
#include "runtime/picture/picture.h"
#include "runtime/scoped.h"

namespace {

const UINT_PTR kAnimationTimer = 1;

// kSystemColour selects the button-face system colour; any other value is used directly as a
// COLORREF.
COLORREF BackgroundOf(const LoadedControl& box) {
  return box.data->backColour == kSystemColour ? GetSysColor(COLOR_BTNFACE)
                                              : COLORREF(box.data->backColour);
}

// SetTimer on the same id replaces the pending timer, so each frame gets its own delay. Pictures
// with one frame or none have no timer.
void ScheduleNextFrame(LoadedControl& box) {
  if (box.picture.frames.size() > 1) {
    SetTimer(box.hwnd, kAnimationTimer, FrameDelayMs(box.picture.frames[box.frame]), nullptr);
  } else {
    KillTimer(box.hwnd, kAnimationTimer);
  }
}

// Draws the box's client area into its kept bitmap: the background, and the
// picture's current frame over it as the display mode places it.
void DrawBox(LoadedControl& box, HDC like, const PictureBoxLook& look) {
  // A new bitmap is made each time, sized to the client area, so a resized box never copies from a
  // bitmap of the old size.
  box.drawn = OffscreenBitmap(like, look.width, look.height);
  HDC dc = box.drawn.dc();
  const RECT client = {0, 0, look.width, look.height};
  const ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(look.background));
  FillRect(dc, &client, brush.Get());
  if (!box.picture.empty()) {
    RECT target = PlacePicture(look.mode, box.picture.width, box.picture.height, client);
    DrawPictureFrame(dc, box.picture, look.frame, target, {RgbOf(look.background), {}, false});
  }
  box.drawnLook = look;
}

// Copies the kept drawing to the screen, drawing it anew first when the
// picture, frame, display mode, size or background changed since.
void Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  if (LoadedControl* box = LoadedControlOf(hwnd)) {
    const PictureBoxLook look = {box->frame, box->displayMode, client.right, client.bottom,
                                 BackgroundOf(*box)};
    // drawn has no DC at the first paint or after a new picture, which forces a draw.
    if (!box->drawn.dc() || !(box->drawnLook == look)) DrawBox(*box, dc, look);
    BitBlt(dc, 0, 0, look.width, look.height, box->drawn.dc(), 0, 0, SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == kAnimationTimer) {
        if (LoadedControl* box = LoadedControlOf(hwnd); box && box->picture.frames.size() > 1) {
          // Wraps to frame 0 after the last one; with 3 frames, frame 2 becomes 0.
          box->frame = (box->frame + 1) % box->picture.frames.size();
          ScheduleNextFrame(*box);
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
      }
      break;
    case WM_DESTROY:
      KillTimer(hwnd, kAnimationTimer);
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

const char* PictureBoxClass() {
  static const char* name = [] {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = PictureBoxProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "SignPictureBox";
    RegisterClassExA(&windowClass);
    return "SignPictureBox";
  }();
  return name;
}

void SetPictureBoxPicture(LoadedControl& box, Bytes bytes) {
  box.pictureBytes = std::move(bytes);
  // The old picture's pixels go before the new ones are decoded.
  box.picture = Picture();
  // Dropping the drawing forces a redraw, because the look alone could still match when the new
  // picture shows the same frame, mode and size.
  box.drawn = {};
  box.picture = DecodePicture(box.pictureBytes);
  box.frame = 0;
  ScheduleNextFrame(box);
  InvalidateRect(box.hwnd, nullptr, FALSE);
}

void SetPictureBoxDisplayMode(LoadedControl& box, int mode) {
  // Out-of-range modes are clamped: 5 becomes 2 and -1 becomes 0.
  DisplayMode clamped = static_cast<DisplayMode>(std::clamp(mode, 0, 2));
  if (clamped == box.displayMode) return;
  box.displayMode = clamped;
  InvalidateRect(box.hwnd, nullptr, FALSE);
}
