#pragma once
// The window data of the program's eleven windows: MainWindow and
// TemplateWindow1 to TemplateWindow10.
#include "runtime/win/window_data.h"

inline constexpr WindowId kMainWindowId = 0x52010001;

extern const WindowData MainWindow;
// kTemplateWindows[N - 1] is TemplateWindowN.
extern const WindowData kTemplateWindows[10];

// All eleven, as InitRuntime takes them.
ListOf<const WindowData*> ProgramWindows();
