// The GUI runtime in this process: windows from the tests' own window data,
// events, properties, modal loads, keyboard and drawing. Errors that end the
// process are covered by gui_process_test.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "runtime/win/gui.h"
#include "tests/gui/test_windows.h"

using namespace test_windows;

namespace {

// A gtest global environment, so its SetUp runs once before any test and every test below starts
// with the runtime already set up from the tests' window list.
class RuntimeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Runs before the first test, so every LoadWindow call below has these windows to load, and
    // the error handler is set only after the runtime is set up.
    InitRuntime(AllWindowsList());
    // A runtime error here is a failed test: reported on stderr, exit -1.
    SetRuntimeErrorHandler(nullptr);
  }
};
::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// ---- helpers ----

void PumpMessages() {
  // Drains only the messages already queued for this thread and returns when the queue is empty;
  // it never waits for new ones.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // TranslateMessage turns key presses from SendInput into WM_CHAR, which typing into an edit
    // box needs.
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Checks done before each round, so a condition that already holds returns true without pumping.
// Otherwise it pumps and sleeps 5 ms per round and returns false once more than timeoutMs have
// passed. The unsigned tick difference stays right even if the tick count wraps during the wait.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    PumpMessages();
    Sleep(5);
  }
  return true;
}

void PumpFor(DWORD ms) {
  // A condition that never holds makes PumpUntil pump for the whole period; its false result is
  // ignored.
  PumpUntil([] { return false; }, ms);
}

std::string TextOf(HWND hwnd) {
  // Texts longer than the buffer come back cut short, which is enough for the captions compared
  // here.
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof(text));
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

