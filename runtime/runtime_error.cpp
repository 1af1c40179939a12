#include "runtime/runtime_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ends the process at once: other threads may still be running, so no
// static destructors run under them.
[[noreturn]] void EndProcessWithError() {
  std::fflush(nullptr);
  std::_Exit(-1);
}

void ReportToStandardError(int code, const Text& message) {
  const Text report = FormatRuntimeError(code, message);
  std::fwrite(report.data(), 1, report.size(), stderr);
  EndProcessWithError();
}

// A runtime error may be raised on any thread.
std::atomic<RuntimeErrorHandler> currentHandler{&ReportToStandardError};

}  // namespace

void SetRuntimeErrorHandler(RuntimeErrorHandler handler) {
  currentHandler.store(handler ? handler : &ReportToStandardError);
}

void RaiseRuntimeError(int code, const Text& message) {
  currentHandler.load()(code, message);
  // A handler is meant to end the process itself; this is the backstop.
  EndProcessWithError();
}

Text FormatRuntimeError(int code, const Text& message) {
  Text report = "运行时出错!\r\n\r\n";
  if (code != 0) report += "错误代码：" + std::to_string(code) + "\r\n\r\n";
  if (!message.empty()) report += "错误信息：" + message + "\r\n";
  return report;
}
