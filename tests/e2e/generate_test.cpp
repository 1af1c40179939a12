// The generate button of the real program under Wine, against the stand-in
// service: the render request as it arrives, the caption while it runs, the
// result picture shown and saved, the confirmation, the paths the reply may
// give, the box that says why a run saved nothing, a saved file held open by
// another program, and clicks and closes while a slow request is
// outstanding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/e2e/program_fixture.h"

namespace {

const std::string Host = "127.0.0.1:" + std::to_string(SIGN_E2E_PORT);
constexpr char GeneratingCaption[] = "正在生成_";
constexpr char GeneratedCaption[] = "生成成功_";
constexpr char FailedCaption[] = "生成失败_";
constexpr char ConfirmText[] = "图片已经保存在软件的根目录下，记住这一切都是Vemro软件为你做的！";
// Why a run saved nothing: the service gave no answer; its answer named no
// result picture that is followed; the result is no picture.
constexpr char NoAnswerText[] = "无法连接到生成图片的服务，或者服务没有及时回应。图片没有保存。";
constexpr char NoResultPathText[] = "生成图片的服务没有给出可用的结果图片地址。图片没有保存。";
constexpr char NoPictureText[] = "结果图片下载失败，或者下载到的内容不是图片。图片没有保存。";

// The stand-in's result pictures: the first is animated, both keep their
// background in every frame.
constexpr char ResultA[] = "/maker/results/1.gif";
constexpr std::uint32_t ResultAColour = 0xF4D03F;
constexpr char ResultB[] = "/maker/results/2.gif";
constexpr std::uint32_t ResultBColour = 0x17A589;
// Pictures the program cannot show: a PNG, and ResultB without its last byte.
constexpr char ResultPng[] = "/maker/results/3.png";
constexpr char ResultCut[] = "/maker/results/cut.gif";

constexpr char Preview5[] = "/maker/thumbnails/1340626042724.gif";

std::string Served(const std::string& target) { return DefaultServiceReply(target).body; }

// The service's answer naming a result picture, as the real one writes it.
ServiceReply RenderReply(const std::string& path, int delayMs = 0) {
  return {200, "text/html", "<html><body><outputimg>." + path + "</outputimg></body></html>",
          delayMs};
}

// The render target for a three-line template, lines already encoded.
std::string RenderTarget(int id, const std::string& text1, const std::string& text2 = "",
                         const std::string& text3 = "") {
  return "/aosbegin.php?id=" + std::to_string(id) + "&text1=" + text1 + "&text2=" + text2 +
         "&text3=" + text3 + "&text4=undefined&text5=undefined&rnd=0.49613206564009654";
}

std::string SavedPicturePath() { return OwnDirectory() + "生成后的图(Vemro社区).gif"; }

// The picture could not be written to the saved file.
std::string NotWrittenText() {
  return "无法写入文件“" + SavedPicturePath() + "”，可能有别的程序正在使用这个文件。图片没有保存。";
}

// The file's bytes; "(none)" when there is no such file.
std::string FileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "(none)";
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Which of the service's result pictures the saved file holds.
std::string SavedPicture() {
  const std::string saved = FileContents(SavedPicturePath());
  for (const char* result : {ResultA, ResultB, ResultPng, ResultCut}) {
    if (saved == Served(result)) return result;
  }
  return saved.size() <= 64 ? saved : "(" + std::to_string(saved.size()) + " other bytes)";
}

// The saved picture opened for reading as a picture viewer holds it,
// letting others share it as `share` says.
HANDLE HoldSavedPicture(DWORD share) {
  return CreateFileA(SavedPicturePath().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

void RemoveSavedPicture() {
  DeleteFileA(SavedPicturePath().c_str());
}

// Temporary files the program left in its directory.
std::vector<std::string> TemporaryFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((OwnDirectory() + "*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void TypeLine(HWND box, const std::string& text) {
  DWORD_PTR ignored;
  SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      5000, &ignored);
}

// Types over the box's text as keys do, through the program's queue: the
// wait of a request wakes for them, not for messages sent from another
// process.
void TypeOver(HWND box, const std::string& ascii) {
  PostMessageA(box, EM_SETSEL, 0, -1);
  for (char c : ascii) PostMessageA(box, WM_CHAR, WPARAM(c), 1);
}

// The caption as the system keeps it, read without asking the program,
// which may be busy in a wait.
std::string CaptionOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool CaptionBecomes(HWND button, const std::string& caption) {
  return WaitUntil([&] { return CaptionOf(button) == caption; }, WaitMs);
}

// What a message box shows, read from the outside.
struct ShownBox {
  std::string caption;
  std::string text;
  int buttons = 0;
  HWND icon = nullptr;
};

ShownBox Look(HWND box) {
  ShownBox shown;
  shown.caption = WindowText(box);
  shown.text = WindowText(GetDlgItem(box, 0xFFFF));
  for (HWND child : Descendants(box)) {
    if (ClassOf(child) == "Button") ++shown.buttons;
    if (lstrcmpiA(ClassOf(child).c_str(), "Static") == 0 &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      shown.icon = child;
    }
  }
  return shown;
}

// How far the drawn icon is from a system icon, over the icon's opaque
// pixels (those that come out the same on black and on white).
long IconDistance(const ScreenCapture& drawn, LPCSTR systemIcon) {
  HICON icon = LoadIconA(nullptr, systemIcon);
  const int w = drawn.width, h = drawn.height;
  auto render = [&](COLORREF background) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> copy(pixels, pixels + std::size_t(w) * h);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    for (auto& p : copy) p &= 0x00FFFFFF;
    return copy;
  };
  const auto onBlack = render(RGB(0, 0, 0));
  const auto onWhite = render(RGB(255, 255, 255));
  long distance = 0;
  for (std::size_t i = 0; i < onBlack.size(); ++i) {
    if (onBlack[i] != onWhite[i]) continue;
    for (int shift = 0; shift < 24; shift += 8) {
      distance += std::abs(int((onBlack[i] >> shift) & 0xFF) - int((drawn.pixels[i] >> shift) & 0xFF));
    }
  }
  return distance;
}

// Painting comes a moment after the box shows: waits until the drawing is
// nearer to the system icon than to the other three.
bool ShowsIcon(HWND iconControl, LPCSTR systemIcon) {
  return iconControl && WaitUntil([&] {
    const ScreenCapture drawn = CaptureScreen(WindowRectOf(iconControl));
    if (drawn.pixels.empty()) return false;
    const long distance = IconDistance(drawn, systemIcon);
    for (LPCSTR other : {IDI_INFORMATION, IDI_ERROR, IDI_WARNING, IDI_QUESTION}) {
      if (other != systemIcon && IconDistance(drawn, other) <= distance) return false;
    }
    return true;
  }, WaitMs);
}

class GenerateTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    RemoveSavedPicture();
  }
  void TearDown() override { RemoveSavedPicture(); }