// Looks only at top-level windows of the calling thread and matches the runtime's SignWindow class
// and the exact caption. Returning FALSE stops at the first match; null means no such window is
// open.
HWND TopWindow(const char* caption) {
  struct Search {
    const char* caption;
    HWND found;
  } search = {caption, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (ClassOf(hwnd) == "SignWindow" && TextOf(hwnd) == s->caption) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// EnumChildWindows visits every descendant, not only direct children, so controls inside the group
// box are found as well. The class compares case-insensitively and the text exactly, and the first
// match in enumeration order wins.
HWND Control(HWND parent, const char* className, const std::string& text) {
  struct Search {
    const char* className;
    const std::string* text;
    HWND found;
  } search = {className, &text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (lstrcmpiA(ClassOf(hwnd).c_str(), s->className) == 0 && TextOf(hwnd) == *s->text) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns the first descendant of that class whatever its text, or null. When a window holds
// several controls of the class, which one comes back depends on enumeration order.
HWND ControlOfClass(HWND parent, const char* className) {
  std::pair<const char*, HWND> search = {className, nullptr};
  EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<std::pair<const char*, HWND>*>(data);
        if (lstrcmpiA(ClassOf(hwnd).c_str(), s->first) == 0) {
          s->second = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.second;
}

// Closes the window at the end of a test, if it is still there.
struct ClosesAtEnd {
  const char* caption;
  // The destructor also runs when an ASSERT leaves the test early, so the next test never finds
  // the window still loaded, where LoadWindow would return false. The pump then handles the
  // messages the close left queued.
  ~ClosesAtEnd() {
    if (HWND hwnd = TopWindow(caption)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
    PumpMessages();
  }
};

class Gui : public ::testing::Test {
 protected:
  // The log is cleared and hooks removed before each test, so entries and handlers from earlier
  // tests cannot leak in.
  void SetUp() override {
    Log().clear();
    ClearHooks();
  }
  // Hooks are removed again after the test because their lambdas capture the test's locals by
  // reference, and those locals are gone once the test returns.
  void TearDown() override { ClearHooks(); }
};

// ---- keyboard and mouse input through the system ----

void PressKey(WORD key, bool shift = false) {
  // The events go out as one SendInput batch so Shift down, key down, key up and Shift up arrive
  // in that order with no other input between them. The 50 ms pump then dispatches the resulting
  // messages to the focused window.
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  PumpFor(50);
}

void ClickAt(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  // Centre of the window rectangle in screen coordinates: a rect 100..200 by 50..90 gives (150,
  // 70). The 30 ms pump lets the move be handled, which is what hover tracking sees, before the
  // button goes down.
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PumpFor(30);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // The mouse events carry no move flag, so they click at the cursor position set above.
  SendInput(2, inputs, sizeof(INPUT));
  PumpFor(80);
}

// ---- pictures made here ----

// A 24-bit BMP of one colour (0xRRGGBB).
Bytes SolidBmp(int width, int height, std::uint32_t rgb) {
  // BMP rows are padded to a multiple of 4 bytes: width 3 gives 9 bytes, padded to 12, so
  // SolidBmp(3, 2, ...) is 54 + 24 = 78 bytes in all.
  const int rowBytes = (width * 3 + 3) & ~3;
  const std::uint32_t size = 54 + rowBytes * height;
  Bytes out;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  // File header: the size, two zero reserved fields, and offset 54 to the pixels, right after the
  // 14 + 40 header bytes.
  put(size, 4), put(0, 4), put(54, 4);
  // Info header: its own size 40, a positive height (rows stored bottom-up), 1 plane, 24 bits per
  // pixel, no compression.
  put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2), put(0, 4);
  // The image size, horizontal and vertical resolution in pixels per metre, and zero palette
  // entries.
  put(rowBytes * height, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = 0; y < height; ++y) {
    // put writes the low byte first, so 0x123456 becomes 56 34 12: blue, green, red, which is the
    // byte order of a 24-bit BMP pixel.
    for (int x = 0; x < width; ++x) put(rgb, 3);
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// The colour shown at a point of a window's client area, as 0xRRGGBB.
std::uint32_t PixelAt(HWND hwnd, int x, int y) {
  // Redraws at once, so the pixel reflects the latest property change. The DC is the client DC, so
  // x and y are client coordinates.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(hwnd);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  // COLORREF holds 0x00BBGGRR; the channels are reordered to 0xRRGGBB so the result compares with
  // the colours passed to SolidBmp.
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The system button-face colour, in the same 0xRRGGBB form as PixelAt; the tests expect it
// wherever nothing is drawn.
std::uint32_t ButtonFace() {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  return (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
}

// ---- creation ----

TEST_F(Gui, CreatedEventRunsOnceControlsExistAndBeforeTheWindowShows) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  bool visibleInHandler = true;
  bool buttonExisted = false;
  // The hook runs inside LoadWindow during the created event, so it sees the window before it is
  // shown. The text written here must still be there once the window is shown.
  SetHook("Main.created", [&] {
    HWND main = TopWindow("GUI测试主窗口");
    visibleInHandler = main && IsWindowVisible(main);
    buttonExisted = main && Control(main, "Button", "生成");
    SetControlProperty(Main, MainEdit, EditBoxText, Text("创建时写入"));
  });
  ASSERT_TRUE(LoadWindow(Main));
  EXPECT_EQ(Log(), std::vector<std::string>{"Main.created"});
  EXPECT_FALSE(visibleInHandler);
  EXPECT_TRUE(buttonExisted);
  HWND main = TopWindow("GUI测试主窗口");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText)), "创建时写入");
  // Loading a window that is loaded already does nothing.
  EXPECT_FALSE(LoadWindow(Main));
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(Gui, WindowHasAFixedFrameItsStoredSizeCentredAndNoOwner) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  ASSERT_NE(main, nullptr);
  // A fixed frame: caption and system menu, but no sizing border and no minimise or maximise box.
  const LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, LONG(WS_CAPTION));
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT rect;
  GetWindowRect(main, &rect);
  EXPECT_EQ(rect.right - rect.left, 372);
  EXPECT_EQ(rect.bottom - rect.top, 290);
  // Centred on the screen: a screen 1920 wide gives left (1920 - 372) / 2 = 774.
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 372) / 2);
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 290) / 2);
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  EXPECT_NE(GetClassLongPtrA(main, GCLP_HICON), 0u);  // the program's icon, or the system's
}

