// The real program under Wine, built with its service on loopback, driven
// from the outside against the stand-in service: start-up and home page, the
// main window, the ten template windows with their previews, failures of the
// preview download, Esc and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/e2e/program_fixture.h"

namespace {

const std::string Notice = "更多举牌照正在制作中_\r\n\r\n\r\n" + std::string(25, ' ') +
                           "请关注：" + SiteAddress;
constexpr char ThreeLines[] = "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n\r\n第三段文字：";
constexpr char TwoLines[] = "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n";
constexpr char FourLines[] =
    "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n\r\n第三段文字：\r\n\r\n\r\n第四段文字：";

// What the user should find behind each template button.
struct ExpectedTemplate {
  int n;
  POINT buttonAt;  // 超级按钮N in the main window's group box
  int buttonWidth;
  const char* previewFile;
  std::uint32_t previewColour;  // the background of the stand-in's preview
  const char* label;
  int labelItems;  // the lines the label names
  int lineBoxes;
  int pictureTop;  // 图片框1 in the template window
  int groupTop;    // 分组框1 in the template window
  POINT generateAt;  // 按钮1 in the template window's group box
};

const ExpectedTemplate Templates[] = {
    {1, {8, 16}, 73, "1343715217467.gif", 0x1F5FBF, ThreeLines, 3, 3, 8, 3, {96, 133}},
    {2, {99, 16}, 73, "1343055741948.gif", 0xC0392B, ThreeLines, 3, 3, 9, 4, {96, 133}},
    {3, {189, 16}, 75, "1343244242184.gif", 0x1E8449, ThreeLines, 3, 3, 9, 4, {96, 133}},
    {4, {278, 16}, 73, "1344523391376.gif", 0x8E44AD, ThreeLines, 3, 3, 9, 4, {96, 133}},
    {5, {365, 17}, 73, "1340626042724.gif", 0xD35400, ThreeLines, 3, 3, 9, 4, {96, 133}},
    {6, {455, 18}, 73, "1340298536197.gif", 0x117A8B, ThreeLines, 3, 3, 7, 2, {96, 133}},
    {7, {542, 19}, 73, "1339331152665.gif", 0x7D6608, TwoLines, 2, 3, 9, 4, {96, 133}},
    {8, {631, 19}, 73, "1338958277476.gif", 0x2C3E50, FourLines, 4, 4, 9, 4, {104, 173}},
    {9, {9, 141}, 73, "1337709558270.gif", 0xB03A6E, ThreeLines, 3, 3, 9, 4, {96, 133}},
    {10, {99, 141}, 73, "1329885507462.gif", 0x6E2C00, ThreeLines, 3, 3, 9, 4, {96, 133}},
};

std::string PreviewTarget(const ExpectedTemplate& t) {
  return std::string("/maker/thumbnails/") + t.previewFile;
}

unsigned long long PreciseNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

bool IsCentred(HWND window, int width, int height) {
  RECT r = WindowRectOf(window);
  return SameSize(r, width, height) &&
         r.left == (GetSystemMetrics(SM_CXSCREEN) - width) / 2 &&
         r.top == (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
}

// The URL handler registered for the tests, and what it logged.
struct BrowserEntry {
  unsigned long long handedOverAt;
  std::string url;
};

std::vector<BrowserEntry> ReadBrowserLog() {
  std::vector<BrowserEntry> entries;
  std::ifstream log(BrowserLogPath());
  std::string line;
  while (std::getline(log, line)) {
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    entries.push_back({std::stoull(line.substr(0, tab)), line.substr(tab + 1)});
  }
  return entries;
}

// Red, or red blended into the background at the edges of the letters.
bool IsReddish(std::uint32_t pixel) {
  int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
  return r > g + 80 && r > b + 80;
}

// Black text, or its edges on the button face.
bool IsDark(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128;
}

// A run of rows of a capture with ink in them: a line of text as drawn.
struct InkBand {
  int first;
  int last;
  int Height() const { return last - first + 1; }
};

// The runs of rows in which some pixel of the leftmost `columns` is ink; a
// few rows without ink between strokes do not end a run, an empty line does.
std::vector<InkBand> InkBands(const ScreenCapture& capture, bool (*isInk)(std::uint32_t),
                              int columns) {
  const int strokeGap = 4;
  std::vector<InkBand> bands;
  for (int y = 0; y < capture.height; ++y) {
    bool ink = false;
    for (int x = 0; x < std::min(columns, capture.width) && !ink; ++x) ink = isInk(capture.At(x, y));
    if (!ink) continue;
    if (!bands.empty() && y - bands.back().last <= strokeGap) {
      bands.back().last = y;
    } else {
      bands.push_back({y, y});
    }
  }
  return bands;
}

std::string BandsText(const std::vector<InkBand>& bands) {
  std::string text;
  for (const auto& band : bands) text += std::to_string(band.first) + "-" + std::to_string(band.last) + " ";
  return text;
}

// Each item of the label, as drawn, stands within the height of its line
// box, its middle within a few pixels of the box's. Only the label's columns
// left of the boxes are read.
void ExpectLabelItemsLevelWithTheirBoxes(HWND label, const std::vector<HWND>& boxes, int items) {
  const RECT labelRect = WindowRectOf(label);
  const int besideBoxes = WindowRectOf(boxes.front()).left - labelRect.left;
  ScreenCapture text;
  std::vector<InkBand> drawn;
  WaitUntil([&] {
    text = CaptureScreen(labelRect);
    drawn = InkBands(text, IsDark, besideBoxes);
    return int(drawn.size()) == items;
  }, WaitMs);
  ASSERT_EQ(int(drawn.size()), items) << BandsText(drawn);
  for (int k = 0; k < items; ++k) {
    SCOPED_TRACE("label item " + std::to_string(k + 1));
    const RECT box = WindowRectOf(boxes[std::size_t(k)]);
    const int first = labelRect.top + drawn[std::size_t(k)].first;
    const int last = labelRect.top + drawn[std::size_t(k)].last;
    EXPECT_GE(first, box.top);
    EXPECT_LT(last, box.bottom);
    EXPECT_NEAR(first + last, box.top + box.bottom - 1, 6) << "rows " << first << "-" << last
                                                          << ", box " << box.top << "-" << box.bottom;
  }
}

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, HandsTheHomePageToTheBrowserBeforeTheMainWindowShows) {
  StartProgram(OwnDirectory() + "sign-maker-e2e.exe", program_);
  ASSERT_TRUE(program_.Started());
  // Looks as often as it can, so that the last moment the window was not yet
  // on the screen is known closely.
  unsigned long long lastNotShown = PreciseNow();
  HWND main = nullptr;
  for (DWORD start = GetTickCount(); GetTickCount() - start < WaitMs;) {
    HWND found = FindWindowA(nullptr, MainCaption.c_str());
    if (found && IsWindowVisible(found)) {
      main = found;
      break;
    }
    lastNotShown = PreciseNow();
  }
  ASSERT_NE(main, nullptr) << "the main window did not show";
  ASSERT_TRUE(WaitUntil([] { return !ReadBrowserLog().empty(); }, WaitMs));
  auto entries = ReadBrowserLog();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].url, "http://" + SiteAddress + "/");
  EXPECT_LT(entries[0].handedOverAt, lastNotShown)
      << "the browser was started after the main window showed";
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

