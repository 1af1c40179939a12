#pragma once
// Where the program's windows and controls are, as seen from the outside: by
// caption, class and size, never through the program's own ids.
#include <windows.h>

#include <string>
#include <vector>

// The main window's caption for the site address the program was built with.
std::string MainWindowCaption(const std::string& siteAddress);
// The caption of 超级按钮N.
std::string ButtonCaption(int n);

// The picture box of a template window: its only child of that size.
HWND PictureBoxOf(HWND window);
HWND GroupBoxOf(HWND window);
// The edit boxes of a window from top to bottom.
std::vector<HWND> EditBoxesOf(HWND window);
// 按钮1 of a template window: its push button of that size, whatever its
// caption says at the moment.
HWND GenerateButtonOf(HWND window);
