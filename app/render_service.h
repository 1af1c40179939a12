#pragma once
// The sign-rendering service as the program uses it, in plain values: the
// addresses of the previews, of the render request and of the result
// picture, and the result's path in the service's reply. The host is the
// program's ServiceHost setting, passed in so this builds and is tested
// without the program's settings and without Windows.
#include <vector>

#include "app/template_table.h"
#include "runtime/values.h"

// "http://" + host + path: every address the program fetches from the service.
Text ServiceUrl(const Text& serviceHost, const Text& path);

// Where the row's preview picture lies: PreviewPath + its preview file.
Text PreviewUrl(const Text& serviceHost, const TemplateSpec& row);

// "/aosbegin.php?id=" + the template's id, then text1 to text3 (text4 too
// for a four-line template) from the encoded lines, every text without a
// line "undefined", and the fixed rnd value.
Text RenderUrl(const Text& serviceHost, const TemplateSpec& row,
               const std::vector<Text>& encodedLines);

// The path between "<outputimg>." and "</outputimg>" (markers in any case).
// It is appended to "http://" + ServiceHost, so only a path from the root
// with no space or control byte is taken: anything else, "@other.host/x"
// for one, would move the download to another host or break the request
// line. Such a path, or none, gives the empty path.
Text ResultPicturePath(const Text& replyText);
