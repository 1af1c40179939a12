#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "runtime/values.h"

// GBK bytes used below: "中" is D6 D0, "文" CE C4, "丁" B6 A1; the full-width
// space is A1 A1. "\xB0\x41" is a double-byte character whose second byte is
// an ASCII 'A', the case where stepping byte by byte goes wrong.

TEST(GetTextLength, CountsBytes) {
  EXPECT_EQ(GetTextLength(""), 0);
  EXPECT_EQ(GetTextLength("ab"), 2);
  EXPECT_EQ(GetTextLength("中文"), 4);
}

struct FindCase {
  const char* text;
  const char* sought;
  int start;
  bool ignoreCase;
  int expected;
};

TEST(FindText, Cases) {
  const FindCase cases[] = {
      {"hello world", "world", 1, false, 7},
      {"hello world", "o", 6, false, 8},
      {"hello world", "o", 0, false, 5},        // start below 1 is the first byte
      {"hello world", "o", -7, false, 5},
      {"hello", "o", 5, false, 5},
      {"hello", "o", 6, false, -1},             // start beyond the last byte
      {"hello", "x", 1, false, -1},
      {"hello", "lo!", 1, false, -1},           // runs past the end
      {"Hello", "hELLO", 1, true, 1},
      {"Hello", "hELLO", 1, false, -1},
      {"", "a", 1, false, -1},
      {"abc", "", 1, false, 1},                 // empty sought: 1 while a byte remains
      {"abc", "", 3, false, 1},
      {"abc", "", 4, false, -1},
      {"", "", 1, false, -1},
      // The match "A" inside the character B0 41 is no character start.
      {"\xB0\x41" "A", "A", 1, false, 3},
      {"\xB0\x41", "A", 1, false, -1},
      // Folding also applies to second bytes: B0 61 matches B0 41.
      {"x\xB0\x61", "\xB0\x41", 1, true, 2},
      {"x\xB0\x61", "\xB0\x41", 1, false, -1},
      // "中文": the bytes D0 CE across the two characters are not found.
      {"中文", "\xD0\xCE", 1, false, -1},
      {"中文中", "中", 3, false, 5},
      // Characters are counted from the start, wherever it lies: from the
      // second byte of "中" the pairs are D0 CE, C4 D6 and the lone D0.
      {"中文中", "中", 2, false, -1},
      {"ab中", "中", 1, false, 3},
      // A lead byte that ends the text ends the search.
      {"ab\xB0", "\xB0", 1, false, -1},
      {"ab\xB0", "b", 1, false, 2},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected)
        << "text=" << c.text << " sought=" << c.sought << " start=" << c.start;
  }
}

TEST(LeftRightMidText, CountBytes) {
  EXPECT_EQ(LeftText("abcdef", 2), "ab");
  EXPECT_EQ(LeftText("abc", 10), "abc");
  EXPECT_EQ(LeftText("abc", 0), "");
  EXPECT_EQ(LeftText("abc", -1), "");
  EXPECT_EQ(LeftText("中文", 3), "\xD6\xD0\xCE");  // may cut a character
  EXPECT_EQ(RightText("abcdef", 2), "ef");
  EXPECT_EQ(RightText("abc", 10), "abc");
  EXPECT_EQ(RightText("abc", 0), "");
  EXPECT_EQ(RightText("abc", -3), "");
  EXPECT_EQ(MidText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MidText("abcdef", 5, 10), "ef");
  EXPECT_EQ(MidText("abcdef", 6, 1), "f");
  EXPECT_EQ(MidText("abcdef", 7, 1), "");
  EXPECT_EQ(MidText("abcdef", 0, 2), "");
  EXPECT_EQ(MidText("abcdef", 1, 0), "");
  EXPECT_EQ(MidText("abcdef", 1, -1), "");
}

struct ReplaceCase {
  const char* text;
  const char* sought;
  const char* replacement;
  int start;
  std::optional<int> count;
  bool caseSensitive;
  const char* expected;
};

TEST(ReplaceSubtext, Cases) {
  const ReplaceCase cases[] = {
      {"a-b-c", "-", "+", 1, std::nullopt, true, "a+b+c"},
      {"a-b-c", "-", "", 1, std::nullopt, true, "abc"},
      {"a-b-c", "-", "+", 3, std::nullopt, true, "a-b+c"},  // bytes before start copied
      {"a-b-c", "-", "+", 1, 1, true, "a+b-c"},
      {"a-b-c", "-", "+", 1, 0, true, "a-b-c"},
      {"a-b-c", "-", "+", 1, -1, true, "a-b-c"},
      {"a-b-c", "-", "+", 6, std::nullopt, true, "a-b-c"},  // start beyond the end
      {"a-b-c", "", "+", 1, std::nullopt, true, "a-b-c"},
      {"", "-", "+", 1, std::nullopt, true, ""},
      {"aaaa", "aa", "b", 1, std::nullopt, true, "bb"},     // matches never overlap
      {"aaa", "a", "aa", 1, std::nullopt, true, "aaaaaa"},  // scan goes on after the replacement
      {"AbAB", "ab", "x", 1, std::nullopt, false, "xx"},
      {"AbAB", "ab", "x", 1, std::nullopt, true, "AbAB"},
      // The "A" inside B0 41 is part of a character and stays.
      {"\xB0\x41" "A", "A", "x", 1, std::nullopt, true, "\xB0\x41x"},
      {"中文", "\xD0\xCE", "x", 1, std::nullopt, true, "中文"},
      {"中文中", "中", "丁", 1, std::nullopt, true, "丁文丁"},
      {"ab\xB0", "b", "c", 1, std::nullopt, true, "ac\xB0"},  // lead byte at the end kept
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplaceSubtext(c.text, c.sought, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected)
        << "text=" << c.text << " sought=" << c.sought;
  }
}

