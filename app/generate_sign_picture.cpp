// The generate flow: the typed lines of a template window become a rendered
// sign picture that is shown, saved and confirmed.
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
constexpr char SavedPictureName[] = "生成后的图(Vemro社区).gif";
constexpr char ConfirmText[] = "图片已经保存在软件的根目录下，记住这一切都是Vemro软件为你做的！";
constexpr int kConfirmFlags = 64;  // information icon, OK only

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
  WebRequestOptions get;
  get.RequestMethod = 0;
  const Text replyText = ToText(WebRequest(renderUrl, get));
  if (WindowLoadNumber(window) != load) return;

  const Text path = ResultPicturePath(replyText);
  SetControlProperty(window, row.pictureBox, PicBoxDisplayMode,
                     static_cast<int>(DisplayMode::Stretched));
  SetControlProperty(window, row.pictureBox, PicBoxPicture,
                     DownloadUrl(ServiceUrl(ServiceHost, path)));
  SetControlProperty(window, row.generateButton, ButtonCaption, Text(GeneratedCaption));

  // A picture is saved whether or not this runtime can show it (a PNG, a
  // GIF cut short); an error page or nothing at all is no sign picture worth
  // replacing the earlier one with.
  const PropertyValue stored = GetControlProperty(window, row.pictureBox, PicBoxPicture);
  const Bytes& picture = std::get<Bytes>(stored);
  if (RecognisePictureFormat(picture) != PictureFormat::None) {
    WriteBytesToFile(GetProgramDirectory() + "\\" + SavedPictureName, picture);
  }
  ShowMessageBox(ConfirmText, kConfirmFlags, SiteAddress);
}
