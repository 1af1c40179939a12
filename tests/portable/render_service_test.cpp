// The service's addresses: the preview and the render URL of each kind of
// template, and which paths in the service's reply the result download may
// follow.
#include "app/render_service.h"

#include <gtest/gtest.h>

namespace {

constexpr char kHost[] = "127.0.0.1:8931";

TEST(PreviewUrl, IsThePreviewFileUnderThePreviewPath) {
  EXPECT_EQ(PreviewUrl(kHost, kTemplateTable[2]),
            "http://127.0.0.1:8931/maker/thumbnails/1343244242184.gif");
}

TEST(RenderUrl, ThreeLinesLeaveText4UndefinedFourLinesSendIt) {
  const Text host = Text("http://") + kHost;
  EXPECT_EQ(RenderUrl(kHost, kTemplateTable[2], {"a", "", "%E4%B8%AD"}),
            host + "/aosbegin.php?id=380&text1=a&text2=&text3=%E4%B8%AD"
                   "&text4=undefined&text5=undefined&rnd=0.49613206564009654");
  EXPECT_EQ(RenderUrl(kHost, kTemplateTable[7], {"1", "2", "3", ""}),
            host + "/aosbegin.php?id=348&text1=1&text2=2&text3=3&text4="
                   "&text5=undefined&rnd=0.49613206564009654");
}

TEST(ResultPicturePath, OnlyAPathFromTheRootOfTheServicesHostIsTaken) {
  struct Case {
    const char* name;
    Text reply;
    Text path;
  };
  const Case cases[] = {
      {"the path", "<html><outputimg>./out/1.gif</outputimg></html>", "/out/1.gif"},
      {"markers in any case", "<OutputIMG>./out/1.gif</OUTPUTimg>", "/out/1.gif"},
      {"the first of two", "<outputimg>./1.gif</outputimg><outputimg>./2.gif</outputimg>",
       "/1.gif"},
      {"double-byte characters stay", "<outputimg>./图片/举牌.gif</outputimg>", "/图片/举牌.gif"},
      {"two slashes still name a path on the host", "<outputimg>.//cdn/1.gif</outputimg>",
       "//cdn/1.gif"},
      {"no reply", "", ""},
      {"no right marker", "<outputimg>./out/1.gif", ""},
      {"an empty path", "<outputimg>.</outputimg>", ""},
      {"not from the root", "<outputimg>.out/1.gif</outputimg>", ""},
      {"user name and another host", "<outputimg>.@other.example/1.gif</outputimg>", ""},
      {"another port", "<outputimg>.:8080/1.gif</outputimg>", ""},
      {"a space", "<outputimg>./out/1 2.gif</outputimg>", ""},
      {"a tab", "<outputimg>./out/1\t2.gif</outputimg>", ""},
      {"a line break and a header", "<outputimg>./1.gif\r\nHost: other</outputimg>", ""},
      {"a DEL byte", "<outputimg>./out/1\x7F.gif</outputimg>", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultPicturePath(c.reply), c.path) << c.name;
  }
}

}  // namespace
