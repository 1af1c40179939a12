#pragma once
// Starting and stopping the thread of a request worker.
#include <windows.h>

#include <cstdint>

// Creates a thread that runs at once with the system's default stack and
// returns its handle, which the caller closes; null when none was created.
HANDLE LaunchThread(LPTHREAD_START_ROUTINE start, std::int32_t parameter);

// Ends the thread wherever it is; true when the system says it did. Only
// safe for a thread known to have ended: one stopped midway keeps whatever
// locks it held. Does not close the handle.
bool KillThread(HANDLE thread);

// True once the thread has ended.
bool ThreadHasEnded(HANDLE thread);

void CloseThreadHandle(HANDLE thread);
