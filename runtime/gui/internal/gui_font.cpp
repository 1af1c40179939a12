#include "runtime/gui/internal/gui_font.h"

namespace {

// The windows' layouts are made for the default GUI font of Chinese Windows,
// SimSun at 12 px, whose lines are exactly as high as its characters: the
// four lines of a 48-px label, the label rows 36 px apart. The stock font
// asks for a character height (a negative lfHeight); a face that needs room
// above its characters then takes taller lines. The same face and size asked
// for as a line height (a positive lfHeight) is the very same font where
// there is no such room, and keeps the lines at 12 px where there is.
HFONT CreateGuiFont() {
  LOGFONTA font = {};
  if (!GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
  if (font.lfHeight < 0) font.lfHeight = -font.lfHeight;
  return CreateFontIndirectA(&font);
}

}  // namespace

HFONT DefaultGuiFont() {
  // Shared by every control of every window until the process ends.
  static const HFONT font = CreateGuiFont();
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
