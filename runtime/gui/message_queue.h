#pragma once
// The calling thread's message queue and the system clock, as the program's
// waits use them.
#include <cstdint>

// Milliseconds since the system started; wraps around after 2^32 ms.
std::uint32_t TickCount();

// Handles the messages waiting in the calling thread's queue, translated and
// dispatched, so event handlers run inside it. Returns once the queue is empty
// or the next message is the quit message, which stays queued for the
// message loop; never waits for a message.
void ProcessPendingMessages();
