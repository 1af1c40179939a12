#include "runtime/declared/declared_function.h"

// Finding a function by name is Windows's part; the call is plain C++
// (declared_call_i686.cpp on i686).
#if defined(_WIN32)
#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/runtime_error.h"

// A function found in one generation of loaded libraries. Entries are never
// freed, so a declaration can publish a pointer to one with a single store.
struct DeclaredResolution {
  void* address;
  std::uint32_t generation;
};

namespace {

// Searched in this order for a declaration without a library name.
constexpr const char* kSystemLibraries[] = {"Kernel32.dll", "Gdi32.dll", "User32.dll",
                                            "Advapi32.dll", "Mpr.dll",   "Shell32.dll"};

struct LoadedLibrary {
  std::string name;
  HMODULE module;
};

// The libraries loaded for declared functions. Shared by every thread that
// calls one, so all of it is guarded by `mutex` (the generation is also read
// without it, on the fast path).
struct DeclaredLibraries {
  std::mutex mutex;
  std::atomic<std::uint32_t> generation{1};
  std::vector<LoadedLibrary> loaded;
  std::deque<DeclaredResolution> resolutions;
};

DeclaredLibraries& Libraries() {
  // Never destroyed: a declared function may still be called while other
  // statics are torn down.
  static DeclaredLibraries* libraries = new DeclaredLibraries;
  return *libraries;
}

bool SameLibraryName(const std::string& a, const char* b) {
  return lstrcmpiA(a.c_str(), b) == 0;
}

// Loads a library once per generation; null when it cannot be loaded.
HMODULE LoadDeclaredLibrary(DeclaredLibraries& libraries, const char* name) {
  for (const LoadedLibrary& library : libraries.loaded) {
    if (SameLibraryName(library.name, name)) return library.module;
  }
  HMODULE module = LoadLibraryA(name);
  if (module) libraries.loaded.push_back({name, module});
  return module;
}

void* FindInLibrary(DeclaredLibraries& libraries, const char* library, const char* name) {
  HMODULE module = LoadDeclaredLibrary(libraries, library);
  return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

void* FindFunction(DeclaredLibraries& libraries, const char* library, const char* name) {
  if (library && *library) return FindInLibrary(libraries, library, name);
  for (const char* systemLibrary : kSystemLibraries) {
    if (void* address = FindInLibrary(libraries, systemLibrary, name)) return address;
  }
  return nullptr;
}

Text NotFoundMessage(const char* library, const char* name) {
  if (library && *library) {
    return Text("无法找到指定DLL库文件“") + library + "”中的输出命令“" + name + "”";
  }
  return Text("无法找到指定DLL库文件中的输出命令“") + name + "”";
}

}  // namespace

void* DeclaredFunction::Address() const {
  DeclaredLibraries& libraries = Libraries();
  const DeclaredResolution* resolution = resolution_.load(std::memory_order_acquire);
  if (resolution && resolution->generation == libraries.generation.load(std::memory_order_acquire)) {
    return resolution->address;
  }
  std::unique_lock<std::mutex> lock(libraries.mutex);
  std::uint32_t generation = libraries.generation.load(std::memory_order_relaxed);
  resolution = resolution_.load(std::memory_order_relaxed);
  if (resolution && resolution->generation == generation) return resolution->address;
  void* address = FindFunction(libraries, library_, name_);
  if (!address) {
    // The error handler's clean-up frees the libraries, which takes the lock.
    lock.unlock();
    RaiseRuntimeError(0, NotFoundMessage(library_, name_));
  }
  libraries.resolutions.push_back({address, generation});
  resolution_.store(&libraries.resolutions.back(), std::memory_order_release);
  return address;
}

void FreeDeclaredLibraries() {
  DeclaredLibraries& libraries = Libraries();
  std::lock_guard<std::mutex> lock(libraries.mutex);
  libraries.generation.fetch_add(1, std::memory_order_release);
  for (const LoadedLibrary& library : libraries.loaded) FreeLibrary(library.module);
  libraries.loaded.clear();
}
#endif
