/*
 * Defines the GUI tests' windows as compile-time tables of controls and event bindings, and hands
 * them out through AllWindowsList. Each binding points at a Handler instantiation named by one of
 * the string constants below. When a handler is called it goes to Record, which appends the name
 * to a process-wide log, passes it to the optional sink, and then runs any hook a test has
 * registered under that name. The hook map and the log are function-local statics, so their
 * contents persist across tests until they are replaced or cleared. ReadTestFile loads files by a
 * path relative to this source file's own location.
 */
#include "tests/gui/test_windows.h"

#include <fstream>
#include <iterator>
#include <map>

#include "generated/gui_test_pictures.h"

namespace test_windows {
namespace {

// The map is constructed on first use rather than at static initialisation, so its lifetime does
// not depend on the order in which files are initialised.
std::map<std::string, std::function<void()>>& Hooks() {
  static std::map<std::string, std::function<void()>> hooks;
  return hooks;
}

// Null by default, in which case Record writes only to Log(). SetLogSink replaces it, and passing
// nullptr turns it off again.
void (*logSink)(const std::string&) = nullptr;

// Gives one parameterless function per name, so a handler can sit in an EventBinding as a plain
// function pointer. Name must be an array with static storage, such as the constants below,
// because a string literal cannot be a template argument.
template <const char* Name>
void Handler() {
  Record(Name);
}

// These strings are the exact log lines Record receives, and the names tests pass to SetHook must
// match them.
constexpr char kMainCreated[] = "Main.created";
constexpr char kMainButton[] = "Main.button";
constexpr char kMainPictureButton[] = "Main.pictureButton";
constexpr char kFirstCreated[] = "First.created";
constexpr char kFirstButton[] = "First.button";
constexpr char kSecondCreated[] = "Second.created";
constexpr char kSecondButton[] = "Second.button";
constexpr char kThirdCreated[] = "Third.created";
constexpr char kShowcaseCreated[] = "Showcase.created";

// Both super buttons of Main share this one view of the generated ButtonPicture bytes. The size
// comes from sizeof of the array.
constexpr EmbeddedBytes kButtonPicture = {ButtonPicture, sizeof(ButtonPicture)};

// ---- Main ----
constexpr ControlData kMainControls[] = {
    {.id = MainLabel, .kind = ControlKind::Label, .name = "标签1", .parent = MainGroup,
     .left = 8, .top = 18, .width = 150, .height = 64,
     .caption = "红色标签：第一行\r\n\r\n第三行是一段会自动换行的较长的文字", .textColour = 0x0000FF,
     .wordWrap = true},
    {.id = MainDisabledButton, .kind = ControlKind::SuperBtn, .name = "超级按钮2",
     .parent = MainGroup, .left = 250, .top = 16, .width = 73, .height = 120, .disabled = true,
     .tabStop = true, .caption = "已禁用", .picture = kButtonPicture},
    {.id = MainPictureButton, .kind = ControlKind::SuperBtn, .name = "超级按钮1",
     .parent = MainGroup, .left = 170, .top = 16, .width = 73, .height = 120, .tabStop = true,
     .caption = "超级按钮1", .picture = kButtonPicture},
    {.id = MainEdit, .kind = ControlKind::EditBox, .name = "编辑框1", .parent = MainGroup,
     .left = 8, .top = 96, .width = 150, .height = 24, .tabStop = true},
    {.id = MainButton, .kind = ControlKind::Button, .name = "按钮1", .left = 16, .top = 170,
     .width = 96, .height = 40, .tabStop = true, .caption = "生成"},
    {.id = MainPictureBox, .kind = ControlKind::PicBox, .name = "图片框1", .left = 200,
     .top = 160, .width = 100, .height = 80, .border = BorderStyle::SingleLine},
    {.id = MainGroup, .kind = ControlKind::GroupBox, .name = "分组框1", .left = 8, .top = 4,
     .width = 340, .height = 148},
};
// MainDisabledButton is bound to the picture button's handler, so a click reaching it would log
// the same "Main.pictureButton" line as the enabled button.
constexpr EventBinding kMainEvents[] = {
    {MainSelf, WindowCreatedEvent, Handler<kMainCreated>},
    {MainButton, ClickEvent, Handler<kMainButton>},
    {MainPictureButton, ClickEvent, Handler<kMainPictureButton>},
    {MainDisabledButton, ClickEvent, Handler<kMainPictureButton>},
    {MainEdit, 0, Handler<kMainButton>},  // an edit box raises no click
};
// The controls name MainGroup as their parent by id through .parent, even though the group box
// itself is listed last.
constexpr WindowData kMain = {.id = Main, .selfControlId = MainSelf, .name = "Main",
                              .width = 372, .height = 290, .caption = "GUI测试主窗口",
                              .controls = kMainControls, .events = kMainEvents};

// ---- First, Second, Third ----
constexpr ControlData kFirstControls[] = {
    {.id = FirstButton, .kind = ControlKind::Button, .name = "按钮1", .left = 10, .top = 10,
     .width = 90, .height = 30, .tabStop = true, .caption = "第一个"},
};
constexpr EventBinding kFirstEvents[] = {
    {FirstSelf, WindowCreatedEvent, Handler<kFirstCreated>},
    {FirstButton, ClickEvent, Handler<kFirstButton>},
};
// First window: one tab-stop button, and a created event bound to FirstSelf.
constexpr WindowData kFirst = {.id = First, .selfControlId = FirstSelf, .name = "First",
                               .width = 240, .height = 120, .caption = "第一个窗口",
                               .controls = kFirstControls, .events = kFirstEvents};

// The picture button uses KeyedPicture directly rather than through a shared EmbeddedBytes
// constant like kButtonPicture.
constexpr ControlData kSecondControls[] = {
    // Green around a red square: the green of the top-left pixel is not drawn.
    {.id = SecondPictureButton, .kind = ControlKind::SuperBtn, .name = "超级按钮1", .left = 110,
     .top = 10, .width = 73, .height = 60, .caption = "透明色",
     .picture = {KeyedPicture, sizeof(KeyedPicture)}},
    {.id = SecondButton, .kind = ControlKind::Button, .name = "按钮1", .left = 10, .top = 10,
     .width = 90, .height = 30, .tabStop = true, .caption = "第二个"},
};
constexpr EventBinding kSecondEvents[] = {
    {SecondSelf, WindowCreatedEvent, Handler<kSecondCreated>},
    {SecondButton, ClickEvent, Handler<kSecondButton>},
};
// Second binds its created event and its plain button, but not the picture button.
constexpr WindowData kSecond = {.id = Second, .selfControlId = SecondSelf, .name = "Second",
                                .width = 240, .height = 140, .caption = "第二个窗口",
                                .controls = kSecondControls, .events = kSecondEvents};

// Third binds only its created event. It has no controls, and its icon comes from the generated
// OwnIcon bytes.
constexpr EventBinding kThirdEvents[] = {{ThirdSelf, WindowCreatedEvent, Handler<kThirdCreated>}};
constexpr WindowData kThird = {.id = Third, .selfControlId = ThirdSelf, .name = "Third",
                               .width = 200, .height = 100, .caption = "第三个窗口",
                               .icon = {OwnIcon, sizeof(OwnIcon)}, .events = kThirdEvents};

// ---- Tab order ----
// Like the first template window: the group's members and a box of the
// window, stored button first.
constexpr ControlData kTabsAControls[] = {
    {.id = 0x16000047, .kind = ControlKind::Button, .name = "按钮1", .parent = 0x16000042,
     .left = 96, .top = 133, .width = 96, .height = 40, .tabStop = true, .caption = "A按钮1"},
    {.id = 0x16000046, .kind = ControlKind::EditBox, .name = "编辑框3", .left = 328, .top = 92,
     .width = 200, .height = 24, .tabStop = true, .caption = "A编辑框3"},
    {.id = 0x16000045, .kind = ControlKind::EditBox, .name = "编辑框2", .parent = 0x16000042,
     .left = 80, .top = 53, .width = 200, .height = 24, .tabStop = true, .caption = "A编辑框2"},
    {.id = 0x16000044, .kind = ControlKind::EditBox, .name = "编辑框1", .parent = 0x16000042,
     .left = 80, .top = 17, .width = 200, .height = 24, .tabStop = true, .caption = "A编辑框1"},
    {.id = 0x16000043, .kind = ControlKind::Label, .name = "标签1", .parent = 0x16000042,
     .left = 8, .top = 21, .width = 70, .height = 168, .caption = "第一段文字：", .wordWrap = true},
    {.id = 0x16000042, .kind = ControlKind::GroupBox, .name = "分组框1", .left = 248, .top = 3,
     .width = 288, .height = 318},
    {.id = 0x16000041, .kind = ControlKind::PicBox, .name = "图片框1", .left = 8, .top = 8,
     .width = 232, .height = 312, .border = BorderStyle::SingleLine},
};
// No events are bound, so loading TabsA records nothing. Its self id has no named constant in the
// header.
constexpr WindowData kTabsA = {.id = TabsA, .selfControlId = 0x06000040, .name = "TabsA",
                               .width = 548, .height = 357, .caption = "Tab顺序A",
                               .controls = kTabsAControls};

// Like the other template windows, plus boxes that must be skipped (hidden,
// disabled) and one outside the window that takes part.
constexpr ControlData kTabsBControls[] = {
    {.id = 0x1600005A, .kind = ControlKind::EditBox, .name = "编辑框6", .left = 656, .top = 200,
     .width = 100, .height = 24, .tabStop = true, .caption = "B窗外"},
    {.id = 0x16000059, .kind = ControlKind::EditBox, .name = "编辑框5", .left = 20, .top = 200,
     .width = 100, .height = 24, .disabled = true, .tabStop = true, .caption = "B禁用"},
    {.id = 0x16000058, .kind = ControlKind::EditBox, .name = "编辑框4", .left = 20, .top = 230,
     .width = 100, .height = 24, .visible = false, .tabStop = true, .caption = "B隐藏"},
    {.id = 0x16000056, .kind = ControlKind::EditBox, .name = "编辑框3", .left = 328, .top = 93,
     .width = 200, .height = 24, .tabStop = true, .caption = "B编辑框3"},
    {.id = 0x16000052, .kind = ControlKind::GroupBox, .name = "分组框1", .left = 248, .top = 4,
     .width = 288, .height = 318},
    {.id = 0x16000057, .kind = ControlKind::Button, .name = "按钮1", .parent = 0x16000052,
     .left = 96, .top = 133, .width = 96, .height = 40, .tabStop = true, .caption = "B按钮1"},
    {.id = 0x16000055, .kind = ControlKind::EditBox, .name = "编辑框2", .parent = 0x16000052,
     .left = 80, .top = 53, .width = 200, .height = 24, .tabStop = true, .caption = "B编辑框2"},
    {.id = 0x16000054, .kind = ControlKind::EditBox, .name = "编辑框1", .parent = 0x16000052,
     .left = 80, .top = 17, .width = 200, .height = 24, .tabStop = true, .caption = "B编辑框1"},
    {.id = 0x16000053, .kind = ControlKind::Label, .name = "标签1", .parent = 0x16000052,
     .left = 8, .top = 21, .width = 70, .height = 168, .caption = "第一段文字：", .wordWrap = true},
};
// Unlike TabsA, the group box here is stored before its children. The box "B窗外" starts at left
// 656, which is past the window's width of 548.
constexpr WindowData kTabsB = {.id = TabsB, .selfControlId = 0x06000050, .name = "TabsB",
                               .width = 548, .height = 357, .caption = "Tab顺序B",
                               .controls = kTabsBControls};

constexpr ControlData kNoEscControls[] = {
    {.id = 0x16000062, .kind = ControlKind::EditBox, .name = "编辑框1", .left = 10, .top = 10,
     .width = 100, .height = 24, .tabStop = true},
};
// The only window that sets closesOnEsc to false. Its one edit box gives focus somewhere to be
// while Esc is pressed.
constexpr WindowData kNoEsc = {.id = NoEsc, .selfControlId = 0x06000060, .name = "NoEsc",
                               .width = 200, .height = 100, .caption = "Esc不关闭",
                               .closesOnEsc = false, .controls = kNoEscControls};

// ---- Showcase: a picture of each format in the three display modes ----
constexpr EventBinding kShowcaseEvents[] = {
    {0x06000070, WindowCreatedEvent, Handler<kShowcaseCreated>}};
// None of the five picture boxes has a picture in the data. Their display modes are default for
// 0x16000080 and 0x16000083, Stretched for 0x16000081, and CentredFit for 0x16000082 and
// 0x16000084.
constexpr ControlData kShowcaseControls[] = {
    {.id = 0x16000088, .kind = ControlKind::Label, .name = "标签2", .left = 8, .top = 256,
     .width = 360, .height = 32,
     .caption = "上排：BMP 原始大小、JPEG 拉伸、GIF 动画居中缩放\r\n下排：ICO 原始大小、PCX 居中缩放",
     .wordWrap = true},
    {.id = 0x16000084, .kind = ControlKind::PicBox, .name = "图片框5", .left = 248, .top = 160,
     .width = 110, .height = 90, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::CentredFit},
    {.id = 0x16000083, .kind = ControlKind::PicBox, .name = "图片框4", .left = 128, .top = 160,
     .width = 110, .height = 90, .border = BorderStyle::SingleLine},
    {.id = 0x16000082, .kind = ControlKind::PicBox, .name = "图片框3", .left = 248, .top = 8,
     .width = 110, .height = 140, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::CentredFit},
    {.id = 0x16000081, .kind = ControlKind::PicBox, .name = "图片框2", .left = 128, .top = 8,
     .width = 110, .height = 140, .border = BorderStyle::SingleLine,
     .displayMode = DisplayMode::Stretched},
    {.id = ShowcaseFirstBox, .kind = ControlKind::PicBox, .name = "图片框1", .left = 8, .top = 8,
     .width = 110, .height = 140, .border = BorderStyle::SingleLine},
};
// selfControlId matches the id in kShowcaseEvents, so the created event is bound to the window
// itself.
constexpr WindowData kShowcase = {.id = Showcase, .selfControlId = 0x06000070,
                                  .name = "Showcase", .width = 380, .height = 320,
                                  .caption = "图片格式", .controls = kShowcaseControls,
                                  .events = kShowcaseEvents};

}  // namespace

// The array is a function-local static, so the list refers to storage that lasts for the whole
// program. NeverStored from the header is deliberately absent from it.
ListOf<const WindowData*> AllWindowsList() {
  static const WindowData* const windows[] = {&kMain,  &kFirst,  &kSecond,  &kThird,
                                              &kTabsA, &kTabsB, &kNoEsc, &kShowcase};
  return windows;
}

// Shared by every handler and every test. Nothing in this file ever clears it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Replaces any hook already stored under the same name, so each name has at most one hook.
void SetHook(const std::string& handler, std::function<void()> hook) {
  Hooks()[handler] = std::move(hook);
}

void ClearHooks() { Hooks().clear(); }

void SetLogSink(void (*sink)(const std::string&)) { logSink = sink; }

// The order is log, then sink, then hook. A hook therefore already finds its own line at the end
// of Log() when it runs.
void Record(const std::string& handler) {
  Log().push_back(handler);
  if (logSink) logSink(handler);
  auto hook = Hooks().find(handler);
  if (hook != Hooks().end()) {
    // The copy keeps the callable alive even if the hook calls SetHook or ClearHooks and destroys
    // the map entry while it is running.
    std::function<void()> run = hook->second;  // the hook may replace itself
    run();
  }
}


// Starts from the directory of this source file and goes two levels up to the repository root. If
// the file cannot be opened, the stream yields no bytes and the result is empty.
Bytes ReadTestFile(const std::string& relativeToRepo) {
  std::string path = __FILE__;
  // Both separator kinds are accepted. For example, "/src/tests/gui/test_windows.cpp" with
  // "res/a.bmp" gives "/src/tests/gui/../../res/a.bmp".
  path = path.substr(0, path.find_last_of("/\\")) + "/../../" + relativeToRepo;
  // An absolute Unix path gets a "Z:" prefix, which under Wine's default drive mapping names the
  // Unix root, so a Windows build running there can open it.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::ifstream file(path, std::ios::binary);
  // Opened in binary mode so that no line-ending translation alters the bytes. The whole file is
  // read.
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace test_windows
