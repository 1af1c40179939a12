#pragma once
// Message boxes. Main thread.
#include "runtime/values.h"

// A message box without owner, task-modal, with the flags given (MB_...);
// returns the button pressed (IDOK...). The window that was active before
// is active again afterwards.
int ShowMessageBox(const Text& text, int flags, const Text& caption);
