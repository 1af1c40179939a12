// The largest bodies the program takes, through its generate button: a
// render reply without end, which the request cuts at its limit, naming a
// result picture as large as a picture file may be. Each alone is taken; all
// at once they must not run the program out of memory, which would end it
// with the runtime error's box: the run ends with the picture shown and
// saved, or with the box that says why nothing was saved, and the program
// goes on. Its peak working set is printed. A program of its own: it takes
// long, the 32-bit program's longest under emulation.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/body_limit.h"
#include "tests/e2e/program_fixture.h"

namespace {

constexpr char ConfirmText[] = "图片已经保存在软件的根目录下，记住这一切都是Vemro软件为你做的！";
constexpr char NoAnswerText[] = "无法连接到生成图片的服务，或者服务没有及时回应。图片没有保存。";
constexpr char NoPictureText[] = "结果图片下载失败，或者下载到的内容不是图片。图片没有保存。";
// Reading the two bodies takes a while, the more so under emulation.
constexpr DWORD RunMs = 600000;

constexpr int Side = 8192;
constexpr std::uint32_t PictureColour = 0x2E86C1;
constexpr char ResultTarget[] = "/maker/results/largest.bmp";
// Template window 2 with its lines left empty.
constexpr char RenderTarget[] =
    "/aosbegin.php?id=379&text1=&text2=&text3=&text4=undefined&text5=undefined"
    "&rnd=0.49613206564009654";

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}

// A plain BMP of Side x Side pixels of 32 bits, all of them PictureColour,
// with the longest info header: as large as a picture file may be. Its
// pixels go out as the filler.
ServiceReply LargestPicture() {
  ServiceReply reply;
  reply.contentType = "image/bmp";
  std::string& head = reply.body;
  head = "BM";
  Put32(head, std::uint32_t(kMaxPictureFileBytes));
  Put32(head, 0);
  Put32(head, 14 + 124);
  Put32(head, 124);
  Put32(head, Side);
  Put32(head, Side);
  head += char(1), head += char(0);   // planes
  head += char(32), head += char(0);  // bits per pixel
  head.resize(14 + 124, '\0');        // no compression, no masks, nothing else
  reply.filler.clear();
  Put32(reply.filler, PictureColour);
  reply.length = std::uint64_t(kMaxPictureFileBytes);
  return reply;
}

// The marker first, then text without end.
ServiceReply EndlessRenderReply() {
  ServiceReply reply;
  reply.contentType = "text/html";
  reply.body = "<html><body><outputimg>." + std::string(ResultTarget) + "</outputimg>";
  reply.filler = "<p>and so on, and so on</p>\n";
  return reply;
}

std::string SavedPicturePath() { return OwnDirectory() + "生成后的图(Vemro社区).gif"; }

std::uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

class LargestBodiesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    DeleteFileA(SavedPicturePath().c_str());
  }
  void TearDown() override {
    DeleteFileA(SavedPicturePath().c_str());
    service->ClearReplies();
  }
};

TEST_F(LargestBodiesTest, ARunWithTheLargestRepliesEndsInItsBoxNotOutOfMemory) {
  service->SetReply(RenderTarget, EndlessRenderReply());
  service->SetReply(ResultTarget, LargestPicture());

  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 2);
  ASSERT_NE(window, nullptr);
  HWND button = GenerateButtonOf(window);
  ASSERT_NE(button, nullptr);
  service->ClearRequests();

  const DWORD start = GetTickCount();
  ClickButton(button);
  HWND box = nullptr;
  const DWORD pid = program_.info.dwProcessId;
  ASSERT_TRUE(WaitUntil([&] { return (box = OtherTopLevelWindow(pid, nullptr, true)) != nullptr; },
                        RunMs));
  // The box may be found before its text is in.
  std::string text;
  WaitUntil([&] { return !(text = WindowText(GetDlgItem(box, 0xFFFF))).empty(); }, WaitMs);
  const std::string caption = WindowText(box);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(program_.info.hProcess, &memory, sizeof memory);
  const char* outcome = text == ConfirmText     ? "the picture saved"
                        : text == NoPictureText ? "no picture"
                        : text == NoAnswerText  ? "no answer"
                                                : "another box";
  std::printf("the run ended after %.1f s with %s; the program's peak working set: %.0f MiB\n",
              (GetTickCount() - start) / 1000.0, outcome, memory.PeakWorkingSetSize / 1048576.0);

  EXPECT_EQ(caption, SiteAddress) << "not the box of a run: " << text;
  EXPECT_TRUE(text == ConfirmText || text == NoPictureText || text == NoAnswerText) << text;
  if (text == ConfirmText) {
    EXPECT_EQ(FileSize(SavedPicturePath()), std::uint64_t(kMaxPictureFileBytes));
    EXPECT_TRUE(PictureBoxShows(PictureBoxOf(window), PictureColour))
        << CornersText(PictureBoxOf(window));
  } else {
    EXPECT_EQ(FileSize(SavedPicturePath()), 0u) << "saved though the box says not";
  }
  SaveScreenshot(window, "largest-bodies");

  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, WaitMs));
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

}  // namespace
