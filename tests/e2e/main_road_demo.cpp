// Walks the main road in the running program for the run script when there
// is no display to do it by hand: opens the first template, types three
// lines, presses 生成 and saves a picture of the screen with the result and
// its confirmation; then closes the box and the template window.
//   main-road-demo.exe <picture.bmp>
// Exit code 0 when every step was seen, 1 otherwise (the step is printed).
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "tests/e2e/program_controls.h"
#include "tests/e2e/program_driver.h"

namespace {

constexpr DWORD WaitMs = 60000;

int Fail(const char* step) {
  std::fprintf(stderr, "main-road-demo: %s\n", step);
  return 1;
}

RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: main-road-demo <picture.bmp>");
  const std::string caption = MainWindowCaption(SIGN_E2E_SITE_ADDRESS);
  HWND main = nullptr;
  if (!WaitUntil([&] { return (main = FindWindowA(nullptr, caption.c_str())) != nullptr; }, WaitMs))
    return Fail("no main window");
  DWORD processId = 0;
  GetWindowThreadProcessId(main, &processId);

  HWND templateButton = FindControl(main, "Button", ButtonCaption(1));
  if (!templateButton) return Fail("no template button");
  ClickButton(templateButton);
  HWND window = nullptr;
  auto templateWindow = [&] {
    return (window = OtherTopLevelWindow(processId, main, false)) != nullptr;
  };
  if (!WaitUntil(templateWindow, WaitMs)) return Fail("no template window");

  const char* lines[] = {"你好，举牌！", "Hello Vemro", "2024"};
  std::vector<HWND> boxes = EditBoxesOf(window);
  for (std::size_t k = 0; k < boxes.size() && k < 3; ++k) {
    DWORD_PTR ignored;
    SendMessageTimeoutA(boxes[k], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lines[k]),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  HWND generate = GenerateButtonOf(window);
  if (!generate) return Fail("no generate button");
  ClickButton(generate);
  HWND box = nullptr;
  auto confirmation = [&] {
    return (box = OtherTopLevelWindow(processId, nullptr, true)) != nullptr;
  };
  if (!WaitUntil(confirmation, WaitMs)) return Fail("no confirmation");

  Sleep(1500);  // the box and the picture are painted a moment later
  const bool saved = SaveBitmap(CaptureScreen(Union(WindowRectOf(window), WindowRectOf(box))), argv[1]);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&] { return !IsWindow(box); }, WaitMs);
  PressKey(window, VK_ESCAPE);
  return saved ? 0 : Fail("the picture could not be saved");
}
