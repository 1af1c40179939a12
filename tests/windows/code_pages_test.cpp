#include "text/win/code_pages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "text/win/simplified_chinese.h"
#include "text/win/simplified_table.h"

namespace {

// The program's texts are GBK: the tests run with ANSI code page 936 and the
// compiler writes the UTF-8 sources' literals in that code page.
TEST(CodePage, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(std::string("生成"), "\xC9\xFA\xB3\xC9");
}

TEST(Utf8ToGbkText, ConvertsUtf8ToGbk) {
  EXPECT_EQ(Utf8ToGbkText("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Utf8ToGbkText("plain ASCII 123"), "plain ASCII 123");
  EXPECT_EQ(Utf8ToGbkText(""), "");
  // A character GBK lacks (Hangul) and a malformed byte become the platform's
  // replacement, and the conversion goes on.
  EXPECT_EQ(Utf8ToGbkText("a\xED\x95\x9C" "b\xFF" "c"), "a?b?c");
}

TEST(MultiByteToUtf16Bytes, ReadsUtf8UnlessToldOtherwise) {
  EXPECT_EQ(MultiByteToUtf16Bytes("A"), (Bytes{0x41, 0x00, 0x00, 0x00}));
  EXPECT_EQ(MultiByteToUtf16Bytes("\xE4\xB8\xAD\xE6\x96\x87"),
            (Bytes{0x2D, 0x4E, 0x87, 0x65, 0x00, 0x00}));
  EXPECT_EQ(MultiByteToUtf16Bytes(""), (Bytes{0x00, 0x00}));
  // Code page 0 given is the ANSI code page, GBK here.
  EXPECT_EQ(MultiByteToUtf16Bytes("\xD6\xD0\xCE\xC4", 0), (Bytes{0x2D, 0x4E, 0x87, 0x65, 0x00, 0x00}));
  // A code page the system does not have: the size query answers 0.
  EXPECT_EQ(MultiByteToUtf16Bytes("A", 12345), Bytes{});
}

TEST(Utf16BytesToMultiByte, StopsAtTheFirstZeroUnit) {
  struct Case {
    const char* name;
    Bytes utf16;
    Text expected;
  };
  const Case cases[] = {
      {"stops at the zero unit", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}, "A"},
      {"zero unit alone", {0x00, 0x00}, ""},
      {"empty", {}, ""},
      {"no zero unit: every whole unit", {0x41, 0x00, 0x42, 0x00}, "AB"},
      {"an odd last byte is no unit", {0x41, 0x00, 0x42}, "A"},
      {"zero low byte, non-zero high byte", {0x00, 0x4E, 0x00, 0x00}, "\xD2\xBB"},  // 一
      {"ANSI code page when omitted", {0x2D, 0x4E, 0x87, 0x65, 0x00, 0x00}, "\xD6\xD0\xCE\xC4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16BytesToMultiByte(c.utf16), c.expected);
  }
  EXPECT_EQ(Utf16BytesToMultiByte({0x2D, 0x4E, 0x00, 0x00}, 65001), "\xE4\xB8\xAD");
}

TEST(Big5ToGbkText, KeepsTheCharactersAndChangesTheEncoding) {
  EXPECT_EQ(Big5ToGbkText("\xB0\xEA\xBB\x79"), "\x87\xF8\xD5\x5A");  // 國語
  EXPECT_EQ(Big5ToGbkText("ASCII"), "ASCII");
  EXPECT_EQ(Big5ToGbkText(""), "");
  // U+2027 (Big5 A1 45) has no GBK form: the Text ends before it.
  EXPECT_EQ(Big5ToGbkText("A\xB0\xEA\xA1\x45" "B"), "A\x87\xF8");
}

TEST(Big5ToSimplifiedText, GivesSimplifiedGbk) {
  EXPECT_EQ(Big5ToSimplifiedText("\xB0\xEA\xBB\x79"), "\xB9\xFA\xD3\xEF");  // 国语
  EXPECT_EQ(Big5ToSimplifiedText(""), "");
}

TEST(ToSimplifiedChinese, MapsTraditionalCharactersAndKeepsTheLength) {
  struct Case {
    const char* name;
    Text input;
    Text expected;
  };
  const Case cases[] = {
      {"traditional", "國語", "国语"},
      {"mixed with ASCII", "a國b語c", "a国b语c"},
      {"already simplified", "中文国语", "中文国语"},
      {"in simplified use itself", "乾", "乾"},
      {"ASCII", "Hello, 1 2 3", "Hello, 1 2 3"},
      {"empty", "", ""},
      {"a lone lead byte at the end", Text("國\x87", 3), Text("国\x87", 3)},
      // 82 81 is one character; its second byte and the "y" after it are not 亂 (81 79).
      {"a second byte never starts a character", "\x82\x81y", "\x82\x81y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text simplified = ToSimplifiedChinese(c.input);
    EXPECT_EQ(simplified, c.expected);
    EXPECT_EQ(simplified.size(), c.input.size());
  }
}

// Wine's LCMapStringA returns the text unchanged; Windows maps it. Either way
// the platform's result keeps the length, and ToSimplifiedChinese maps.
TEST(ToSimplifiedChinese, UsesThePlatformOnlyWhereItMaps) {
  const Text platform = SimplifiedByPlatform("國語ab");
  EXPECT_TRUE(platform == "国语ab" || platform == "國語ab") << platform;
  EXPECT_EQ(PlatformMapsSimplified(), platform == "国语ab");
  EXPECT_EQ(SimplifiedByPlatform(""), "");
  EXPECT_EQ(SimplifiedByTable("國語ab"), "国语ab");
  EXPECT_EQ(ToSimplifiedChinese("國語ab"), "国语ab");
}

// The table is made at build time with another GBK converter than the
// platform's: every pair must be two different two-byte characters here too.
TEST(SimplifiedTable, HoldsPairsOfTwoByteGbkCharacters) {
  ASSERT_GT(kSimplifiedPairCount, 1000u);
  auto toWide = [](std::uint16_t code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    wchar_t units[3] = {};
    int count = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, 2, units, 3);
    return count == 1 ? units[0] : L'\0';
  };
  for (std::size_t i = 0; i < kSimplifiedPairCount; ++i) {
    const SimplifiedPair& pair = kSimplifiedPairs[i];
    SCOPED_TRACE(testing::Message() << std::hex << pair.traditional << " " << pair.simplified);
    if (i > 0) {
      EXPECT_LT(kSimplifiedPairs[i - 1].traditional, pair.traditional);
    }
    const wchar_t traditional = toWide(pair.traditional);
    const wchar_t simplified = toWide(pair.simplified);
    EXPECT_NE(traditional, L'\0');
    EXPECT_NE(simplified, L'\0');
    EXPECT_NE(traditional, simplified);
  }
}

TEST(PreFilledValues, MakeZeroBytesAndMakeSpaceText) {
  EXPECT_EQ(MakeZeroBytes(3), (Bytes{0, 0, 0}));
  EXPECT_EQ(MakeZeroBytes(0), Bytes{});
  EXPECT_EQ(MakeZeroBytes(-2), Bytes{});
  EXPECT_EQ(MakeSpaceText(2), "  ");
  EXPECT_EQ(MakeSpaceText(0), "");
  EXPECT_EQ(MakeSpaceText(-2), "");
}

}  // namespace
