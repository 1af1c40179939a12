#include "runtime/scoped.h"

// The owners' Windows side; the portable ones are whole in the header.
#if defined(_WIN32)
#include <windows.h>

#include "runtime/declared/declared_function.h"

namespace {

const DeclaredFunction kInternetCloseHandle{"InternetCloseHandle", "wininet.dll"};

}  // namespace

namespace scoped_detail {

void CloseSystemHandle(void* handle) { CloseHandle(handle); }

void CloseInternetHandle(void* handle) {
  CallDeclaredFunction<BOOL(void*)>(kInternetCloseHandle, handle);
}

void DeleteGdiObject(void* object) { DeleteObject(object); }

void DeleteMemoryDc(void* dc) { DeleteDC(static_cast<HDC>(dc)); }

void DestroyIconHandle(void* icon) { DestroyIcon(static_cast<HICON>(icon)); }

void* SelectGdiObject(void* dc, void* object) { return SelectObject(static_cast<HDC>(dc), object); }

}  // namespace scoped_detail
#endif
