/*
 * Checks HarvestCookies on raw response headers. For each case it tests both the joined
 * received-cookies text and how the stored cookie is split into name and data at the first '='.
 * The remaining tests cover lines that are skipped, responses with no cookie, and control bytes
 * inside lines.
 */
#include <gtest/gtest.h>

#include "web/cookie_harvest.h"

namespace {

struct Stored {
  Text name;
  Text data;
};

struct HarvestCase {
  const char* name;
  Text line;
  Text received;
  Stored stored;
};

TEST(CookieHarvest, EachSetCookieLineIsCutAtTheFirstEqualsSign) {
  // As the expectations show, each line contributes to the received text up to and including its
  // first ';', and a line with no ';' contributes ";" alone, as in "b=2". The last case matches
  // inside a longer header name and keeps ": " in the name.
  const HarvestCase cases[] = {
      {"plain", "Set-Cookie: a=1; path=/", "a=1;", {"a", "1; path=/"}},
      {"no attributes", "Set-Cookie: b=2", ";", {"b", "2"}},
      {"first = in an attribute", "Set-Cookie: flag; path=/", "flag;", {"flag; path", "/"}},
      {"no = at all", "Set-Cookie: bare; secure", "bare;", {"", "bare; secure"}},
      {"any case", "set-cookie: c=3; HttpOnly", "c=3;", {"c", "3; HttpOnly"}},
      {"inside another name", "X-Set-Cookie: e=5; path=/", ": e=5;", {": e", "5; path=/"}},
  };
  for (const HarvestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case line is wrapped in a status line and a blank line, so it forms a complete header
    // block.
    const CookieHarvest harvest = HarvestCookies("HTTP/1.1 200 OK\r\n" + c.line + "\r\n\r\n");
    EXPECT_EQ(harvest.receivedCookies, c.received);
    ASSERT_EQ(harvest.cookies.size(), 1u);
    EXPECT_EQ(harvest.cookies[0].name, c.stored.name);
    EXPECT_EQ(harvest.cookies[0].data, c.stored.data);
  }
}

TEST(CookieHarvest, LinesWithoutTheSpacedPrefixAreSkipped) {
  const CookieHarvest harvest = HarvestCookies(
      "HTTP/1.1 200 OK\r\nSet-Cookie:d=4\r\nSet-Cookie: a=1; path=/\r\nX: y\r\n"
      "Set-Cookie: b=2; path=/\r\n\r\n");
  // "Set-Cookie:d=4" has no space after the colon and is dropped, and "X: y" is ignored. The two
  // remaining lines join in order.
  EXPECT_EQ(harvest.receivedCookies, "a=1;b=2;");
  ASSERT_EQ(harvest.cookies.size(), 2u);
  EXPECT_EQ(harvest.cookies[1].name, "b");
}

TEST(CookieHarvest, NoSetCookieGivesNothing) {
  const CookieHarvest harvest = HarvestCookies("HTTP/1.1 200 OK\r\nX: y\r\n\r\n");
  EXPECT_EQ(harvest.receivedCookies, "");
  EXPECT_TRUE(harvest.cookies.empty());
  // A long run of spaces contains no header and yields nothing.
  EXPECT_EQ(HarvestCookies(Text(2048, ' ')).receivedCookies, "");
}

// Zero bytes cannot occur in a Text, but 0x1A and other control bytes can;
// they end a line as the runtime reads it, never the harvest.
TEST(CookieHarvest, ControlBytesDoNotEndTheHarvest) {
  const CookieHarvest harvest = HarvestCookies(
      "HTTP/1.1 200 OK\r\nX: \x1A\x01\x1A\r\nSet-Cookie: a=1\x1AX\r\nSet-Cookie: z=9; path=/\r\n\r\n");
  // 0x1A cuts the first value to "a=1", which has no ';', so it adds ";" just as "b=2" does. The
  // harvest then goes on to the z=9 line.
  EXPECT_EQ(harvest.receivedCookies, ";z=9;");
  ASSERT_EQ(harvest.cookies.size(), 2u);
  EXPECT_EQ(harvest.cookies[0].data, "1");
  EXPECT_EQ(harvest.cookies[1].name, "z");
}

}  // namespace
