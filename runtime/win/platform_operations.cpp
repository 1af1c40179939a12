// Small operations of the platform: message box, program directory, writing
// a file, opening a URL in the browser.
#include <windows.h>
#include <shellapi.h>

#include "runtime/win/gui.h"
#include "runtime/win/gui_window.h"

int ShowMessageBox(const Text& text, int flags, const Text& caption) {
  const HWND activeBefore = GetActiveWindow();
  const int pressed = MessageBoxA(nullptr, text.c_str(), caption.c_str(), UINT(flags) | MB_TASKMODAL);
  // The task-modal box gives the thread's windows back their enabled state
  // only once it is gone, so the activation finds no window to return to.
  ReturnActivation(activeBefore);
  return pressed;
}

Text GetProgramDirectory() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return Text();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The last backslash that is a character of its own: the second byte of a
  // double-byte character may have the same value.
  std::size_t cut = Text::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\') cut = i;
    else if (IsDBCSLeadByte(BYTE(path[i])) && i + 1 < path.size()) ++i;
  }
  return cut == Text::npos ? Text() : path.substr(0, cut);
}

bool WriteBytesToFile(const Text& fileName, const Bytes& bytes) {
  HANDLE file = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  std::size_t at = 0;
  while (at < bytes.size() && written) {
    DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    DWORD done = 0;
    written = WriteFile(file, bytes.data() + at, chunk, &done, nullptr) && done == chunk;
    at += done;
  }
  written = CloseHandle(file) && written;
  return written;
}

void OpenUrlInBrowser(const Text& url) {
  ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
