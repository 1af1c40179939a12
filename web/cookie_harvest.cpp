#include "web/cookie_harvest.h"

#include "runtime/memory_file.h"
#include "text/text_between.h"

namespace {

constexpr char kSetCookie[] = "Set-Cookie: ";
constexpr int kSetCookieLength = sizeof kSetCookie - 1;

// Closes the file however the harvest ends.
struct ScratchFile {
  FileNumber number = OpenMemoryFile();
  ~ScratchFile() { CloseFile(number); }
};

}  // namespace

CookieHarvest HarvestCookies(const Text& rawHeaders) {
  CookieHarvest harvest;
  if (FindText(rawHeaders, kSetCookie, 1, true) < 0) return harvest;
  ScratchFile lines;
  WriteText(lines.number, rawHeaders);
  SeekToFileStart(lines.number);
  while (!IsEndOfFile(lines.number, false)) {
    Text line = ReadLine(lines.number);
    if (FindText(line, kSetCookie, 1, true) < 0) continue;
    line = ReplaceSpan(line, 1, kSetCookieLength);
    harvest.receivedCookies += TextBefore(line, ";") + ";";
    const int equals = FindText(line, "=");
    harvest.cookies.push_back(
        {LeftText(line, equals - 1), RightText(line, GetTextLength(line) - equals)});
  }
  return harvest;
}
