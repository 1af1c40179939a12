#include "runtime/gui/window_loading.h"

#include <windows.h>

#include "runtime/gui/internal/events.h"
#include "runtime/gui/internal/hidden_window.h"
#include "runtime/gui/internal/top_level_window.h"
#include "runtime/runtime_error.h"

namespace {

// Creates the window, raises its created event and shows it; null when it
// cannot be loaded or is gone before it could be shown.
LoadedWindow* CreateAndShow(WindowId id, HWND owner, bool hasParent) {
  const WindowData* data = FindWindowData(id);
  if (!data || FindLoadedWindow(id)) return nullptr;
  LoadedWindow* window = CreateLoadedWindow(*data, owner, hasParent);
  if (!window) return nullptr;
  const HWND hwnd = window->hwnd;
  RaiseEvent(*window, data->selfControlId, WindowCreatedEvent);
  // The handler may have ended the window.
  window = LoadedWindowOf(hwnd);
  if (window) ShowLoadedWindow(*window);
  return window;
}

void DisableOtherWindows(LoadedWindow& modal) {
  for (LoadedWindow* other : LoadedWindows()) {
    if (other == &modal || other->hasParent) continue;
    modal.disabledWindows.push_back({other->hwnd, IsWindowEnabled(other->hwnd) != FALSE});
    EnableWindow(other->hwnd, FALSE);
  }
}

// Dispatches messages until the window is gone. A quit message ends the wait
// too and is posted again for the loop outside.
void RunNestedLoop(HWND hwnd) {
  MSG message;
  while (LoadedWindowOf(hwnd)) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(int(message.wParam));
      return;
    }
    if (got < 0) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

void LoadStartWindow(WindowId window) {
  if (!CreateAndShow(window, nullptr, false)) RaiseRuntimeError(0, "载入启动窗口失败");
}

bool LoadWindow(WindowId id, WindowId parent, bool modal) {
  HWND owner = nullptr;
  if (parent != NoWindow) {
    LoadedWindow* parentWindow = FindLoadedWindow(parent);
    if (!parentWindow) return false;
    owner = parentWindow->hwnd;
  } else if (modal) {
    owner = HiddenOwnerWindow();  // no taskbar button of its own
  }
  // Where the activation goes back to once a modal window has closed.
  const HWND activeBefore = GetActiveWindow();
  LoadedWindow* window = CreateAndShow(id, owner, parent != NoWindow);
  if (!window) return false;
  if (!modal) return true;

  const HWND hwnd = window->hwnd;
  DisableOtherWindows(*window);
  RunNestedLoop(hwnd);
  if (LoadedWindow* still = LoadedWindowOf(hwnd)) RestoreDisabledWindows(*still);
  if (activeBefore != hwnd) ReturnActivation(activeBefore);
  return true;
}

std::uint64_t WindowLoadNumber(WindowId id) {
  const LoadedWindow* window = FindLoadedWindow(id);
  return window ? window->loadNumber : 0;
}