TEST_F(Gui, ControlsUseStandardClassesTheirCaptionsAndTheGroupAsParent) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND button = Control(main, "Button", "生成");
  HWND pictureButton = Control(main, "Button", "超级按钮1");
  HWND label = ControlOfClass(main, "Static");
  HWND edit = ControlOfClass(main, "Edit");
  ASSERT_TRUE(button && pictureButton && label && edit);
  HWND group = GetParent(label);
  EXPECT_EQ(ClassOf(group), "Button");
  EXPECT_EQ(GetWindowLongA(group, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_EQ(TextOf(group), "");
  EXPECT_EQ(GetParent(group), main);
  EXPECT_EQ(GetParent(pictureButton), group);
  EXPECT_EQ(GetParent(edit), group);
  EXPECT_EQ(GetParent(button), main);
  EXPECT_EQ(TextOf(label), "红色标签：第一行\r\n\r\n第三行是一段会自动换行的较长的文字");
  // Positions are relative to the parent's client area.
  RECT labelRect, groupRect;
  GetWindowRect(label, &labelRect);
  GetClientRect(group, &groupRect);
  // The group's client rectangle is mapped to screen coordinates, RECT read as two POINTs, so it
  // compares with the label's screen rectangle.
  MapWindowPoints(group, nullptr, reinterpret_cast<POINT*>(&groupRect), 2);
  EXPECT_EQ(labelRect.left - groupRect.left, 8);
  EXPECT_EQ(labelRect.top - groupRect.top, 18);
  EXPECT_EQ(labelRect.right - labelRect.left, 150);
  // Each control, the group box included, must answer WM_GETFONT with the stock GUI font.
  const HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  for (HWND control : {button, pictureButton, label, edit, group})
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)), guiFont);
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(pictureButton, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(GetWindowLongA(pictureButton, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE);
  EXPECT_FALSE(IsWindowEnabled(Control(main, "Button", "已禁用")));
}

TEST_F(Gui, WindowsShowTheProgramsIconUnlessTheyHaveTheirOwn) {
  ClosesAtEnd closesMain{"GUI测试主窗口"};
  ClosesAtEnd closesThird{"第三个窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  ASSERT_TRUE(LoadWindow(Third));
  HWND main = TopWindow("GUI测试主窗口");
  HWND third = TopWindow("第三个窗口");
  const int size = GetSystemMetrics(SM_CXICON);
  // LR_SHARED returns the shared handle of resource 1 at the large icon size, so equality with the
  // class icon shows Main uses that same resource.
  HANDLE programIcon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size,
                                  size, LR_DEFAULTCOLOR | LR_SHARED);
  ASSERT_NE(programIcon, nullptr);
  EXPECT_EQ(reinterpret_cast<HANDLE>(GetClassLongPtrA(main, GCLP_HICON)), programIcon);
  EXPECT_EQ(SendMessageA(main, WM_GETICON, ICON_BIG, 0), 0);  // none of its own
  HICON own = reinterpret_cast<HICON>(SendMessageA(third, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, programIcon);
  ICONINFO info = {};
  // GetIconInfo creates copies of the icon's bitmaps, which the caller must delete, as done below.
  ASSERT_TRUE(GetIconInfo(own, &info));
  BITMAP colour = {};
  GetObjectA(info.hbmColor, sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, size);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// The colour on the screen at a point of a window (its frame included).
std::uint32_t ScreenPixel(HWND hwnd, int x, int y) {
  // Reads from the screen DC, so whatever is actually visible counts, and x and y are relative to
  // the window rectangle, frame included.
  RECT rect;
  GetWindowRect(hwnd, &rect);
  HDC screen = GetDC(nullptr);
  COLORREF colour = GetPixel(screen, rect.left + x, rect.top + y);
  ReleaseDC(nullptr, screen);
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

TEST_F(Gui, WhereControlsOverlapTheOneCreatedLaterShowsWhole) {
  ClosesAtEnd closes{"Tab顺序A"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
  // The label (8..78 in the group) reaches under the first edit box (80..).
  HWND label = ControlOfClass(tabs, "Static");
  HWND edit = Control(tabs, "Edit", "A编辑框1");
  // The label is widened to 90 so it reaches under the edit box starting at 80. SWP_NOZORDER keeps
  // the stacking order from creation.
  SetWindowPos(label, nullptr, 0, 0, 90, 168, SWP_NOMOVE | SWP_NOZORDER);
  RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpFor(50);
  // The sunken frame's outer line, not the label's button face.
  EXPECT_NE(ScreenPixel(edit, 0, 12), ButtonFace());
  EXPECT_NE(ScreenPixel(edit, 1, 12), ButtonFace());
}

// ---- events ----

TEST_F(Gui, ClicksOfButtonAndPictureButtonRaiseTheirBoundHandlers) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  Log().clear();
  // SendMessage makes each click synchronous; a disabled button ignores BM_CLICK, so the third one
  // logs nothing.
  SendMessageA(Control(main, "Button", "生成"), BM_CLICK, 0, 0);
  SendMessageA(Control(main, "Button", "超级按钮1"), BM_CLICK, 0, 0);
  SendMessageA(Control(main, "Button", "已禁用"), BM_CLICK, 0, 0);  // disabled: no click
  PumpMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Main.button", "Main.pictureButton"}));
}

TEST_F(Gui, MouseClicksReachMembersOfTheGroupAndControlsStandingOnIt) {
  ClosesAtEnd closesMain{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  Log().clear();
  ClickAt(Control(main, "Button", "超级按钮1"));
  ClickAt(Control(main, "Button", "生成"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Main.pictureButton", "Main.button"}));
  // A quick second click is a click too, not a double click.
  ClickAt(Control(main, "Button", "超级按钮1"));
  ClickAt(Control(main, "Button", "超级按钮1"));
  EXPECT_EQ(Log().size(), 4u);
  // Typing in an edit box raises nothing.
  ClickAt(ControlOfClass(main, "Edit"));
  PressKey('A');
  EXPECT_EQ(Log().size(), 4u);
  // Main is closed here, before TabsA loads, so closesMain later finds no window and does nothing.
  SendMessageA(main, WM_CLOSE, 0, 0);

  ClosesAtEnd closesTabs{"Tab顺序A"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
  HWND onGroup = Control(tabs, "Edit", "A编辑框3");  // a child of the window over the group
  // This edit box lies over the group but is a child of the window itself; a click on it must
  // still give it the focus.
  ASSERT_EQ(GetParent(onGroup), tabs);
  ClickAt(onGroup);
  EXPECT_EQ(GetFocus(), onGroup);
}

TEST_F(Gui, EnterPressesNoButton) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  Log().clear();
  HWND edit = ControlOfClass(main, "Edit");
  SetFocus(edit);
  // Enter neither in the edit box nor on the focused push button may raise a handler.
  PressKey(VK_RETURN);
  SetFocus(Control(main, "Button", "生成"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(Log().empty());
  PressKey(VK_SPACE);  // the focused button's own key still works
  EXPECT_EQ(Log(), std::vector<std::string>{"Main.button"});
}

// ---- properties ----

TEST_F(Gui, TextPropertiesAreTheControlsWindowTexts) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND edit = ControlOfClass(main, "Edit");
  // The empty text is among the cases, so clearing must round-trip too.
  for (const Text& text : {Text("第一行文字"), Text(""), Text("abc 123 ~!@")}) {
    SetControlProperty(Main, MainEdit, EditBoxText, text);
    EXPECT_EQ(TextOf(edit), text);
    EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText)), text);
  }
  // Text typed into the control directly shows up in the property, so the read comes from the
  // window, not from a stored copy.
  SetWindowTextA(edit, "用户输入的");
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText)), "用户输入的");

  SetControlProperty(Main, MainButton, ButtonCaption, Text("正在生成_"));
  EXPECT_NE(Control(main, "Button", "正在生成_"), nullptr);
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainButton, ButtonCaption)), "正在生成_");
  // A number the kind does not have reads as empty and writes nothing.
  SetControlProperty(Main, MainButton, EditBoxText, Text("不变"));
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainButton, EditBoxText)), "");
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainButton, ButtonCaption)), "正在生成_");
}

