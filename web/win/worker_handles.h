#pragma once
// The WinINet handles of one request's worker, shared with the WebRequest
// call that waits for it. A call that gives up at its timeout abandons the
// request: from then on the worker leaves the request's file alone and ends
// as soon as it can, and its handles are asked to close so that a call
// blocked on them returns (on Windows it does; under Wine it goes on until
// the connection ends). Exactly one side closes each handle, once: the
// abandoning caller when the worker is inside a call, otherwise the worker.
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/memory_file.h"

class WorkerHandles {
 public:
  // Takes over a handle the worker has just been given. False when the
  // request was abandoned meanwhile; the handle is then closed at once.
  bool Keep(void* handle);

  // Runs one WinINet call on the kept handles, which may block. False when
  // the request was abandoned before the call (it is not made) or during it;
  // the worker must then use no kept handle again.
  template <typename Call>
  bool Run(Call&& call) {
    if (!BeginCall()) return false;
    call();
    return EndCall();
  }

  // The worker's close: every handle still kept, the last kept first.
  void CloseAll();

  bool Abandoned() const;
  // The caller's side: marks the request abandoned, and closes the handles
  // at once when the worker is blocked in a call on them.
  void Abandon();

 private:
  bool BeginCall();
  bool EndCall();
  void CloseKept();  // with mutex_ held

  mutable std::mutex mutex_;
  bool abandoned_ = false;
  bool inCall_ = false;
  std::vector<void*> kept_;
};

// The hand-over from WebRequest to the worker it starts, by the request's
// FileNumber, which is never reused, so an offer only reaches its own worker.
void OfferWorkerHandles(FileNumber file, std::shared_ptr<WorkerHandles> handles);
// Takes the offer for the file out of the hand-over; fresh handles when there
// was none (a worker run without a waiting WebRequest).
std::shared_ptr<WorkerHandles> TakeWorkerHandles(FileNumber file);
// Drops an offer that no worker took.
void WithdrawWorkerHandles(FileNumber file);
