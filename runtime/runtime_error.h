#pragma once
// Runtime errors: misuse that the runtime reports and that ends the process
// with exit code -1.
#include "runtime/values.h"

// Reports the error and ends the process; never returns. Code 0 means the
// error has no number.
[[noreturn]] void RaiseRuntimeError(int code, const Text& message);

// How a runtime error is reported and the process ended. The portable default
// writes the report to stderr and exits with -1; the GUI runtime installs the
// message box and its clean-up.
using RuntimeErrorHandler = void (*)(int code, const Text& message);
void SetRuntimeErrorHandler(RuntimeErrorHandler handler);

// The report's text: "运行时出错!", two line breaks, then "错误代码：" and the
// number when it is not 0, then "错误信息：" and the message when there is one.
Text FormatRuntimeError(int code, const Text& message);
