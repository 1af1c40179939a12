#pragma once
// The cookies a reply sets, taken from its raw header block.
#include <vector>

#include "runtime/values.h"

struct HarvestedCookie {
  Text name;
  Text data;  // the rest of the line after the first "=", attributes included
};

struct CookieHarvest {
  // For each line, its text up to the first ";" followed by ";": "a=1;b=2;".
  Text receivedCookies;
  std::vector<HarvestedCookie> cookies;  // in the order of their lines
};

// Every line holding "Set-Cookie: " (any case, anywhere in the line) counts;
// its first 12 bytes are dropped as that prefix. A line without "=" gives an
// empty name and the whole rest as data. Lines are read as the runtime reads
// lines of a file, so control bytes in the block cannot stop the harvest
// before the block's end.
CookieHarvest HarvestCookies(const Text& rawHeaders);
