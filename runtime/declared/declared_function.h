#pragma once
// System functions declared by name and resolved at their first call.
//
// A declaration names the function and, optionally, its library:
//
//   const DeclaredFunction kMultiByteToWideChar{"MultiByteToWideChar", "Kernel32.dll"};
//   int units = CallDeclaredFunction<int(UINT, DWORD, LPCSTR, int, LPWSTR, int)>(
//       kMultiByteToWideChar, CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
//
// The signature is the function's own, without a calling convention: declared
// functions are always WINAPI (stdcall on i686). The first call looks the name
// up, in the declared library or else in the system libraries; the address
// serves every later call. A name that cannot be found is a runtime error.
// Request workers call declared functions concurrently, so resolution is
// thread-safe. On i686 every call is checked for a stack mismatch (a wrong
// signature or a cdecl function), which is runtime error 6.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

struct DeclaredResolution;

class DeclaredFunction {
 public:
  // `library` is null for a declaration without a library name. Both strings
  // must outlive the declaration (literals do).
  constexpr DeclaredFunction(const char* name, const char* library = nullptr)
      : name_(name), library_(library) {}
  DeclaredFunction(const DeclaredFunction&) = delete;
  DeclaredFunction& operator=(const DeclaredFunction&) = delete;

  const char* Name() const { return name_; }
  const char* Library() const { return library_; }

  // The function's address, looked up at the first call; a runtime error
  // (which never returns) when it cannot be found.
  void* Address() const;

 private:
  const char* name_;
  const char* library_;
  // The cached address with the generation of loaded libraries it was found
  // in, so that a call after FreeDeclaredLibraries looks the function up again.
  mutable std::atomic<const DeclaredResolution*> resolution_{nullptr};
};

// Releases the libraries loaded for declared functions. The GUI runtime calls
// it in its clean-up at the end of the program; a declared function called
// afterwards is looked up (and its library loaded) again.
void FreeDeclaredLibraries();

namespace declared_detail {

#if defined(__i386__)
// Calls the stdcall function `address` with `count` 32-bit argument words
// (pushed last to first) and gives back edx:eax. Sets `*stackMismatch` when
// the stack pointer after the call differs from its value before the pushes;
// the stack pointer is restored either way.
std::uint64_t CallStdcallChecked(void* address, const std::uint32_t* words, std::uint32_t count,
                                 std::uint32_t* stackMismatch);
// Raises runtime error 6.
[[noreturn]] void RaiseStackMismatch();

template <typename T>
constexpr std::size_t WordCount() {
  static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8 ||
                                                    sizeof(T) < 4),
                "a declared function's parameters are passed as 32-bit words");
  return (sizeof(T) + 3) / 4;
}

template <typename T>
void PutWords(std::uint32_t* words, std::size_t& at, T value) {
  std::uint32_t parts[WordCount<T>()] = {};
  std::memcpy(parts, &value, sizeof(T));
  for (std::uint32_t part : parts) words[at++] = part;
}
#endif

// Results come back in eax (edx:eax for 64 bits); floating-point ones would not.
template <typename R>
constexpr bool IsResultType() {
  if constexpr (std::is_void_v<R>) {
    return true;
  } else {
    return std::is_trivially_copyable_v<R> && !std::is_floating_point_v<R> && sizeof(R) <= 8;
  }
}

template <typename Signature>
struct Call;

template <typename R, typename... P>
struct Call<R(P...)> {
  static_assert(IsResultType<R>(), "a declared function returns an integer, a pointer or nothing");

  template <typename... A>
  static R Run(const DeclaredFunction& function, A&&... args) {
    return At(function.Address(), std::forward<A>(args)...);
  }

  // The call once the address is known.
  template <typename... A>
  static R At(void* address, A&&... args) {
    static_assert(sizeof...(A) == sizeof...(P), "argument count differs from the signature");
#if defined(__i386__)
    constexpr std::size_t count = (WordCount<P>() + ... + 0);
    std::uint32_t words[count + 1] = {};
    [[maybe_unused]] std::size_t at = 0;
    (PutWords<P>(words, at, static_cast<P>(std::forward<A>(args))), ...);
    std::uint32_t mismatch = 0;
    std::uint64_t result = CallStdcallChecked(address, words, count, &mismatch);
    if (mismatch) RaiseStackMismatch();
    if constexpr (!std::is_void_v<R>) {
      R value;
      std::memcpy(&value, &result, sizeof(R));
      return value;
    }
#else
    // x86_64 Windows has one calling convention.
    using Pointer = R (*)(P...);
    return reinterpret_cast<Pointer>(address)(static_cast<P>(std::forward<A>(args))...);
#endif
  }
};

}  // namespace declared_detail

// Calls a declared function with the given signature and returns its result
// unchanged.
template <typename Signature, typename... A>
auto CallDeclaredFunction(const DeclaredFunction& function, A&&... args) {
  return declared_detail::Call<Signature>::Run(function, std::forward<A>(args)...);
}
