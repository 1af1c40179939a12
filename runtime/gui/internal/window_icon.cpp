#include "runtime/gui/internal/window_icon.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::uint32_t Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Read32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

HICON ProgramIcon(bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ProgramIconResource),
                           IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED);
  if (!icon) icon = LoadImageA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION), IMAGE_ICON,
                               size, size, LR_DEFAULTCOLOR | LR_SHARED);
  return static_cast<HICON>(icon);
}

HICON IconFromIconFile(const EmbeddedBytes& file, int size) {
  const std::uint8_t* data = file.data;
  const std::size_t length = data ? file.size : 0;
  if (length < 6 || Read16(data) != 0 || Read16(data + 2) != 1) return nullptr;
  const std::size_t count = Read16(data + 4);
  if (count == 0 || 6 + count * 16 > length) return nullptr;
  // The image closest in width to the size asked for.
  std::size_t best = count;
  int bestDistance = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data + 6 + i * 16;
    int width = entry[0] == 0 ? 256 : entry[0];
    std::uint32_t bytes = Read32(entry + 8), offset = Read32(entry + 12);
    if (offset > length || bytes > length - offset || bytes == 0) continue;
    int distance = std::abs(width - size);
    if (best == count || distance < bestDistance) best = i, bestDistance = distance;
  }
  if (best == count) return nullptr;
  const std::uint8_t* entry = data + 6 + best * 16;
  return CreateIconFromResourceEx(const_cast<PBYTE>(data + Read32(entry + 12)), Read32(entry + 8),
                                  TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
}
