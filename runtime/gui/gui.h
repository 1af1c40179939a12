#pragma once
// The GUI runtime: the program's start and end, windows loaded from their
// WindowData, control properties, message boxes and the message queue. Each
// has a header of its own; this one brings them together.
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
#include "runtime/gui/control_properties.h"
#include "runtime/gui/message_box.h"
#include "runtime/gui/message_queue.h"
#include "runtime/gui/program_run.h"
#include "runtime/gui/window_loading.h"
#include "runtime/window_data.h"
