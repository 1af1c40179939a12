/*
 * Registers the picture box class and paints its decoded picture over its background colour
 * through an off-screen buffer. The state lives in the LoadedControl found from the window handle:
 * the stored bytes, the decoded picture, the current frame and the display mode. Setting a picture
 * decodes it and restarts at frame 0. It arms one animation timer only when there is more than one
 * frame. Each timer tick advances the frame, re-arms the timer with that frame's delay and
 * repaints.
 */
#include "runtime/win/picture_box.h"

#include <algorithm>

#include "runtime/win/picture_drawing.h"

namespace {

const UINT_PTR kAnimationTimer = 1;

COLORREF BackgroundOf(const LoadedControl& box) {
  return box.data->backColour == SystemColour ? GetSysColor(COLOR_BTNFACE)
                                              : COLORREF(box.data->backColour);
}

void ScheduleNextFrame(LoadedControl& box) {
  if (box.picture.frames.size() > 1) {
    // SetTimer with the same id replaces the running timer, so each tick waits for the current
    // frame's own delay.
    SetTimer(box.hwnd, kAnimationTimer, FrameDelayMs(box.picture.frames[box.frame]), nullptr);
  } else {
    KillTimer(box.hwnd, kAnimationTimer);
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  // Without a record, only BeginPaint and EndPaint run, which validates the area and leaves it
  // unpainted.
  if (LoadedControl* box = LoadedControlOf(hwnd)) {
    BufferedPaint buffer(dc, client);
    const COLORREF background = BackgroundOf(*box);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(buffer.dc(), &client, brush);
    DeleteObject(brush);
    if (!box->picture.empty()) {
      RECT target = PlacePicture(box->displayMode, box->picture.width, box->picture.height, client);
      DrawPictureFrame(buffer.dc(), box->picture, box->frame, target, {background, {}, false});
    }
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Skipping the erase avoids a flash before the buffered copy.
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == kAnimationTimer) {
        if (LoadedControl* box = LoadedControlOf(hwnd); box && box->picture.frames.size() > 1) {
          // Example: with 3 frames, frame 2 becomes (2+1)%3 = 0, so the animation loops.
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
  // The static initialiser registers the class once, on the first call.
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

void SetPictureBoxPicture(LoadedControl& box, const Bytes& bytes) {
  box.pictureBytes = bytes;
  box.picture = DecodePicture(bytes);
  // The old index could lie beyond the new picture's frame count.
  box.frame = 0;
  ScheduleNextFrame(box);
  InvalidateRect(box.hwnd, nullptr, FALSE);
}

void SetPictureBoxDisplayMode(LoadedControl& box, int mode) {
  // Example: 7 becomes CentredFit (2) and -1 becomes NaturalSize (0); an unchanged mode skips the
  // repaint.
  DisplayMode clamped = static_cast<DisplayMode>(std::clamp(mode, 0, 2));
  if (clamped == box.displayMode) return;
  box.displayMode = clamped;
  InvalidateRect(box.hwnd, nullptr, FALSE);
}