TEST_F(Gui, PictureBytesReadBackExactlyAsStoredWhetherOrNotTheyDecode) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  // A real JPEG, bytes that start like a GIF but do not decode, no bytes at all, and a BMP made
  // here; each must read back unchanged.
  const Bytes cases[] = {ReadTestFile("res/button1.jpg"), Bytes{'G', 'I', 'F', 0, 1, 2, 0},
                         Bytes{}, SolidBmp(3, 2, 0x123456)};
  ASSERT_FALSE(cases[0].empty());
  for (const Bytes& bytes : cases) {
    SetControlProperty(Main, MainPictureBox, PicBoxPicture, bytes);
    EXPECT_EQ(std::get<Bytes>(GetControlProperty(Main, MainPictureBox, PicBoxPicture)), bytes);
  }
}

TEST_F(Gui, DisplayModeIsClampedToTheThreeModes) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  EXPECT_EQ(std::get<int>(GetControlProperty(Main, MainPictureBox, PicBoxDisplayMode)), 0);
  // Pairs of written and read values: anything above 2 reads as 2 and anything below 0 reads as 0.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {7, 2}, {-3, 0}, {0, 0}};
  for (auto [written, read] : cases) {
    SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, written);
    EXPECT_EQ(std::get<int>(GetControlProperty(Main, MainPictureBox, PicBoxDisplayMode)), read)
        << written;
  }
}