TEST_F(ProgramTest, MainWindowShowsTheTenTemplatesAndTheNotice) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(IsCentred(main, 747, 318));
  LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  // A taskbar button of its own: no owner, not a tool window.
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  // The program file carries its icon, the one windows without their own show.
  EXPECT_EQ(ExtractIconExA((OwnDirectory() + "sign-maker-e2e.exe").c_str(), -1, nullptr, nullptr, 0), 1u);

  HWND group = GroupBoxOf(main);
  ASSERT_NE(group, nullptr);
  RECT groupRect = RectIn(group, main);
  EXPECT_EQ(groupRect.left, 8);
  EXPECT_EQ(groupRect.top, 8);
  EXPECT_TRUE(SameSize(groupRect, 720, 272));
  for (const auto& t : Templates) {
    SCOPED_TRACE(ButtonCaption(t.n));
    HWND button = FindControl(main, "Button", ButtonCaption(t.n));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(IsWindowVisible(button));
    RECT r = RectIn(button, group);
    EXPECT_EQ(r.left, t.buttonAt.x);
    EXPECT_EQ(r.top, t.buttonAt.y);
    EXPECT_TRUE(SameSize(r, t.buttonWidth, 120));
  }

  HWND notice = FindControl(main, "Static", Notice);
  ASSERT_NE(notice, nullptr) << "no label with the notice text";
  RECT noticeRect = RectIn(notice, group);
  EXPECT_EQ(noticeRect.left, 256);
  EXPECT_EQ(noticeRect.top, 168);
  EXPECT_TRUE(SameSize(noticeRect, 400, 48));
  ScreenCapture text;
  EXPECT_TRUE(WaitUntil([&] {
    text = CaptureScreen(WindowRectOf(notice));
    return std::count_if(text.pixels.begin(), text.pixels.end(),
                         IsReddish) > 50;
  }, WaitMs)) << "the notice is not drawn in red";
  // Its first and fourth lines are drawn, three lines of 12 px apart, and the
  // fourth is whole inside the label: as tall as the first and clear of the
  // label's bottom row.
  std::vector<InkBand> lines = InkBands(text, IsReddish, text.width);
  ASSERT_EQ(lines.size(), 2u) << BandsText(lines);
  EXPECT_NEAR(lines[1].first - lines[0].first, 3 * 12, 1) << BandsText(lines);
  EXPECT_NEAR(lines[1].Height(), lines[0].Height(), 1) << BandsText(lines);
  EXPECT_LT(lines[1].last, text.height - 1) << BandsText(lines);
  SaveScreenshot(main, "main-window");

  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
  EXPECT_EQ(ReadBrowserLog().size(), 1u) << "the home page opens once per start";
}

