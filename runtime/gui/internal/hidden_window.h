#pragma once
// The runtime's hidden top-level window: never shown, the owner of modal
// windows without a parent, and the way another thread has a routine run on
// the main thread.
#include <windows.h>

// Null before CreateHiddenOwnerWindow and after DestroyHiddenOwnerWindow.
// Any thread.
HWND HiddenOwnerWindow();

// Creates the window unless it exists. Main thread.
void CreateHiddenOwnerWindow();
void DestroyHiddenOwnerWindow();

// Runs `routine` on the main thread, which handles sent messages in its
// message loops and waits, and returns once the routine has. Nothing when
// there is no hidden window. Any thread.
void RunOnMainThread(void (*routine)());
