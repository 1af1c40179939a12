// The i686 call of declared functions with its stack check. Plain x86 code
// without the Windows API, so it also builds for 32-bit Linux, where its
// test runs under qemu-i386.
#include "runtime/runtime_error.h"
#include "runtime/declared/declared_function.h"

#if defined(__i386__)
namespace declared_detail {

// Saves the stack pointer in esi (preserved by stdcall and cdecl callees),
// pushes the words last to first, calls, compares and restores. eax and edx
// are left as the callee returned them.
__attribute__((naked)) std::uint64_t CallStdcallChecked(void*, const std::uint32_t*,
                                                        std::uint32_t, std::uint32_t*) {
  asm("pushl %ebp\n\t"
      "movl %esp, %ebp\n\t"
      "pushl %ebx\n\t"
      "pushl %esi\n\t"
      "movl %esp, %esi\n\t"
      "movl 16(%ebp), %ecx\n\t"  // count
      "movl 12(%ebp), %edx\n\t"  // words
      "1:\n\t"
      "testl %ecx, %ecx\n\t"
      "jz 2f\n\t"
      "decl %ecx\n\t"
      "pushl (%edx,%ecx,4)\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "call *8(%ebp)\n\t"  // address
      "xorl %ecx, %ecx\n\t"
      "cmpl %esi, %esp\n\t"
      "setne %cl\n\t"
      "movl %esi, %esp\n\t"
      "movl 20(%ebp), %ebx\n\t"  // stackMismatch
      "movl %ecx, (%ebx)\n\t"
      "popl %esi\n\t"
      "popl %ebx\n\t"
      "popl %ebp\n\t"
      "ret\n\t");
}

void RaiseStackMismatch() { RaiseRuntimeError(6, "调用DLL命令后发现堆栈错误"); }

}  // namespace declared_detail
#endif
