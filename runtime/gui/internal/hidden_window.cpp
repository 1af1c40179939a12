/*
 * Keeps one hidden popup window in an atomic handle. Its procedure calls a function pointer passed
 * as the lParam of a private message. RunOnMainThread sends that message, so a caller on any
 * thread blocks in SendMessageA until the main thread has run the routine.
 */
#include "runtime/gui/internal/hidden_window.h"

#include <atomic>

namespace {

// A routine to run, sent as the lParam.
const UINT kRunRoutine = WM_APP + 1;

std::atomic<HWND> hiddenWindow{nullptr};

LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunRoutine) {
    reinterpret_cast<void (*)()>(lParam)();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

HWND HiddenOwnerWindow() { return hiddenWindow; }

void CreateHiddenOwnerWindow() {
  if (hiddenWindow) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = HiddenWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "SignRuntimeHidden";
  RegisterClassExA(&windowClass);
  // A top-level window, not a message-only one: only those can own windows.
  hiddenWindow = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
}

void DestroyHiddenOwnerWindow() {
  // exchange clears the handle before the window is destroyed, so later reads of the handle find
  // null rather than a dying window.
  if (HWND hidden = hiddenWindow.exchange(nullptr)) DestroyWindow(hidden);
}

void RunOnMainThread(void (*routine)()) {
  if (HWND hidden = hiddenWindow) SendMessageA(hidden, kRunRoutine, 0, reinterpret_cast<LPARAM>(routine));
}
