// A program on the GUI runtime for the tests that need a process of their
// own: how it ends (exit code, end routine) and runtime error reports.
//
// Usage: gui_fixture <scenario> <log file> [<stop file> | <URL>]
// Every handler and the end routine append a line to the log file at once,
// so the log survives however the process ends.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <thread>

#include "runtime/disk/disk_files.h"
#include "runtime/gui/gui.h"
#include "runtime/runtime_error.h"
#include "tests/gui/freed_memory_guard.h"
#include "tests/gui/test_windows.h"

using namespace test_windows;

namespace {

std::string logPath;
std::string stopPath;

// More than the address space of a 32-bit or a 64-bit process.
constexpr std::size_t kImpossibleSize = std::numeric_limits<std::size_t>::max();

void AppendToLog(const std::string& line) {
  if (std::FILE* file = std::fopen(logPath.c_str(), "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

void EndRoutine() { Record("end-routine"); }

// Starts like the program does; `onMainButton` runs when Main's button is clicked.
int StartAndLoop(std::function<void()> onMainButton) {
  InitRuntime(AllWindowsList());
  SetEndRoutine(EndRoutine);
  if (onMainButton) SetHook("Main.button", onMainButton);
  LoadStartWindow(Main);
  AppendToLog("loop-returned " + std::to_string(RunMessageLoop()));
  return 0;
}

// The window data is malformed: a control's parent is no group box.
int StartWithBadData() {
  static constexpr ControlData controls[] = {
      {.id = 0x16000A02, .kind = ControlKind::Label, .name = "标签1", .parent = 0x16000A03},
      {.id = 0x16000A03, .kind = ControlKind::EditBox, .name = "编辑框1"},
  };
  static constexpr WindowData bad = {.id = 0x52000A01, .selfControlId = 0x06000A00,
                                     .controls = controls};
  static const WindowData* const windows[] = {&bad};
  InitRuntime(windows);
  AppendToLog("init-returned");
  return 0;
}

// The mouse over the first picture button shows its hover look.
void PointAtPictureButton() {
  HWND main = FindWindowA("SignWindow", "GUI测试主窗口");
  HWND group = FindWindowExA(main, nullptr, "Button", "");
  HWND button = FindWindowExA(group, nullptr, "Button", "超级按钮1");
  RECT rect;
  GetWindowRect(button, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Every 100 ms while the showcase is up: the hover look, then "ready" for the
// screenshot, then the end once the stop file exists.
void CALLBACK ShowcaseTick(HWND, UINT, UINT_PTR, DWORD) {
  static int ticks = 0;
  if (++ticks == 5) PointAtPictureButton();
  if (ticks == 10) AppendToLog("ready");
  if (GetFileAttributesA(stopPath.c_str()) != INVALID_FILE_ATTRIBUTES || ticks > 600)
    PostQuitMessage(0);
}

// Loads the main window and the showcase, then closes them once the stop
// file exists.
int ShowcaseScenario() {
  InitRuntime(AllWindowsList());
  SetEndRoutine(EndRoutine);
  SetHook("Showcase.created", [] {
    const char* files[] = {"tests/gui/pictures/showcase.bmp", "res/button1.jpg",
                           "tests/gui/pictures/showcase.gif", "tests/gui/pictures/showcase.ico",
                           "tests/gui/pictures/showcase.pcx"};
    ControlId box = ShowcaseFirstBox;
    for (const char* file : files) 
      SetControlProperty(Showcase, box++, PicBoxPicture, ReadTestFile(file));
  });
  SetHook("Main.created", [] {
    SetControlProperty(Main, MainEdit, EditBoxText, Text("编辑框里的文字"));
    SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::Stretched));
    SetControlProperty(Main, MainPictureBox, PicBoxPicture, ReadTestFile("res/button1.jpg"));
  });
  LoadStartWindow(Main);
  LoadWindow(Showcase);
  // Side by side for the screenshot.
  HWND main = FindWindowA("SignWindow", "GUI测试主窗口");
  HWND showcase = FindWindowA("SignWindow", "图片格式");
  SetWindowPos(main, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(showcase, nullptr, 420, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetTimer(nullptr, 0, 100, ShowcaseTick);
  RunMessageLoop();
  return 0;
}

int Entry(const std::string& scenario) {
  if (scenario == "normal") return StartAndLoop(nullptr);
  if (scenario == "quit-in-modal") {
    SetHook("First.created", [] { PostQuitMessage(7); });
    // First is still loaded at the clean-up: a click there runs no handler.
    SetHook("end-routine", [] {
      HWND first = FindWindowA("SignWindow", "第一个窗口");
      SendMessageA(FindWindowExA(first, nullptr, "Button", "第一个"), BM_CLICK, 0, 0);
      AppendToLog(first ? "clicked-first" : "no-first");
    });
    return StartAndLoop([] { AppendToLog(LoadWindow(First, NoWindow, true) ? "modal-returned" : "modal-failed"); });
  }
  if (scenario == "parent-at-end" || scenario == "parent-at-error") {
    // First is loaded with Main as its parent, so Main owns it, and is still
    // open when the program ends: destroying Main destroys First as well.
    GuardFreedMemory();
    const bool error = scenario == "parent-at-error";
    return StartAndLoop([error] {
      AppendToLog(LoadWindow(First, Main) ? "loaded-with-parent" : "not-loaded");
      if (error) GetControlProperty(Second, SecondButton, ButtonCaption);
      PostQuitMessage(0);
    });
  }
  if (scenario == "error-unloaded")
    return StartAndLoop([] { GetControlProperty(First, FirstButton, ButtonCaption); });
  if (scenario == "error-unknown-window")
    return StartAndLoop([] { GetControlProperty(NeverStored, FirstButton, ButtonCaption); });
  if (scenario == "error-unknown-control")
    return StartAndLoop([] { SetControlProperty(Main, 0x16FFFFFF, EditBoxText, Text("x")); });
  if (scenario == "error-thread")
    return StartAndLoop([] {
      std::thread([] { RaiseRuntimeError(5, "线程里的错误"); }).detach();
    });
  if (scenario == "out-of-memory")
    return StartAndLoop([] {
      void* block = ::operator new(kImpossibleSize);
      ::operator delete(block);
      AppendToLog("allocated");
    });
  if (scenario == "out-of-memory-threads")
    return StartAndLoop([] {
      // Released at once, so that they run out of memory together.
      static std::atomic<bool> go{false};
      for (int i = 0; i < 8; ++i) {
        std::thread([] {
          while (!go) std::this_thread::yield();
          void* block = ::operator new(kImpossibleSize);
          ::operator delete(block);
          AppendToLog("allocated");
        }).detach();
      }
      go = true;
    });
  if (scenario == "bad-start") {
    InitRuntime(AllWindowsList());
    SetEndRoutine(EndRoutine);
    LoadStartWindow(NeverStored);
    AppendToLog("start-returned");
    return 0;
  }
  if (scenario == "bad-data") return StartWithBadData();
  if (scenario == "showcase") return ShowcaseScenario();
  if (scenario == "directory") {
    InitRuntime(AllWindowsList());
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    AppendToLog(GetProgramDirectory());
    AppendToLog(current);
    return 0;
  }
  AppendToLog("unknown scenario " + scenario);
  return 0;
}

std::string scenario;

int ProgramEntry() { return Entry(scenario); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  scenario = argv[1];
  logPath = argv[2];
  if (argc > 3) stopPath = argv[3];
  if (scenario == "url-handler") {
    // Started by the shell for a URL: records it and how it was to be shown.
    STARTUPINFOA startup = {};
    GetStartupInfoA(&startup);
    AppendToLog(argc > 3 ? argv[3] : "");
    AppendToLog("show " + std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1));
    return 0;
  }
  SetLogSink(AppendToLog);
  return RunProgram(ProgramEntry);
}
