#include "app/windows/program_windows.h"

ListOf<const WindowData*> ProgramWindows() {
  static const WindowData* const windows[] = {
      &MainWindow,         &TemplateWindows[0], &TemplateWindows[1], &TemplateWindows[2],
      &TemplateWindows[3], &TemplateWindows[4], &TemplateWindows[5], &TemplateWindows[6],
      &TemplateWindows[7], &TemplateWindows[8], &TemplateWindows[9]};
  return windows;
}
