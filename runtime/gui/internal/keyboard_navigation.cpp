#include "runtime/gui/internal/keyboard_navigation.h"

#include <vector>

namespace {

bool HasStyle(HWND hwnd, LONG style) { return (GetWindowLongA(hwnd, GWL_STYLE) & style) != 0; }

// Visible by its flag and enabled, inside a visible and enabled group box, if
// any; a control placed outside the window's area takes part all the same.
bool CanTakeFocus(const LoadedWindow& window, const LoadedControl& control) {
  if (!control.data->tabStop) return false;
  for (HWND hwnd = control.hwnd; hwnd && hwnd != window.hwnd; hwnd = GetParent(hwnd)) {
    if (!HasStyle(hwnd, WS_VISIBLE) || HasStyle(hwnd, WS_DISABLED)) return false;
  }
  return true;
}

std::vector<HWND> TabStops(const LoadedWindow& window) {
  std::vector<HWND> stops;
  for (const auto& control : window.controls) {
    if (CanTakeFocus(window, *control)) stops.push_back(control->hwnd);
  }
  return stops;
}

void FocusControl(HWND hwnd) {
  SetFocus(hwnd);
  char className[16] = {};
  GetClassNameA(hwnd, className, sizeof(className));
  // As in dialogs: an edit box reached by the keyboard has its text selected.
  if (lstrcmpiA(className, "Edit") == 0) SendMessageA(hwnd, EM_SETSEL, 0, -1);
}

void MoveFocus(LoadedWindow& window, bool backwards) {
  std::vector<HWND> stops = TabStops(window);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  int count = int(stops.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (stops[i] == focus || IsChild(stops[i], focus)) at = i;
  }
  int next = at < 0 ? (backwards ? count - 1 : 0) : (at + (backwards ? count - 1 : 1)) % count;
  FocusControl(stops[next]);
}

}  // namespace

bool HandleWindowKey(LoadedWindow& window, WPARAM key) {
  // A disabled window (under a modal one) takes no keys, even posted ones.
  if (!IsWindowEnabled(window.hwnd)) return key == VK_TAB || key == VK_ESCAPE;
  if (key == VK_TAB) {
    MoveFocus(window, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (key == VK_ESCAPE) {
    if (window.data.closesOnEsc) PostMessageA(window.hwnd, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void RestoreFocus(LoadedWindow& window) {
  if (window.lastFocus && IsWindow(window.lastFocus) && IsChild(window.hwnd, window.lastFocus) &&
      IsWindowEnabled(window.lastFocus)) {
    SetFocus(window.lastFocus);
    return;
  }
  std::vector<HWND> stops = TabStops(window);
  if (!stops.empty()) FocusControl(stops.front());
}

bool IsWindowKeyCharacter(WPARAM character) {
  return character == '\t' || character == 0x1B || character == '\r' || character == '\n';
}
