// The program's fixed data, checked as a whole before any window is made
// from it: the template table against the window data, the ids' kinds and
// serials, and which handler each event is bound to.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "app/handlers.h"
#include "app/windows/program_windows.h"

namespace {

// Linear search by id; null when no window has it.
const WindowData* FindWindow(WindowId id) {
  for (const WindowData* window : ProgramWindows()) {
    if (window->id == id) return window;
  }
  return nullptr;
}

const ControlData* FindControl(const WindowData& window, ControlId id) {
  for (const ControlData& control : window.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// Only bindings with event 0 count; the first such binding of the control is returned, null when
// it has none.
EventHandler BoundHandler(const WindowData& window, ControlId control) {
  for (const EventBinding& binding : window.events) {
    if (binding.control == control && binding.event == 0) return binding.handler;
  }
  return nullptr;
}

// The low 24 bits; the top byte is the kind, so 0x06010000 has kind 0x06 and serial 0x010000.
std::uint32_t Serial(std::uint32_t id) { return id & 0xFFFFFF; }

TEST(ProgramTables, EveryIdHasItsKindAndASerialOfItsOwn) {
  ASSERT_EQ(ProgramWindows().size(), 11u);
  std::set<std::uint32_t> serials;
  // Every id must carry the expected top byte, a serial within the fixed range, and a serial no
  // other id has used, across windows, their self controls and all their controls.
  auto claim = [&](std::uint32_t id, std::uint32_t kind) {
    EXPECT_EQ(id >> 24, kind) << std::hex << id;
    EXPECT_GE(Serial(id), 0x010000u) << std::hex << id;
    EXPECT_LE(Serial(id), 0x011D9Au) << std::hex << id;
    EXPECT_TRUE(serials.insert(Serial(id)).second) << "serial used twice: " << std::hex << id;
  };
  for (const WindowData* window : ProgramWindows()) {
    claim(window->id, 0x52);
    claim(window->selfControlId, 0x06);
    // A window's self control takes the serial just below the window's, so with main's self
    // control at serial 0x010000, the main window's own serial must be 0x010001.
    EXPECT_EQ(Serial(window->selfControlId), Serial(window->id) - 1) << window->name;
    for (const ControlData& control : window->controls) claim(control.id, 0x16);
  }
  EXPECT_EQ(FindWindow(kMainWindowId)->selfControlId, 0x06010000u);
}

TEST(ProgramTables, EachRowAddressesControlsOfItsOwnWindow) {
  const WindowData& main = *FindWindow(kMainWindowId);
  std::set<int> templateIds;
  std::set<std::string> previewFiles;
  // Each row must point at a super button of the main window and at a template window whose
  // picture box, generate button and line boxes have the expected kinds and names for row n.
  for (const TemplateSpec& row : kTemplateTable) {
    const std::string n = std::to_string(row.n);
    SCOPED_TRACE("row " + n);
    const ControlData* button = FindControl(main, row.templateButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, ControlKind::SuperBtn);
    EXPECT_EQ(std::string(button->name), "超级按钮" + n);
    EXPECT_EQ(std::string(button->caption), "美女举牌" + n);

    const WindowData* window = FindWindow(row.templateWindowId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(window->name), "TemplateWindow" + n);
    EXPECT_EQ(window->selfControlId, row.selfControlId);
    const ControlData* picture = FindControl(*window, row.pictureBox);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, ControlKind::PicBox);
    EXPECT_EQ(std::string(picture->name), "图片框1");
    const ControlData* generate = FindControl(*window, row.generateButton);
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->kind, ControlKind::Button);
    EXPECT_EQ(std::string(generate->name), "按钮1");
    EXPECT_EQ(std::string(generate->caption), "生成");
    // Only three or four lines are accepted, which bounds the lineBoxes reads below.
    ASSERT_TRUE(row.lineCount == 3 || row.lineCount == 4);
    for (int k = 0; k < row.lineCount; ++k) {
      const ControlData* box = FindControl(*window, row.lineBoxes[k]);
      ASSERT_NE(box, nullptr) << "line box " << k + 1;
      EXPECT_EQ(box->kind, ControlKind::EditBox);
      EXPECT_EQ(std::string(box->name), "编辑框" + std::to_string(k + 1));
    }
    // Nothing else of the window is a line box the row leaves out.
    int editBoxes = 0;
    for (const ControlData& control : window->controls) editBoxes += control.kind == ControlKind::EditBox;
    EXPECT_EQ(editBoxes, row.lineCount);

    templateIds.insert(row.templateId);
    std::string file = row.previewFile;
    previewFiles.insert(file);
    // A preview file name is 13 digits followed by .gif, 17 characters in all.
    ASSERT_EQ(file.size(), 17u);
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(file[i]))) << file;
    EXPECT_EQ(file.substr(13), ".gif");
  }
  // Ten distinct values each mean no two rows share a template id or a preview file.
  EXPECT_EQ(templateIds.size(), 10u);
  EXPECT_EQ(previewFiles.size(), 10u);
  EXPECT_EQ(kTemplateTable[0].templateId, 383);
  EXPECT_EQ(kTemplateTable[9].templateId, 258);
  EXPECT_EQ(kTemplateTable[7].lineCount, 4);
}

TEST(ProgramTables, EventsAreBoundToTheHandlerOfTheirRow) {
  const WindowData& main = *FindWindow(kMainWindowId);
  // The count is expected to be the self control's binding plus one per row's template button.
  EXPECT_EQ(main.events.size(), 11u);
  EXPECT_EQ(BoundHandler(main, main.selfControlId), OpenHomePage);
  for (const TemplateSpec& row : kTemplateTable) {
    SCOPED_TRACE("row " + std::to_string(row.n));
    // Each button is compared with the Member<ShowTemplateWindow> value for its own row number, so
    // a binding to another row's handler fails.
    EXPECT_EQ(BoundHandler(main, row.templateButton), Member<ShowTemplateWindow>(row.n));
    const WindowData& window = *FindWindow(row.templateWindowId);
    // Each template window has exactly two bindings: its self control and its generate button.
    EXPECT_EQ(window.events.size(), 2u);
    EXPECT_EQ(BoundHandler(window, row.selfControlId), Member<LoadTemplatePreview>(row.n));
    EXPECT_EQ(BoundHandler(window, row.generateButton), Member<GenerateSignPicture>(row.n));
  }
}

}  // namespace
