#pragma once
// Text and Bytes as values, and the commands over them.
//
// A Text holds GBK bytes (the ANSI code page 936) and never a zero byte;
// Bytes may hold anything. Positions are 1-based byte positions and a
// search that fails gives -1. Every command returns a new value.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using Text = std::string;
using Bytes = std::vector<std::uint8_t>;

// ---- text commands ----

// Bytes before the terminating zero; a double-byte character counts 2.
int GetTextLength(const Text& text);

// Position of the first occurrence of `sought` at or after `start`, else -1.
// The scan steps one character at a time (a byte >= 0x80 takes the next one
// along), so matches are found only where a character begins. With
// `ignoreCase`, ASCII letters are folded byte by byte and nothing else.
int FindText(const Text& text, const Text& sought, int start = 1, bool ignoreCase = false);

Text LeftText(const Text& text, int n);
Text RightText(const Text& text, int n);
Text MidText(const Text& text, int start, int n);

// Replaces matches left to right from `start`, stepping one character at a
// time between them; `count` omitted replaces all, 0 or less replaces none.
// Without `caseSensitive`, ASCII letters are folded byte by byte.
Text ReplaceSubtext(const Text& text, const Text& sought, const Text& replacement = {},
                    int start = 1, std::optional<int> count = std::nullopt,
                    bool caseSensitive = false);

// Removes `length` bytes at `start` and inserts `replacement` there.
Text ReplaceSpan(const Text& text, int start, int length, const Text& replacement = {});

// 0 when equal, negative when a sorts first, positive when after. A
// double-byte character compares as one unit; without `caseSensitive`, ASCII
// letters are folded and double-byte characters go through the code page's
// lower-case mapping (runtime/platform/lower_case.h) first.
int CompareTexts(const Text& a, const Text& b, bool caseSensitive);

Text ToLowerCase(const Text& text);
// Drops ASCII spaces and whole full-width spaces (A1 A1) at both ends.
Text TrimSpaces(const Text& text);
// Reads a decimal number at the front (full-width forms count as ASCII); 0 if none.
double ToNumber(const Text& text);
// A number as an int: truncated toward zero, held at the int's range where
// it lies beyond it (the infinities too), and 0 for NaN.
int NumberToInt(double number);
// The byte at `position` as a signed value; 0 outside the text.
int CharCodeAt(const Text& text, int position = 1);

// Bytes before the first zero byte.
Text ToText(const Bytes& bytes);
// "真" or "假".
Text ToText(bool value);
Bytes ToBytes(const Text& text);

// ---- byte commands ----

int GetBytesLength(const Bytes& bytes);
Bytes BlankBytes(int n);
Text SpaceText(int n);
Bytes LeftBytes(const Bytes& bytes, int n);
int FindBytes(const Bytes& bytes, const Bytes& pattern, int start = 1);

// ---- other operations ----

std::uint32_t BitOr(std::initializer_list<std::uint32_t> values);
