/*
 * Passes the URL unchanged to the Windows shell, which opens it in the browser.
 */
#include "runtime/net/open_url.h"

#include <windows.h>
#include <shellapi.h>

void OpenUrlInBrowser(const Text& url) {
  ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
