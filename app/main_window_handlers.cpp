// The main window's handlers: the home page at start, and the template
// buttons that open their windows.
#include "app/handlers.h"
#include "app/settings.h"
#include "runtime/gui/gui.h"
#include "runtime/net/open_url.h"

void OpenHomePage() { OpenUrlInBrowser(HomePageUrl); }

// Returns once the template window has been closed; a window that cannot be
// loaded is not reported.
void ShowTemplateWindow(const TemplateSpec& row) {
  LoadWindow(row.templateWindowId, NoWindow, /*modal=*/true);
}