  HWND MessageBoxShown() const {
    return OtherTopLevelWindow(program_.info.dwProcessId, nullptr, /*dialog=*/true);
  }

  HWND WaitForMessageBox() const {
    HWND box = nullptr;
    WaitUntil([&] { return (box = MessageBoxShown()) != nullptr; }, WaitMs);
    return box;
  }

  // OK in the box; true once it is gone.
  static bool Dismiss(HWND box) {
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return WaitUntil([&] { return !IsWindow(box); }, WaitMs);
  }

  // Presses 生成, waits for the box that ends the run (the site's address
  // its caption) and dismisses it; its text. With a name, the box's
  // screenshot is saved under it first.
  std::string GenerateAndDismiss(HWND button, const char* screenshot = nullptr) {
    ClickButton(button);
    HWND box = WaitForMessageBox();
    if (!box) return "(no box)";
    const ShownBox shown = Look(box);
    EXPECT_EQ(shown.caption, SiteAddress);
    if (screenshot) SaveScreenshot(box, screenshot);
    return Dismiss(box) ? shown.text : "(the box stays)";
  }

  // The requests since the template window opened, its preview left out.
  std::vector<std::string> RequestsAfterPreview() const {
    std::vector<std::string> targets = RequestedTargets();
    if (!targets.empty() && targets[0].rfind("/maker/thumbnails/", 0) == 0) targets.erase(targets.begin());
    return targets;
  }
};

