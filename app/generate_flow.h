#pragma once
// The parts of the generate flow that are plain values: the render request's
// URL and the result picture's path in the service's reply.
#include <vector>

#include "app/template_table.h"
#include "runtime/values.h"

// "http://" + ServiceHost + "/aosbegin.php?id=" + the template's id, then
// text1 to text3 (text4 too for a four-line template) from the encoded
// lines, every text without a line "undefined", and the fixed rnd value.
Text RenderUrl(const TemplateRow& row, const std::vector<Text>& encodedLines);

// The path between "<outputimg>." and "</outputimg>" (markers in any case).
// It is appended to "http://" + ServiceHost, so only a path from the root
// with no space or control byte is taken: anything else, "@other.host/x"
// for one, would move the download to another host or break the request
// line. Such a path, or none, gives the empty path.
Text ResultPicturePath(const Text& replyText);
