#pragma once
// Scoped owners: each holds one resource and gives it back when it goes out
// of scope, however the scope is left, unless the resource was released
// first. In-memory files everywhere; in the Windows build also system
// handles, WinINet handles, GDI objects, memory DCs, icons and the selection
// of an object into a DC.
#include <utility>

#include "runtime/memory_file.h"

// Holds one `Resource` at a time, `None` being none, and gives it back with
// `Close`. Moves hand the resource over; copies would close it twice.
template <typename Resource, void (*Close)(Resource), Resource None = Resource{}>
class Scoped {
 public:
  Scoped() = default;
  explicit Scoped(Resource resource) : resource_(resource) {}
  ~Scoped() { Reset(); }
  Scoped(Scoped&& other) noexcept : resource_(other.Release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Resource Get() const { return resource_; }
  explicit operator bool() const { return resource_ != None; }
  // Gives back what it holds and holds `resource` from now on.
  void Reset(Resource resource = None) {
    const Resource old = std::exchange(resource_, resource);
    if (old != None) Close(old);
  }
  // Hands the resource to the caller, who gives it back.
  Resource Release() { return std::exchange(resource_, None); }

 private:
  Resource resource_ = None;
};

// An in-memory file, closed at the end of the scope (0: none).
using ScopedMemoryFile = Scoped<FileNumber, CloseFile>;

#if defined(_WIN32)
// The Windows owners. Windows' handles are pointers: the header names them
// as such, or takes their type from the code that holds one, rather than
// include <windows.h>, whose macros (FindText, for one) would rename this
// system's own functions in portable code that includes it. The Windows
// side is in scoped.cpp.
namespace scoped_detail {

void CloseSystemHandle(void* handle);
// Through the declared InternetCloseHandle, as every WinINet function.
void CloseInternetHandle(void* handle);
void DeleteGdiObject(void* object);
void DeleteMemoryDc(void* dc);
void DestroyIconHandle(void* icon);
// Selects `object` into `dc` and gives back the object it replaced.
void* SelectGdiObject(void* dc, void* object);

// A closer above for a handle of the given pointer type.
template <typename Handle, void (*Close)(void*)>
void CloseAs(Handle handle) {
  Close(handle);
}

}  // namespace scoped_detail

// A kernel handle (HANDLE): a file, say. CreateFileA's INVALID_HANDLE_VALUE
// is a failure to check before, not a handle to hold.
using ScopedHandle = Scoped<void*, scoped_detail::CloseSystemHandle>;
// A WinINet handle (HINTERNET): a root, connection or request handle.
using ScopedInternetHandle = Scoped<void*, scoped_detail::CloseInternetHandle>;
// A brush, pen, bitmap or font the program made (HBRUSH...). It must not be
// selected into a DC when it goes: a ScopedSelection made after it is.
template <typename Object>
using ScopedGdiObject = Scoped<Object, scoped_detail::CloseAs<Object, scoped_detail::DeleteGdiObject>>;
// A DC made by CreateCompatibleDC (HDC).
template <typename Dc>
using ScopedMemoryDc = Scoped<Dc, scoped_detail::CloseAs<Dc, scoped_detail::DeleteMemoryDc>>;
// An icon made from bytes (HICON), not a shared one loaded from a resource.
template <typename Icon>
using ScopedIcon = Scoped<Icon, scoped_detail::CloseAs<Icon, scoped_detail::DestroyIconHandle>>;

// An object selected into a DC; the object it replaced is selected back at
// the end of the scope.
class ScopedSelection {
 public:
  ScopedSelection() = default;
  ScopedSelection(void* dc, void* object)
      : dc_(dc), previous_(scoped_detail::SelectGdiObject(dc, object)) {}
  ~ScopedSelection() { Restore(); }
  ScopedSelection(ScopedSelection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), previous_(other.previous_) {}
  ScopedSelection& operator=(ScopedSelection&& other) noexcept {
    if (this != &other) {
      Restore();
      dc_ = std::exchange(other.dc_, nullptr);
      previous_ = other.previous_;
    }
    return *this;
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  void Restore() {
    if (dc_) scoped_detail::SelectGdiObject(dc_, previous_);
    dc_ = nullptr;
  }

  void* dc_ = nullptr;
  void* previous_ = nullptr;
};
#endif
