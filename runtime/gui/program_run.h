#pragma once
// The program's run: the start, the message loop, and the two ends, the
// normal one after the last window and the one after a runtime error.
// Main thread, unless a comment says otherwise.
#include "runtime/window_data.h"

// The application start: calls `programEntry` once on the main thread, then
// runs the clean-up (events stop, window data released, end routine called
// once, the windows still loaded destroyed, declared-function libraries
// freed, hidden window destroyed, COM ended) and returns the process exit
// code: the quit message's code, 0 after a normal end. A runtime error never
// comes back here: it is reported in a message box, then cleans up without
// the end routine and ends the process with -1, from whichever thread raised
// it.
int RunProgram(int (*programEntry)());

// Prepares the runtime: COM on the main thread, the program directory as the
// current directory, the hidden owner window, and a copy of the window data.
// Malformed window data is the runtime error "载入窗口模板数据段出错!".
void InitRuntime(ListOf<const WindowData*> windows);

// Called once in the clean-up after a normal end, never after a runtime
// error; a later call replaces the routine.
void SetEndRoutine(void (*endRoutine)());

// Dispatches messages until the quit message; returns its code. Returns at
// once when no window is loaded. The quit message is posted when the last
// loaded window is destroyed.
int RunMessageLoop();
