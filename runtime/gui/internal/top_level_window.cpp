/*
 * CreateLoadedWindow adds a record first, and WindowProc binds it to the handle at WM_NCCREATE so
 * every later message can find it. Control notifications are offered to the control handler before
 * the window's own key, focus and close handling. Windows that a modal load disabled are listed in
 * the record and given back on close, and again on destroy. The record is forgotten at
 * WM_NCDESTROY.
 */
#include "runtime/gui/internal/top_level_window.h"

#include "runtime/gui/internal/controls.h"
#include "runtime/gui/internal/events.h"
#include "runtime/gui/internal/keyboard_navigation.h"
#include "runtime/gui/internal/window_icon.h"

namespace {

const char kWindowClass[] = "SignWindow";
const DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

void CloseWindow(LoadedWindow& window) {
  // Enabled again before the window goes, so the activation can return to
  // the window that opened it.
  RestoreDisabledWindows(window);
  DestroyWindow(window.hwnd);
}

void OnActivate(LoadedWindow& window, WPARAM wParam) {
  // The focused control is remembered when the window loses activation, so reactivation returns
  // focus to it instead of the first tab stop.
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window.hwnd, focus)) window.lastFocus = focus;
  } else if (!HIWORD(wParam)) {
    RestoreFocus(window);
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE arrives before CreateWindowExA returns, with the record as the create parameter.
  // Binding it here lets the later creation messages find it.
  if (message == WM_NCCREATE) {
    auto* window = static_cast<LoadedWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    window->hwnd = hwnd;
    BindRecord(hwnd, window);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (HandleControlNotification(message, wParam, lParam, result)) return result;
  LoadedWindow* window = LoadedWindowOf(hwnd);
  // Messages that arrive before the binding, or after the record is forgotten, get default
  // handling.
  if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (HandleWindowKey(*window, wParam)) return 0;
      break;
    case WM_CHAR:
      // Drops the characters of Tab, Esc, Enter and line feed; Tab and Esc have already been acted
      // on as keys.
      if (IsWindowKeyCharacter(wParam)) return 0;
      break;
    case WM_ACTIVATE:
      OnActivate(*window, wParam);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(*window);
      return 0;
    case WM_CLOSE:
      // Never vetoed; but a disabled window (under a modal one) takes no
      // close request, as it takes no Esc, whoever sends it.
      if (IsWindowEnabled(hwnd)) CloseWindow(*window);
      return 0;
    case WM_DESTROY:
      // Also covers destruction that did not start with WM_CLOSE.
      RestoreDisabledWindows(*window);
      break;
    case WM_NCDESTROY:
      ForgetDestroyedWindow(window);
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = ProgramIcon(false);
  windowClass.hIconSm = ProgramIcon(true);
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  // Marked as registered only on success, so a failed registration is tried again for the next
  // window.
  registered = RegisterClassExA(&windowClass) != 0;
}

void GiveOwnIcon(LoadedWindow& window) {
  if (!window.data.icon.data) return;
  window.bigIcon.Reset(IconFromIconFile(window.data.icon, GetSystemMetrics(SM_CXICON)));
  window.smallIcon.Reset(IconFromIconFile(window.data.icon, GetSystemMetrics(SM_CXSMICON)));
  if (window.bigIcon)
    SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window.bigIcon.Get()));
  if (window.smallIcon)
    SendMessageA(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window.smallIcon.Get()));
}

}  // namespace

LoadedWindow* CreateLoadedWindow(const WindowData& data, HWND owner, bool hasParent) {
  RegisterWindowClass();
  CreatingControls noEvents;
  auto record = std::make_unique<LoadedWindow>();
  record->data = data;
  record->hasParent = hasParent;
  LoadedWindow* window = AddLoadedWindow(std::move(record));
  // Centred on the primary screen by the outer size, in whole pixels.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - data.width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - data.height) / 2;
  HWND hwnd = CreateWindowExA(0, kWindowClass, data.caption ? data.caption : "", kWindowStyle, left,
                              top, data.width, data.height, owner, nullptr,
                              GetModuleHandleA(nullptr), window);
  if (!hwnd) {
    RemoveLoadedWindow(window);
    return nullptr;
  }
  GiveOwnIcon(*window);
  if (!CreateControls(*window)) {
    // Destroying the window reaches WM_NCDESTROY, which forgets the record, so the record is not
    // removed here.
    DestroyWindow(hwnd);
    return nullptr;
  }
  return window;
}

void ShowLoadedWindow(LoadedWindow& window) {
  ShowWindow(window.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(window.hwnd);
  UpdateWindow(window.hwnd);
}

void RestoreDisabledWindows(LoadedWindow& window) {
  std::vector<std::pair<HWND, bool>> disabled;
  // Swapped out first, so a second call, such as close followed by destroy, finds nothing to
  // restore.
  disabled.swap(window.disabledWindows);
  for (auto [hwnd, wasEnabled] : disabled) {
    if (IsWindow(hwnd)) EnableWindow(hwnd, wasEnabled);
  }
}

void ReturnActivation(HWND activeBefore) {
  if (IsWindow(activeBefore) && IsWindowEnabled(activeBefore)) SetActiveWindow(activeBefore);
}
