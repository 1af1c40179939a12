/*
 * The eleven window records are gathered once, on the first call: MainWindow first, then
 * TemplateWindow1 to TemplateWindow10 in row order.
 */
#include "app/windows/program_windows.h"

ListOf<const WindowData*> ProgramWindows() {
  static const std::array<const WindowData*, 1 + kTemplateCount> windows = [] {
    std::array<const WindowData*, 1 + kTemplateCount> all = {&MainWindow};
    for (int i = 0; i < kTemplateCount; ++i) all[i + 1] = &kTemplateWindows[i];
    return all;
  }();
  return ListOfAll(windows);
}
