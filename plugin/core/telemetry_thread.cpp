#include "plugin/core/telemetry_thread.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace tavex {
namespace {
TTelemetryThreadFactory gFactory = nullptr;
}

std::unique_ptr<TTelemetryThread> TelemetryThread;

namespace {
// At exit the globals of other files go in an order no file controls, and an
// information system still held then asks after this thread. The holder,
// made after the pointer and so ended before it, frees the thread through
// reset(), which leaves the pointer empty: the compiler may drop the store
// of a plain destructor, leaving a freed thread to be asked after.
struct TTelemetryThreadAtExit {
  ~TTelemetryThreadAtExit() { TelemetryThread.reset(); }
} gTelemetryThreadAtExit;
}  // namespace

TTelemetryThread::~TTelemetryThread() { Finish(); }

void TTelemetryThread::Terminate() {
  TWorkerThread::Terminate();
  std::lock_guard<std::mutex> lock(FStopLock);
  FStopped = true;
  FStopEvent.notify_all();
}

bool TTelemetryThread::WaitForStop(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FStopLock);
  return FStopEvent.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FStopped; });
}

int32_t TTelemetryThread::ReconnectionTime() const {
  const int64_t deadline = FReconnectionDeadline.load();
  if (deadline == 0) return 0;
  const auto left = TClock::time_point(TClock::duration(deadline)) - TClock::now();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return ms <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX));
}

void TTelemetryThread::SetReconnectionDelay(uint32_t Milliseconds) {
  const auto at = TClock::now() + std::chrono::milliseconds(Milliseconds);
  // A deadline of exactly 0 would read as none.
  FReconnectionDeadline = std::max<int64_t>(1, at.time_since_epoch().count());
}

void TTelemetryThread::ClearReconnection() { FReconnectionDeadline = 0; }

void TTelemetryThread::Execute() {
  while (!WaitForStop(1000)) {
  }
}

void SetTelemetryThreadFactory(TTelemetryThreadFactory Factory) { gFactory = Factory; }

std::unique_ptr<TTelemetryThread> CreateTelemetryThread(bool CreateSuspended, TPowerInfoSystem* InfoSystem) {
  std::unique_ptr<TTelemetryThread> thread = gFactory ? gFactory(InfoSystem) : std::make_unique<TTelemetryThread>();
  if (!CreateSuspended) thread->Resume();
  return thread;
}

}  // namespace tavex