TEST_F(ProgramTest, EachButtonOpensItsTemplateWindowModallyWithItsPreview) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  for (const auto& t : Templates) {
    SCOPED_TRACE("TemplateWindow" + std::to_string(t.n));
    service->ClearRequests();
    HWND window = OpenTemplate(main, t.n);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }, WaitMs))
        << "the main window stays usable";
    EXPECT_TRUE(IsCentred(window, 548, 357));
    EXPECT_EQ(WindowText(window), "");
    HWND owner = GetWindow(window, GW_OWNER);
    EXPECT_TRUE(owner != nullptr && owner != main) << "owned by the runtime's hidden window";
    EXPECT_EQ(RequestedTargets(), std::vector<std::string>{PreviewTarget(t)});

    HWND pictureBox = PictureBoxOf(window);
    ASSERT_NE(pictureBox, nullptr);
    RECT pictureRect = RectIn(pictureBox, window);
    EXPECT_EQ(pictureRect.left, 8);
    EXPECT_EQ(pictureRect.top, t.pictureTop);
    EXPECT_TRUE(PictureBoxShows(pictureBox, t.previewColour)) << CornersText(pictureBox);

    HWND group = GroupBoxOf(window);
    ASSERT_NE(group, nullptr);
    RECT groupRect = RectIn(group, window);
    EXPECT_EQ(groupRect.left, 248);
    EXPECT_EQ(groupRect.top, t.groupTop);
    EXPECT_TRUE(SameSize(groupRect, 288, 318));
    HWND label = FindControl(window, "Static", t.label);
    ASSERT_NE(label, nullptr) << "label of the lines";
    RECT labelRect = RectIn(label, group);
    EXPECT_EQ(labelRect.left, 8);
    EXPECT_EQ(labelRect.top, 21);
    EXPECT_TRUE(SameSize(labelRect, 80, 168));
    HWND generate = FindControl(window, "Button", "生成");
    ASSERT_NE(generate, nullptr);
    RECT g = RectIn(generate, group);
    EXPECT_EQ(g.left, t.generateAt.x);
    EXPECT_EQ(g.top, t.generateAt.y);
    EXPECT_TRUE(SameSize(g, 96, 40));

    // Line boxes stand in the group's rows, 36 pixels apart; the seventh
    // window's third box lies beyond the window's right edge.
    std::vector<HWND> boxes = EditBoxesOf(window);
    ASSERT_EQ(boxes.size(), std::size_t(t.lineBoxes));
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      SCOPED_TRACE("line box " + std::to_string(k + 1));
      EXPECT_EQ(WindowText(boxes[k]), "");
      EXPECT_TRUE(SameSize(WindowRectOf(boxes[k]), 200, 24));
      RECT r = RectIn(boxes[k], group);
      EXPECT_EQ(r.top, 17 + 36 * int(k));
      if (t.n == 7 && k == 2) {
        EXPECT_EQ(RectIn(boxes[k], window).left, 656);
      } else {
        EXPECT_EQ(r.left, 80);
      }
    }
    ExpectLabelItemsLevelWithTheirBoxes(label, boxes, t.labelItems);
    if (t.n == 1 || t.n == 8) SaveScreenshot(window, "template-window-" + std::to_string(t.n));

    ASSERT_TRUE(CloseWithEsc(window));
    EXPECT_TRUE(IsWindow(main)) << "Esc closes the template window only";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }, WaitMs));
  }
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// What other programs (screen readers, automation tools) send to the main
// window while a template window has it disabled changes nothing there.
TEST_F(ProgramTest, ClickAndCloseSentToTheDisabledMainWindowChangeNothing) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 1);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }, WaitMs));
  HWND box = EditBoxesOf(window).front();
  // The program handles posted messages in order: once a character posted
  // after a message shows in the box, that message has been handled.
  auto handledUpTo = [&](char mark, const std::string& typed) {
    PostMessageA(box, WM_CHAR, WPARAM(mark), 1);
    return WaitUntil([&] { return WindowText(box) == typed; }, WaitMs);
  };

  ClickButton(FindControl(main, "Button", ButtonCaption(2)));
  ASSERT_TRUE(handledUpTo('a', "a"));
  EXPECT_EQ(VisibleTopLevelWindows(program_.info.dwProcessId).size(), 2u);
  EXPECT_EQ(TemplateWindow(main), window);
  EXPECT_EQ(RequestedTargets(), std::vector<std::string>{PreviewTarget(Templates[0])})
      << "the second template's preview was asked for";

  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(handledUpTo('b', "ab"));
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowEnabled(main));

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }, WaitMs));
  HWND second = OpenTemplate(main, 2);
  ASSERT_NE(second, nullptr) << "enabled again, the main window reacts";
  ASSERT_TRUE(CloseWithEsc(second));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

