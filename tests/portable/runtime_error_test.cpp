#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/runtime_error.h"

namespace {

// -1 as the process sees it: 255 on Linux, -1 on Windows.
bool ExitedWithMinusOne(int status) {
  return testing::ExitedWithCode(-1)(status) || testing::ExitedWithCode(255)(status);
}

}  // namespace

TEST(FormatRuntimeError, Layout) {
  EXPECT_EQ(FormatRuntimeError(0, ""), "运行时出错!\r\n\r\n");
  EXPECT_EQ(FormatRuntimeError(6, ""), "运行时出错!\r\n\r\n错误代码：6\r\n\r\n");
  EXPECT_EQ(FormatRuntimeError(0, "指定窗口尚未载入"),
            "运行时出错!\r\n\r\n错误信息：指定窗口尚未载入\r\n");
  EXPECT_EQ(FormatRuntimeError(-2, "m"), "运行时出错!\r\n\r\n错误代码：-2\r\n\r\n错误信息：m\r\n");
}

TEST(RuntimeErrorDeathTest, DefaultReportGoesToStandardError) {
  EXPECT_EXIT(RaiseRuntimeError(6, "stack"), ExitedWithMinusOne, "stack");
}

// A handler that returns still ends the process with -1.
TEST(RuntimeErrorDeathTest, HandlerRunsAndTheProcessEnds) {
  SetRuntimeErrorHandler([](int code, const Text& message) {
    std::fprintf(stderr, "handled %d %s", code, message.c_str());
  });
  EXPECT_EXIT(RaiseRuntimeError(3, "oops"), ExitedWithMinusOne, "handled 3 oops");
  SetRuntimeErrorHandler(nullptr);
  EXPECT_EXIT(RaiseRuntimeError(0, "back to default"), ExitedWithMinusOne, "back to default");
}
