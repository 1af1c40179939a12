#include <gtest/gtest.h>

#include "runtime/values.h"

// The program's texts are GBK bytes: the compiler turns the UTF-8 sources'
// literals into code page 936.
TEST(Charset, LiteralsAreGbk) {
  const Text generate = "生成";
  EXPECT_EQ(generate, "\xC9\xFA\xB3\xC9");
}
