// A template window's created event: the preview picture, downloaded from
// the service, into the window's picture box before the window is shown.
#include "app/handlers.h"
#include "app/render_service.h"
#include "app/settings.h"
#include "runtime/gui/gui.h"
#include "runtime/net/download_url.h"

// An empty or failed download leaves the box without a picture; nothing is
// reported and the window opens all the same.
void LoadTemplatePreview(const TemplateSpec& row) {
  SetControlProperty(row.templateWindowId, row.pictureBox, PicBoxDisplayMode,
                     static_cast<int>(DisplayMode::Stretched));
  const Bytes picture = DownloadUrl(PreviewUrl(ServiceHost, row));
  SetControlProperty(row.templateWindowId, row.pictureBox, PicBoxPicture, picture);
}
