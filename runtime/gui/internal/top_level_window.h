#pragma once
// The program's top-level windows: a fixed frame with title bar and system
// menu, no minimise or maximise box, the outer size as stored, centred on
// the primary screen, the program's icon unless the window has its own.
#include "runtime/gui/internal/window_records.h"

// Creates the window (hidden) and its controls; no handler runs meanwhile.
// `owner` may be null. Null when the window or a control cannot be made.
LoadedWindow* CreateLoadedWindow(const WindowData& data, HWND owner, bool hasParent);

// Shows a created window and gives it the keyboard focus.
void ShowLoadedWindow(LoadedWindow& window);

// Gives the windows that a modal load disabled their earlier state back.
void RestoreDisabledWindows(LoadedWindow& window);

// Activates again the window that was active before a modal window showed,
// unless it is gone or disabled by now. Nothing for null.
void ReturnActivation(HWND activeBefore);