TEST_F(GenerateTest, TypedLinesBecomeTheRenderRequestAndTheResultIsShownSavedAndConfirmed) {
  // Chinese characters, ASCII and full-width punctuation, spaces and an
  // empty line, as the user types them in the ANSI code page (GBK).
  const std::string line1 = "举牌 Hello，世界！";
  const std::string line2 = "a&b=c? 100%";
  const std::string url = "http://" + Host + "/aosbegin.php?id=380" +
                          "&text1=%E4%B8%BE%E7%89%8C Hello%EF%BC%8C%E4%B8%96%E7%95%8C%EF%BC%81" +
                          "&text2=a%26b%3Dc%3F 100%25&text3=" +
                          "&text4=undefined&text5=undefined&rnd=0.49613206564009654";
  // WinINet sends the spaces of the target as %20.
  std::string sent = url.substr(std::string("http://" + Host).size());
  for (std::size_t at; (at = sent.find(' ')) != std::string::npos;) sent.replace(at, 1, "%20");
  service->SetReply(sent, RenderReply(ResultA, 1500));

  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 3);
  ASSERT_NE(window, nullptr);
  std::vector<HWND> boxes = EditBoxesOf(window);
  ASSERT_EQ(boxes.size(), 3u);
  TypeLine(boxes[0], line1);
  TypeLine(boxes[1], line2);
  HWND button = GenerateButtonOf(window);
  ASSERT_NE(button, nullptr);
  service->ClearRequests();

  ClickButton(button);
  EXPECT_TRUE(CaptionBecomes(button, GeneratingCaption)) << "while the service renders";
  EXPECT_EQ(MessageBoxShown(), nullptr);
  HWND box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(CaptionOf(button), GeneratedCaption);

  const ShownBox shown = Look(box);
  EXPECT_EQ(shown.caption, SiteAddress);
  EXPECT_EQ(shown.text, ConfirmText);
  EXPECT_EQ(shown.buttons, 1) << "OK only";
  EXPECT_TRUE(ShowsIcon(shown.icon, IDI_INFORMATION));

  const std::vector<ReceivedRequest> requests = service->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].head,
            "GET " + sent + " HTTP/1.1\r\n"
            "Host: " + Host + "\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
            "2.0.50727; .NET CLR 3.0.04506.648; .NET CLR 3.5.21022)\r\n"
            "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
            "application/x-shockwave-flash, application/vnd.ms-excel, "
            "application/vnd.ms-powerpoint, application/msword, */*\r\n"
            "Referer: " + url + "\r\n"
            "Accept-Language: zh-cn\r\n\r\n");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, ResultA);

  EXPECT_EQ(SavedPicture(), ResultA) << "saved byte for byte";
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  ASSERT_TRUE(Dismiss(box));
  HWND pictureBox = PictureBoxOf(window);
  EXPECT_TRUE(PictureBoxShows(pictureBox, ResultAColour)) << CornersText(pictureBox);
  SaveScreenshot(window, "generated-result");

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// Which boxes each kind of window reads, and the tail of its URL.
TEST_F(GenerateTest, EachWindowSendsTheLinesOfItsBoxes) {
  struct Case {
    int n;
    std::vector<std::string> lines;  // box by box, top to bottom
    std::string target;
  };
  const Case cases[] = {
      {8,
       {"第一行", "第二行", "第三行", "第四行"},
       "/aosbegin.php?id=348&text1=%E7%AC%AC%E4%B8%80%E8%A1%8C&text2=%E7%AC%AC%E4%BA%8C%E8%A1%8C"
       "&text3=%E7%AC%AC%E4%B8%89%E8%A1%8C&text4=%E7%AC%AC%E5%9B%9B%E8%A1%8C"
       "&text5=undefined&rnd=0.49613206564009654"},
      // The third box lies outside the window and is still sent.
      {7, {"甲", "乙", "隐藏"}, RenderTarget(351, "%E7%94%B2", "%E4%B9%99", "%E9%9A%90%E8%97%8F")},
      {10, {"", "", ""}, RenderTarget(258, "")},
      {1, {"", "", "x"}, RenderTarget(383, "", "", "x")},
  };
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE("TemplateWindow" + std::to_string(c.n));
    HWND window = OpenTemplate(main, c.n);
    ASSERT_NE(window, nullptr);
    std::vector<HWND> boxes = EditBoxesOf(window);
    ASSERT_EQ(boxes.size(), c.lines.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) TypeLine(boxes[k], c.lines[k]);
    service->ClearRequests();
    HWND button = GenerateButtonOf(window);
    EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
    EXPECT_EQ(RequestedTargets(), (std::vector<std::string>{c.target, ResultA}));
    EXPECT_EQ(CaptionOf(button), GeneratedCaption);
    if (c.n == 8) {
      // Wine paints a moment later: the result first, then its screenshot.
      EXPECT_TRUE(PictureBoxShows(PictureBoxOf(window), ResultAColour));
      SaveScreenshot(window, "generated-result-8");
    }
    ASSERT_TRUE(CloseWithEsc(window));
  }
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// The path is cut out of the reply between "<outputimg>." and
// "</outputimg>"; only a path from the root of the service's own host is
// followed. A run whose download came whole and begins as a picture does
// replaces the saved picture, even one the program cannot show, and is
// confirmed; any other run keeps the picture saved before and says why in a
// box of its own, and the next run that saves is confirmed again.
TEST_F(GenerateTest, TheReplyNamesThePictureAndOnlyASavedPictureIsConfirmed) {
  StandInService otherHost;
  ASSERT_TRUE(otherHost.Start(SIGN_E2E_PORT + 1));
  const std::string other = "127.0.0.1:" + std::to_string(SIGN_E2E_PORT + 1);
  service->SetReply("/maker/results/empty.gif", {200, "image/gif", ""});
  // An error page as a PHP script often writes it, after a line break.
  service->SetReply("/maker/results/page.gif", {500, "text/html", "\n<html>Error</html>\n"});
  service->SetReply("/maker/results/page.html", {200, "text/html", "<html>结果</html>"});
  ServiceReply half{200, "image/gif", Served(ResultA)};
  half.bodyBytesSent = half.body.size() / 2;
  service->SetReply("/maker/results/half.gif", half);
  ServiceReply reset = half;
  reset.reset = true;
  service->SetReply("/maker/results/reset.gif", reset);
  const std::uint32_t NoPicture = SystemColourRgb(COLOR_BTNFACE);
  const std::uint32_t NotChecked = 0xFFFFFFFF;
  ServiceReply hangUp;
  hangUp.hangUp = true;
  struct Case {
    const char* name;
    ServiceReply reply;      // to the render request
    std::string downloaded;  // the target of the result download
    const char* saved;       // the picture in the saved file afterwards
    std::uint32_t shown;     // the colour the picture box shows
    const char* box;         // the text of the box that ends the run
    const char* screenshot = nullptr;  // of that box, saved under this name
  };
  auto answer = [](const std::string& body) { return ServiceReply{200, "text/html", body}; };
  using namespace std::string_literals;
  const Case cases[] = {
      {"markers in capitals", answer("<OUTPUTIMG>./maker/results/2.gif</OutPutImg>"), ResultB,
       ResultB, ResultBColour, ConfirmText},
      {"two elements: the first",
       answer("<outputimg>./maker/results/1.gif</outputimg>"
              "<outputimg>./maker/results/2.gif</outputimg>"),
       ResultA, ResultA, ResultAColour, ConfirmText},
      {"a zero byte before the markers",
       answer("ok\0<outputimg>./maker/results/2.gif</outputimg>"s), "/", ResultA, NoPicture,
       NoResultPathText},
      {"the opening tag without the dot", answer("<outputimg>/maker/results/2.gif</outputimg>"),
       "/", ResultA, NoPicture, NoResultPathText},
      {"a later opening tag with the dot",
       answer("<outputimg>/x.gif</outputimg><outputimg>./maker/results/2.gif</outputimg>"),
       ResultB, ResultB, ResultBColour, ConfirmText},
      {"a path to another host",
       answer("<outputimg>.@" + other + "/maker/results/1.gif</outputimg>"), "/", ResultB,
       NoPicture, NoResultPathText},
      {"a path with a line break",
       answer("<outputimg>./maker/results/1.gif\r\nX-Sent: 1</outputimg>"), "/", ResultB,
       NoPicture, NoResultPathText},
      {"a path not from the root", answer("<outputimg>.maker/results/1.gif</outputimg>"), "/",
       ResultB, NoPicture, NoResultPathText},
      {"a PNG, saved though not shown", answer("<outputimg>./maker/results/3.png</outputimg>"),
       ResultPng, ResultPng, NoPicture, ConfirmText},
      {"no markers", answer("<html>busy</html>"), "/", ResultPng, NoPicture, NoResultPathText},
      {"an error status without markers", {500, "text/html", "<html>Error</html>"}, "/",
       ResultPng, NoPicture, NoResultPathText},
      {"a connection closed without an answer", hangUp, "/", ResultPng, NoPicture, NoAnswerText},
      {"a result picture with no bytes", answer("<outputimg>./maker/results/empty.gif</outputimg>"),
       "/maker/results/empty.gif", ResultPng, NoPicture, NoPictureText},
      // Whether the runtime shows what it can of a GIF cut short is its
      // own business; the bytes are saved either way.
      {"a GIF without its last byte", answer("<outputimg>./maker/results/cut.gif</outputimg>"),
       ResultCut, ResultCut, NotChecked, ConfirmText},
      {"an error page beginning with a line break",
       answer("<outputimg>./maker/results/page.gif</outputimg>"), "/maker/results/page.gif",
       ResultCut, NoPicture, NoPictureText},
      {"a result picture that is not there",
       answer("<outputimg>./maker/results/none.gif</outputimg>"), "/maker/results/none.gif",
       ResultCut, NoPicture, NoPictureText},
      {"an HTML page as the result", answer("<outputimg>./maker/results/page.html</outputimg>"),
       "/maker/results/page.html", ResultCut, NoPicture, NoPictureText},
      {"a picture after all that", answer("<outputimg>./maker/results/2.gif</outputimg>"),
       ResultB, ResultB, ResultBColour, ConfirmText},
      // A transfer cut short is no result, though it begins as a picture.
      {"a result closed at half its length", answer("<outputimg>./maker/results/half.gif</outputimg>"),
       "/maker/results/half.gif", ResultB, NotChecked, NoPictureText, "generate-failed-cut-short"},
      {"a result reset midway", answer("<outputimg>./maker/results/reset.gif</outputimg>"),
       "/maker/results/reset.gif", ResultB, NotChecked, NoPictureText},
      {"the first picture again", answer("<outputimg>./maker/results/1.gif</outputimg>"),
       ResultA, ResultA, ResultAColour, ConfirmText},
  };
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 2);
  ASSERT_NE(window, nullptr);
  HWND button = GenerateButtonOf(window);
  HWND pictureBox = PictureBoxOf(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service->SetReply(RenderTarget(379, ""), c.reply);
    service->ClearRequests();
    EXPECT_EQ(GenerateAndDismiss(button, c.screenshot), c.box);
    EXPECT_EQ(CaptionOf(button), c.box == ConfirmText ? GeneratedCaption : FailedCaption);
    EXPECT_EQ(RequestedTargets(), (std::vector<std::string>{RenderTarget(379, ""), c.downloaded}));
    EXPECT_EQ(SavedPicture(), c.saved);
    if (c.shown != NotChecked) {
      EXPECT_TRUE(PictureBoxShows(pictureBox, c.shown)) << CornersText(pictureBox);
    }
  }
  EXPECT_TRUE(otherHost.Requests().empty()) << "the download went to another host";
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// A picture viewer showing the saved picture holds the file open without
// letting it be deleted, so the file cannot be replaced. When the viewer
// lets it be written, the new picture goes into the file and is confirmed;
// when not, the file stays as it was and the box says so and names it. The
// box comes as the confirmation does: without owner, over windows that take
// no input while it is shown.
TEST_F(GenerateTest, ASavedFileHeldOpenByAnotherProgramIsWrittenIntoOrNamedInTheBox) {
  const std::string target = RenderTarget(380, "");
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 3);
  ASSERT_NE(window, nullptr);
  HWND button = GenerateButtonOf(window);
  HWND pictureBox = PictureBoxOf(window);
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
  ASSERT_EQ(SavedPicture(), ResultA);

  HANDLE held = HoldSavedPicture(FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  service->SetReply(target, RenderReply(ResultB));
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText) << "held with read and write sharing";
  EXPECT_EQ(CaptionOf(button), GeneratedCaption);
  CloseHandle(held);
  EXPECT_EQ(SavedPicture(), ResultB);

  held = HoldSavedPicture(FILE_SHARE_READ);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  service->SetReply(target, RenderReply(ResultA));
  ClickButton(button);
  HWND box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  const ShownBox shown = Look(box);
  EXPECT_EQ(shown.caption, SiteAddress);
  EXPECT_EQ(shown.text, NotWrittenText());
  EXPECT_EQ(shown.buttons, 1) << "OK only";
  EXPECT_TRUE(ShowsIcon(shown.icon, IDI_WARNING));
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_EQ(CaptionOf(button), FailedCaption);
  SaveScreenshot(box, "generate-failed-file-held");
  ASSERT_TRUE(Dismiss(box));
  CloseHandle(held);
  EXPECT_EQ(SavedPicture(), ResultB) << "left as it was";
  EXPECT_TRUE(PictureBoxShows(pictureBox, ResultAColour)) << CornersText(pictureBox);
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

  // Let go of, the file takes the next picture, and the run says so again.
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
  EXPECT_EQ(CaptionOf(button), GeneratedCaption);
  EXPECT_EQ(SavedPicture(), ResultA);

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// A viewer that maps the saved picture into memory, holding it with read
// and write sharing, lets the file be written but not made shorter. A
// shorter result replaces it whole and is confirmed, or leaves it whole and
// the box names it: never the new picture followed by the old one's tail.
TEST_F(GenerateTest, ASavedFileMappedByAViewerHoldsTheOldPictureOrTheShorterNewOneWhole) {
  ASSERT_LT(Served(ResultB).size(), Served(ResultA).size());
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 3);
  ASSERT_NE(window, nullptr);
  HWND button = GenerateButtonOf(window);
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
  ASSERT_EQ(SavedPicture(), ResultA);

  HANDLE held = HoldSavedPicture(FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingA(held, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  EXPECT_NE(view, nullptr) << "the viewer's mapping";
  service->SetReply(RenderTarget(380, ""), RenderReply(ResultB));
  ClickButton(button);
  HWND box = WaitForMessageBox();
  EXPECT_NE(box, nullptr);
  const ShownBox shown = box ? Look(box) : ShownBox{};
  const bool confirmed = shown.text == ConfirmText;
  if (box && !confirmed) {
    EXPECT_EQ(shown.text, NotWrittenText());
    EXPECT_TRUE(ShowsIcon(shown.icon, IDI_WARNING));
    EXPECT_EQ(CaptionOf(button), FailedCaption);
    SaveScreenshot(box, "generate-failed-file-mapped");
  }
  const bool dismissed = box && Dismiss(box);
  if (view) UnmapViewOfFile(view);
  if (mapping) CloseHandle(mapping);
  CloseHandle(held);
  ASSERT_TRUE(dismissed);
  EXPECT_EQ(SavedPicture(), confirmed ? ResultB : ResultA) << "not what the box says";
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

  // Let go of, the file takes the shorter picture.
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
  EXPECT_EQ(SavedPicture(), ResultB);

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// The request's wait handles window messages, so a second click starts a
// second run inside the first, which ends first.
TEST_F(GenerateTest, ASecondClickDuringASlowRequestGivesTwoCompleteRunsTheNestedOneFirst) {
  const std::string first = RenderTarget(387, "first");
  const std::string second = RenderTarget(387, "second");
  service->SetReply(first, RenderReply(ResultA, 2500));
  service->SetReply(second, RenderReply(ResultB));
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  HWND window = OpenTemplate(main, 4);
  ASSERT_NE(window, nullptr);
  HWND line1 = EditBoxesOf(window)[0];
  HWND button = GenerateButtonOf(window);
  HWND pictureBox = PictureBoxOf(window);

  TypeLine(line1, "first");
  ClickButton(button);
  ASSERT_TRUE(CaptionBecomes(button, GeneratingCaption));
  TypeOver(line1, "second");
  ClickButton(button);

  HWND box = WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RequestsAfterPreview(), (std::vector<std::string>{first, second, ResultB}))
      << "the nested run ends first";
  EXPECT_EQ(SavedPicture(), ResultB);
  EXPECT_EQ(CaptionOf(button), GeneratedCaption);
  ASSERT_TRUE(Dismiss(box));

  box = WaitForMessageBox();
  ASSERT_NE(box, nullptr) << "the first run goes on to its own confirmation";
  EXPECT_EQ(RequestsAfterPreview(), (std::vector<std::string>{first, second, ResultB, ResultA}));
  EXPECT_EQ(SavedPicture(), ResultA);
  EXPECT_EQ(CaptionOf(button), GeneratedCaption);
  ASSERT_TRUE(Dismiss(box));
  EXPECT_TRUE(PictureBoxShows(pictureBox, ResultAColour)) << CornersText(pictureBox);

  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

// Closing the window while its request is outstanding: once the reply is
// in, the run ends without a word (no box, no runtime error, no file), also
// when the window has been opened anew meanwhile.
TEST_F(GenerateTest, ClosingTheWindowDuringASlowRequestEndsTheRunQuietly) {
  constexpr int SlowMs = 3000;
  const std::string slow = RenderTarget(362, "");
  service->SetReply(slow, RenderReply(ResultB, SlowMs));
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  // Found now: while the request waits, the program answers no messages
  // sent from another process.
  HWND opensTemplate = FindControl(main, "Button", ButtonCaption(5));
  ASSERT_NE(opensTemplate, nullptr);
  HWND window = OpenTemplate(main, 5);
  ASSERT_NE(window, nullptr);
  HWND button = GenerateButtonOf(window);
  const DWORD clickedAt = GetTickCount();
  ClickButton(button);
  ASSERT_TRUE(CaptionBecomes(button, GeneratingCaption));
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }, WaitMs));

  // Opened again while the first run still waits, and used.
  ClickButton(opensTemplate);
  ASSERT_TRUE(WaitUntil([&] { return (window = TemplateWindow(main)) != nullptr; }, WaitMs));
  TypeLine(EditBoxesOf(window)[0], "再来");
  button = GenerateButtonOf(window);
  EXPECT_EQ(GenerateAndDismiss(button), ConfirmText);
  EXPECT_EQ(SavedPicture(), ResultA);
  ASSERT_TRUE(CloseWithEsc(window));

  // The slow reply comes in; the first run gives no sign of it.
  Sleep(std::max<int>(0, SlowMs - int(GetTickCount() - clickedAt)) + 1500);
  HWND stray = MessageBoxShown();
  EXPECT_EQ(stray, nullptr) << Look(stray).caption << ": " << Look(stray).text;
  EXPECT_EQ(program_.WaitForExit(0), -2) << "the program is still running";
  EXPECT_EQ(RequestsAfterPreview(),
            (std::vector<std::string>{slow, Preview5, RenderTarget(362, "%E5%86%8D%E6%9D%A5"), ResultA}));
  EXPECT_EQ(SavedPicture(), ResultA);

  // The program stays usable.
  window = OpenTemplate(main, 5);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CaptionOf(GenerateButtonOf(window)), "生成");
  EXPECT_EQ(GenerateAndDismiss(GenerateButtonOf(window)), ConfirmText);
  ASSERT_TRUE(CloseWithEsc(window));
  EXPECT_TRUE(CloseWithEsc(main));
  EXPECT_EQ(program_.WaitForExit(WaitMs), 0);
}

}  // namespace
