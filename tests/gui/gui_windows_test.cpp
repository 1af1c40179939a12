// Windows and controls as the runtime creates them from window data, and
// the runtime's small operations (program directory, files, message box).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/disk/disk_files.h"
#include "runtime/gui/gui.h"
#include "tests/gui/gui_test_support.h"

using namespace test_windows;

namespace {

TEST_F(Gui, CreatedEventRunsOnceControlsExistAndBeforeTheWindowShows) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  bool visibleInHandler = true;
  bool buttonExisted = false;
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

TEST_F(Gui, EveryLoadOfAWindowHasANumberOfItsOwn) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  EXPECT_EQ(WindowLoadNumber(Main), 0u);
  std::uint64_t inHandler = 0;
  SetHook("Main.created", [&] { inHandler = WindowLoadNumber(Main); });
  ASSERT_TRUE(LoadWindow(Main));
  const std::uint64_t first = WindowLoadNumber(Main);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(inHandler, first) << "loaded from the created event on";
  ASSERT_TRUE(LoadWindow(Third));
  EXPECT_NE(WindowLoadNumber(Third), first) << "another window";
  SendMessageA(TopWindow("第三个窗口"), WM_CLOSE, 0, 0);
  EXPECT_EQ(WindowLoadNumber(Third), 0u);

  SendMessageA(TopWindow("GUI测试主窗口"), WM_CLOSE, 0, 0);
  EXPECT_EQ(WindowLoadNumber(Main), 0u);
  ASSERT_TRUE(LoadWindow(Main));
  EXPECT_NE(WindowLoadNumber(Main), 0u);
  EXPECT_NE(WindowLoadNumber(Main), first) << "loaded anew";
  EXPECT_EQ(WindowLoadNumber(NeverStored), 0u);
}

TEST_F(Gui, WindowHasAFixedFrameItsStoredSizeCentredAndNoOwner) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  ASSERT_NE(main, nullptr);
  const LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, LONG(WS_CAPTION));
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT rect;
  GetWindowRect(main, &rect);
  EXPECT_EQ(rect.right - rect.left, 372);
  EXPECT_EQ(rect.bottom - rect.top, 290);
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
  MapWindowPoints(group, nullptr, reinterpret_cast<POINT*>(&groupRect), 2);
  EXPECT_EQ(labelRect.left - groupRect.left, 8);
  EXPECT_EQ(labelRect.top - groupRect.top, 18);
  EXPECT_EQ(labelRect.right - labelRect.left, 150);
  // One font for every control: the system's default GUI font, with lines
  // of 12 px and 12-px-wide Chinese characters, as on Chinese Windows.
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
  for (HWND control : {pictureButton, label, edit, group})
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), font);
  LOGFONTA stock = {}, used = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  ASSERT_TRUE(font && GetObjectA(font, sizeof used, &used));
  EXPECT_STREQ(used.lfFaceName, stock.lfFaceName);
  EXPECT_EQ(used.lfCharSet, stock.lfCharSet);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SIZE character = {};
  GetTextExtentPoint32A(dc, "第", 2, &character);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  EXPECT_EQ(metrics.tmHeight, 12);
  EXPECT_EQ(character.cx, 12);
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
  HANDLE programIcon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size,
                                  size, LR_DEFAULTCOLOR | LR_SHARED);
  ASSERT_NE(programIcon, nullptr);
  EXPECT_EQ(reinterpret_cast<HANDLE>(GetClassLongPtrA(main, GCLP_HICON)), programIcon);
  EXPECT_EQ(SendMessageA(main, WM_GETICON, ICON_BIG, 0), 0);  // none of its own
  HICON own = reinterpret_cast<HICON>(SendMessageA(third, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, programIcon);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(own, &info));
  BITMAP colour = {};
  GetObjectA(info.hbmColor, sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, size);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(Gui, WhereControlsOverlapTheOneCreatedLaterShowsWhole) {
  ClosesAtEnd closes{"Tab顺序A"};
  ASSERT_TRUE(LoadWindow(TabsA));
  HWND tabs = TopWindow("Tab顺序A");
  // The label (8..78 in the group) reaches under the first edit box (80..).
  HWND label = ControlOfClass(tabs, "Static");
  HWND edit = Control(tabs, "Edit", "A编辑框1");
  SetWindowPos(label, nullptr, 0, 0, 90, 168, SWP_NOMOVE | SWP_NOZORDER);
  RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpFor(50);
  // The sunken frame's outer line, not the label's button face.
  EXPECT_NE(ScreenPixel(edit, 0, 12), ButtonFace());
  EXPECT_NE(ScreenPixel(edit, 1, 12), ButtonFace());
}

// ---- other operations ----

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

TEST_F(Gui, ProgramDirectoryIsTheCurrentDirectoryWithoutATrailingBackslash) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const Text directory = GetProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '\\');
  EXPECT_EQ(directory + "\\gui_windows_test.exe", Text(module));
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(Text(current), directory);
}

