/*
 * Draws the picture button into a BufferedPaint in layers. First the face colour, then a rounded
 * hover frame when the button is hovered or pressed and enabled. Next the picture, centred at the
 * top, with its top-left colour left undrawn; then the caption below it.
 * HandlePictureButtonMessage keeps the hover flag from mouse moves and leaves, and each change
 * invalidates so the next draw shows it.
 */
#include "runtime/gui/internal/picture_button.h"

#include <algorithm>

#include "runtime/gui/internal/offscreen_bitmap.h"
#include "runtime/gui/internal/picture_drawing.h"
#include "runtime/scoped.h"

namespace {

const int kTopMargin = 3;
const int kCaptionGap = 2;

// The picture's top-left pixel as 0xRRGGBB: the colour that is not drawn.
std::uint32_t TopLeftColour(const Picture& picture) {
  // Only reached after the picture has been checked as not empty.
  return picture.frames.front().pixels.front() & 0xFFFFFF;
}

}  // namespace

COLORREF HoverColour(COLORREF face) {
  int r = GetRValue(face), g = GetGValue(face), b = GetBValue(face);
  // Raises every channel by one amount, so the hue stays the same. A face of 240,240,240 gives a
  // raise of 15 and becomes white; 200,210,220 gives a raise of 32 and becomes 232,242,252.
  int raise = std::min({32, 255 - r, 255 - g, 255 - b});
  return RGB(r + raise, g + raise, b + raise);
}

void DrawPictureButton(LoadedControl& button, const DRAWITEMSTRUCT& item) {
  const RECT area = item.rcItem;
  BufferedPaint buffer(item.hDC, area);
  HDC dc = buffer.dc();
  const bool pressed = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);

  // The whole rectangle is filled first because the rounded corners leave its edges uncovered.
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  COLORREF background = face;
  if ((button.hover || pressed) && !disabled) {
    background = HoverColour(face);
    ScopedGdiObject<HBRUSH> fill(CreateSolidBrush(background));
    ScopedSelection brush(dc, fill.Get());
    ScopedSelection pen(dc, GetStockObject(BLACK_PEN));
    RoundRect(dc, area.left, area.top, area.right, area.bottom, 8, 8);
  }

  const int shift = pressed ? 1 : 0;
  const int width = area.right - area.left;
  int captionTop = area.top + kTopMargin;
  const Picture& picture = button.picture;
  if (!picture.empty()) {
    int left = area.left + (width - picture.width) / 2 + shift;
    int top = area.top + kTopMargin + shift;
    RECT target = {left, top, left + picture.width, top + picture.height};
    DrawPictureFrame(dc, picture, 0, target, {RgbOf(background), TopLeftColour(picture), disabled});
    // Measured from the unshifted top, so the pressed shift is added only once, in the text
    // rectangle below.
    captionTop = top - shift + picture.height + kCaptionGap;
  }

  char caption[512] = {};
  GetWindowTextA(item.hwndItem, caption, sizeof(caption));
  RECT text = {area.left + 1 + shift, captionTop + shift, area.right - 1 + shift,
               area.bottom + shift};
  const ScopedSelection font(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextA(dc, caption, -1, &text, DT_CENTER | DT_TOP | DT_WORDBREAK);
}

bool HandlePictureButtonMessage(LoadedControl& button, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT& result) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!button.hover) {
        button.hover = true;
        // TME_LEAVE asks for a single WM_MOUSELEAVE; the hover flag keeps it from being requested
        // again until that message arrives.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, button.hwnd, 0};
        TrackMouseEvent(&track);
        InvalidateRect(button.hwnd, nullptr, FALSE);
      }
      return false;
    case WM_MOUSELEAVE:
      button.hover = false;
      InvalidateRect(button.hwnd, nullptr, FALSE);
      return false;
    case WM_LBUTTONDBLCLK:
      // An owner-drawn button would report a quick second click as a double
      // click; a push button counts it as another click.
      result = CallWindowProcA(button.baseProc, button.hwnd, WM_LBUTTONDOWN, wParam, lParam);
      return true;
  }
  return false;
}
