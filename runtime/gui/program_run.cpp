#include "runtime/gui/program_run.h"

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <new>
#include <vector>

#include "runtime/declared/declared_function.h"
#include "runtime/disk/disk_files.h"
#include "runtime/gui/internal/events.h"
#include "runtime/gui/internal/hidden_window.h"
#include "runtime/gui/internal/window_records.h"
#include "runtime/runtime_error.h"

namespace {

const UINT kExitCodeAfterError = UINT(-1);

std::atomic<DWORD> mainThreadId{0};
std::atomic<bool> cleanUpStarted{false};
void (*endRoutine)() = nullptr;
bool comStarted = false;
int quitCode = 0;

// The thread whose runtime error report is showing; 0 while there is none.
std::atomic<DWORD> reportingThread{0};

// Memory set aside at start and given back when memory runs out, so the
// report itself can still be made. Threads may run out together: only the
// one that takes it frees it.
std::atomic<char*> memoryReserve{nullptr};

void MarkMainThread() {
  DWORD none = 0;
  mainThreadId.compare_exchange_strong(none, GetCurrentThreadId());
}

bool IsMainThread() { return mainThreadId == GetCurrentThreadId(); }

// The clean-up: events stop, the window data is released, the end routine
// is called once (normal end only), the windows still loaded are destroyed,
// the declared functions' libraries are freed, the hidden window is
// destroyed and COM is ended. Runs once; main thread.
void CleanUp(bool normalEnd) {
  if (cleanUpStarted.exchange(true)) return;
  SetLastWindowEndsProgram(false);
  StopEvents();
  ReleaseWindowTable();
  if (normalEnd && endRoutine) {
    void (*routine)() = endRoutine;
    endRoutine = nullptr;
    routine();
  }
  // Destroying an owner destroys the windows it owns first, and their
  // records with them: only handles are kept across the destructions.
  std::vector<HWND> windows;
  for (LoadedWindow* window : LoadedWindows()) windows.push_back(window->hwnd);
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  FreeDeclaredLibraries();
  DestroyHiddenOwnerWindow();
  if (comStarted) CoUninitialize();
  comStarted = false;
}

// ---- the end after a runtime error ----
// A message box, then the clean-up without the end routine, and exit code
// -1. No event handler runs from the moment the report starts.

[[noreturn]] void EndAfterRuntimeError() {
  CleanUp(false);
  ExitProcess(kExitCodeAfterError);
}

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
  RunOnMainThread(EndAfterRuntimeError);
  ExitProcess(kExitCodeAfterError);
}

// Stays installed: every thread that runs out of memory ends in the report
// (the first one shows it, the others wait for it), none in an exception
// that nothing catches.
void OnMemoryExhausted() {
  delete[] memoryReserve.exchange(nullptr);
  RaiseRuntimeError(0, "内存不足");
}

void InstallRuntimeErrorReport() {
  SetRuntimeErrorHandler(ReportRuntimeError);
  if (!memoryReserve) memoryReserve = new (std::nothrow) char[256 * 1024];  // main thread, at start
  std::set_new_handler(OnMemoryExhausted);
}

}  // namespace

int RunProgram(int (*programEntry)()) {
  MarkMainThread();
  InstallRuntimeErrorReport();
  programEntry();
  CleanUp(true);
  return quitCode;
}

void InitRuntime(ListOf<const WindowData*> windows) {
  MarkMainThread();
  InstallRuntimeErrorReport();
  if (!comStarted) comStarted = SUCCEEDED(CoInitialize(nullptr));
  SetCurrentDirectoryA(GetProgramDirectory().c_str());
  CreateHiddenOwnerWindow();
  if (!StoreWindowTable(windows)) RaiseRuntimeError(0, "载入窗口模板数据段出错!");
}

void SetEndRoutine(void (*routine)()) { endRoutine = routine; }

int RunMessageLoop() {
  if (!AnyWindowLoaded()) return 0;
  // From here on the last window gone ends the program, unless it is the
  // clean-up that destroys it.
  SetLastWindowEndsProgram(!cleanUpStarted);
  MSG message;
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  SetLastWindowEndsProgram(false);
  quitCode = got == 0 ? int(message.wParam) : 0;
  return quitCode;
}
