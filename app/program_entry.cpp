// The program's entry: the runtime prepares itself, the main window opens
// (its created event hands the home page to the browser first), and the
// message loop runs until the last window is gone.
#include <windows.h>

#include "app/windows/program_windows.h"
#include "runtime/gui/gui.h"

// Nothing to release: the program keeps no state of its own.
void ProgramEndRoutine() {}

int ProgramEntry() {
  InitRuntime(ProgramWindows());
  SetEndRoutine(ProgramEndRoutine);
  LoadStartWindow(kMainWindowId);
  RunMessageLoop();
  return 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProgram(ProgramEntry); }
