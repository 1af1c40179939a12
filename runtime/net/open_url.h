#pragma once
// Opening a URL in the user's web browser.
#include "runtime/values.h"

// Hands the URL to the shell's "open" verb, shown normally; the result is
// not looked at.
void OpenUrlInBrowser(const Text& url);
