#pragma once
// The picture button: an owner-drawn push button in the flat style, its
// picture centred at the top and its caption below. Idle it shows no frame;
// while the mouse is over it or it is pressed, a rounded rectangle in the
// hover colour with a black outline; pressed, the contents move by a pixel.
#include "runtime/gui/internal/window_records.h"

// The button face raised by the same amount, at most 32, in every channel.
COLORREF HoverColour(COLORREF face);

void DrawPictureButton(LoadedControl& button, const DRAWITEMSTRUCT& item);

// Hover tracking and double clicks for the button's subclass procedure: true
// when the message was handled and `result` holds its answer.
bool HandlePictureButtonMessage(LoadedControl& button, UINT message, WPARAM wParam,
                                LPARAM lParam, LRESULT& result);