// ---- drawing ----

TEST_F(Gui, PictureBoxDrawsTheThreeModesAndNothingForBytesThatAreNoPicture) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND box = ControlOfClass(main, "SignPictureBox");
  ASSERT_NE(box, nullptr);
  RECT client;
  GetClientRect(box, &client);  // 98 x 78 inside the single-line border
  ASSERT_EQ(client.right, 98);
  ASSERT_EQ(client.bottom, 78);
  const std::uint32_t red = 0xFF0000, face = ButtonFace();

  // A 4 x 4 picture at natural size covers only the top-left corner, so (2, 2) is red and the
  // centre (49, 39) is still button face.
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, SolidBmp(4, 4, red));
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::NaturalSize));
  EXPECT_EQ(PixelAt(box, 2, 2), red);
  EXPECT_EQ(PixelAt(box, 49, 39), face);
  // Stretched fills the whole 98 x 78 client area, down to (96, 76).
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::Stretched));
  EXPECT_EQ(PixelAt(box, 49, 39), red);
  EXPECT_EQ(PixelAt(box, 96, 76), red);
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::CentredFit));
  EXPECT_EQ(PixelAt(box, 49, 39), red);  // small: its own size in the middle
  EXPECT_EQ(PixelAt(box, 2, 2), face);
  // Wider than the box: scaled to 98 x 9 in the middle, aspect kept.
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, SolidBmp(196, 18, red));
  EXPECT_EQ(PixelAt(box, 1, 39), red);
  EXPECT_EQ(PixelAt(box, 96, 39), red);
  EXPECT_EQ(PixelAt(box, 49, 30), face);
  EXPECT_EQ(PixelAt(box, 49, 48), face);

  // Bytes that do not decode draw nothing, and neither do empty bytes, whatever the mode.
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, Bytes{'n', 'o', 'p', 'e'});
  EXPECT_EQ(PixelAt(box, 49, 39), face);
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, Bytes{});
  EXPECT_EQ(PixelAt(box, 49, 39), face);
}

TEST_F(Gui, AnimatedPicturePlaysItsFrames) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND box = ControlOfClass(TopWindow("GUI测试主窗口"), "SignPictureBox");
  const Bytes gif = ReadTestFile("tests/gui/pictures/red-blue.gif");  // 150 ms a frame
  ASSERT_FALSE(gif.empty());
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::Stretched));
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, gif);
  // The first frame shows at once. The two waits then see blue and red again, so the frames keep
  // coming while messages are pumped.
  EXPECT_EQ(PixelAt(box, 49, 39), 0xFF0000u);
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(box, 49, 39) == 0x0000FF; }, 2000));
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(box, 49, 39) == 0xFF0000; }, 2000));
}

TEST_F(Gui, PictureButtonShowsARoundedHoverRectangleWhileTheMouseIsOverIt) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND button = Control(main, "Button", "超级按钮1");
  // The cursor is moved away first, so the button starts without hover.
  SetCursorPos(0, 0);
  PumpFor(50);
  const std::uint32_t face = ButtonFace();
  EXPECT_EQ(PixelAt(button, 0, 60), face);  // idle: no frame
  ClickAt(Control(main, "Button", "超级按钮1"));  // leaves the mouse over it
  Log().clear();
  EXPECT_EQ(PixelAt(button, 0, 60), 0x000000u);  // the outline
  std::uint32_t hover = PixelAt(button, 1, 60);  // the picture starts at 2
  EXPECT_NE(hover, face);
  // The shifts pick blue, green and red in turn; each channel of the hover colour is lighter than
  // the face by 1 to 32.
  for (int shift : {0, 8, 16}) {
    int raised = int((hover >> shift) & 0xFF) - int((face >> shift) & 0xFF);
    EXPECT_TRUE(raised > 0 && raised <= 32) << raised;
  }
  SetCursorPos(0, 0);
  // Once the cursor is away, the outline must be gone within 2 s.
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(button, 0, 60) == face; }, 2000));
}

