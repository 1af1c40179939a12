#pragma once
// The picture box: a bordered area that shows a picture at its natural size,
// stretched or centred, and plays the frames of an animated picture.
#include "runtime/gui/internal/window_records.h"

// The window class of picture boxes; registered at the first call.
const char* PictureBoxClass();

// Keeps the bytes, drops the picture shown so far, decodes the bytes and
// repaints; bytes that are no picture leave the box showing only its
// background. Taken by value: a caller that moves them in spares a copy of
// what may be a large file.
void SetPictureBoxPicture(LoadedControl& box, Bytes bytes);
// Clamped to the three modes; repaints when it changes.
void SetPictureBoxDisplayMode(LoadedControl& box, int mode);
