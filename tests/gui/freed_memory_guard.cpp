#include "tests/gui/freed_memory_guard.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kPage = 4096;
// 32 MiB of address space: far more pages than a scenario takes (a few
// hundred), and few enough to be reserved in a 32-bit process, also under
// qemu-i386.
constexpr std::size_t kRegionPages = 8 * 1024;
constexpr std::size_t kHeader = 16;  // page count, keeps 16-byte alignment
// The exit code when the guard cannot give a block pages of its own: the
// scenario would go on unguarded.
constexpr UINT kGuardFailed = 0xE0000F0F;

std::atomic<char*> region{nullptr};
std::atomic<std::size_t> pagesUsed{0};

bool InRegion(const void* p) {
  const char* base = region.load();
  return base && p >= base && p < base + kRegionPages * kPage;
}

[[noreturn]] void EndUnguarded() {
  TerminateProcess(GetCurrentProcess(), kGuardFailed);
  for (;;) {
  }
}

// Pages of their own for one block; null before GuardFreedMemory().
void* GuardedAllocate(std::size_t size) {
  char* base = region.load();
  if (!base) return nullptr;
  if (size > kRegionPages * kPage) EndUnguarded();
  const std::size_t pages = (size + kHeader + kPage - 1) / kPage;
  const std::size_t first = pagesUsed.fetch_add(pages);
  if (first + pages > kRegionPages) EndUnguarded();
  char* start = base + first * kPage;
  if (!VirtualAlloc(start, pages * kPage, MEM_COMMIT, PAGE_READWRITE)) EndUnguarded();
  *reinterpret_cast<std::size_t*>(start) = pages;
  return start + kHeader;
}

// The pages go back to the system and stay reserved: no later block reuses
// them, and every access to them faults.
void GuardedFree(void* p) {
  char* start = static_cast<char*>(p) - kHeader;
  const std::size_t pages = *reinterpret_cast<std::size_t*>(start);
  VirtualFree(start, pages * kPage, MEM_DECOMMIT);
}

void* Allocate(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    void* p = GuardedAllocate(size);
    if (!p) p = std::malloc(size);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

// A fault ends the process with its exception code at once: Wine would
// start its debugger and keep the process waiting.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* fault) {
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void GuardFreedMemory() {
  if (region.load()) return;
  region = static_cast<char*>(VirtualAlloc(nullptr, kRegionPages * kPage, MEM_RESERVE, PAGE_NOACCESS));
  if (!region.load()) EndUnguarded();
  SetUnhandledExceptionFilter(EndWithExceptionCode);
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }

void operator delete(void* p) noexcept {
  if (InRegion(p)) {
    GuardedFree(p);
  } else {
    std::free(p);
  }
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
