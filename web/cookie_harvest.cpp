/*
 * Copies the header block into a memory file and reads it back line by line. From each line that
 * holds "Set-Cookie: ", it drops the first 12 bytes and splits the rest at the first "=".
 */
#include "web/cookie_harvest.h"

#include "runtime/memory_file.h"
#include "runtime/scoped.h"
#include "text/text_between.h"

namespace {

constexpr char kSetCookie[] = "Set-Cookie: ";
constexpr int kSetCookieLength = sizeof kSetCookie - 1;

}  // namespace

CookieHarvest HarvestCookies(const Text& rawHeaders) {
  CookieHarvest harvest;
  // With no match anywhere, no memory file is opened.
  if (FindText(rawHeaders, kSetCookie, 1, true) < 0) return harvest;
  const ScopedMemoryFile lines(OpenMemoryFile());
  WriteText(lines.Get(), rawHeaders);
  SeekToFileStart(lines.Get());
  while (!IsEndOfFile(lines.Get(), false)) {
    Text line = ReadLine(lines.Get());
    if (FindText(line, kSetCookie, 1, true) < 0) continue;
    // Drops the first twelve bytes wherever the marker actually sits in the line.
    line = ReplaceSpan(line, 1, kSetCookieLength);
    harvest.receivedCookies += TextBefore(line, ";") + ";";
    const int equals = FindText(line, "=");
    // For "a=1; path=/", equals is 2: the name is "a" and the data is "1; path=/".
    harvest.cookies.push_back(
        {LeftText(line, equals - 1), RightText(line, GetTextLength(line) - equals)});
  }
  return harvest;
}
