// The call of a declared function on i686, run where 32-bit code runs (a
// 32-bit Linux build under qemu-i386): the arguments go as 32-bit words
// pushed last to first, the result comes back from eax (edx:eax for 64
// bits), and a callee that leaves the stack pointer elsewhere than it found
// it (a cdecl function, a wrong parameter count) is runtime error 6.
// Finding the function by name is Windows' part, tested under Wine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/runtime_error.h"
#include "runtime/declared/declared_function.h"

namespace {

using declared_detail::Call;

#define STDCALL __attribute__((stdcall))
#define CDECL __attribute__((cdecl))

STDCALL int Subtract(int a, int b) { return a - b; }
STDCALL std::int64_t AddWide(std::int64_t a, std::uint32_t b) { return a + b; }
STDCALL int SumOfSmall(signed char a, unsigned short b, bool c) { return a + b + (c ? 1000 : 0); }
STDCALL const char* Skip(const char* text, int n) { return text + n; }
STDCALL void Store(int* into, int value) { *into = value; }
STDCALL unsigned NoParameters() { return 0xC0FFEEu; }
CDECL int CdeclSubtract(int a, int b) { return a - b; }
CDECL unsigned CdeclNoParameters() { return 7; }

template <typename Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

TEST(DeclaredCall, PassesTheArgumentsAndGivesTheResultUnchanged) {
  EXPECT_EQ((Call<int(int, int)>::At(Address(Subtract), 10, 3)), 7);
  // 64 bits go as two words, the low one first, and come back in edx:eax.
  using Wide = std::int64_t(std::int64_t, std::uint32_t);
  EXPECT_EQ(Call<Wide>::At(Address(AddWide), 0xFFFFFFFFLL, 2u), 0x100000001LL);
  EXPECT_EQ(Call<Wide>::At(Address(AddWide), -5LL, 3u), -2LL);
  // Smaller types take a word each.
  using Small = int(signed char, unsigned short, bool);
  EXPECT_EQ(Call<Small>::At(Address(SumOfSmall), -1, 65535, true), 66534);
  const char text[] = "举牌";
  EXPECT_EQ((Call<const char*(const char*, int)>::At(Address(Skip), text, 2)), text + 2);
  int stored = 0;
  Call<void(int*, int)>::At(Address(Store), &stored, 42);
  EXPECT_EQ(stored, 42);
  EXPECT_EQ(Call<unsigned()>::At(Address(NoParameters)), 0xC0FFEEu);
  // Without parameters a cdecl function leaves the stack as it found it.
  EXPECT_EQ(Call<unsigned()>::At(Address(CdeclNoParameters)), 7u);
}

TEST(DeclaredCallDeathTest, AStackPointerMovedByTheCallIsRuntimeError6) {
  const struct {
    const char* name;
    void (*call)();
  } cases[] = {
      {"cdecl", [] { Call<int(int, int)>::At(Address(CdeclSubtract), 1, 2); }},
      {"a parameter too many", [] { Call<int(int, int, int)>::At(Address(Subtract), 1, 2, 3); }},
      {"a parameter too few", [] { Call<int(int)>::At(Address(Subtract), 1); }},
      {"64 bits declared as 32",
       [] { Call<std::int64_t(int, std::uint32_t)>::At(Address(AddWide), 1, 2u); }},
  };
  // The report, and the process ends with -1.
  const std::string report = FormatRuntimeError(6, "调用DLL命令后发现堆栈错误");
  for (const auto& c : cases) {
    EXPECT_EXIT(c.call(), testing::ExitedWithCode(255), testing::HasSubstr(report)) << c.name;
  }
}

}  // namespace
