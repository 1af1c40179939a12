/*
 * Tests UrlEncodeText against worked examples, the full ASCII punctuation and control ranges, a
 * lone lead byte at the end, and every lead byte with a sample of second bytes. Encoded builds the
 * expected %XX triplet by itself. The ANSI conversions are checked for their terminators as well.
 */
#include "text/win/percent_encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "text/win/code_pages.h"

namespace {

Text Encoded(unsigned char byte) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  // High nibble, then low nibble: byte 0x2C gives "%2C".
  return {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

TEST(UrlEncodeText, WorkedExamples) {
  struct Case {
    Text input;
    Text expected;
  };
  // The double-byte cases depend on the ANSI code page of the test process, because UrlEncodeText
  // converts through it.
  const Case cases[] = {
      {"", ""},
      {"a b", "a b"},
      {"A&B=1", "A%26B%3D1"},
      {"50%_off-now.", "50%25%5Foff%2Dnow%2E"},
      {"x\ty", "x%09y"},
      {"\r\n", "%0D%0A"},
      {"中", "%E4%B8%AD"},
      {"你好, world!", "%E4%BD%A0%E5%A5%BD%2C world%21"},
      {"\xA1\xA1", "%E3%80%80"},  // full-width space
      // Second bytes with the codes of '\' and '@' belong to the character.
      {"\x95\x5C", "%E6%98%9E"},
      {"\x81\x40", "%E4%B8%82"},
      {"a中b", "a%E4%B8%ADb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(UrlEncodeText(c.input), c.expected);
  }
}

TEST(UrlEncodeText, EncodesEveryPunctuationCharacter) {
  for (int c = 0x21; c <= 0x7E; ++c) {
    // Of the 94 printable characters from 0x21 to 0x7E, the 62 letters and digits are skipped,
    // which leaves the 32 punctuation characters.
    if (std::isalnum(c)) continue;
    SCOPED_TRACE(c);
    EXPECT_EQ(UrlEncodeText(Text(1, static_cast<char>(c))), Encoded(static_cast<unsigned char>(c)));
  }
}

TEST(UrlEncodeText, KeepsLettersDigitsSpaceAndMostControlCharacters) {
  const Text plain = "The 3 quick brown foxes 0123456789 AZaz";
  EXPECT_EQ(UrlEncodeText(plain), plain);

  for (int c = 0x01; c <= 0x1F; ++c) {
    SCOPED_TRACE(c);
    const Text one(1, static_cast<char>(c));
    const bool encoded = c == '\t' || c == '\n' || c == '\r';
    EXPECT_EQ(UrlEncodeText(one), encoded ? Encoded(static_cast<unsigned char>(c)) : one);
  }
  // DEL, 0x7F, is not in the encoded set, so it passes through unchanged.
  EXPECT_EQ(UrlEncodeText("\x7F"), "\x7F");
}

// A lead byte that ends the text is converted alone; Wine's code page 936
// makes it a question mark. Nothing past the end is read.
TEST(UrlEncodeText, ConvertsALoneLeadByteAtTheEndAlone) {
  EXPECT_EQ(UrlEncodeText("a\xD6"), "a%3F");
  // The explicit length keeps the Text to exactly three bytes, so the lone lead byte is last.
  EXPECT_EQ(UrlEncodeText(Text("中\xD6", 3)), "%E4%B8%AD%3F");
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whatever the conversion makes of a unit, valid or not, comes out as %XX
// triplets with two upper-case digits.
TEST(UrlEncodeText, EncodesEveryTwoByteUnitAsTwoDigitCodes) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    // Second bytes chosen below, at and above the usual trail-byte range.
    for (int second : {0x01, 0x20, 0x40, 0x7F, 0x80, 0xA1, 0xFE}) {
      const Text encoded = UrlEncodeText({static_cast<char>(lead), static_cast<char>(second)});
      SCOPED_TRACE(testing::Message() << std::hex << lead << " " << second << ": " << encoded);
      // Stops the test here, so the triplet loop never indexes past the end.
      ASSERT_EQ(encoded.size() % 3, 0u);
      for (std::size_t i = 0; i < encoded.size(); i += 3) {
        EXPECT_EQ(encoded[i], '%');
        EXPECT_TRUE(IsUpperHexDigit(encoded[i + 1]) && IsUpperHexDigit(encoded[i + 2]));
      }
    }
  }
}

TEST(AnsiConversions, WorkedExamples) {
  // UTF-16LE puts the low byte first, and the zero terminator unit counts in the length.
  EXPECT_EQ(AnsiToUtf16Bytes("中"), (Bytes{0x2D, 0x4E, 0x00, 0x00}));
  EXPECT_EQ(AnsiToUtf16Bytes("A中"), (Bytes{0x41, 0x00, 0x2D, 0x4E, 0x00, 0x00}));
  EXPECT_EQ(AnsiToUtf16Bytes(""), (Bytes{0x00, 0x00}));

  // The UTF-8 result ends in a single zero byte, so an empty Text gives just {0x00}.
  EXPECT_EQ(AnsiToUtf8Bytes("中"), (Bytes{0xE4, 0xB8, 0xAD, 0x00}));
  EXPECT_EQ(AnsiToUtf8Bytes("A中"), (Bytes{0x41, 0xE4, 0xB8, 0xAD, 0x00}));
  EXPECT_EQ(AnsiToUtf8Bytes(""), (Bytes{0x00}));
}

}  // namespace
