/*
 * Shared helpers for the GUI tests, all run on the test thread. The runtime is started once, and
 * messages are pumped by polling until a condition holds or a timeout passes. Windows and controls
 * are found by enumeration callbacks that fill a search struct passed through the LPARAM. Keys and
 * clicks go through SendInput, followed by a short pump so their messages are handled before the
 * test checks. System COLORREF values are turned into 0xRRGGBB by Rgb.
 */
#include "tests/gui/gui_test_support.h"

#include <vector>

#include "runtime/gui/gui.h"
#include "runtime/runtime_error.h"

void StartTestRuntime() {
  // The static flag makes later calls return at once, so InitRuntime runs only once per process.
  static bool started = false;
  if (started) return;
  started = true;
  InitRuntime(test_windows::AllWindowsList());
  SetRuntimeErrorHandler(nullptr);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned subtraction still gives the elapsed time when GetTickCount wraps. `done` is
    // checked before the timeout, so a condition already true returns true even with a timeout of
    // 0.
    if (GetTickCount() - start > timeoutMs) return false;
    PumpMessages();
    Sleep(5);
  }
  return true;
}

void PumpFor(DWORD ms) {
  // A condition that is never true pumps for the whole time, and the false result is ignored.
  PumpUntil([] { return false; }, ms);
}

std::string TextOf(HWND hwnd) {
  // The zeroed buffer gives an empty string on failure; text past 511 characters is cut off.
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof(text));
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

namespace {

struct TopWindowSearch {
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<TopWindowSearch*>(data);
  if (ClassOf(hwnd) == "SignWindow" && TextOf(hwnd) == s->caption) {
    s->found = hwnd;
    // Returning FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND TopWindow(const char* caption) {
  TopWindowSearch search = {caption, nullptr};
  // EnumThreadWindows visits only top-level windows of the calling thread.
  EnumThreadWindows(GetCurrentThreadId(), MatchTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {

struct ChildSearch {
  const char* className;
  const std::string* text;
  HWND found;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<ChildSearch*>(data);
  if (lstrcmpiA(ClassOf(hwnd).c_str(), s->className) == 0 &&
      (!s->text || TextOf(hwnd) == *s->text)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The first control below `parent` of that class (case aside) and, when
// `text` is given, that text.
HWND FindChild(HWND parent, const char* className, const std::string* text) {
  ChildSearch search = {className, text, nullptr};
  // EnumChildWindows visits all descendants, not only direct children, so controls inside a group
  // are found too.
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// 0xRRGGBB from the system's 0x00BBGGRR.
std::uint32_t Rgb(COLORREF colour) {
  // For example, COLORREF 0x00336699 (R 0x99, G 0x66, B 0x33) gives 0x996633.
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

}  // namespace

HWND Control(HWND parent, const char* className, const std::string& text) {
  return FindChild(parent, className, &text);
}

HWND ControlOfClass(HWND parent, const char* className) {
  return FindChild(parent, className, nullptr);
}

void PressKey(WORD key, bool shift) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  // Shift goes down before the key and up after it, so the key arrives shifted.
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  PumpFor(50);
}

void ClickAt(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PumpFor(30);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
  PumpFor(80);
}

Bytes SolidBmp(int width, int height, std::uint32_t rgb) {
  // Rows are padded to 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const int rowBytes = (width * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header.
  const std::uint32_t size = 54 + rowBytes * height;
  Bytes out;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  put(size, 4), put(0, 4), put(54, 4);
  put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2), put(0, 4);
  put(rowBytes * height, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = 0; y < height; ++y) {
    // `put` writes low byte first, so 0xRRGGBB comes out as blue, green, red.
    for (int x = 0; x < width; ++x) put(rgb, 3);
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// The colour shown at a point of a window's client area, as 0xRRGGBB.
std::uint32_t PixelAt(HWND hwnd, int x, int y) {
  // The synchronous repaint makes the pixel reflect the current state.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(hwnd);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return Rgb(colour);
}

std::uint32_t ButtonFace() {
  return Rgb(GetSysColor(COLOR_BTNFACE));
}

// The colour on the screen at a point of a window (its frame included).
std::uint32_t ScreenPixel(HWND hwnd, int x, int y) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  HDC screen = GetDC(nullptr);
  // The window rectangle is in screen coordinates, so x and y count from the frame's top-left
  // corner.
  COLORREF colour = GetPixel(screen, rect.left + x, rect.top + y);
  ReleaseDC(nullptr, screen);
  return Rgb(colour);
}

