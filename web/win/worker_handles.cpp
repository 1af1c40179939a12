#include "web/win/worker_handles.h"

#include <windows.h>
#include <wininet.h>

#include <unordered_map>

#include "runtime/win/declared_function.h"

namespace {

const DeclaredFunction kInternetCloseHandle{"InternetCloseHandle", "wininet.dll"};

struct HandOver {
  std::mutex mutex;
  std::unordered_map<FileNumber, std::shared_ptr<WorkerHandles>> offers;
};

// Never destroyed: an abandoned worker may still start while the process ends.
HandOver& Offers() {
  static HandOver* const handOver = new HandOver;
  return *handOver;
}

void CloseInternetHandle(void* handle) {
  CallDeclaredFunction<BOOL(HINTERNET)>(kInternetCloseHandle, handle);
}

}  // namespace

bool WorkerHandles::Keep(void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) {
    CloseInternetHandle(handle);
    return false;
  }
  kept_.push_back(handle);
  return true;
}

bool WorkerHandles::BeginCall() {
  std::lock_guard<std::mutex> lock(mutex_);
  inCall_ = !abandoned_;
  return inCall_;
}

bool WorkerHandles::EndCall() {
  std::lock_guard<std::mutex> lock(mutex_);
  inCall_ = false;
  return !abandoned_;
}

void WorkerHandles::CloseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseKept();
}

bool WorkerHandles::Abandoned() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return abandoned_;
}

void WorkerHandles::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  // A worker that is not inside a call closes its own handles when it next
  // asks; closing them under it could hand their numbers to another request.
  if (inCall_) CloseKept();
}

void WorkerHandles::CloseKept() {
  while (!kept_.empty()) {
    CloseInternetHandle(kept_.back());
    kept_.pop_back();
  }
}

void OfferWorkerHandles(FileNumber file, std::shared_ptr<WorkerHandles> handles) {
  HandOver& handOver = Offers();
  std::lock_guard<std::mutex> lock(handOver.mutex);
  handOver.offers[file] = std::move(handles);
}

std::shared_ptr<WorkerHandles> TakeWorkerHandles(FileNumber file) {
  HandOver& handOver = Offers();
  std::lock_guard<std::mutex> lock(handOver.mutex);
  const auto found = handOver.offers.find(file);
  if (found == handOver.offers.end()) return std::make_shared<WorkerHandles>();
  std::shared_ptr<WorkerHandles> handles = std::move(found->second);
  handOver.offers.erase(found);
  return handles;
}

void WithdrawWorkerHandles(FileNumber file) {
  HandOver& handOver = Offers();
  std::lock_guard<std::mutex> lock(handOver.mutex);
  handOver.offers.erase(file);
}
