// The report of a runtime error: a message box, then the clean-up without
// the end routine, and exit code -1. No event handler runs from the moment
// the report starts.
#include <windows.h>

#include <atomic>
#include <new>

#include "runtime/runtime_error.h"
#include "runtime/win/gui_events.h"
#include "runtime/win/gui_lifecycle.h"

namespace {

const UINT kExitCodeAfterError = UINT(-1);

// The thread whose report is showing; 0 while there is none.
std::atomic<DWORD> reportingThread{0};

// Memory set aside at start and given back when memory runs out, so the
// report itself can still be made. Threads may run out together: only the
// one that takes it frees it.
std::atomic<char*> memoryReserve{nullptr};

void ShowReport(int code, const Text& message) {
  MessageBoxA(nullptr, FormatRuntimeError(code, message).c_str(), "错误",
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// A second runtime error while a report is under way: that report ends the
// process, so this thread only waits for it.
[[noreturn]] void AwaitOtherReport(DWORD reporter) {
  // Raised inside its own report or its clean-up: end at once.
  if (reporter == GetCurrentThreadId()) ExitProcess(kExitCodeAfterError);
  if (!IsMainThread()) {
    for (;;) Sleep(INFINITE);
  }
  // The main thread keeps handling sent messages, so the reporting thread's
  // end request gets through.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  ExitProcess(kExitCodeAfterError);
}

void ReportRuntimeError(int code, const Text& message) {
  StopEvents();
  DWORD reporter = 0;
  if (!reportingThread.compare_exchange_strong(reporter, GetCurrentThreadId()))
    AwaitOtherReport(reporter);
  ShowReport(code, message);
  if (IsMainThread()) EndAfterRuntimeError();
  // The end belongs to the main thread, which owns the windows and COM.
  if (HWND hidden = HiddenOwnerWindow()) SendMessageA(hidden, kEndAfterRuntimeError, 0, 0);
  ExitProcess(kExitCodeAfterError);
}

// Stays installed: every thread that runs out of memory ends in the report
// (the first one shows it, the others wait for it), none in an exception
// that nothing catches.
void OnMemoryExhausted() {
  delete[] memoryReserve.exchange(nullptr);
  RaiseRuntimeError(0, "内存不足");
}

}  // namespace

void EndAfterRuntimeError() {
  CleanUp(false);
  ExitProcess(kExitCodeAfterError);
}

void InstallRuntimeErrorReport() {
  SetRuntimeErrorHandler(ReportRuntimeError);
  if (!memoryReserve) memoryReserve = new (std::nothrow) char[256 * 1024];  // main thread, at start
  std::set_new_handler(OnMemoryExhausted);
}