TEST_F(Gui, PictureButtonLeavesOutTheTopLeftColourMovesWhenPressedAndGreysWhenDisabled) {
  ClosesAtEnd closes{"第二个窗口"};
  // The cursor is away before loading, so no hover colour spoils the transparent pixels.
  SetCursorPos(0, 0);
  ASSERT_TRUE(LoadWindow(Second));
  HWND button = Control(TopWindow("第二个窗口"), "Button", "透明色");
  ASSERT_NE(button, nullptr);
  // The 20 x 20 picture stands centred at the top: left (73 - 20) / 2, top 3.
  const int left = 26, top = 3;
  const std::uint32_t face = ButtonFace(), red = 0xFF0000;
  EXPECT_EQ(PixelAt(button, left + 1, top + 1), face);  // green: the transparent colour
  EXPECT_EQ(PixelAt(button, left + 10, top + 10), red);
  EXPECT_EQ(PixelAt(button, left + 15, top + 15), face);
  SendMessageA(button, BM_SETSTATE, TRUE, 0);  // pressed: one pixel right and down
  EXPECT_EQ(PixelAt(button, left + 15, top + 15), red);
  EXPECT_NE(PixelAt(button, left + 1, top + 1), face);  // the hover colour shows through
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
  EnableWindow(button, FALSE);
  // Greyed out means red, green and blue are equal.
  std::uint32_t greyed = PixelAt(button, left + 10, top + 10);
  EXPECT_EQ(greyed >> 16, greyed & 0xFF);
  EXPECT_EQ((greyed >> 8) & 0xFF, greyed & 0xFF);
  EXPECT_EQ(PixelAt(button, left + 1, top + 1), face);
}

// ---- modal loads ----

TEST_F(Gui, ModalLoadsNestAndGiveEveryWindowItsEnabledStateBack) {
  ClosesAtEnd closesMain{"GUI测试主窗口"};
  ClosesAtEnd closesThird{"第三个窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  ASSERT_TRUE(LoadWindow(Third));
  HWND main = TopWindow("GUI测试主窗口");
  HWND third = TopWindow("第三个窗口");
  EnableWindow(third, FALSE);  // disabled before: stays so

  struct Seen {
    bool mainEnabled, thirdEnabled, firstEnabled, firstVisible, firstOwnedByMain;
    HWND firstOwner;
  };
  std::vector<Seen> seen;
  // Records one snapshot of the enabled, visible and owner state each time it is called; the
  // checks below read snapshots 0 to 2.
  auto look = [&] {
    HWND first = TopWindow("第一个窗口");
    seen.push_back({IsWindowEnabled(main) != 0, IsWindowEnabled(third) != 0,
                    first && IsWindowEnabled(first), first && IsWindowVisible(first),
                    first && GetWindow(first, GW_OWNER) == main, first ? GetWindow(first, GW_OWNER) : nullptr});
  };
  bool secondReturned = false;
  // Inside First's loop: open Second modally; inside Second's loop: look, close it.
  SetHook("First.button", [&] {
    look();
    // Keys that reach a disabled window do nothing there.
    SendMessageA(ControlOfClass(main, "Edit"), WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    secondReturned = LoadWindow(Second, NoWindow, true);
    look();
    PostMessageA(TopWindow("第一个窗口"), WM_CLOSE, 0, 0);
  });
  SetHook("Second.button", [&] {
    look();
    PostMessageA(TopWindow("第二个窗口"), WM_CLOSE, 0, 0);
  });
  SetHook("First.created", [] {
    PostMessageA(Control(TopWindow("第一个窗口"), "Button", "第一个"), BM_CLICK, 0, 0);
  });
  SetHook("Second.created", [] {
    PostMessageA(Control(TopWindow("第二个窗口"), "Button", "第二个"), BM_CLICK, 0, 0);
  });
  // A modal load returns only once the window has closed, so secondReturned and all three
  // snapshots are set by then.
  EXPECT_TRUE(LoadWindow(First, NoWindow, true));
  EXPECT_TRUE(secondReturned);
  ASSERT_EQ(seen.size(), 3u);
  // In First: Main and Third disabled, First enabled and shown, owned by the hidden window.
  EXPECT_FALSE(seen[0].mainEnabled);
  EXPECT_FALSE(seen[0].thirdEnabled);
  EXPECT_TRUE(seen[0].firstEnabled);
  EXPECT_TRUE(seen[0].firstVisible);
  // First's owner is a window of its own that is not shown, not Main.
  ASSERT_NE(seen[0].firstOwner, nullptr);
  EXPECT_FALSE(seen[0].firstOwnedByMain);
  EXPECT_FALSE(IsWindowVisible(seen[0].firstOwner));
  // In Second: First is disabled as well.
  EXPECT_FALSE(seen[1].firstEnabled);
  EXPECT_FALSE(seen[1].mainEnabled);
  // Back in First after Second closed: First enabled again, the others not yet.
  EXPECT_TRUE(seen[2].firstEnabled);
  EXPECT_FALSE(seen[2].mainEnabled);
  // After First closed: the state each had before.
  PumpMessages();
  ASSERT_TRUE(IsWindow(main));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(IsWindowEnabled(third));
  EXPECT_EQ(TopWindow("第一个窗口"), nullptr);
  EXPECT_EQ(TopWindow("第二个窗口"), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Main.created", "Third.created", "First.created",
                                             "First.button", "Second.created", "Second.button"}));
  // Each load starts from the window data again.
  SetHook("First.created", [] { PostMessageA(TopWindow("第一个窗口"), WM_CLOSE, 0, 0); });
  EXPECT_TRUE(LoadWindow(First, NoWindow, true));
  EXPECT_EQ(Log().back(), "First.created");
}

