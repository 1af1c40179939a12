// Control properties, the picture box's display modes and animation, and
// the looks of the picture button.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/gui/gui.h"
#include "runtime/gui/internal/picture_button.h"
#include "tests/gui/gui_test_support.h"
#include "tests/portable/picture_fixtures.h"

using namespace test_windows;

namespace {

TEST_F(Gui, TextPropertiesAreTheControlsWindowTexts) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND edit = ControlOfClass(main, "Edit");
  for (const Text& text : {Text("第一行文字"), Text(""), Text("abc 123 ~!@")}) {
    SetControlProperty(Main, MainEdit, EditBoxText, text);
    EXPECT_EQ(TextOf(edit), text);
    EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText)), text);
  }
  SetWindowTextA(edit, "用户输入的");
  EXPECT_EQ(std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText)), "用户输入的");
  // Typed text has no limit of about 30,000 characters, and reads back whole.
  const Text longLine(40000, 'a');
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(longLine.c_str()));
  const Text read = std::get<Text>(GetControlProperty(Main, MainEdit, EditBoxText));
  EXPECT_EQ(read.size(), longLine.size());
  EXPECT_TRUE(read == longLine);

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
  const std::pair<Bytes, bool> cases[] = {{ReadTestFile("res/button1.jpg"), true},
                                          {Bytes{'G', 'I', 'F', 0, 1, 2, 0}, false},
                                          {Bytes{}, false},
                                          {SolidBmp(3, 2, 0x123456), true}};
  ASSERT_FALSE(cases[0].first.empty());
  for (const auto& [bytes, decodes] : cases) {
    SetControlProperty(Main, MainPictureBox, PicBoxPicture, bytes);
    EXPECT_EQ(std::get<Bytes>(GetControlProperty(Main, MainPictureBox, PicBoxPicture)), bytes);
    EXPECT_EQ(PicBoxShowsPicture(Main, MainPictureBox), decodes) << bytes.size() << " bytes";
  }
  EXPECT_FALSE(PicBoxShowsPicture(Main, MainButton)) << "not a picture box";
}

TEST_F(Gui, DisplayModeIsClampedToTheThreeModes) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  EXPECT_EQ(std::get<int>(GetControlProperty(Main, MainPictureBox, PicBoxDisplayMode)), 0);
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {7, 2}, {-3, 0}, {0, 0}};
  for (auto [written, read] : cases) {
    SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, written);
    EXPECT_EQ(std::get<int>(GetControlProperty(Main, MainPictureBox, PicBoxDisplayMode)), read)
        << written;
  }
  // A text is read as a number first; numbers beyond an int's range are held at its ends.
  const std::pair<Text, int> texts[] = {{"1.9", 1}, {"1e400", 2}, {"-1e10", 0}, {"3e9", 2},
                                        {"1e9223372036854775807", 2}, {"abc", 0}};
  for (const auto& [written, read] : texts) {
    SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, written);
    EXPECT_EQ(std::get<int>(GetControlProperty(Main, MainPictureBox, PicBoxDisplayMode)), read)
        << written;
  }
}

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

  SetControlProperty(Main, MainPictureBox, PicBoxPicture, SolidBmp(4, 4, red));
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::NaturalSize));
  EXPECT_EQ(PixelAt(box, 2, 2), red);
  EXPECT_EQ(PixelAt(box, 49, 39), face);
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

  SetControlProperty(Main, MainPictureBox, PicBoxPicture, Bytes{'n', 'o', 'p', 'e'});
  EXPECT_EQ(PixelAt(box, 49, 39), face);
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, Bytes{});
  EXPECT_EQ(PixelAt(box, 49, 39), face);
}

