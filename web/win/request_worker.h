#pragma once
// The request worker: one HTTP exchange over WinINet on a thread of its own.
// It reads the request's slots from the in-memory file, sends the request,
// and writes the slots back with the reply body, the received cookies and the
// raw response headers in them. The file is its only output, apart from the
// cookies it stores in WinINet's store.
#include <windows.h>

#include "runtime/memory_file.h"

// The thread start routine; its parameter is the request's FileNumber.
DWORD WINAPI WebRequestWorkerEntry(LPVOID fileNumber);

// The exchange itself. Leaves the file untouched when its slots cannot be
// read or when the waiting request has been abandoned.
void WebRequestWorker(FileNumber file);
