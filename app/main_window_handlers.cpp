// The main window's handlers: the home page at start, and the template
// buttons that open their windows.
#include "app/handlers.h"
#include "app/settings.h"
#include "runtime/win/gui.h"

void OpenHomePage() { OpenUrlInBrowser(HomePageUrl); }

// Returns once the template window has been closed; a window that cannot be
// loaded is not reported.
void ShowTemplateWindow(const TemplateSpec& row) {
  LoadWindow(row.templateWindowId, NoWindow, /*modal=*/true);
}

void ShowTemplateWindow1() { ShowTemplateWindow(TemplateTable[0]); }
void ShowTemplateWindow2() { ShowTemplateWindow(TemplateTable[1]); }
void ShowTemplateWindow3() { ShowTemplateWindow(TemplateTable[2]); }
void ShowTemplateWindow4() { ShowTemplateWindow(TemplateTable[3]); }
void ShowTemplateWindow5() { ShowTemplateWindow(TemplateTable[4]); }
void ShowTemplateWindow6() { ShowTemplateWindow(TemplateTable[5]); }
void ShowTemplateWindow7() { ShowTemplateWindow(TemplateTable[6]); }
void ShowTemplateWindow8() { ShowTemplateWindow(TemplateTable[7]); }
void ShowTemplateWindow9() { ShowTemplateWindow(TemplateTable[8]); }
void ShowTemplateWindow10() { ShowTemplateWindow(TemplateTable[9]); }
