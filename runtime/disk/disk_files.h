#pragma once
// Files on the disk: the directory the program lies in, and files written
// whole or not at all.
#include "runtime/values.h"

// The program file's directory without a trailing backslash.
Text GetProgramDirectory();

// Replaces the file with the bytes, or creates it: the bytes go to a
// temporary file in the same directory first, on the disk before it is
// closed, which then takes the file's place in one step. When another
// program holds the file open so that it cannot be replaced but may be read
// and written, the bytes are written into the file itself instead, unless
// the file cannot take their length (a shorter one while that program has
// it mapped into memory). True when the file holds exactly the bytes; false
// when it holds exactly what it held before, unless the disk fails in the
// middle of that second way. No temporary file is left behind.
bool WriteBytesToFile(const Text& fileName, const Bytes& bytes);
