#pragma once
// In-memory files addressed by FileNumber. The table behind the numbers is
// shared by all threads and every access to it is serialised. A number is
// never handed out twice in one run, so a late user of a closed number can
// never reach another file. A number that is not open touches nothing:
// commands give false, IsEndOfFile true, ReadLine the empty Text.
#include <cstdint>
#include <vector>

#include "runtime/values.h"

using FileNumber = std::int32_t;

// 0, never a file's number, when no file can be opened.
FileNumber OpenMemoryFile();
void CloseFile(FileNumber file);
// False once the file is closed (and for a number never opened).
bool IsFileOpen(FileNumber file);
bool SeekToFileStart(FileNumber file);

// An array of Bytes is stored as its elements in order, each as its byte
// count (32-bit little-endian) followed by its bytes; no element count. On
// failure the file and its position are left as they were.
bool WriteData(FileNumber file, const std::vector<Bytes>& array);
// The same, for a writer that no longer needs the array: when the array
// reaches the end of the file, its large elements become part of the file
// as they are, without a copy, and are left empty in `array`. On failure
// `array` is left as it was.
bool WriteData(FileNumber file, std::vector<Bytes>&& array);
// Reads as many elements as `array` holds; on failure the position is back
// where the call began and `array` is left as it was.
bool ReadData(FileNumber file, std::vector<Bytes>& array);
// ReadData followed by CloseFile, whatever the result. Since nothing can
// read the file again, elements that were written by move come back
// without a copy.
bool ReadDataAndClose(FileNumber file, std::vector<Bytes>& array);

bool WriteText(FileNumber file, const Text& text);
bool IsEndOfFile(FileNumber file, bool stopAtZeroOr1A = false);
// The bytes up to the next LF, zero byte or 0x1A, which is consumed, or up
// to the end; a CR that ends the line is dropped. A byte >= 0x80 takes the
// next byte along unless that is a zero. The empty Text at the end.
Text ReadLine(FileNumber file);
