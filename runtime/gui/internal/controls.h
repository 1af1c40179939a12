#pragma once
// Creating a window's controls from its data, and the notifications that
// controls send to their parent: clicks, owner drawing and colours.
#include "runtime/gui/internal/window_records.h"

// Creates the controls in the reverse of their stored order, then puts the
// members of each group box into it. False when a control cannot be made.
bool CreateControls(LoadedWindow& window);

// Handles a notification that a control of ours sent to its parent (the
// window itself or a group box); true when `result` holds the answer.
bool HandleControlNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
