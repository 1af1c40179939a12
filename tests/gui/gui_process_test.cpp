// The GUI runtime seen from outside: a fixture program (gui_fixture.exe) is
// started as a child process and driven through window messages. Covers how
// the program ends and the report of runtime errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/gui/gui.h"
#include "runtime/net/open_url.h"
#include "tests/gui/gui_test_support.h"

namespace {

const DWORD kTimeLimitMs = 20000;

std::string ThisDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text = path;
  return text.substr(0, text.find_last_of('\\'));
}

std::string TempFile(const std::string& name) {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + "gui_fixture_" + std::to_string(GetCurrentProcessId()) +
                     "_" + name + ".log";
  DeleteFileA(path.c_str());
  return path;
}

// The lines of a log file; none when it is not there (yet).
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

struct WindowSearch {
  DWORD process;
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  char name[64] = {}, text[256] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  GetWindowTextA(hwnd, text, sizeof(text));
  if (process == s->process && IsWindowVisible(hwnd) && strcmp(name, s->className) == 0 &&
      strcmp(text, s->caption) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The fixture process; killed when a test leaves it running.
class Fixture {
 public:
  explicit Fixture(const std::string& scenario,
                   const std::string& program = ThisDirectory() + "\\gui_fixture.exe")
      : log_(TempFile(scenario)) {
    std::string command = "\"" + program + "\" " + scenario + " \"" + log_ + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_);
  }
  ~Fixture() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    DeleteFileA(log_.c_str());
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  bool started() const { return started_; }
  DWORD id() const { return process_.dwProcessId; }

  // The exit code, or STILL_ACTIVE when the process did not end in time.
  DWORD WaitForExit() {
    if (WaitForSingleObject(process_.hProcess, kTimeLimitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  std::vector<std::string> Log() const { return ReadLines(log_); }

  // A visible top-level window of the fixture with that class and caption.
  HWND WaitForWindow(const char* className, const char* caption) const {
    WindowSearch search = {id(), className, caption, nullptr};
    const DWORD start = GetTickCount();
    while (!search.found && GetTickCount() - start < kTimeLimitMs) {
      EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
      if (!search.found) Sleep(20);
    }
    return search.found;
  }

 private:
  std::string log_;
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};

long Count(const std::vector<std::string>& log, const std::string& line) {
  return std::count(log.begin(), log.end(), line);
}

HWND MainWindowOf(const Fixture& fixture) { return fixture.WaitForWindow("SignWindow", "GUI测试主窗口"); }

void ClickMainButton(HWND main) {
  HWND button = Control(main, "Button", "生成");
  ASSERT_NE(button, nullptr);
  PostMessageA(button, BM_CLICK, 0, 0);
}

TEST(ProgramEnd, ClosingTheLastWindowEndsWithCodeZeroAndOneEndRoutineCall) {
  Fixture fixture("normal");
  ASSERT_TRUE(fixture.started());
  HWND main = MainWindowOf(fixture);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(fixture.WaitForExit(), 0u);
  EXPECT_EQ(fixture.Log(), (std::vector<std::string>{"Main.created", "loop-returned 0", "end-routine"}));
}

TEST(ProgramEnd, EscInAControlOfTheStartWindowEndsTheProgram) {
  Fixture fixture("normal");
  ASSERT_TRUE(fixture.started());
  HWND main = MainWindowOf(fixture);
  ASSERT_NE(main, nullptr);
  HWND edit = Control(main, "Edit", "");
  ASSERT_NE(edit, nullptr);
  PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(fixture.WaitForExit(), 0u);
  EXPECT_EQ(Count(fixture.Log(), "end-routine"), 1);
}

// A window is still open when the loop ends after a click on Main's button.
struct EndCase {
  const char* scenario;
  DWORD exitCode;
  std::vector<std::string> log;
};

const EndCase kEndCases[] = {
    // The quit message met in a modal loop ends it and stays queued for the
    // main loop. Also: the clean-up runs no handler (the end routine clicks
    // First's button).
    {"quit-in-modal", 7,
     {"Main.created", "Main.button", "First.created", "modal-returned", "loop-returned 7",
      "end-routine", "clicked-first"}},
    // First, loaded with Main as its parent, is owned by Main: the clean-up
    // destroys both (Main takes First with it) and reads no freed record on
    // the way, which the fixture would turn into an access violation.
    {"parent-at-end", 0,
     {"Main.created", "Main.button", "First.created", "loaded-with-parent", "loop-returned 0",
      "end-routine"}},
};

class ProgramEndWithAWindowOpen : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEndWithAWindowOpen, EndsWithTheQuitCodeAndOneEndRoutineCall) {
  const EndCase& c = GetParam();
  Fixture fixture(c.scenario);
  ASSERT_TRUE(fixture.started());
  HWND main = MainWindowOf(fixture);
  ASSERT_NE(main, nullptr);
  ClickMainButton(main);
  EXPECT_EQ(fixture.WaitForExit(), c.exitCode);
  EXPECT_EQ(fixture.Log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEndWithAWindowOpen, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) {
                           std::string name = info.param.scenario;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A program whose own name holds a double-byte character with a second byte
// of 0x5C, the value of a backslash: "誠" is D5 5C.
TEST(ProgramDirectory, IsCutAtTheLastBackslashThatIsACharacterOfItsOwn) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string directory = std::string(temp) + "gui目录" + std::to_string(GetCurrentProcessId());
  const std::string program = directory + "\\程序誠.exe";
  CreateDirectoryA(directory.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA((ThisDirectory() + "\\gui_fixture.exe").c_str(), program.c_str(), FALSE));
  {
    Fixture fixture("directory", program);
    ASSERT_TRUE(fixture.started());
    EXPECT_EQ(fixture.WaitForExit(), 0u);
    EXPECT_EQ(fixture.Log(), (std::vector<std::string>{directory, directory}));
  }
  DeleteFileA(program.c_str());
  RemoveDirectoryA(directory.c_str());
}

// A URL scheme of the test's own, whose handler is the fixture: it records
// the URL it is given and the show state it was started with.
class UrlHandler {
 public:
  explicit UrlHandler(const std::string& log) {
    const std::string command =
        "\"" + ThisDirectory() + "\\gui_fixture.exe\" url-handler \"" + log + "\" \"%1\"";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExA(key, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(key);
    RegSetValueA(HKEY_CLASSES_ROOT, (std::string(kKey) + "\\shell\\open\\command").c_str(),
                 REG_SZ, command.c_str(), DWORD(command.size()));
  }
  ~UrlHandler() { RegDeleteTreeA(HKEY_CLASSES_ROOT, kKey); }
  UrlHandler(const UrlHandler&) = delete;
  UrlHandler& operator=(const UrlHandler&) = delete;

 private:
  static constexpr const char* kKey = "signtest";
};

TEST(OpenUrlInBrowser, HandsTheUrlToTheShellsOpenVerbShownNormally) {
  const std::string log = TempFile("url");
  UrlHandler handler(log);
  OpenUrlInBrowser("signtest://www.example.com/举牌?a=1&b=2");
  std::vector<std::string> lines;
  const DWORD start = GetTickCount();
  while (lines.size() < 2 && GetTickCount() - start < kTimeLimitMs) {
    Sleep(50);
    lines = ReadLines(log);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"signtest://www.example.com/举牌?a=1&b=2",
                                             "show " + std::to_string(SW_SHOWNORMAL)}));
  DeleteFileA(log.c_str());
}

struct ErrorCase {
  const char* scenario;
  const char* report;  // the message box's text
  bool clickToRaise;   // raised in the handler of Main's button
};

const ErrorCase kErrorCases[] = {
    {"error-unloaded", "运行时出错!\r\n\r\n错误信息：指定窗口尚未载入\r\n", true},
    {"error-unknown-window", "运行时出错!\r\n\r\n错误信息：未载入欲访问窗口组件所在的窗口\r\n", true},
    {"error-unknown-control", "运行时出错!\r\n\r\n错误信息：未载入欲访问窗口组件所在的窗口\r\n", true},
    {"error-thread", "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：线程里的错误\r\n", true},
    {"out-of-memory", "运行时出错!\r\n\r\n错误信息：内存不足\r\n", true},
    {"out-of-memory-threads", "运行时出错!\r\n\r\n错误信息：内存不足\r\n", true},
    // A window owned by Main is open: the clean-up destroys it with Main.
    {"parent-at-error", "运行时出错!\r\n\r\n错误信息：指定窗口尚未载入\r\n", true},
    {"bad-start", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n", false},
    {"bad-data", "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n", false},
};

class RuntimeErrorReport : public ::testing::TestWithParam<ErrorCase> {};

// The report shows its exact text with the caption "错误"; meanwhile no
// handler runs; dismissed, the process ends with -1 without the end routine.
TEST_P(RuntimeErrorReport, ShowsTheReportThenEndsWithMinusOneWithoutEndRoutine) {
  const ErrorCase& c = GetParam();
  Fixture fixture(c.scenario);
  ASSERT_TRUE(fixture.started());
  HWND main = nullptr;
  if (c.clickToRaise) {
    main = MainWindowOf(fixture);
    ASSERT_NE(main, nullptr);
    ClickMainButton(main);
  }
  HWND box = fixture.WaitForWindow("#32770", "错误");
  ASSERT_NE(box, nullptr);
  char text[512] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
  EXPECT_STREQ(text, c.report);

  if (main) {
    // A click while the report shows runs no handler.
    HWND pictureButton = Control(main, "Button", "超级按钮1");
    ASSERT_NE(pictureButton, nullptr);
    SendMessageTimeoutA(pictureButton, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    if (std::string(c.scenario) == "error-thread") {
      // Shown on the thread that raised it, not on the window's.
      EXPECT_NE(GetWindowThreadProcessId(box, nullptr), GetWindowThreadProcessId(main, nullptr));
    }
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(fixture.WaitForExit(), 0xFFFFFFFFu);
  std::vector<std::string> log = fixture.Log();
  EXPECT_EQ(Count(log, "end-routine"), 0);
  EXPECT_EQ(Count(log, "Main.pictureButton"), 0);
  EXPECT_EQ(Count(log, "allocated") + Count(log, "start-returned") + Count(log, "init-returned"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeErrorReport, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) {
                           std::string name = info.param.scenario;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
