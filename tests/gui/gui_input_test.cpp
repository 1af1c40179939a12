// Events, keyboard and modal loads: clicks raise their handlers, Esc and Tab
// act on the window, modal windows disable the others and give them back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/gui/gui.h"
#include "tests/gui/gui_test_support.h"

using namespace test_windows;

namespace {

TEST_F(Gui, ClicksOfButtonAndPictureButtonRaiseTheirBoundHandlers) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  Log().clear();
  SendMessageA(Control(main, "Button", "生成"), BM_CLICK, 0, 0);
  SendMessageA(Control(main, "Button", "超级按钮1"), BM_CLICK, 0, 0);
  SendMessageA(Control(main, "Button", "已禁用"), BM_CLICK, 0, 0);  // disabled: no click
  PumpMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Main.button", "Main.pictureButton"}));
  // Nor does a button inside a disabled group box.
  HWND pictureButton = Control(main, "Button", "超级按钮1");
  EnableWindow(GetParent(pictureButton), FALSE);
  SendMessageA(pictureButton, BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_EQ(Log().size(), 2u);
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
  SendMessageA(main, WM_CLOSE, 0, 0);

  ClosesAtEnd closesTabs{"Tab顺序A"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
  HWND onGroup = Control(tabs, "Edit", "A编辑框3");  // a child of the window over the group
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
  PressKey(VK_RETURN);
  SetFocus(Control(main, "Button", "生成"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(Log().empty());
  PressKey(VK_SPACE);  // the focused button's own key still works
  EXPECT_EQ(Log(), std::vector<std::string>{"Main.button"});
}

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
    // Keys, clicks and close requests that reach a disabled window, as other
    // programs may send them, do nothing there.
    SendMessageA(ControlOfClass(main, "Edit"), WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageA(Control(main, "Button", "生成"), BM_CLICK, 0, 0);
    SendMessageA(Control(main, "Button", "超级按钮1"), BM_CLICK, 0, 0);
    SendMessageA(main, WM_CLOSE, 0, 0);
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
  EXPECT_TRUE(LoadWindow(First, NoWindow, true));
  EXPECT_TRUE(secondReturned);
  ASSERT_EQ(seen.size(), 3u);
  // In First: Main and Third disabled, First enabled and shown, owned by the hidden window.
  EXPECT_FALSE(seen[0].mainEnabled);
  EXPECT_FALSE(seen[0].thirdEnabled);
  EXPECT_TRUE(seen[0].firstEnabled);
  EXPECT_TRUE(seen[0].firstVisible);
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
  EXPECT_FALSE(LoadWindow(NeverStored));
  EXPECT_FALSE(LoadWindow(Second, NeverStored));
}

TEST_F(Gui, EscClosesAWindowThatClosesOnEscOnly) {
  ClosesAtEnd closes{"Esc不关闭"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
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

}  // namespace
