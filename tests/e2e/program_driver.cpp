/*
 * Gives tests a thin Win32 layer for driving another process: starting it and ending it on
 * destruction, polling with a deadline, listing its windows, reading text and classes through
 * messages, posting clicks and keys, and copying screen pixels into a ScreenCapture that can be
 * compared or written as a BMP. Most lookups come back null, empty or zero rather than failing
 * loudly, so callers wrap them in WaitUntil and check the result.
 */
#include "tests/e2e/program_driver.h"

#include <cstdio>

// Only a process still running at destruction is terminated, with exit code 99, and given up to
// five seconds to end before both handles are closed; a program that never started has null
// handles and is skipped.
RunningProgram::~RunningProgram() {
  if (!info.hProcess) return;
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info.hProcess, 99);
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

long RunningProgram::WaitForExit(DWORD timeoutMs) const {
  // -2 covers both a timeout and a failed wait.
  if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0) return -2;
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  // Casting through int32_t keeps exit codes above 0x7FFFFFFF negative, so a process ending with
  // -1 reports -1 rather than 4294967295.
  return static_cast<long>(static_cast<std::int32_t>(code));
}

void StartProgram(const std::string& exe, RunningProgram& program) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // CreateProcessA takes a writable command-line buffer, hence the mutable string; the quotes keep
  // a path with spaces as one argument.
  std::string commandLine = "\"" + exe + "\"";
  // The program runs with its own folder as working directory, so files it opens by relative path
  // are looked up beside it.
  std::string directory = exe.substr(0, exe.find_last_of('\\'));
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &program.info)) {
    // Clearing info on failure is what makes Started() report false.
    program.info = {};
  }
}

std::string OwnDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string own(path);
  // The +1 keeps the backslash, so callers append a file name directly.
  return own.substr(0, own.find_last_of('\\') + 1);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap; the condition
    // is checked before the deadline, so even a zero timeout polls at least once.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
}

namespace {

struct TopLevelSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // Hidden windows are skipped, so a window counts only once shown; returning TRUE continues the
  // enumeration to collect all of them.
  if (pid == search->processId && IsWindowVisible(hwnd)) search->found.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

}  // namespace

std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
  TopLevelSearch search{processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND OtherTopLevelWindow(DWORD processId, HWND except, bool dialog) {
  for (HWND w : VisibleTopLevelWindows(processId)) {
    // #32770 is the system class of dialog boxes and message boxes, so `dialog` chooses between
    // those and every other window; the first match in enumeration order wins.
    if (w != except && (ClassOf(w) == "#32770") == dialog) return w;
  }
  return nullptr;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Asks the window itself, as GetWindowText does not for an edit box of
// another process.
std::string WindowText(HWND window) {
  char text[4096] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, &length);
  // On timeout or no answer the zeroed buffer stays empty; text longer than the buffer comes back
  // cut.
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT WindowRectOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

RECT RectIn(HWND window, HWND reference) {
  RECT r = WindowRectOf(window);
  // A RECT is laid out as two POINTs, so both corners map from screen to the reference's client
  // coordinates in one call.
  MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool SameSize(const RECT& r, int width, int height) {
  return r.right - r.left == width && r.bottom - r.top == height;
}

HWND FindControl(HWND window, const std::string& className, const std::string& caption) {
  for (HWND child : Descendants(window)) {
    if (lstrcmpiA(ClassOf(child).c_str(), className.c_str()) == 0 && WindowText(child) == caption) {
      return child;
    }
  }
  return nullptr;
}

void ClickButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

HWND FocusedControl(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void PressKey(HWND window, UINT virtualKey) {
  // A window just shown may get the focus a moment later; keys typed before
  // would go to the window that had it.
  auto focusInWindow = [&] {
    HWND focus = FocusedControl(window);
    return focus == window || IsChild(window, focus);
  };
  // When the focus never arrives within five seconds the key goes to the window itself.
  HWND target = WaitUntil(focusInWindow, 5000) ? FocusedControl(window) : window;
  UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // lParam carries a repeat count of 1 and the scan code in bits 16 to 23.
  PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (LPARAM(scan) << 16));
  // Bits 30 and 31 mark the key as previously down and now being released, as a real key-up does.
  PostMessageA(target, WM_KEYUP, virtualKey, 1 | (LPARAM(scan) << 16) | (LPARAM(3) << 30));
}

ScreenCapture CaptureScreen(const RECT& area) {
  ScreenCapture capture;
  capture.width = area.right - area.left;
  capture.height = area.bottom - area.top;
  // An empty or inverted area yields an empty capture of zero size, which callers treat as nothing
  // to read.
  if (capture.width <= 0 || capture.height <= 0) return {};
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = capture.width;
  info.bmiHeader.biHeight = -capture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, area.left, area.top, SRCCOPY);
  // The DIB bits are read straight from memory, so pending GDI drawing must be flushed before
  // copying them.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  capture.pixels.assign(source, source + std::size_t(capture.width) * capture.height);
  // The top byte of a 32-bit screen read is not a colour channel; clearing it lets pixels compare
  // equal to 0x00RRGGBB values such as those from SystemColourRgb.
  for (auto& pixel : capture.pixels) pixel &= 0x00FFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

bool SaveBitmap(const ScreenCapture& capture, const std::string& path) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
  // 16.
  const int rowBytes = (capture.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;  // bottom row first
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = DWORD(rowBytes) * capture.height;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&header, sizeof header, 1, out);
  std::vector<std::uint8_t> row(std::size_t(rowBytes), 0);
  // The file is bottom-up while the capture is top row first, so rows are written from the last
  // back to the first; padding bytes stay zero.
  for (int y = capture.height - 1; y >= 0; --y) {
    for (int x = 0; x < capture.width; ++x) {
      std::uint32_t pixel = capture.At(x, y);
      // Each pixel is written blue, green, red, the byte order of a 24-bit BMP.
      row[std::size_t(x) * 3 + 0] = std::uint8_t(pixel);
      row[std::size_t(x) * 3 + 1] = std::uint8_t(pixel >> 8);
      row[std::size_t(x) * 3 + 2] = std::uint8_t(pixel >> 16);
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0;
}

bool ColoursClose(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    // The three low bytes are compared one by one and the top byte is ignored: 0x102030 and
    // 0x0F2A30 differ by 1 and 10, so they are close at tolerance 12.
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

std::uint32_t SystemColourRgb(int index) {
  COLORREF c = GetSysColor(index);
  // COLORREF keeps red in its low byte, so the channels are reordered into 0x00RRGGBB to match
  // captured pixels.
  return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