TEST_F(Gui, PictureBoxDrawsItsPictureAnewForEachSizeOfTheBox) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND box = ControlOfClass(TopWindow("GUI测试主窗口"), "SignPictureBox");
  const std::uint32_t red = 0xFF0000, face = ButtonFace();
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::CentredFit));
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, SolidBmp(196, 18, red));
  // The picture scaled to the client area's width, in a band across the middle.
  struct Case {
    int width, height;    // of the box, border included
    int x, inY, outY;     // client points inside and outside the band
  };
  const Case cases[] = {
      {60, 50, 29, 23, 15},    // 58 x 5 at top 21
      {150, 60, 140, 28, 10},  // 148 x 14 at top 22
      {100, 80, 49, 39, 30},   // back to its own size: 98 x 9 at top 34
  };
  for (const Case& c : cases) {
    SetWindowPos(box, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(PixelAt(box, c.x, c.inY), red) << c.width << " x " << c.height;
    EXPECT_EQ(PixelAt(box, c.x, c.outY), face) << c.width << " x " << c.height;
  }
}

// A 32-bit BMP with an alpha channel; `pixel` gives 0xAARRGGBB at (x, y).
template <typename PixelOf>
Bytes AlphaBmp(int width, int height, PixelOf pixel) {
  Bytes dib = fixtures::InfoHeader(width, height, 32, 6);  // bit fields with alpha
  for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) fixtures::Put32(dib, mask);
  Bytes rows;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) fixtures::Put32(rows, pixel(x, y));
  }
  return fixtures::BmpFile(dib, rows);
}

// `over` shown over `under` with the weight alpha / 255, per channel.
std::uint32_t Mix(std::uint32_t over, std::uint32_t under, int alpha) {
  std::uint32_t mixed = 0;
  for (int shift : {0, 8, 16}) {
    const int a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    mixed |= std::uint32_t((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return mixed;
}

bool Near(std::uint32_t a, std::uint32_t b, int within = 2) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > within) return false;
  }
  return true;
}

TEST_F(Gui, PictureBoxShowsAShrunkPictureWithItsTransparentPixelsOverItsBackground) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND box = ControlOfClass(TopWindow("GUI测试主窗口"), "SignPictureBox");
  const std::uint32_t face = ButtonFace(), blue = 0x0000FF, red = 0xFF0000;
  // Three bands, across or down the picture: blue but transparent, blue at
  // half alpha, red at a quarter.
  auto band = [](int at, int length) -> std::uint32_t {
    return at < length / 3 ? 0x000000FF : at < 2 * length / 3 ? 0x800000FF : 0x40FF0000;
  };
  const Bytes across = AlphaBmp(196, 156, [&](int x, int) { return band(x, 196); });
  const Bytes down = AlphaBmp(40, 156, [&](int, int y) { return band(y, 156); });
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::Stretched));
  struct Case {
    const Bytes* picture;
    int width, height;  // of the box, border included
    int x, y;           // a client point
    std::uint32_t expected;
  };
  const Case cases[] = {
      // Halved: the client area is 98 x 78.
      {&across, 100, 80, 10, 10, face},
      {&across, 100, 80, 49, 40, Mix(blue, face, 128)},
      {&across, 100, 80, 85, 60, Mix(red, face, 64)},
      // Shrunk by factors that are no whole numbers, to 83 x 65.
      {&across, 85, 67, 10, 30, face},
      {&across, 85, 67, 41, 5, Mix(blue, face, 128)},
      {&across, 85, 67, 75, 60, Mix(red, face, 64)},
      // Enlarged across, halved down.
      {&down, 100, 80, 49, 10, face},
      {&down, 100, 80, 3, 39, Mix(blue, face, 128)},
      {&down, 100, 80, 90, 70, Mix(red, face, 64)},
  };
  for (const Case& c : cases) {
    SetControlProperty(Main, MainPictureBox, PicBoxPicture, *c.picture);
    SetWindowPos(box, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    const std::uint32_t shown = PixelAt(box, c.x, c.y);
    EXPECT_TRUE(Near(shown, c.expected))
        << std::hex << shown << " for " << c.expected << " at " << std::dec << c.x << ", " << c.y
        << " in " << c.width << " x " << c.height;
  }
}

