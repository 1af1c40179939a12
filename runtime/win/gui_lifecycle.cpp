/*
 * Holds the runtime's process-wide state for its start and end: the main thread's id, the hidden
 * owner window, whether COM was started, the end routine and the quit code. RunProgram and
 * InitRuntime both mark the main thread, but only the first thread to do so keeps the mark.
 * RunProgram calls the entry, then CleanUp(true), then returns the recorded quit code. CleanUp
 * runs at most once, and a runtime error on another thread reaches it through the hidden window.
 */
#include "runtime/win/gui_lifecycle.h"

#include <objbase.h>

#include <atomic>
#include <vector>

#include "runtime/runtime_error.h"
#include "runtime/declared/declared_function.h"
#include "runtime/win/gui.h"
#include "runtime/win/gui_events.h"
#include "runtime/win/loaded_window.h"

namespace {

std::atomic<HWND> hiddenWindow{nullptr};
std::atomic<DWORD> mainThreadId{0};
std::atomic<bool> cleanUpStarted{false};
void (*endRoutine)() = nullptr;
bool comStarted = false;
int quitCode = 0;

LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The report on another thread sends this; EndAfterRuntimeError never returns, so the main
  // thread cleans up and ends the process right here.
  if (message == kEndAfterRuntimeError) EndAfterRuntimeError();
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND CreateHiddenWindow() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = HiddenWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "SignRuntimeHidden";
  RegisterClassExA(&windowClass);
  // A top-level window, not a message-only one: only those can own windows.
  return CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

void MarkMainThread() {
  DWORD none = 0;
  // The exchange succeeds only while the id is still 0, so later callers never move the mark.
  mainThreadId.compare_exchange_strong(none, GetCurrentThreadId());
}

}  // namespace

HWND HiddenOwnerWindow() { return hiddenWindow; }

bool IsMainThread() { return mainThreadId == GetCurrentThreadId(); }

void RecordQuitCode(int code) { quitCode = code; }

bool CleanUpStarted() { return cleanUpStarted; }

int RunProgram(int (*programEntry)()) {
  MarkMainThread();
  InstallRuntimeErrorReport();
  programEntry();
  CleanUp(true);
  // This stays 0 unless RecordQuitCode was called, so an end without a quit message exits with 0.
  return quitCode;
}

void InitRuntime(ListOf<const WindowData*> windows) {
  MarkMainThread();
  InstallRuntimeErrorReport();
  // CoUninitialize in CleanUp balances only a successful call made here.
  if (!comStarted) comStarted = SUCCEEDED(CoInitialize(nullptr));
  SetCurrentDirectoryA(GetProgramDirectory().c_str());
  if (!hiddenWindow) hiddenWindow = CreateHiddenWindow();
  if (!StoreWindowTable(windows)) RaiseRuntimeError(0, "载入窗口模板数据段出错!");
}

void SetEndRoutine(void (*routine)()) { endRoutine = routine; }

void CleanUp(bool normalEnd) {
  // Whichever caller comes second returns at once.
  if (cleanUpStarted.exchange(true)) return;
  StopEvents();
  ReleaseWindowTable();
  if (normalEnd && endRoutine) {
    // Cleared before the call, so the routine can run only once.
    void (*routine)() = endRoutine;
    endRoutine = nullptr;
    routine();
  }
  // Destroying an owner destroys the windows it owns first, and their
  // records with them: only handles are kept across the destructions.
  std::vector<HWND> windows;
  // Only the handles are copied, because destroying an owner also frees the LoadedWindow records
  // of the windows it owns.
  for (LoadedWindow* window : LoadedWindows()) windows.push_back(window->hwnd);
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  FreeDeclaredLibraries();
  // The exchange lets HiddenOwnerWindow report null from here on.
  if (HWND hidden = hiddenWindow.exchange(nullptr)) DestroyWindow(hidden);
  if (comStarted) CoUninitialize();
  comStarted = false;
}
