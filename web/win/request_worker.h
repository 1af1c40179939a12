#pragma once
// The request worker: one HTTP exchange over WinINet on a thread of its own.
// It reads the request's slots from the in-memory file, sends the request,
// and writes the slots back with the reply body, the received cookies and the
// raw response headers in them, and after them the header block whose
// cookies the request stores once it takes the reply. The file is its only
// output.
#include <windows.h>

#include <cstdint>

#include "runtime/body_limit.h"
#include "runtime/memory_file.h"

// The thread start routine; its parameter is the request's FileNumber.
DWORD WINAPI WebRequestWorkerEntry(LPVOID fileNumber);

// The exchange itself. Leaves the file untouched when its slots cannot be
// read or when the waiting request has been abandoned. A body of more than
// `maxBodyBytes` ends there, as a read that fails does: what came up to the
// limit is the body, and the worker neither gives the reply's cookies back
// nor hands them on to be stored (WinINet itself still keeps them when the
// request went without the caller's cookies, as it does with every such
// reply).
void WebRequestWorker(FileNumber file, std::int64_t maxBodyBytes = kMaxPictureFileBytes);
