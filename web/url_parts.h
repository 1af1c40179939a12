#pragma once
// Taking a URL apart for the request worker: host, path with query, port.
//
// The cuts are deliberately simple and fixed: no user information, fragments
// or escapes are recognised, nothing is checked, and every input gives a
// result. The worker depends on these exact cuts, odd ones included (an
// upper-case "HTTP://" is not recognised as a scheme), so keep them as they are.
// No state: safe to call from any number of threads at once.
#include "runtime/values.h"

// The host in lower case: the URL without every lower-case "https://" and
// "http://", cut before the first "/" and then before the first ":".
Text UrlHost(const Text& url);

// From the first "/" at or after where the host text first occurs (ignoring
// case) to the end of the URL, query included; "/" when there is none.
Text UrlPath(const Text& url);

// The number after the first ":" of the host part, read as far as it goes
// (full-width digits count) and truncated toward zero; 80 when the host part
// has no ":", 0 when no number follows it. A number outside the 32-bit signed
// range (or infinite) gives 0 as well, like any other text that is no usable
// port, so the worker never sees a wrapped-around value.
int UrlPort(const Text& url);
