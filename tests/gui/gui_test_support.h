#pragma once
// What the GUI tests share: the runtime started once with the tests' window
// data, message pumping, finding windows and controls, input through the
// system and reading pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/values.h"
#include "tests/gui/test_windows.h"

// Starts the runtime once per process; a runtime error then ends the test
// program with -1 and the report on stderr.
void StartTestRuntime();

void PumpMessages();
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);

std::string TextOf(HWND hwnd);
std::string ClassOf(HWND hwnd);
// A window of ours (class SignWindow) with that caption, null when none.
HWND TopWindow(const char* caption);
// A control anywhere below `parent` by class and text, or by class alone.
HWND Control(HWND parent, const char* className, const std::string& text);
HWND ControlOfClass(HWND parent, const char* className);

// Closes the window at the end of a test, if it is still there; enabled
// first, as a disabled window takes no close request.
struct ClosesAtEnd {
  const char* caption;
  ~ClosesAtEnd() {
    if (HWND hwnd = TopWindow(caption)) {
      EnableWindow(hwnd, TRUE);
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
    }
    PumpMessages();
  }
};

// Each test starts with an empty log and no hooks.
class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestRuntime();
    test_windows::Log().clear();
    test_windows::ClearHooks();
  }
  void TearDown() override { test_windows::ClearHooks(); }
};

// Key presses and mouse clicks as the user makes them, then a short pump.
void PressKey(WORD key, bool shift = false);
void ClickAt(HWND hwnd);

// A 24-bit BMP of one colour (0xRRGGBB).
Bytes SolidBmp(int width, int height, std::uint32_t rgb);
// Colours as 0xRRGGBB: at a point of a window's client area (after a
// repaint), on the screen at a point of a window (frame included).
std::uint32_t PixelAt(HWND hwnd, int x, int y);
std::uint32_t ScreenPixel(HWND hwnd, int x, int y);
std::uint32_t ButtonFace();
