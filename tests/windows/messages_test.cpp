#include "runtime/gui/message_queue.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<UINT> dispatched;  // WM_APP messages seen by the window procedure, in order

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_APP) dispatched.push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window of the test thread that records what reaches it.
class MessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "MessagesTestWindow";
    RegisterClassA(&windowClass);
    window_ = CreateWindowA("MessagesTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    dispatched.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND window_ = nullptr;
};

TEST_F(MessagesTest, DispatchesPostedMessagesInOrder) {
  PostMessageA(window_, WM_APP + 1, 0, 0);
  PostMessageA(window_, WM_APP + 2, 0, 0);
  ProcessPendingMessages();
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, LeavesTheQuitMessageQueued) {
  PostMessageA(window_, WM_APP + 1, 0, 0);
  PostQuitMessage(5);
  ProcessPendingMessages();
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 1}));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
}

// A quit posted ahead of other messages stops the handling there.
TEST_F(MessagesTest, StopsAtAQuitAheadOfOtherMessages) {
  PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 7, 0);
  PostMessageA(window_, WM_APP + 3, 0, 0);
  ProcessPendingMessages();
  EXPECT_TRUE(dispatched.empty());
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  ProcessPendingMessages();
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 3}));
}

// Runs on a thread of its own, so a call that waits fails the test instead
// of hanging it.
TEST(ProcessPendingMessages, ReturnsAtOnceOnAnEmptyQueue) {
  auto returned = std::make_shared<std::promise<void>>();
  std::future<void> done = returned->get_future();
  std::thread([returned] {
    ProcessPendingMessages();
    returned->set_value();
  }).detach();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(TickCount, IsTheSystemMillisecondCount) {
  const DWORD before = GetTickCount();
  const std::uint32_t now = TickCount();
  const DWORD after = GetTickCount();
  // Unsigned differences, so a wrap between the reads does no harm.
  EXPECT_LE(now - before, after - before);
}

}  // namespace
