#pragma once
// Small window data of the GUI tests' own, with handlers that record what
// happened and may run a hook a test installs.
#include <functional>
#include <string>
#include <vector>

#include "runtime/values.h"
#include "runtime/window_data.h"

namespace test_windows {

// Main: every control kind; two of them in the group box.
inline constexpr WindowId Main = 0x52000001;
inline constexpr ControlId MainSelf = 0x06000000;
inline constexpr ControlId MainLabel = 0x16000002;
inline constexpr ControlId MainPictureButton = 0x16000003;
inline constexpr ControlId MainEdit = 0x16000005;
inline constexpr ControlId MainButton = 0x16000006;
inline constexpr ControlId MainPictureBox = 0x16000007;
inline constexpr ControlId MainGroup = 0x16000008;
inline constexpr ControlId MainDisabledButton = 0x16000009;

// Plain windows for modal loads: First and Second have one button each
// (Second also a picture button with a keyed picture), Third no control but
// an icon of its own.
inline constexpr WindowId First = 0x52000011;
inline constexpr ControlId FirstSelf = 0x06000010;
inline constexpr ControlId FirstButton = 0x16000012;
inline constexpr WindowId Second = 0x52000021;
inline constexpr ControlId SecondSelf = 0x06000020;
inline constexpr ControlId SecondButton = 0x16000022;
inline constexpr ControlId SecondPictureButton = 0x16000023;
inline constexpr WindowId Third = 0x52000031;
inline constexpr ControlId ThirdSelf = 0x06000030;

// Tab order: the stored orders of the two kinds of template window, plus a
// hidden, a disabled and an out-of-sight edit box.
inline constexpr WindowId TabsA = 0x52000041;
inline constexpr WindowId TabsB = 0x52000051;
inline constexpr WindowId NoEsc = 0x52000061;  // does not close on Esc
inline constexpr WindowId Showcase = 0x52000071;
inline constexpr ControlId ShowcaseFirstBox = 0x16000080;  // five boxes follow
inline constexpr WindowId NeverStored = 0x520000FF;

ListOf<const WindowData*> AllWindowsList();

// Handlers append "<handler>" to the log and then run the hook installed
// under that name, if any. Names: "Main.created", "Main.button",
// "Main.pictureButton", "First.created", "First.button", "Second.created",
// "Second.button", "Third.created", "Showcase.created".
std::vector<std::string>& Log();
void SetHook(const std::string& handler, std::function<void()> hook);
void ClearHooks();
// What every handler does; other code of the tests may record the same way.
void Record(const std::string& handler);
// Called with every log line as it is written (the fixture keeps a file).
void SetLogSink(void (*sink)(const std::string& line));

// The picture files of the tests (tests/gui/pictures) and the button
// pictures of the program (res), read at run time; empty when missing.
Bytes ReadTestFile(const std::string& relativeToRepo);

}  // namespace test_windows