TEST_F(ProgramTest, LineBoxesTakeMoreTextThanTheSystemsDefaultLimit) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 8);
  ASSERT_NE(window, nullptr);
  // Inserted as typing inserts, which stops at a box's limit (by default
  // about 30,000 characters).
  const std::string line(40000, 'a');
  for (HWND box : EditBoxesOf(window)) {
    DWORD_PTR ignored = 0, length = 0;
    SendMessageTimeoutA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    SendMessageTimeoutA(box, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    EXPECT_EQ(length, line.size());
  }
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

TEST_F(ProgramTest, PreviewAnsweredWith404LeavesThePictureBoxEmpty) {
  const auto& t = Templates[2];
  service->SetReply(PreviewTarget(t), {404, "text/html", "<html><body>Not Found</body></html>"});
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, t.n);
  ASSERT_NE(window, nullptr) << "the window opens all the same";
  EXPECT_EQ(RequestedTargets(), std::vector<std::string>{PreviewTarget(t)});
  HWND pictureBox = PictureBoxOf(window);
  ASSERT_NE(pictureBox, nullptr);
  EXPECT_TRUE(PictureBoxShows(pictureBox, SystemColourRgb(COLOR_BTNFACE))) << CornersText(pictureBox);
  EXPECT_EQ(VisibleTopLevelWindows(program_.info.dwProcessId).size(), 2u) << "no message shown";
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

TEST_F(ProgramTest, UnreachableServiceStillOpensTheWindowEmpty) {
  service->Stop();
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 4);
  bool restarted = service->Start(SIGN_E2E_PORT);
  ASSERT_NE(window, nullptr) << "the window opens all the same";
  HWND pictureBox = PictureBoxOf(window);
  ASSERT_NE(pictureBox, nullptr);
  EXPECT_TRUE(PictureBoxShows(pictureBox, SystemColourRgb(COLOR_BTNFACE))) << CornersText(pictureBox);
  EXPECT_NE(FindControl(window, "Button", "生成"), nullptr);
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
  ASSERT_TRUE(restarted);
}

