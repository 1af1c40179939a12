// MainWindow: the ten template buttons in a group box, eight in a first row
// and two in a second, with the red notice to the right of the second row.
#include <array>

#include "app/handlers.h"
#include "app/settings.h"
#include "app/windows/program_windows.h"
#include "res/embedded_pictures.h"

namespace {

constexpr ControlId kMainSelfControlId = 0x06010000;
constexpr ControlId kGroupId = 0x16010005;

template <std::size_t N>
constexpr EmbeddedBytes Embedded(const std::uint8_t (&bytes)[N]) {
  return {bytes, N};
}

// A template button: picture above caption, a tab stop, inside the group box.
constexpr ControlData TemplateButton(int n, const char* name, const char* caption, int left,
                                     int top, int width, EmbeddedBytes picture) {
  return {.id = kTemplateTable[n - 1].templateButton, .kind = ControlKind::SuperBtn,
          .name = name, .parent = kGroupId, .left = left, .top = top, .width = width,
          .height = 120, .tabStop = true, .caption = caption, .picture = picture};
}

// The notice ends in the site address; its fourth line is indented by 25 spaces.
#define SIGN_NOTICE_INDENT "                         "

// Stored order: the label, the buttons from the last to the first, the group
// box. The runtime creates them in reverse, so Tab walks 超级按钮1 to 10.
constexpr ControlData kControls[] = {
    {.id = 0x16011D9A, .kind = ControlKind::Label, .name = "标签1", .parent = kGroupId,
     .left = 256, .top = 168, .width = 400, .height = 48,
     .caption = "更多举牌照正在制作中_\r\n\r\n\r\n"
                SIGN_NOTICE_INDENT "请关注：" SIGN_SITE_ADDRESS,
     .textColour = 0x0000FF, .wordWrap = true},
    TemplateButton(10, "超级按钮10", "美女举牌10", 99, 141, 73, Embedded(kButtonPicture10)),
    TemplateButton(9, "超级按钮9", "美女举牌9", 9, 141, 73, Embedded(kButtonPicture9)),
    TemplateButton(8, "超级按钮8", "美女举牌8", 631, 19, 73, Embedded(kButtonPicture8)),
    TemplateButton(7, "超级按钮7", "美女举牌7", 542, 19, 73, Embedded(kButtonPicture7)),
    TemplateButton(6, "超级按钮6", "美女举牌6", 455, 18, 73, Embedded(kButtonPicture6)),
    TemplateButton(5, "超级按钮5", "美女举牌5", 365, 17, 73, Embedded(kButtonPicture5)),
    TemplateButton(4, "超级按钮4", "美女举牌4", 278, 16, 73, Embedded(kButtonPicture4)),
    TemplateButton(3, "超级按钮3", "美女举牌3", 189, 16, 75, Embedded(kButtonPicture3)),
    TemplateButton(2, "超级按钮2", "美女举牌2", 99, 16, 73, Embedded(kButtonPicture2)),
    TemplateButton(1, "超级按钮1", "美女举牌1", 8, 16, 73, Embedded(kButtonPicture1)),
    {.id = kGroupId, .kind = ControlKind::GroupBox, .name = "分组框1", .left = 8, .top = 8,
     .width = 720, .height = 272},
};

// The created event opens the home page; 超级按钮N opens the window of row N.
constexpr std::array<EventBinding, 1 + kTemplateCount> Bindings() {
  std::array<EventBinding, 1 + kTemplateCount> events = {};
  events[0] = {kMainSelfControlId, WindowCreatedEvent, OpenHomePage};
  for (const TemplateSpec& row : kTemplateTable) {
    events[row.n] = {row.templateButton, ClickEvent, Member<ShowTemplateWindow>(row.n)};
  }
  return events;
}

constexpr std::array<EventBinding, 1 + kTemplateCount> kEvents = Bindings();

}  // namespace

// Opened centred on the screen; the stored position is not used. The icon is
// also the program file's icon (res/app.rc).
constexpr WindowData MainWindow = {
    .id = kMainWindowId, .selfControlId = kMainSelfControlId, .name = "MainWindow",
    .width = 747, .height = 318,
    .caption = "Vemro社区举牌生成器   " SIGN_SITE_ADDRESS "荣誉出品",
    .icon = Embedded(kProgramIcon), .closesOnEsc = true, .controls = kControls,
    .events = ListOfAll(kEvents)};
