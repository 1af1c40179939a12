#pragma once
// The runtime's record of the windows it has loaded and of their controls,
// and its copy of the program's window data. Main thread only.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/gui/internal/offscreen_bitmap.h"
#include "runtime/picture/picture_values.h"
#include "runtime/scoped.h"
#include "runtime/values.h"
#include "runtime/window_data.h"

struct LoadedWindow;

// What a picture box's drawn client area shows besides its picture.
struct PictureBoxLook {
  std::size_t frame = 0;
  DisplayMode mode = DisplayMode::NaturalSize;
  int width = 0;
  int height = 0;
  COLORREF background = 0;
};
inline bool operator==(const PictureBoxLook& a, const PictureBoxLook& b) {
  return a.frame == b.frame && a.mode == b.mode && a.width == b.width && a.height == b.height &&
         a.background == b.background;
}

struct LoadedControl {
  const ControlData* data = nullptr;
  LoadedWindow* window = nullptr;
  HWND hwnd = nullptr;
  WNDPROC baseProc = nullptr;  // the class's procedure under our subclass
  ScopedGdiObject<HBRUSH> backBrush;  // when the data gives a background colour

  // Picture box and picture button: the picture shown.
  Picture picture;
  // Picture box: the bytes as stored, the frame shown and how it is drawn.
  Bytes pictureBytes;
  std::size_t frame = 0;
  DisplayMode displayMode = DisplayMode::NaturalSize;
  // Picture box: its client area as last drawn, which a repaint copies, and
  // the look it was drawn in; no bitmap when the picture changed since.
  OffscreenBitmap drawn;
  PictureBoxLook drawnLook;

  // Picture button: whether the mouse is over it.
  bool hover = false;
};

struct LoadedWindow {
  WindowData data;
  HWND hwnd = nullptr;
  std::uint64_t loadNumber = 0;  // see WindowLoadNumber
  bool hasParent = false;
  // In creation order, which is also the Tab order.
  std::vector<std::unique_ptr<LoadedControl>> controls;
  // Modal load: the windows it disabled with the enabled state each had.
  std::vector<std::pair<HWND, bool>> disabledWindows;
  HWND lastFocus = nullptr;
  // Icons made from the window's own icon file, which the window shows
  // until it is gone: the record goes after it.
  ScopedIcon<HICON> bigIcon;
  ScopedIcon<HICON> smallIcon;

  LoadedControl* FindControl(ControlId id);
};

// ---- the window data ----

// Keeps a copy of the table; false when it is malformed (duplicate ids, a
// parent that is not a group box of the same window, missing entries).
bool StoreWindowTable(ListOf<const WindowData*> windows);
void ReleaseWindowTable();
const WindowData* FindWindowData(WindowId id);

// ---- loaded windows ----

// Lists the window and gives it the next load number.
LoadedWindow* AddLoadedWindow(std::unique_ptr<LoadedWindow> window);
// Forgets the window; the caller has destroyed it, or could not create it.
void RemoveLoadedWindow(LoadedWindow* window);
// Unbinds and forgets a window that is gone for good; the last one gone ends
// the program (posts the quit message) while SetLastWindowEndsProgram says so.
void ForgetDestroyedWindow(LoadedWindow* window);
void SetLastWindowEndsProgram(bool ends);
LoadedWindow* FindLoadedWindow(WindowId id);
bool AnyWindowLoaded();
std::vector<LoadedWindow*> LoadedWindows();

// ---- records bound to their handles ----
// A window's or a control's record is bound to its handle once, as the
// window is created (WM_NCCREATE of our windows; right after CreateWindowEx
// for controls, most of which are of the system's classes), as a property
// of the window, and unbound when the window is gone for good. A handle of
// another window, or one that is no window any more, has no record.

void BindRecord(HWND hwnd, LoadedWindow* window);
void BindRecord(HWND hwnd, LoadedControl* control);
void UnbindRecords(HWND hwnd);
LoadedWindow* LoadedWindowOf(HWND hwnd);    // a top-level window of ours
LoadedControl* LoadedControlOf(HWND hwnd);  // a control of ours
