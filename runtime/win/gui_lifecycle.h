#pragma once
// The runtime's start and end, shared between its modules.
#include <windows.h>

// The hidden top-level window: never shown, owner of modal windows without a
// parent, receiver of the end request of a runtime error on another thread.
HWND HiddenOwnerWindow();

bool IsMainThread();

// The quit message's code, which becomes the exit code of a normal end.
void RecordQuitCode(int code);

// The clean-up: events stop, the window data is released, the end routine
// is called once (normal end only), the windows still loaded are destroyed,
// the declared functions' libraries are freed, the hidden window is
// destroyed and COM is ended. Runs once; main thread.
void CleanUp(bool normalEnd);
bool CleanUpStarted();

// Installs the report of runtime errors and of exhausted memory.
void InstallRuntimeErrorReport();
// Asks the main thread to clean up and end with -1 (runtime_error_report.cpp).
const UINT kEndAfterRuntimeError = WM_APP + 1;
[[noreturn]] void EndAfterRuntimeError();