TEST_F(ProgramTest, ReopeningATemplateStartsAfreshAndDownloadsThePreviewAgain) {
  const auto& t = Templates[1];
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, t.n);
  ASSERT_NE(window, nullptr);
  for (HWND box : EditBoxesOf(window)) {
    DWORD_PTR ignored;
    SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("举牌 text"), SMTO_ABORTIFHUNG,
                        5000, &ignored);
  }
  ASSERT_EQ(WindowText(EditBoxesOf(window)[0]), "举牌 text");
  ASSERT_TRUE(CloseWithEsc(window));

  window = OpenTemplate(main, t.n);
  ASSERT_NE(window, nullptr);
  for (HWND box : EditBoxesOf(window)) EXPECT_EQ(WindowText(box), "");
  EXPECT_NE(FindControl(window, "Button", "生成"), nullptr);
  EXPECT_EQ(RequestedTargets(), (std::vector<std::string>{PreviewTarget(t), PreviewTarget(t)}));
  EXPECT_TRUE(PictureBoxShows(PictureBoxOf(window), t.previewColour));
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// Where Tab takes the focus, as names of the controls, pressing it twice
// round the window's tab stops.
std::vector<std::string> TabWalk(HWND window, const std::function<std::string(HWND)>& nameOf,
                                 std::size_t stops) {
  // The focus that the window takes when it opens comes a moment later;
  // counting starts once it has settled.
  HWND settled = nullptr;
  WaitUntil([&] {
    HWND focus = FocusedControl(window);
    bool same = focus == settled && IsChild(window, focus);
    settled = focus;
    Sleep(100);
    return same;
  }, 5000);
  std::vector<std::string> walk;
  for (std::size_t i = 0; i < 2 * stops; ++i) {
    HWND before = FocusedControl(window);
    PressKey(window, VK_TAB);
    WaitUntil([&] { return FocusedControl(window) != before; }, 5000);
    walk.push_back(nameOf(FocusedControl(window)));
  }
  return walk;
}

// Whether `walk` goes round `order` from some point, wrapping at the end.
bool GoesRound(const std::vector<std::string>& walk, const std::vector<std::string>& order) {
  auto start = std::find(order.begin(), order.end(), walk.front());
  if (start == order.end()) return false;
  std::size_t at = std::size_t(start - order.begin());
  for (const auto& name : walk) {
    if (name != order[at]) return false;
    at = (at + 1) % order.size();
  }
  return true;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + " ";
  return text;
}

TEST_F(ProgramTest, TabWalksTheTabStopsInCreationOrderAndWraps) {
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  std::vector<std::string> buttons;
  for (int n = 1; n <= 10; ++n) buttons.push_back(ButtonCaption(n));
  auto mainWalk = TabWalk(main, WindowText, buttons.size());
  EXPECT_TRUE(GoesRound(mainWalk, buttons)) << Joined(mainWalk);

  // The first window stores its controls in another order than the others;
  // the eighth has a fourth line box.
  const std::vector<std::pair<int, std::vector<std::string>>> windows = {
      {1, {"编辑框1", "编辑框2", "编辑框3", "按钮1"}},
      {2, {"编辑框1", "编辑框2", "按钮1", "编辑框3"}},
      {7, {"编辑框1", "编辑框2", "按钮1", "编辑框3"}},
      {8, {"编辑框1", "编辑框2", "按钮1", "编辑框3", "编辑框4"}},
  };
  for (const auto& [n, order] : windows) {
    SCOPED_TRACE("TemplateWindow" + std::to_string(n));
    HWND window = OpenTemplate(main, n);
    ASSERT_NE(window, nullptr);
    std::vector<HWND> boxes = EditBoxesOf(window);
    auto nameOf = [&](HWND control) -> std::string {
      for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (boxes[k] == control) return "编辑框" + std::to_string(k + 1);
      }
      return WindowText(control) == "生成" ? "按钮1" : "?";
    };
    auto walk = TabWalk(window, nameOf, order.size());
    EXPECT_TRUE(GoesRound(walk, order)) << Joined(walk);
    ASSERT_TRUE(CloseWithEsc(window));
  }
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

}  // namespace
