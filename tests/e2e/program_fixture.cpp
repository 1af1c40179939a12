#include "tests/e2e/program_fixture.h"

#include <algorithm>
#include <cstdio>

namespace {

// Makes the test's recorder the prefix's handler of http URLs while the tests
// run, and puts the earlier handler back afterwards.
class BrowserHandler {
 public:
  BrowserHandler() {
    // The key is opened for reading and writing, and created if absent; its default value is the
    // command run for http URLs.
    RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0,
                    KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    char old[1024] = {};
    DWORD size = sizeof old;
    // Whether a default value existed decides, at destruction, between restoring it and deleting
    // the one written here.
    hadOld_ = RegQueryValueExA(key_, nullptr, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
    old_ = old;
    // %1 is replaced by the URL, so the recorder receives each opened address as its argument.
    std::string command = "\"" + OwnDirectory() + "url-recorder.exe\" \"%1\"";
    RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   DWORD(command.size() + 1));
  }
  ~BrowserHandler() {
    if (hadOld_) {
      RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                     DWORD(old_.size() + 1));
    } else {
      RegDeleteValueA(key_, nullptr);
    }
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool hadOld_ = false;
  std::string old_;
};

// Lives from SetUpTestSuite to TearDownTestSuite.
BrowserHandler* browserHandler = nullptr;

std::string Hex(std::uint32_t colour) {
  char text[16];
  // Six upper-case hex digits, e.g. 0x00FF8000 gives FF8000.
  std::snprintf(text, sizeof text, "%06X", colour);
  return text;
}

}  // namespace

std::string BrowserLogPath() { return OwnDirectory() + "browser-log.txt"; }

std::vector<std::uint32_t> PictureBoxCorners(HWND pictureBox) {
  RECT client;
  GetClientRect(pictureBox, &client);
  // The client area is mapped to screen coordinates, so only the inside of the box, without its
  // border, is captured.
  MapWindowPoints(pictureBox, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  ScreenCapture capture = CaptureScreen(client);
  // Smaller captures, including an empty one from a vanished window, give no samples.
  if (capture.width < 20 || capture.height < 20) return {};
  // Insets are a sixteenth of the width and a twentieth of the height: a 160 by 200 inside is
  // sampled at (10,10), (149,10), (10,189) and (149,189), top-left, top-right, bottom-left,
  // bottom-right.
  int dx = capture.width / 16, dy = capture.height / 20;
  return {capture.At(dx, dy), capture.At(capture.width - 1 - dx, dy),
          capture.At(dx, capture.height - 1 - dy), capture.At(capture.width - 1 - dx, capture.height - 1 - dy)};
}

bool PictureBoxShows(HWND pictureBox, std::uint32_t colour) {
  return WaitUntil([&] {
    auto corners = PictureBoxCorners(pictureBox);
    if (corners.empty()) return false;
    for (auto c : corners) {
      // Every channel of every corner must be within 12 of the colour; an empty sample list keeps
      // the wait going.
      if (!ColoursClose(c, colour, 12)) return false;
    }
    return true;
  }, WaitMs);
}

std::string CornersText(HWND pictureBox) {
  std::string text;
  for (auto c : PictureBoxCorners(pictureBox)) text += Hex(c) + " ";
  return text;
}

bool WaitUntilPainted(HWND window) {
  return WaitUntil([&] {
    ScreenCapture capture = CaptureScreen(WindowRectOf(window));
    std::size_t black = std::count(capture.pixels.begin(), capture.pixels.end(), 0u);
    // Painted means fewer than one pixel in twenty is pure black: of 10000 pixels, 499 black pass
    // and 500 do not; an empty capture never passes.
    return !capture.pixels.empty() && black * 20 < capture.pixels.size();
  }, WaitMs);
}

StandInService* ProgramFixture::service = nullptr;

void ProgramFixture::SetUpTestSuite() {
  CreateDirectoryA((OwnDirectory() + "screenshots").c_str(), nullptr);
  // Set before any program starts, so each started program inherits it.
  SetEnvironmentVariableA("SIGN_E2E_BROWSER_LOG", BrowserLogPath().c_str());
  browserHandler = new BrowserHandler;
  service = new StandInService;
  // A failed start stops the suite's setup.
  ASSERT_TRUE(service->Start(SIGN_E2E_PORT)) << "port " << SIGN_E2E_PORT << " is taken";
}

void ProgramFixture::TearDownTestSuite() {
  delete service;
  service = nullptr;
  delete browserHandler;
  browserHandler = nullptr;
}

void ProgramFixture::SetUp() {
  // Each test starts with no log file and a service holding no replies or recorded requests.
  DeleteFileA(BrowserLogPath().c_str());
  service->ClearReplies();
  service->ClearRequests();
}

HWND ProgramFixture::Start() {
  StartProgram(OwnDirectory() + "sign-maker-e2e.exe", program_);
  if (!program_.Started()) return nullptr;
  HWND main = nullptr;
  // main stays null when the window does not appear within WaitMs.
  WaitUntil([&] { return (main = MainWindow()) != nullptr; }, WaitMs);
  return main;
}

HWND ProgramFixture::MainWindow() const {
  for (HWND w : VisibleTopLevelWindows(program_.info.dwProcessId)) {
    // The whole caption must match exactly.
    if (WindowText(w) == MainCaption) return w;
  }
  return nullptr;
}

HWND ProgramFixture::OpenTemplate(HWND main, int n) {
  HWND button = FindControl(main, "Button", ButtonCaption(n));
  if (!button) return nullptr;
  ClickButton(button);
  HWND opened = nullptr;
  // Null when no button has that caption or no template window shows within WaitMs.
  WaitUntil([&] { return (opened = TemplateWindow(main)) != nullptr; }, WaitMs);
  return opened;
}

HWND ProgramFixture::TemplateWindow(HWND main) const {
  // Any visible non-dialog top-level window of the program other than main counts.
  return OtherTopLevelWindow(program_.info.dwProcessId, main, /*dialog=*/false);
}

bool ProgramFixture::CloseWithEsc(HWND window) {
  PressKey(window, VK_ESCAPE);
  return WaitUntil([&] { return !IsWindow(window); }, WaitMs);
}

std::vector<std::string> ProgramFixture::RequestedTargets() const {
  std::vector<std::string> targets;
  for (const auto& request : service->Requests()) targets.push_back(request.target);
  return targets;
}

void ProgramFixture::SaveScreenshot(HWND window, const std::string& name) {
  // The picture is saved even when painting is not seen; both checks are non-fatal.
  EXPECT_TRUE(WaitUntilPainted(window));
  std::string path = OwnDirectory() + "screenshots\\" + name + ".bmp";
  EXPECT_TRUE(SaveBitmap(CaptureScreen(WindowRectOf(window)), path)) << path;
}
