#pragma once
// Drives a running program from the outside, the way a user or a screen
// reader would: windows found by process, caption and class, clicks and keys
// as ordinary window messages, pixels read back from the screen. Every wait
// has a time limit.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A started program; ended by force when it is still running at destruction,
// so a failed test never leaves it behind.
struct RunningProgram {
  PROCESS_INFORMATION info = {};
  RunningProgram() = default;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram();
  bool Started() const { return info.hProcess != nullptr; }
  // The exit code once the process has ended within `timeoutMs`, else -2.
  long WaitForExit(DWORD timeoutMs) const;
};

// Starts `exe` with the driver's environment; `program.Started()` tells.
void StartProgram(const std::string& exe, RunningProgram& program);

// The folder of the driver's own program file, with a trailing backslash.
std::string OwnDirectory();

// Polls `condition` every few milliseconds until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// The visible top-level windows of a process.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId);
// One of them other than `except`: a dialog box (a message box, say) when
// `dialog`, else any window that is not one; null when there is none.
HWND OtherTopLevelWindow(DWORD processId, HWND except, bool dialog);
// All descendants of a window, in creation order.
std::vector<HWND> Descendants(HWND window);

// A window's text (caption, or an edit box's contents); empty when the
// window does not answer within a few seconds.
std::string WindowText(HWND window);
std::string ClassOf(HWND window);
RECT WindowRectOf(HWND window);
// A window's rectangle in the client coordinates of `reference`.
RECT RectIn(HWND window, HWND reference);
bool SameSize(const RECT& r, int width, int height);

// The descendant of `window` with this class and caption, or null.
HWND FindControl(HWND window, const std::string& className, const std::string& caption);

// Presses a button as its keyboard equivalent would: without waiting for the
// handler, which may run a modal window.
void ClickButton(HWND button);
// A key press (down and up) posted to the control of `window` that has the
// keyboard focus, or to `window` itself when the focus does not come to it
// within a few seconds.
void PressKey(HWND window, UINT virtualKey);
// The control with the keyboard focus in the thread that owns `window`.
HWND FocusedControl(HWND window);

// Pixels of a screen area, 0x00RRGGBB, top row first.
struct ScreenCapture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};
ScreenCapture CaptureScreen(const RECT& area);
// Writes the capture as a 24-bit BMP file; false when it cannot.
bool SaveBitmap(const ScreenCapture& capture, const std::string& path);
// Whether two colours differ by at most `tolerance` in every channel.
bool ColoursClose(std::uint32_t a, std::uint32_t b, int tolerance);
// The system colour as 0x00RRGGBB.
std::uint32_t SystemColourRgb(int index);