TEST_F(Gui, AfterAModalWindowClosesTheWindowThatOpenedItIsActiveAgain) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND edit = ControlOfClass(main, "Edit");
  SetFocus(edit);
  // First closes right after it is created, so the modal load returns at once and the focus can be
  // checked.
  SetHook("First.created", [] { PostMessageA(TopWindow("第一个窗口"), WM_CLOSE, 0, 0); });
  ASSERT_TRUE(LoadWindow(First, NoWindow, true));
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(Gui, LoadWindowWithAParentIsOwnedByItAndUnknownIdsDoNotLoad) {
  ClosesAtEnd closesMain{"GUI测试主窗口"};
  ClosesAtEnd closesFirst{"第一个窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  ASSERT_TRUE(LoadWindow(First, Main));
  EXPECT_EQ(GetWindow(TopWindow("第一个窗口"), GW_OWNER), TopWindow("GUI测试主窗口"));
  // An id with no window data does not load, and neither does a window given such an id as its
  // parent.
  EXPECT_FALSE(LoadWindow(NeverStored));
  EXPECT_FALSE(LoadWindow(Second, NeverStored));
}

// ---- keyboard ----

TEST_F(Gui, EscClosesAWindowThatClosesOnEscOnly) {
  ClosesAtEnd closes{"Esc不关闭"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
  // With the focus in an edit box of TabsA, Esc must still close the window. NoEsc is left open
  // and closed by ClosesAtEnd.
  SetFocus(Control(tabs, "Edit", "A编辑框2"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return TopWindow("Tab顺序A") == nullptr; }));

  ASSERT_TRUE(LoadWindow(Third));  // no controls: the window has the focus itself
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return TopWindow("第三个窗口") == nullptr; }));

  ASSERT_TRUE(LoadWindow(NoEsc));
  PressKey(VK_ESCAPE);
  PumpFor(100);
  EXPECT_NE(TopWindow("Esc不关闭"), nullptr);
}

// The first entry is the focus before any press, then one entry per press, so presses + 1 entries
// in all.
std::vector<std::string> FocusWalk(int presses, bool shift) {
  std::vector<std::string> walk{TextOf(GetFocus())};
  for (int i = 0; i < presses; ++i) {
    PressKey(VK_TAB, shift);
    walk.push_back(TextOf(GetFocus()));
  }
  return walk;
}

