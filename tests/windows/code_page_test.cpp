#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// The program's texts are GBK: the tests run with ANSI code page 936 and the
// compiler writes the UTF-8 sources' literals in that code page.
TEST(CodePage, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(std::string("生成"), "\xC9\xFA\xB3\xC9");
}
