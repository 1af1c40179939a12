#include "text/win/code_pages.h"

#include <windows.h>

#include <string>

#include "runtime/declared/declared_function.h"
#include "text/win/simplified_chinese.h"

namespace {

const DeclaredFunction kMultiByteToWideChar{"MultiByteToWideChar", "Kernel32.dll"};
const DeclaredFunction kWideCharToMultiByte{"WideCharToMultiByte", "Kernel32.dll"};

constexpr int kAnsiCodePage = 0;
constexpr int kGbkCodePage = 936;
constexpr int kBig5CodePage = 950;
constexpr int kUtf8CodePage = 65001;

// Flags 0 throughout: malformed input is replaced or skipped, never an error.
// A null output with capacity 0 is the size query.
int ToWide(int codePage, const char* source, int sourceLength, void* output, int capacity) {
  return CallDeclaredFunction<int(UINT, DWORD, LPCSTR, int, LPWSTR, int)>(
      kMultiByteToWideChar, codePage, 0, source, sourceLength, static_cast<LPWSTR>(output),
      capacity);
}

int FromWide(int codePage, const void* source, int sourceLength, void* output, int capacity,
             const char* defaultChar) {
  return CallDeclaredFunction<int(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL)>(
      kWideCharToMultiByte, codePage, 0, static_cast<LPCWSTR>(source), sourceLength,
      static_cast<LPSTR>(output), capacity, defaultChar, nullptr);
}

// A zero-terminated Text (source length -1) as UTF-16 Bytes with their zero unit.
Bytes TerminatedToUtf16(int codePage, const Text& text) {
  int units = ToWide(codePage, text.c_str(), -1, nullptr, 0);
  Bytes utf16 = MakeZeroBytes(2 * units);
  ToWide(codePage, text.c_str(), -1, utf16.data(), units);
  return utf16;
}

Text UpToFirstZero(const Text& buffer) { return buffer.substr(0, buffer.find('\0')); }

// The whole UTF-16 units of `utf16` up to the first zero unit. Copied so that
// a conversion reading up to the terminator never runs past the Bytes.
std::wstring UnitsUpToZero(const Bytes& utf16) {
  std::wstring units;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    wchar_t unit = static_cast<wchar_t>(utf16[i] | (utf16[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

}  // namespace

Bytes AnsiToUtf16Bytes(const Text& text) {
  int length = GetTextLength(text);
  int units = ToWide(kAnsiCodePage, text.c_str(), length, nullptr, 0);
  // The extra unit stays zero: the terminator.
  Bytes utf16 = BlankBytes(2 * units + 2);
  ToWide(kAnsiCodePage, text.c_str(), length, utf16.data(), units + 1);
  return utf16;
}

Bytes AnsiToUtf8Bytes(const Text& text) {
  Bytes utf16 = AnsiToUtf16Bytes(text);
  int units = GetBytesLength(utf16) / 2;
  int size = FromWide(kUtf8CodePage, utf16.data(), units, nullptr, 0, nullptr);
  Bytes utf8 = BlankBytes(size);
  FromWide(kUtf8CodePage, utf16.data(), units, utf8.data(), size, nullptr);
  return LeftBytes(utf8, FindBytes(utf8, Bytes{0}));
}

Bytes MultiByteToUtf16Bytes(const Text& text, int codePage) {
  return TerminatedToUtf16(codePage, text);
}

Text Utf16BytesToMultiByte(const Bytes& utf16, int codePage) {
  std::wstring units = UnitsUpToZero(utf16);
  int size = FromWide(codePage, units.c_str(), -1, nullptr, 0, nullptr);
  Text buffer = SpaceText(2 * size);
  FromWide(codePage, units.c_str(), -1, buffer.data(), 2 * size, nullptr);
  return UpToFirstZero(buffer);
}

Text Utf8ToGbkText(const Text& utf8) {
  return Utf16BytesToMultiByte(MultiByteToUtf16Bytes(utf8), kGbkCodePage);
}

Text Big5ToGbkText(const Text& big5) {
  Bytes utf16 = TerminatedToUtf16(kBig5CodePage, big5);
  int units = GetBytesLength(utf16) / 2;
  // An empty default character: a character GBK lacks becomes a zero byte,
  // where the Text then ends. Two zero bytes, as Wine reads a second byte of
  // the default character for a double-byte code page.
  static const char kZeroDefaultChar[2] = {0, 0};
  int size = FromWide(kGbkCodePage, utf16.data(), units, nullptr, 0, kZeroDefaultChar);
  Text buffer = MakeSpaceText(size);
  FromWide(kGbkCodePage, utf16.data(), units, buffer.data(), size, kZeroDefaultChar);
  return UpToFirstZero(buffer);
}

Text Big5ToSimplifiedText(const Text& big5) { return ToSimplifiedChinese(Big5ToGbkText(big5)); }

Bytes MakeZeroBytes(int n) { return BlankBytes(n); }

Text MakeSpaceText(int n) { return SpaceText(n); }
