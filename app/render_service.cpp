#include "app/render_service.h"

#include <string>

#include "text/text_between.h"

namespace {

constexpr char PreviewPath[] = "/maker/thumbnails/";
constexpr char RenderPath[] = "/aosbegin.php";
constexpr char RndValue[] = "0.49613206564009654";
// The dot belongs to the opening marker, not to the path.
constexpr struct {
  const char* left;
  const char* right;
} OutputImageMarkers = {"<outputimg>.", "</outputimg>"};

// Bytes 0x00 to 0x20 and 0x7F: a space, tab or line break taken into the path would break the
// request line.
bool IsSpaceOrControl(unsigned char byte) { return byte <= 0x20 || byte == 0x7F; }

}  // namespace

Text ServiceUrl(const Text& serviceHost, const Text& path) {
  return "http://" + serviceHost + path;
}

Text PreviewUrl(const Text& serviceHost, const TemplateSpec& row) {
  return ServiceUrl(serviceHost, PreviewPath + Text(row.previewFile));
}

Text RenderUrl(const Text& serviceHost, const TemplateSpec& row, const std::vector<Text>& lines) {
  // A line not given becomes an empty text, not "undefined": with two lines in the vector, the
  // query still carries "&text3=".
  auto line = [&](std::size_t k) { return k < lines.size() ? lines[k] : Text(); };
  Text query = "?id=" + std::to_string(row.templateId) + "&text1=" + line(0) + "&text2=" +
               line(1) + "&text3=" + line(2);
  query += row.lineCount == 4 ? "&text4=" + line(3) : Text("&text4=undefined");
  return ServiceUrl(serviceHost, RenderPath + query + "&text5=undefined&rnd=" + RndValue);
}

Text ResultPicturePath(const Text& replyText) {
  const Text path = TextBetween(replyText, OutputImageMarkers.left, OutputImageMarkers.right);
  if (path.empty() || path[0] != '/') return Text();
  for (char c : path) {
    if (IsSpaceOrControl(static_cast<unsigned char>(c))) return Text();
  }
  return path;
}
