#include <gtest/gtest.h>

#include <climits>

#include "web/url_parts.h"

namespace {

struct UrlCase {
  Text url;
  Text host;
  Text path;
  int port;
};

// The request worker relies on these cuts exactly, the odd-looking ones too.
const UrlCase kUrlCases[] = {
    {"http://Srv:8080/Pic/A.gif?x=1", "srv", "/Pic/A.gif?x=1", 8080},
    {"http://srv", "srv", "/", 80},
    {"http://srv/", "srv", "/", 80},
    {"https://srv/login", "srv", "/login", 0},  // the worker uses 443 for https
    {"srv:81/x", "srv", "/x", 81},
    {"http://srv?x=1", "srv?x=1", "/", 80},
    {"http://srv:8080?x=1", "srv", "/", 8080},
    {"http://srv/a?u=http://b/", "srv", "/a?u=http://b/", 80},
    {"HTTP://SRV/", "http", "//SRV/", 80},
    {"http://t/abc", "t", "//t/abc", 80},  // host text found inside the scheme
    {"", "", "/", 80},
    {"http://srv:/", "srv", "/", 0},
    {"http://srv:abc/", "srv", "/", 0},
    {"http://srv: 81/", "srv", "/", 81},
    {"http://srv:8080.9/", "srv", "/", 8080},
    {"http://a:1:2/", "a", "/", 1},
    // Full-width digits read as their ASCII forms.
    {"http://srv:８０/", "srv", "/", 80},
    // User information is not recognised: host is the user name, port is read
    // from the password on.
    {"http://user:secret@srv/p", "user", "/p", 0},
    {"http://user:8080x@srv/p", "user", "/p", 8080},
    // Only ASCII letters are lowered; 癆 is B0 41, whose second byte looks like "A".
    {"http://Ab癆/p", "ab癆", "/p", 80},
    // A number no 32-bit int can hold is no usable port.
    {"http://srv:2147483647/", "srv", "/", INT_MAX},
    {"http://srv:-2147483648/", "srv", "/", INT_MIN},
    {"http://srv:2147483648/", "srv", "/", 0},
    {"http://srv:-2147483649/", "srv", "/", 0},
    {"http://srv:99999999999999999999/", "srv", "/", 0},
    {"http://srv:1e999/", "srv", "/", 0},
};

TEST(UrlParts, CutsEachUrlAsTheWorkerExpects) {
  for (const UrlCase& c : kUrlCases) {
    SCOPED_TRACE("url \"" + c.url + "\"");
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlPath(c.url), c.path);
    EXPECT_EQ(UrlPort(c.url), c.port);
  }
}

}  // namespace