TEST_F(Gui, WriteBytesToFileCreatesOrReplacesTheFileWithExactlyTheBytes) {
  const Text name = GetProgramDirectory() + "\\生成后的图(测试).gif";
  const Bytes withZeros = {'G', 'I', 'F', 0, 0xFF, 0, 0x1A, '\r', '\n'};
  EXPECT_TRUE(WriteBytesToFile(name, withZeros));
  EXPECT_EQ(ReadWholeFile(name), withZeros);
  EXPECT_TRUE(WriteBytesToFile(name, Bytes{'a'}));  // shorter: the rest is gone
  EXPECT_EQ(ReadWholeFile(name), Bytes{'a'});
  EXPECT_TRUE(WriteBytesToFile(name, Bytes{}));
  EXPECT_TRUE(ReadWholeFile(name).empty());
  EXPECT_EQ(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  DeleteFileA(name.c_str());
  EXPECT_FALSE(WriteBytesToFile(GetProgramDirectory() + "\\没有的目录\\x.gif", withZeros));
}

// Another program's hold on a file, as a picture viewer's: open for
// reading with the sharing given, and mapped into memory when asked.
struct HeldFile {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  const void* view = nullptr;
  HeldFile(const Text& name, DWORD share, bool mapped) {
    file = CreateFileA(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !mapped) return;
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  }
  ~HeldFile() {
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
};

// Another program holds the file open without letting it be deleted: the
// file cannot be replaced. When the holder lets it be read and written, its
// own contents are written over (the shorter or the longer bytes, nothing
// of the old left after them); else it stays as it was. A holder that has
// it mapped lets it grow but not shrink, so shorter bytes leave it as it
// was, not the new bytes with the old tail. Either way the file holds
// exactly the old or the new bytes, and the result says which.
TEST_F(Gui, WriteBytesToFileLeavesAFileHeldOpenWithExactlyTheNewOrTheOldBytes) {
  const Text name = GetProgramDirectory() + "\\被占用的图.gif";
  const Bytes before = {'G', 'I', 'F', '8', '9', 'a', 'o', 'l', 'd', 0, 'o', 'n', 'e'};
  // Each differs from the old bytes at their start.
  const Bytes shorter = {'G', 'I', 'F', '8', '7', 'a', 'x'};
  const Bytes longer = {'G', 'I', 'F', '8', '7', 'a', 'n', 'e', 'w', 0, 'l', 'o', 'n', 'g', 'e', 'r'};
  const Bytes none;
  constexpr DWORD ReadAndWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
  struct Case {
    const char* holder;
    DWORD share;
    bool mapped;
    const Bytes& bytes;
    bool written;
  };
  const Case cases[] = {
      {"read and write sharing, shorter bytes", ReadAndWrite, false, shorter, true},
      {"read and write sharing, longer bytes", ReadAndWrite, false, longer, true},
      {"read sharing only", FILE_SHARE_READ, false, longer, false},
      // The old bytes could not be read to be put back on a failure.
      {"write sharing only", FILE_SHARE_WRITE, false, longer, false},
      {"mapped, shorter bytes", ReadAndWrite, true, shorter, false},
      {"mapped, no bytes", ReadAndWrite, true, none, false},
      {"mapped, longer bytes", ReadAndWrite, true, longer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    ASSERT_TRUE(WriteBytesToFile(name, before));
    bool written;
    {
      HeldFile held(name, c.share, c.mapped);
      ASSERT_NE(held.file, INVALID_HANDLE_VALUE);
      ASSERT_EQ(held.view != nullptr, c.mapped);
      written = WriteBytesToFile(name, c.bytes);
    }
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(ReadWholeFile(name), written ? c.bytes : before) << "not what the result says";
  }
  DeleteFileA(name.c_str());
  WIN32_FIND_DATAA found;
  HANDLE temporary = FindFirstFileA((GetProgramDirectory() + "\\*.tmp").c_str(), &found);
  EXPECT_EQ(temporary, INVALID_HANDLE_VALUE) << found.cFileName << " left behind";
  if (temporary != INVALID_HANDLE_VALUE) FindClose(temporary);
}

// What the timer below saw of the message box before cancelling it.
struct SeenMessageBox {
  HWND box = nullptr;
  HWND owner = nullptr;
  char text[128] = {};
  bool hasCancel = false;
};
SeenMessageBox seenMessageBox;

void CALLBACK InspectAndCancelMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowA("#32770", "提示框标题");
  if (!box) return;
  KillTimer(nullptr, timer);
  SeenMessageBox& seen = seenMessageBox;
  seen.box = box;
  seen.owner = GetWindow(box, GW_OWNER);
  GetDlgItemTextA(box, 0xFFFF, seen.text, sizeof(seen.text));
  seen.hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(Gui, MessageBoxHasNoOwnerAndTheTextCaptionAndButtonsGiven) {
  const SeenMessageBox& seen = seenMessageBox;
  seenMessageBox = SeenMessageBox();
  SetTimer(nullptr, 0, 50, InspectAndCancelMessageBox);
  EXPECT_EQ(ShowMessageBox("图片已经保存", MB_OKCANCEL | MB_ICONINFORMATION, "提示框标题"), IDCANCEL);
  EXPECT_NE(seen.box, nullptr);
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_STREQ(seen.text, "图片已经保存");
  EXPECT_TRUE(seen.hasCancel);
}

void CALLBACK ConfirmMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  if (HWND box = FindWindowA("#32770", "确认")) {
    KillTimer(nullptr, timer);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(Gui, AfterAMessageBoxTheWindowThatWasActiveIsActiveAgain) {
  ClosesAtEnd closes{"GUI测试主窗口"};
  ASSERT_TRUE(LoadWindow(Main));
  HWND main = TopWindow("GUI测试主窗口");
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == main; }));
  SetTimer(nullptr, 0, 50, ConfirmMessageBox);
  EXPECT_EQ(ShowMessageBox("已保存", MB_ICONINFORMATION, "确认"), IDOK);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(IsWindowEnabled(main));
}

}  // namespace
