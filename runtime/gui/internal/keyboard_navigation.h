#pragma once
// Keys that act on the window rather than on the control that has the focus:
// Tab and Shift+Tab walk the tab stops in creation order and wrap around, Esc
// closes a window that closes on Esc. Enter does nothing of the kind: no
// button is a default button.
#include "runtime/gui/internal/window_records.h"

// Handles a key pressed in the window or in one of its controls; false when
// the key is none of these.
bool HandleWindowKey(LoadedWindow& window, WPARAM key);

// Gives the focus to the control that had it last, or to the first tab stop.
void RestoreFocus(LoadedWindow& window);

// True for the characters of the keys above, which controls must not see
// (an edit box would beep or insert them).
bool IsWindowKeyCharacter(WPARAM character);
