#include "runtime/gui/message_queue.h"

#include <windows.h>

std::uint32_t TickCount() { return GetTickCount(); }

void ProcessPendingMessages() {
  MSG msg;
  // Looking first leaves a quit message where the message loop will find it.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      // Another thread posted the quit in between: put it back.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