TEST_F(Gui, TabWalksTheTabStopsInCreationOrderAndWraps) {
  {
    ClosesAtEnd closes{"Tab顺序A"};
    ASSERT_TRUE(LoadWindow(TabsA));
    EXPECT_EQ(TextOf(GetFocus()), "A编辑框1");  // the first tab stop when shown
    EXPECT_EQ(FocusWalk(4, false), (std::vector<std::string>{"A编辑框1", "A编辑框2", "A编辑框3",
                                                             "A按钮1", "A编辑框1"}));
    // Shift+Tab from the first stop wraps back to the last one, A按钮1.
    EXPECT_EQ(FocusWalk(2, true), (std::vector<std::string>{"A编辑框1", "A按钮1", "A编辑框3"}));
  }
  {
    ClosesAtEnd closes{"Tab顺序B"};
    ASSERT_TRUE(LoadWindow(TabsB));
    // Hidden and disabled boxes are skipped; the one outside the window is not.
    EXPECT_EQ(FocusWalk(5, false), (std::vector<std::string>{"B编辑框1", "B编辑框2", "B按钮1",
                                                             "B编辑框3", "B窗外", "B编辑框1"}));
  }
}

// ---- other operations ----

TEST_F(Gui, ProgramDirectoryIsTheCurrentDirectoryWithoutATrailingBackslash) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  // Compared with this executable's path and with the current directory, so both must be the same
  // directory.
  const Text directory = GetProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '\\');
  EXPECT_EQ(directory + "\\gui_runtime_test.exe", Text(module));
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(Text(current), directory);
}

// Returns no bytes when the file cannot be opened. The size is cut to what ReadFile actually read,
// and GetFileSize gives only the low 32 bits.
Bytes ReadWholeFile(const Text& name) {
  Bytes data;
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  data.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr);
  data.resize(read);
  CloseHandle(file);
  return data;
}

TEST_F(Gui, WriteBytesToFileCreatesOrReplacesTheFileWithExactlyTheBytes) {
  // The name holds Chinese characters and parentheses, so it must pass through unchanged.
  const Text name = GetProgramDirectory() + "\\生成后的图(测试).gif";
  // Zero bytes, 0xFF, 0x1A and CR LF must be written as they are, which rules out any text-mode
  // conversion.
  const Bytes withZeros = {'G', 'I', 'F', 0, 0xFF, 0, 0x1A, '\r', '\n'};
  EXPECT_TRUE(WriteBytesToFile(name, withZeros));
  EXPECT_EQ(ReadWholeFile(name), withZeros);
  EXPECT_TRUE(WriteBytesToFile(name, Bytes{'a'}));  // shorter: the rest is gone
  EXPECT_EQ(ReadWholeFile(name), Bytes{'a'});
  EXPECT_TRUE(WriteBytesToFile(name, Bytes{}));
  EXPECT_TRUE(ReadWholeFile(name).empty());
  EXPECT_EQ(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  DeleteFileA(name.c_str());
  // A directory that does not exist makes the write fail and return false.
  EXPECT_FALSE(WriteBytesToFile(GetProgramDirectory() + "\\没有的目录\\x.gif", withZeros));
}

TEST_F(Gui, MessageBoxHasNoOwnerAndTheTextCaptionAndButtonsGiven) {
  struct Seen {
    HWND box = nullptr;
    HWND owner = nullptr;
    char text[128] = {};
    bool hasCancel = false;
  };
  // Static because the timer callback is a captureless lambda; it is reset so each run starts
  // empty.
  static Seen seen;
  seen = Seen();
  // A thread timer with no window. Its WM_TIMER is handled by the message box's own modal loop,
  // which polls every 50 ms until the box appears, then stops the timer and presses Cancel.
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowA("#32770", "提示框标题");
    if (!box) return;
    KillTimer(nullptr, timer);
    seen.box = box;
    seen.owner = GetWindow(box, GW_OWNER);
    GetDlgItemTextA(box, 0xFFFF, seen.text, sizeof(seen.text));
    seen.hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  // Returns IDCANCEL because the timer posted Cancel to the box.
  EXPECT_EQ(ShowMessageBox("图片已经保存", MB_OKCANCEL | MB_ICONINFORMATION, "提示框标题"), IDCANCEL);
  EXPECT_NE(seen.box, nullptr);
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_STREQ(seen.text, "图片已经保存");
  EXPECT_TRUE(seen.hasCancel);
}

}  // namespace
