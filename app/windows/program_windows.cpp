#include "app/windows/program_windows.h"

ListOf<const WindowData*> ProgramWindows() {
  static const WindowData* const windows[] = {
      &MainWindow,         &kTemplateWindows[0], &kTemplateWindows[1], &kTemplateWindows[2],
      &kTemplateWindows[3], &kTemplateWindows[4], &kTemplateWindows[5], &kTemplateWindows[6],
      &kTemplateWindows[7], &kTemplateWindows[8], &kTemplateWindows[9]};
  return windows;
}
