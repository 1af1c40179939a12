#pragma once
// The generated picture in its file in the program's directory.
#include "runtime/values.h"

// Replaces the file `name` in `directory` with the bytes, or leaves it as it
// was: the bytes go to a temporary file in the same directory first, which
// then takes the file's place in one step. False when the file was not
// replaced; no temporary file is left behind.
bool SavePictureFile(const Text& directory, const Text& name, const Bytes& bytes);
