// The generate flow: the typed lines of a template window become a rendered
// sign picture that is shown, saved and confirmed; a run that saves nothing
// says why.
#include <cstdint>
#include <utility>

#include "app/handlers.h"
#include "app/render_service.h"
#include "app/settings.h"
#include "runtime/disk/disk_files.h"
#include "runtime/gui/gui.h"
#include "runtime/net/download_url.h"
#include "runtime/picture/picture.h"
#include "text/win/percent_encoding.h"
#include "web/win/web_request.h"

namespace {

constexpr char GeneratingCaption[] = "正在生成_";
constexpr char GeneratedCaption[] = "生成成功_";
constexpr char FailedCaption[] = "生成失败_";
constexpr char SavedPictureName[] = "生成后的图(Vemro社区).gif";
constexpr char ConfirmText[] = "图片已经保存在软件的根目录下，记住这一切都是Vemro软件为你做的！";
constexpr int kConfirmFlags = 64;  // information icon, OK only
constexpr int kFailureFlags = 48;  // warning icon, OK only

// Why a run saved nothing.
enum class Shortfall { None, NoAnswer, NoResultPath, NoPicture, NotWritten };

Text ShortfallText(Shortfall shortfall, const Text& fileName) {
  switch (shortfall) {
    case Shortfall::NoAnswer:
      return "无法连接到生成图片的服务，或者服务没有及时回应。图片没有保存。";
    case Shortfall::NoResultPath:
      return "生成图片的服务没有给出可用的结果图片地址。图片没有保存。";
    case Shortfall::NoPicture:
      return "结果图片下载失败，或者下载到的内容不是图片。图片没有保存。";
    case Shortfall::NotWritten:
      return "无法写入文件“" + fileName + "”，可能有别的程序正在使用这个文件。图片没有保存。";
    case Shortfall::None: break;
  }
  return Text();
}

}  // namespace

void GenerateSignPicture(const TemplateSpec& row) {
  const WindowId window = row.templateWindowId;
  SetControlProperty(window, row.generateButton, ButtonCaption, Text(GeneratingCaption));
  std::vector<Text> lines;
  for (int k = 0; k < row.lineCount; ++k) {
    const PropertyValue typed = GetControlProperty(window, row.lineBoxes[k], EditBoxText);
    lines.push_back(UrlEncodeText(std::get<Text>(typed)));
  }
  Text renderUrl = RenderUrl(ServiceHost, row, lines);

  // The wait handles window messages: the user may close this window (and
  // even open it anew) before the reply is in. Then the run has nothing
  // left to show its result in and ends without a word.
  const std::uint64_t load = WindowLoadNumber(window);
  bool answered = false;
  Text path;
  {
    WebRequestOptions get;
    get.RequestMethod = 0;
    const Bytes reply = WebRequest(renderUrl, get);
    if (WindowLoadNumber(window) != load) return;
    answered = !reply.empty() && reply != TimeoutReply();
    path = ResultPicturePath(ToText(reply));
  }  // A reply may be as large as a picture file: it goes before the picture comes.

  SetControlProperty(window, row.pictureBox, PicBoxDisplayMode,
                     static_cast<int>(DisplayMode::Stretched));
  Download result = DownloadUrlChecked(ServiceUrl(ServiceHost, path));
  // The box shows what arrived, even a transfer cut short. Its bytes are
  // handed over, not copied, and saved from the box without a copy: with
  // the pixels decoded from them, a picture at the size limit takes most of
  // what a 32-bit program can have.
  SetControlProperty(window, row.pictureBox, PicBoxPicture, std::move(result.body));

  // Only this run's result picture is saved, whether or not this runtime
  // can show it (a PNG, a GIF the server itself serves short); an error
  // page, the service's root page, a transfer cut short or nothing at all
  // keeps the earlier file. The run says "saved" only once the file holds
  // the picture.
  const Text fileName = GetProgramDirectory() + "\\" + SavedPictureName;
  const Bytes& picture = PicBoxStoredBytes(window, row.pictureBox);
  Shortfall shortfall = Shortfall::None;
  if (!answered) shortfall = Shortfall::NoAnswer;
  else if (path.empty()) shortfall = Shortfall::NoResultPath;
  else if (!result.whole || RecognisePictureFormat(picture) == PictureFormat::None)
    shortfall = Shortfall::NoPicture;
  else if (!WriteBytesToFile(fileName, picture)) shortfall = Shortfall::NotWritten;

  if (shortfall == Shortfall::None) {
    SetControlProperty(window, row.generateButton, ButtonCaption, Text(GeneratedCaption));
    ShowMessageBox(ConfirmText, kConfirmFlags, SiteAddress);
  } else {
    SetControlProperty(window, row.generateButton, ButtonCaption, Text(FailedCaption));
    ShowMessageBox(ShortfallText(shortfall, fileName), kFailureFlags, SiteAddress);
  }
}
