/*
 * Tests for DeclaredFunction, which finds a named export either in its declared library or,
 * without a library name, in a set of system libraries, keeps the address for later calls and
 * hands calls through CallDeclaredFunction. ExportOf gives the reference address for each check.
 * The tests also cover threads resolving at the same moment, looking an address up again after
 * FreeDeclaredLibraries, and a missing export, which ends the process with a runtime error.
 */
#include "runtime/declared/declared_function.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/runtime_error.h"

using ::testing::HasSubstr;

namespace {

// Loads the library, reads the export and frees it again. The address only means something while
// another reference keeps the library loaded, so callers resolve the declaration first.
void* ExportOf(const char* library, const char* name) {
  HMODULE module = LoadLibraryA(library);
  void* address = reinterpret_cast<void*>(GetProcAddress(module, name));
  FreeLibrary(module);
  return address;
}

// A runtime error ends the process with -1 and reports exactly this message
// without an error number.
testing::Matcher<const std::string&> ReportsMessage(const Text& message) {
  // HasSubstr lets the death test's output hold other text around the formatted message.
  return HasSubstr(FormatRuntimeError(0, message));
}

TEST(DeclaredFunction, FindsAFunctionInItsDeclaredLibrary) {
  // The declared name "Kernel32.dll" is compared with an export of "kernel32.dll": the loader
  // ignores case in library names.
  static const DeclaredFunction lstrlen{"lstrlenA", "Kernel32.dll"};
  EXPECT_EQ(lstrlen.Address(), ExportOf("kernel32.dll", "lstrlenA"));
  // Checks that the call forwards the argument: "abc" has three bytes before its terminator, so
  // the result is 3.
  EXPECT_EQ(CallDeclaredFunction<int(LPCSTR)>(lstrlen, "abc"), 3);
}

TEST(DeclaredFunction, SearchesTheSystemLibrariesWithoutALibraryName) {
  struct Case {
    const char* name;
    const char* library;  // where it lives
  };
  // One export from each of six system libraries, so every library in the search set must be
  // tried.
  static const Case cases[] = {
      {"GetTickCount", "kernel32.dll"},   {"GetStockObject", "gdi32.dll"},
      {"GetSystemMetrics", "user32.dll"}, {"GetUserNameA", "advapi32.dll"},
      {"WNetGetUserA", "mpr.dll"},        {"ShellExecuteA", "shell32.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeclaredFunction declared{c.name};
    // Resolved first, so that its library stays loaded while the export is
    // looked up: a library freed in between may come back at another base.
    void* address = declared.Address();
    EXPECT_EQ(address, ExportOf(c.library, c.name));
  }
}

TEST(DeclaredFunction, PassesArgumentsAndReturnsTheResultUnchanged) {
  static const DeclaredFunction getModuleHandle{"GetModuleHandleA"};
  static const DeclaredFunction multiByteToWideChar{"MultiByteToWideChar", "kernel32"};
  static const DeclaredFunction setLastError{"SetLastError"};

  EXPECT_EQ(CallDeclaredFunction<HMODULE(LPCSTR)>(getModuleHandle, "kernel32.dll"),
            GetModuleHandleA("kernel32.dll"));

  wchar_t wide[4] = {1, 1, 1, 1};
  // Length -1 makes the function also convert the terminator, so the three input bytes come back
  // as one character unit plus a zero unit: 2 units.
  int units = CallDeclaredFunction<int(UINT, DWORD, LPCSTR, int, LPWSTR, int)>(
      multiByteToWideChar, CP_UTF8, 0, "\xE4\xB8\xAD", -1, wide, 4);
  EXPECT_EQ(units, 2);
  EXPECT_EQ(wide[0], 0x4E2D);
  EXPECT_EQ(wide[1], 0);

  // The last-error value set by the callee must still be there after CallDeclaredFunction returns.
  CallDeclaredFunction<void(DWORD)>(setLastError, 0xE0001234u);
  EXPECT_EQ(GetLastError(), 0xE0001234u);
}

TEST(DeclaredFunction, KeepsTheAddressForLaterCalls) {
  static const DeclaredFunction tickCount{"GetTickCount"};
  void* first = tickCount.Address();
  EXPECT_EQ(tickCount.Address(), first);
  CallDeclaredFunction<DWORD()>(tickCount);
  EXPECT_EQ(tickCount.Address(), first);
}

TEST(DeclaredFunction, ThreadsResolvingAtOnceAllGetTheSameAddress) {
  static const DeclaredFunction compare{"CompareStringA"};
  constexpr int kThreads = 8;
  std::vector<void*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&seen, i] {
      // A hundred rounds per thread widen the window in which the first resolutions overlap.
      for (int round = 0; round < 100; ++round) seen[i] = compare.Address();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (void* address : seen) EXPECT_EQ(address, ExportOf("kernel32.dll", "CompareStringA"));
}

TEST(DeclaredFunction, LooksUpAgainAfterTheLibrariesAreFreed) {
  // Nothing else in the test loads msacm32.dll: only the declaration holds it.
  static const DeclaredFunction acmVersion{"acmGetVersion", "Msacm32.dll"};
  const DWORD version = CallDeclaredFunction<DWORD()>(acmVersion);
  EXPECT_NE(version, 0u);
  EXPECT_NE(GetModuleHandleA("msacm32.dll"), nullptr);

  // Only the declaration held msacm32.dll, so freeing the declared libraries unloads it, and the
  // next call must load it again.
  FreeDeclaredLibraries();
  EXPECT_EQ(GetModuleHandleA("msacm32.dll"), nullptr);

  EXPECT_EQ(CallDeclaredFunction<DWORD()>(acmVersion), version);
  EXPECT_NE(GetModuleHandleA("msacm32.dll"), nullptr);
}

TEST(DeclaredFunctionDeathTest, AMissingFunctionIsARuntimeError) {
  static const DeclaredFunction inLibrary{"NoSuchExport", "Kernel32.dll"};
  static const DeclaredFunction inMissingLibrary{"NoSuchExport", "NoSuchLibrary.dll"};
  static const DeclaredFunction anywhere{"NoSuchExport"};

  // The message names the library when one was declared, whether or not that library exists.
  EXPECT_EXIT(CallDeclaredFunction<int()>(inLibrary), testing::ExitedWithCode(-1),
              ReportsMessage("无法找到指定DLL库文件“Kernel32.dll”中的输出命令“NoSuchExport”"));
  EXPECT_EXIT(CallDeclaredFunction<int()>(inMissingLibrary), testing::ExitedWithCode(-1),
              ReportsMessage("无法找到指定DLL库文件“NoSuchLibrary.dll”中的输出命令“NoSuchExport”"));
  // Without a library name the message leaves the library out.
  EXPECT_EXIT(CallDeclaredFunction<int()>(anywhere), testing::ExitedWithCode(-1),
              ReportsMessage("无法找到指定DLL库文件中的输出命令“NoSuchExport”"));
}

}  // namespace
