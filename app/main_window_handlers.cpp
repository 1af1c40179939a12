// The main window's handlers: the home page at start, and the template
// buttons that open their windows.
#include "app/handlers.h"
#include "app/settings.h"
#include "runtime/win/gui.h"

void OpenHomePage() { OpenUrlInBrowser(HomePageUrl); }

// Returns once the template window has been closed; a window that cannot be
// loaded is not reported.
void ShowTemplateWindow(const TemplateRow& row) {
  LoadWindow(row.templateWindowId, NoWindow, /*modal=*/true);
}

void ShowTemplateWindow1() { ShowTemplateWindow(kTemplateTable[0]); }
void ShowTemplateWindow2() { ShowTemplateWindow(kTemplateTable[1]); }
void ShowTemplateWindow3() { ShowTemplateWindow(kTemplateTable[2]); }
void ShowTemplateWindow4() { ShowTemplateWindow(kTemplateTable[3]); }
void ShowTemplateWindow5() { ShowTemplateWindow(kTemplateTable[4]); }
void ShowTemplateWindow6() { ShowTemplateWindow(kTemplateTable[5]); }
void ShowTemplateWindow7() { ShowTemplateWindow(kTemplateTable[6]); }
void ShowTemplateWindow8() { ShowTemplateWindow(kTemplateTable[7]); }
void ShowTemplateWindow9() { ShowTemplateWindow(kTemplateTable[8]); }
void ShowTemplateWindow10() { ShowTemplateWindow(kTemplateTable[9]); }
