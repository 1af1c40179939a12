// TemplateWindow1 to TemplateWindow10: one design (picture box on the left;
// on the right a group box with the line label, the line boxes and "生成")
// with a few differences per window, listed in kLayouts below.
#include <array>

#include "app/handlers.h"
#include "app/windows/program_windows.h"

namespace {

// "第一段文字：" and so on, each three lines below the one before, level with
// its line box.
constexpr char kThreeLines[] = "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n\r\n第三段文字：";
constexpr char kTwoLines[] = "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n";
constexpr char kFourLines[] =
    "第一段文字：\r\n\r\n\r\n第二段文字：\r\n\r\n\r\n第三段文字：\r\n\r\n\r\n第四段文字：";

// What sets one template window apart from the others.
struct TemplateWindowLayout {
  const TemplateSpec& row;
  const char* name;         // TemplateWindowN
  ControlId groupBox;       // 分组框1, addressed by no routine
  ControlId label;          // 标签1, addressed by no routine
  int pictureTop;           // 图片框1 at (8, pictureTop)
  int groupTop;             // 分组框1 at (248, groupTop)
  int thirdBoxLeft;         // 编辑框3 is a child of the window itself
  int thirdBoxTop;
  const char* labelCaption;
  int buttonLeft;           // 按钮1, in the group
  int buttonTop;
  bool buttonStoredFirst;   // TemplateWindow1 stores its controls in another order
};

// TemplateWindow7's third box lies at 656, beyond the window's width of 548:
// it exists and is read, but is never seen.
constexpr TemplateWindowLayout kLayouts[] = {
    {kTemplateTable[0], "TemplateWindow1",
     0x1601000B, 0x1601000C, 8, 3, 328, 92, kThreeLines, 96, 133, true},
    {kTemplateTable[1], "TemplateWindow2",
     0x16011C9B, 0x16011C9F, 9, 4, 328, 93, kThreeLines, 96, 133, false},
    {kTemplateTable[2], "TemplateWindow3",
     0x16011CB6, 0x16011CBA, 9, 4, 328, 93, kThreeLines, 96, 133, false},
    {kTemplateTable[3], "TemplateWindow4",
     0x16011CD1, 0x16011CD5, 9, 4, 328, 93, kThreeLines, 96, 133, false},
    {kTemplateTable[4], "TemplateWindow5",
     0x16011CEC, 0x16011CF0, 9, 4, 328, 93, kThreeLines, 96, 133, false},
    {kTemplateTable[5], "TemplateWindow6",
     0x16011D07, 0x16011D0B, 7, 2, 328, 91, kThreeLines, 96, 133, false},
    {kTemplateTable[6], "TemplateWindow7",
     0x16011D22, 0x16011D26, 9, 4, 656, 93, kTwoLines, 96, 133, false},
    {kTemplateTable[7], "TemplateWindow8",
     0x16011D43, 0x16011D47, 9, 4, 328, 93, kFourLines, 104, 173, false},
    {kTemplateTable[8], "TemplateWindow9",
     0x16011D69, 0x16011D6D, 9, 4, 328, 93, kThreeLines, 96, 133, false},
    {kTemplateTable[9], "TemplateWindow10",
     0x16011D82, 0x16011D86, 9, 4, 328, 93, kThreeLines, 96, 133, false},
};

constexpr ControlData PictureBox(const TemplateWindowLayout& w) {
  return {.id = w.row.pictureBox, .kind = ControlKind::PicBox, .name = "图片框1", .left = 8,
          .top = w.pictureTop, .width = 232, .height = 312, .border = BorderStyle::SingleLine};
}

constexpr ControlData GroupBox(const TemplateWindowLayout& w) {
  return {.id = w.groupBox, .kind = ControlKind::GroupBox, .name = "分组框1", .left = 248,
          .top = w.groupTop, .width = 288, .height = 318};
}

constexpr ControlData LineLabel(const TemplateWindowLayout& w) {
  return {.id = w.label, .kind = ControlKind::Label, .name = "标签1", .parent = w.groupBox,
          .left = 8, .top = 21, .width = 80, .height = 168, .caption = w.labelCaption,
          .textColour = 0x000000, .wordWrap = true};
}

// Line boxes stand 36 pixels apart, from 17 in the group.
constexpr ControlData LineBox(ControlId id, const char* name, std::uint32_t parent, int left,
                              int top) {
  return {.id = id, .kind = ControlKind::EditBox, .name = name, .parent = parent, .left = left,
          .top = top, .width = 200, .height = 24, .tabStop = true};
}

constexpr ControlData GenerateButton(const TemplateWindowLayout& w) {
  return {.id = w.row.generateButton, .kind = ControlKind::Button, .name = "按钮1",
          .parent = w.groupBox, .left = w.buttonLeft, .top = w.buttonTop, .width = 96,
          .height = 40, .tabStop = true, .caption = "生成"};
}

// The controls in stored order; the runtime creates them in reverse, which
// gives the Tab order. Seven controls, eight with the fourth line box.
struct TemplateControls {
  std::array<ControlData, 8> items{};
  std::size_t count = 0;
};

constexpr TemplateControls StoredControls(const TemplateWindowLayout& w) {
  const ControlId* boxes = w.row.lineBoxes;
  const ControlData box1 = LineBox(boxes[0], "编辑框1", w.groupBox, 80, 17);
  const ControlData box2 = LineBox(boxes[1], "编辑框2", w.groupBox, 80, 53);
  const ControlData box3 = LineBox(boxes[2], "编辑框3", NoWindow, w.thirdBoxLeft, w.thirdBoxTop);
  TemplateControls c;
  if (w.buttonStoredFirst) {
    c.items = {GenerateButton(w), box3, box2, box1, LineLabel(w), GroupBox(w), PictureBox(w)};
    c.count = 7;
  } else if (w.row.lineCount == 4) {
    c.items = {LineBox(boxes[3], "编辑框4", w.groupBox, 80, 125), box3, GroupBox(w),
               GenerateButton(w), box2, box1, LineLabel(w), PictureBox(w)};
    c.count = 8;
  } else {
    c.items = {box3, GroupBox(w), GenerateButton(w), box2, box1, LineLabel(w), PictureBox(w)};
    c.count = 7;
  }
  return c;
}

template <int N>
constexpr TemplateControls kControls = StoredControls(kLayouts[N - 1]);

template <int N>
constexpr std::array<EventBinding, 2> kEvents = {{
    {kTemplateTable[N - 1].selfControlId, WindowCreatedEvent, Member<LoadTemplatePreview>(N)},
    {kTemplateTable[N - 1].generateButton, ClickEvent, Member<GenerateSignPicture>(N)},
}};

// No caption and no icon of its own: the title bar shows the program's icon.
// Opened centred; the stored position is not used.
template <int N>
constexpr WindowData TemplateWindow() {
  return {.id = kLayouts[N - 1].row.templateWindowId,
          .selfControlId = kLayouts[N - 1].row.selfControlId, .name = kLayouts[N - 1].name,
          .width = 548, .height = 357, .caption = "", .icon = {}, .closesOnEsc = true,
          .controls = ListOfFirst(kControls<N>.items, kControls<N>.count),
          .events = ListOfAll(kEvents<N>)};
}

}  // namespace

constexpr WindowData kTemplateWindows[kTemplateCount] = {
    TemplateWindow<1>(), TemplateWindow<2>(), TemplateWindow<3>(), TemplateWindow<4>(),
    TemplateWindow<5>(), TemplateWindow<6>(), TemplateWindow<7>(), TemplateWindow<8>(),
    TemplateWindow<9>(), TemplateWindow<10>(),
};
