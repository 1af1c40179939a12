// Stands in for the web browser: registered as the handler of http URLs in
// the test prefix, it appends one line per start to a log, so a test can see
// which URL the program handed to the shell and when:
//   <process creation time, 100 ns units since 1601> TAB <URL>
// The log is the file named by SIGN_E2E_BROWSER_LOG (the program passes its
// environment on), else browser-log.txt next to this program.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string LogPath() {
  char path[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("SIGN_E2E_BROWSER_LOG", path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return path;
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string own(path);
  return own.substr(0, own.find_last_of('\\') + 1) + "browser-log.txt";
}

// When the shell started this process: the moment the program handed over
// the URL, unlike the time this line runs, which may come much later.
unsigned long long CreationTime() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::string url = __argc > 1 ? __argv[1] : "";
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "sign-e2e-browser-log");
  WaitForSingleObject(mutex, 10000);
  if (FILE* log = std::fopen(LogPath().c_str(), "ab")) {
    std::fprintf(log, "%llu\t%s\n", CreationTime(), url.c_str());
    std::fclose(log);
  }
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}