TEST(ReplaceSpan, HoldsStartAndLength) {
  EXPECT_EQ(ReplaceSpan("abcdef", 2, 3, "X"), "aXef");
  EXPECT_EQ(ReplaceSpan("abcdef", 2, 0, "X"), "aXbcdef");
  EXPECT_EQ(ReplaceSpan("abcdef", 2, -4, "X"), "aXbcdef");
  EXPECT_EQ(ReplaceSpan("abcdef", 5, 100, "X"), "abcdX");  // at most to the end
  EXPECT_EQ(ReplaceSpan("abcdef", -3, 1, "X"), "Xbcdef");  // start held at 1
  EXPECT_EQ(ReplaceSpan("abcdef", 50, 1, "X"), "abcdefX"); // start held one past the end
  EXPECT_EQ(ReplaceSpan("abcdef", 3, 2), "abef");
  EXPECT_EQ(ReplaceSpan("", 1, 1, "X"), "X");
}

int Sign(int n) { return (n > 0) - (n < 0); }

TEST(CompareTexts, Cases) {
  struct Case {
    const char* a;
    const char* b;
    bool caseSensitive;
    int sign;
  } const cases[] = {
      {"abc", "abc", true, 0},
      {"abc", "abd", true, -1},
      {"abd", "abc", true, 1},
      {"ab", "abc", true, -1},
      {"", "", true, 0},
      {"", "a", false, -1},
      {"ABC", "abc", false, 0},
      {"ABC", "abc", true, -1},
      {"a", "中", true, -1},  // bytes above 0x7F sort after ASCII
      {"中", "文", true, 1},
      // Second bytes are part of a unit and are not folded: B0 41 is not B0 61.
      {"\xB0\x41", "\xB0\x61", false, -1},
      {"\xB0\x41", "\xB0\x41", false, 0},
      {"\x80" "A", "\x80" "a", false, -1},  // 80 41 is one unit, not a letter
      {"中", "文", false, 1},                 // no case: by the bytes
#if defined(_WIN32)
      // The Windows build maps double-byte characters through the system's
      // lower-case mapping of code page 936; the native build has none.
      {"Ａ", "ａ", false, 0},        // full-width: A3 C1 and A3 E1
      {"Ａ", "ａ", true, -1},
      {"ＡｂＣ", "ａＢｃ", false, 0},
      {"Ｂ", "ａ", false, 1},        // ordered by the lower-case forms
      {"ΑΒΓ", "αβγ", false, 0},     // Greek, A6 A1...
      {"ДОМ", "дом", false, 0},     // Cyrillic, A7 A5...
      {"Ⅳ", "ⅳ", false, 0},         // Roman numerals, A2 F4 and A2 A4
      {"中Ａb", "中ａB", false, 0},  // ASCII and double-byte together
      // A byte pair that is no character of the code page stays as it is,
      // so two different ones do not become equal.
      {"\x81\x7F", "\x81\x30", false, 1},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareTexts(c.a, c.b, c.caseSensitive)), c.sign)
        << c.a << " vs " << c.b << (c.caseSensitive ? " (case-sensitive)" : "");
  }
}

TEST(ToLowerCase, OnlyAsciiCharacters) {
  EXPECT_EQ(ToLowerCase("AbC-Z@["), "abc-z@[");
  // The second byte of B0 41 is no letter of its own and stays.
  EXPECT_EQ(ToLowerCase("\xB0\x41" "A"), "\xB0\x41" "a");
  EXPECT_EQ(ToLowerCase("中文"), "中文");
  EXPECT_EQ(ToLowerCase("A\xB0"), "a\xB0");
}

TEST(TrimSpaces, Cases) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  ab c  ", "ab c"},
      {"\xA1\xA1" "ab\xA1\xA1", "ab"},
      {" \xA1\xA1 中 \xA1\xA1", "中"},
      {"\tab\r\n", "\tab\r\n"},  // tabs and line breaks stay
      {"   ", ""},
      {"", ""},
      {"\xA1\xA1\xA1\xA1", ""},
      // B0 A1 followed by A1 41: the A1 A1 across two characters is no space.
      {"\xB0\xA1\xA1\x41", "\xB0\xA1\xA1\x41"},
      // A single A1 at the end is no whole full-width space.
      {"ab\xA1", "ab\xA1"},
      {"ab \xA1", "ab \xA1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.expected) << c.text;
  }
}

