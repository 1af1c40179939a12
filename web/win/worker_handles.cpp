/*
 * Closes one WinINet handle through InternetCloseHandle, found by name in wininet.dll; whether the
 * close succeeded is not reported.
 */
#include "web/win/worker_handles.h"

#include <windows.h>
#include <wininet.h>

#include "runtime/win/declared_function.h"

namespace {

const DeclaredFunction kInternetCloseHandle{"InternetCloseHandle", "wininet.dll"};

}  // namespace

void InternetHandleCloser::operator()(void* handle) const {
  CallDeclaredFunction<BOOL(HINTERNET)>(kInternetCloseHandle, handle);
}