TEST_F(Gui, PictureBoxShowsTheTopLeftOfAPictureLargerThanItAtItsNaturalSize) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND box = ControlOfClass(TopWindow("GUI测试主窗口"), "SignPictureBox");
  // Red counts the column and green the row.
  auto colourAt = [](int x, int y) { return std::uint32_t((x & 0xFF) << 16 | y << 8 | 0x40); };
  SetControlProperty(Main, MainPictureBox, PicBoxPicture,
                     AlphaBmp(300, 200, [&](int x, int y) { return 0xFF000000 | colourAt(x, y); }));
  const std::pair<int, int> points[] = {{0, 0}, {97, 77}, {50, 3}, {2, 70}};
  for (auto [x, y] : points) {
    EXPECT_EQ(PixelAt(box, x, y), colourAt(x, y)) << x << ", " << y;
  }
}

TEST_F(Gui, AnimatedPicturePlaysItsFrames) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND box = ControlOfClass(TopWindow("GUI测试主窗口"), "SignPictureBox");
  const Bytes gif = ReadTestFile("tests/gui/pictures/red-blue.gif");  // 150 ms a frame
  ASSERT_FALSE(gif.empty());
  SetControlProperty(Main, MainPictureBox, PicBoxDisplayMode, int(DisplayMode::Stretched));
  SetControlProperty(Main, MainPictureBox, PicBoxPicture, gif);
  EXPECT_EQ(PixelAt(box, 49, 39), 0xFF0000u);
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(box, 49, 39) == 0x0000FF; }, 2000));
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(box, 49, 39) == 0xFF0000; }, 2000));
}

TEST_F(Gui, PictureButtonShowsARoundedHoverRectangleWhileTheMouseIsOverIt) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  HWND button = Control(main, "Button", "超级按钮1");
  SetCursorPos(0, 0);
  PumpFor(50);
  const std::uint32_t face = ButtonFace();
  EXPECT_EQ(PixelAt(button, 0, 60), face);  // idle: no frame
  ClickAt(Control(main, "Button", "超级按钮1"));  // leaves the mouse over it
  Log().clear();
  EXPECT_EQ(PixelAt(button, 0, 60), 0x000000u);  // the outline
  std::uint32_t hover = PixelAt(button, 1, 60);  // the picture starts at 2
  EXPECT_NE(hover, face);
  const int raised = int(hover & 0xFF) - int(face & 0xFF);
  EXPECT_TRUE(raised > 0 && raised <= 32) << raised;
  for (int shift : {8, 16}) {
    EXPECT_EQ(int((hover >> shift) & 0xFF) - int((face >> shift) & 0xFF), raised)
        << "every channel by the same amount";
  }
  SetCursorPos(0, 0);
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(button, 0, 60) == face; }, 2000));
}

TEST(PictureButton, HoverColourRaisesTheThreeChannelsAlikeBy32AtMostAndTo255AtMost) {
  const struct {
    COLORREF face, hover;
  } cases[] = {
      {RGB(212, 208, 200), RGB(244, 240, 232)},  // room enough: 32
      {RGB(240, 240, 240), RGB(255, 255, 255)},  // 15, up to white
      {RGB(250, 100, 30), RGB(255, 105, 35)},    // the brightest channel sets it
      {RGB(20, 255, 90), RGB(20, 255, 90)},      // one channel full: unchanged
      {RGB(0, 0, 0), RGB(32, 32, 32)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoverColour(c.face), c.hover) << std::hex << c.face;
  }
}

TEST_F(Gui, PictureButtonLeavesOutTheTopLeftColourMovesWhenPressedAndGreysWhenDisabled) {
  ClosesAtEnd closes{"第二个窗口"};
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
  std::uint32_t greyed = PixelAt(button, left + 10, top + 10);
  EXPECT_EQ(greyed >> 16, greyed & 0xFF);
  EXPECT_EQ((greyed >> 8) & 0xFF, greyed & 0xFF);
  EXPECT_EQ(PixelAt(button, left + 1, top + 1), face);
}

}  // namespace
