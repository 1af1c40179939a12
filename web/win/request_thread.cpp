/*
 * Wraps the four Kernel32 thread calls a request needs, each reached by name through a
 * DeclaredFunction: starting the worker, polling whether it has ended, ending it and closing its
 * handle.
 */
#include "web/win/request_thread.h"

#include "runtime/declared/declared_function.h"

namespace {

const DeclaredFunction kCreateThread{"CreateThread", "Kernel32.dll"};
const DeclaredFunction kTerminateThread{"TerminateThread", "Kernel32.dll"};
const DeclaredFunction kWaitForSingleObject{"WaitForSingleObject", "Kernel32.dll"};
const DeclaredFunction kCloseHandle{"CloseHandle", "Kernel32.dll"};

}  // namespace

HANDLE LaunchThread(LPTHREAD_START_ROUTINE start, std::int32_t parameter) {
  DWORD threadId = 0;  // not kept
  // The 32-bit parameter travels as the thread's pointer argument, widened through intptr_t so the
  // start routine can cast it back unchanged.
  void* argument = reinterpret_cast<void*>(static_cast<std::intptr_t>(parameter));
  return CallDeclaredFunction<HANDLE(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE,
                                     LPVOID, DWORD, LPDWORD)>(kCreateThread, nullptr, 0, start,
                                                              argument, 0, &threadId);
}

bool KillThread(HANDLE thread) {
  return CallDeclaredFunction<BOOL(HANDLE, DWORD)>(kTerminateThread, thread, 0) != FALSE;
}

bool ThreadHasEnded(HANDLE thread) {
  // A zero wait only polls; any other result, WAIT_FAILED included, reads as still running.
  return CallDeclaredFunction<DWORD(HANDLE, DWORD)>(kWaitForSingleObject, thread, 0) ==
         WAIT_OBJECT_0;
}

void CloseThreadHandle(HANDLE thread) {
  CallDeclaredFunction<BOOL(HANDLE)>(kCloseHandle, thread);
}
