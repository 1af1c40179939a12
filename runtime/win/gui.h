#pragma once
// The GUI runtime: start and end of the program, windows loaded from their
// WindowData, events, control properties, message boxes and the small
// platform operations around them. Everything here runs on the main thread
// unless a comment says otherwise.
//
// A program's entry looks like this:
//
//   int ProgramEntry() {
//     InitRuntime(kProgramWindows);
//     SetEndRoutine(ProgramEndRoutine);
//     LoadStartWindow(0x52010001);
//     RunMessageLoop();
//     return 0;
//   }
//   int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProgram(ProgramEntry); }
#include <cstdint>
#include <variant>

#include "runtime/values.h"
#include "runtime/win/window_data.h"

// ---- start and end ----

// The application start: calls `programEntry` once on the main thread, then
// runs the clean-up (events stop, window data released, end routine called
// once, libraries finished, declared-function libraries freed, hidden window
// destroyed, COM ended) and returns the process exit code: the quit message's
// code, 0 after a normal end. A runtime error never comes back here: it
// cleans up without the end routine and ends the process with -1.
int RunProgram(int (*programEntry)());

// Prepares the runtime: COM on the main thread, the program directory as the
// current directory, the hidden owner window, and a copy of the window data.
// Malformed window data is the runtime error "载入窗口模板数据段出错!".
void InitRuntime(ListOf<const WindowData*> windows);

// Called once in the clean-up after a normal end, never after a runtime
// error; a later call replaces the routine.
void SetEndRoutine(void (*endRoutine)());

// Loads the window (not modally, without a parent) and returns once it is
// shown. An unknown id or a window that cannot be created is the runtime
// error "载入启动窗口失败".
void LoadStartWindow(WindowId window);

// Dispatches messages until the quit message; returns its code. Returns at
// once when no window is loaded. The quit message is posted when the last
// loaded window is destroyed.
int RunMessageLoop();

// Loads a window from its data: created with its controls, WindowCreatedEvent
// raised, then shown centred. `parent` (a loaded window) becomes its owner.
// Modal: owned by the hidden window when it has no parent; the other loaded
// windows without a parent are disabled while it is open and get their
// earlier state back; returns once it is closed and destroyed. A quit message
// met meanwhile ends the wait and stays queued. False when the window cannot
// be loaded (unknown id, already loaded, creation failed).
bool LoadWindow(WindowId window, WindowId parent = NoWindow, bool modal = false);

// Which load of the window is on the screen: 0 when it is not loaded,
// otherwise a number no other load in this process has had. A handler that
// lets messages run (the wait of a web request) compares it with the number
// it began with: the window may have been closed, and loaded anew, meanwhile.
std::uint64_t WindowLoadNumber(WindowId window);

// ---- control properties ----

using PropertyNumber = int;
inline constexpr PropertyNumber EditBoxText = 8;         // Text
inline constexpr PropertyNumber ButtonCaption = 10;      // Text
inline constexpr PropertyNumber PicBoxPicture = 10;      // Bytes
inline constexpr PropertyNumber PicBoxDisplayMode = 11;  // int, a DisplayMode

// A property value: Text, Bytes or a number. A Text given for Bytes is taken
// as its bytes and the other way round (cut at the first zero byte).
using PropertyValue = std::variant<int, Text, Bytes>;

// Reads or writes a property of a control of a loaded window. A window that
// is not loaded is the runtime error "指定窗口尚未载入"; a window or control id
// the window data does not hold is "未载入欲访问窗口组件所在的窗口". A property
// number the control's kind does not have reads as an empty Text and is not
// written.
//   PicBoxPicture: writing stores a copy, decodes it and repaints (no picture
//     for empty or undecodable bytes); reading gives exactly the bytes stored.
//   PicBoxDisplayMode: clamped to 0..2; repaints when it changes.
PropertyValue GetControlProperty(WindowId window, ControlId control, PropertyNumber property);
void SetControlProperty(WindowId window, ControlId control, PropertyNumber property,
                        const PropertyValue& value);

// Whether the picture box shows a picture: its stored bytes decoded as one.
// The same runtime errors as GetControlProperty.
bool PicBoxShowsPicture(WindowId window, ControlId control);

// ---- other operations ----

// A message box without owner, task-modal, with the flags given (MB_...);
// returns the button pressed (IDOK...).
int ShowMessageBox(const Text& text, int flags, const Text& caption);

// The program file's directory without a trailing backslash.
Text GetProgramDirectory();

// Replaces the file with the bytes, or creates it, or leaves it as it was:
// the bytes go to a temporary file in the same directory first, on the disk
// before it is closed, which then takes the file's place in one step. False
// when the file was not replaced; no temporary file is left behind.
bool WriteBytesToFile(const Text& fileName, const Bytes& bytes);

// Hands the URL to the shell's "open" verb, shown normally; the result is
// not looked at.
void OpenUrlInBrowser(const Text& url);
