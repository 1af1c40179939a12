#include "runtime/gui/message_box.h"

#include <windows.h>

#include "runtime/gui/internal/top_level_window.h"

int ShowMessageBox(const Text& text, int flags, const Text& caption) {
  const HWND activeBefore = GetActiveWindow();
  const int pressed = MessageBoxA(nullptr, text.c_str(), caption.c_str(), UINT(flags) | MB_TASKMODAL);
  // The task-modal box gives the thread's windows back their enabled state
  // only once it is gone, so the activation finds no window to return to.
  ReturnActivation(activeBefore);
  return pressed;
}
