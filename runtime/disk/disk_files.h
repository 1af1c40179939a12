#pragma once
// Files on the disk: the directory the program lies in, and files written
// whole or not at all.
#include "runtime/values.h"

// The program file's directory without a trailing backslash.
Text GetProgramDirectory();

// Replaces the file with the bytes, or creates it, or leaves it as it was:
// the bytes go to a temporary file in the same directory first, on the disk
// before it is closed, which then takes the file's place in one step. False
// when the file was not replaced; no temporary file is left behind.
bool WriteBytesToFile(const Text& fileName, const Bytes& bytes);
