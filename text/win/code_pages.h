#pragma once
// Conversions between code pages through the system's national-language
// functions (MultiByteToWideChar, WideCharToMultiByte, LCMapStringA), called
// as declared functions. None fails: malformed input is replaced or skipped by
// the platform, and a code page the system lacks gives an empty result.
//
// UTF-16 Bytes hold UTF-16LE units and end in one zero unit that counts in
// their length.
#include "runtime/values.h"

// The Text, read in the ANSI code page, as UTF-16 Bytes (2 zero bytes for
// an empty Text). Every byte is converted, a lone lead byte at the end too.
Bytes AnsiToUtf16Bytes(const Text& text);
// The Text, read in the ANSI code page, as UTF-8 followed by one zero byte.
Bytes AnsiToUtf8Bytes(const Text& text);

// The Text, read in `codePage` (0: the ANSI code page), as UTF-16 Bytes.
Bytes MultiByteToUtf16Bytes(const Text& text, int codePage = 65001);
// The units up to the first zero unit (or all whole units when there is
// none), in `codePage`; characters it lacks become its default character.
Text Utf16BytesToMultiByte(const Bytes& utf16, int codePage = 0);

// UTF-8 to GBK.
Text Utf8ToGbkText(const Text& utf8);
// Big5 to GBK, the same characters; the Text ends before the first character
// GBK cannot hold.
Text Big5ToGbkText(const Text& big5);
// Big5 to GBK with the traditional characters made simplified
// (ToSimplifiedChinese, simplified_chinese.h).
Text Big5ToSimplifiedText(const Text& big5);

// n zero bytes, or n spaces; empty for n below 1.
Bytes MakeZeroBytes(int n);
Text MakeSpaceText(int n);
