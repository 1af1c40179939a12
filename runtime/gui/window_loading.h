#pragma once
// Loading windows from their data, modally or not. Main thread.
#include <cstdint>

#include "runtime/window_data.h"

// Loads the window (not modally, without a parent) and returns once it is
// shown. An unknown id or a window that cannot be created is the runtime
// error "载入启动窗口失败".
void LoadStartWindow(WindowId window);

// Loads a window from its data: created with its controls, WindowCreatedEvent
// raised, then shown centred. `parent` (a loaded window) becomes its owner.
// Modal: owned by the hidden window when it has no parent; the other loaded
// windows without a parent are disabled while it is open and get their
// earlier state back; returns once it is closed and destroyed. A quit message
// met meanwhile ends the wait and stays queued. False when the window cannot
// be loaded (unknown id, already loaded, creation failed).
bool LoadWindow(WindowId window, WindowId parent = NoWindow, bool modal = false);

// Which load of the window is on the screen: 0 when it is not loaded,
// otherwise a number no other load in this process has had. A handler that
// lets messages run (the wait of a web request) compares it with the number
// it began with: the window may have been closed, and loaded anew, meanwhile.
std::uint64_t WindowLoadNumber(WindowId window);