TEST(ToNumber, Cases) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"8080.9", 8080.9},
      {"８０", 80},                // full-width digits
      {"\xA1\xA1 ８０", 80},       // full-width space counts as white space
      {"－１．５", -1.5},
      {"  42abc", 42},
      {"\t\r\n7", 7},
      {"+3", 3},
      {"-0.25", -0.25},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2e", 2},                   // an exponent without digits is not read
      {"2e+", 2},
      {"1,5", 1},                  // the point is '.', whatever the locale
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"中80", 0},
      {"inf", 0},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ToNumber(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(ToNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ToNumber("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ToNumber("0.0001e-99999999999999999999"), 0.0);
}

TEST(ToNumber, ExponentsBeyondEveryIntegerTypeSaturate) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1e9223372036854775807", infinity},
      {"-1e9223372036854775807", -infinity},
      {"123.4e9223372036854775806", infinity},
      {"1e99999999999999999999999", infinity},
      {"0.001e-9223372036854775807", 0.0},
      {"1e-9223372036854775808", 0.0},
      {"0e9223372036854775807", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToNumber(c.text), c.expected) << c.text;
  // The sign of a number too small to hold stays.
  const double negativeZero = ToNumber("-0.001e-9223372036854775807");
  EXPECT_EQ(negativeZero, 0.0);
  EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(NumberToInt, TruncatesAndHoldsEveryNumberInRange) {
  const int most = std::numeric_limits<int>::max();
  const int least = std::numeric_limits<int>::min();
  const struct {
    double number;
    int expected;
  } cases[] = {
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, most},
      {2147483647.9, most},
      {2147483648.0, most},
      {1e10, most},
      {-2147483648.0, least},
      {-2147483648.9, least},
      {-1e10, least},
      {std::numeric_limits<double>::infinity(), most},
      {-std::numeric_limits<double>::infinity(), least},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberToInt(c.number), c.expected) << c.number;
}

TEST(CharCodeAt, SignedBytes) {
  EXPECT_EQ(CharCodeAt("A"), 65);
  EXPECT_EQ(CharCodeAt("AB", 2), 66);
  EXPECT_EQ(CharCodeAt("中"), static_cast<signed char>(0xD6));
  EXPECT_EQ(CharCodeAt("\xFF"), -1);
  EXPECT_EQ(CharCodeAt("AB", 0), 0);
  EXPECT_EQ(CharCodeAt("AB", 3), 0);
  EXPECT_EQ(CharCodeAt("", 1), 0);
}

TEST(Conversions, TextAndBytes) {
  EXPECT_EQ(ToText(Bytes{'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(ToText(Bytes{'a', 'b'}), "ab");
  EXPECT_EQ(ToText(Bytes{}), "");
  EXPECT_EQ(ToText(Bytes{0, 'a'}), "");
  EXPECT_EQ(ToText(true), "真");
  EXPECT_EQ(ToText(false), "假");
  EXPECT_EQ(ToBytes("中a"), (Bytes{0xD6, 0xD0, 'a'}));
  EXPECT_TRUE(ToBytes("").empty());
}

TEST(ByteCommands, LengthsAndBlanks) {
  EXPECT_EQ(GetBytesLength(Bytes{}), 0);
  EXPECT_EQ(GetBytesLength(Bytes{0, 0, 1}), 3);
  EXPECT_EQ(BlankBytes(3), (Bytes{0, 0, 0}));
  EXPECT_TRUE(BlankBytes(0).empty());
  EXPECT_TRUE(BlankBytes(-2).empty());
  EXPECT_EQ(SpaceText(3), "   ");
  EXPECT_EQ(SpaceText(-1), "");
  EXPECT_EQ(LeftBytes(Bytes{1, 2, 3}, 2), (Bytes{1, 2}));
  EXPECT_EQ(LeftBytes(Bytes{1, 2, 3}, 9), (Bytes{1, 2, 3}));
  EXPECT_TRUE(LeftBytes(Bytes{1, 2, 3}, -1).empty());
}

TEST(FindBytes, Cases) {
  const Bytes data{1, 0, 2, 0, 2, 3};
  EXPECT_EQ(FindBytes(data, Bytes{0, 2}), 2);
  EXPECT_EQ(FindBytes(data, Bytes{0, 2}, 3), 4);
  EXPECT_EQ(FindBytes(data, Bytes{0, 2}, -5), 2);
  EXPECT_EQ(FindBytes(data, Bytes{3}, 6), 6);
  EXPECT_EQ(FindBytes(data, Bytes{3}, 7), -1);
  EXPECT_EQ(FindBytes(data, Bytes{}), -1);
  EXPECT_EQ(FindBytes(data, Bytes{2, 3, 4}), -1);
  EXPECT_EQ(FindBytes(Bytes{}, Bytes{1}), -1);
}

TEST(BitOr, AllArguments) {
  EXPECT_EQ(BitOr({}), 0u);
  EXPECT_EQ(BitOr({0x10000000u, 0x00C00000u, 0x1u}), 0x10C00001u);
}
