/*
 * Gives windows their icons, either the program's own icon resource sized by the system icon
 * metrics, or an icon built from the image of embedded icon-file bytes closest to the size asked
 * for.
 */
#include "runtime/gui/internal/window_icon.h"

#include "runtime/picture/icon.h"

HICON ProgramIcon(bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramIconResource),
                           IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED);
  // When the program file has no such icon resource, the system's application icon is loaded at
  // the same size instead.
  if (!icon) icon = LoadImageA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION), IMAGE_ICON,
                               size, size, LR_DEFAULTCOLOR | LR_SHARED);
  return static_cast<HICON>(icon);
}

HICON IconFromIconFile(const EmbeddedBytes& file, int size) {
  const IconImage image = NearestIconImage(file.data, file.size, size);
  if (!image.bytes) return nullptr;
  return CreateIconFromResourceEx(const_cast<PBYTE>(image.bytes), DWORD(image.size), TRUE,
                                  0x00030000, size, size, LR_DEFAULTCOLOR);
}
