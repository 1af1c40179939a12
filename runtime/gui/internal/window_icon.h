#pragma once
// Icons for windows: the program's own (icon resource 1) and icons given as
// the bytes of an icon file.
#include <windows.h>

#include "runtime/window_data.h"

// The program's icon at the size of a large (or small) window icon; the
// system's application icon when the program file carries none.
HICON ProgramIcon(bool small);

// An icon made from the image of an icon file closest to the size asked for;
// null when the bytes are no icon file. The caller destroys it.
HICON IconFromIconFile(const EmbeddedBytes& file, int size);
