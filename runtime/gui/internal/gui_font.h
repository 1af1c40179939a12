#pragma once
// The font of every control: the system's default GUI font, asked for with
// lines as high as its characters.
#include <windows.h>

// Made at the first call and kept for the whole process; the stock default
// GUI font itself when it cannot be made.
HFONT DefaultGuiFont();
