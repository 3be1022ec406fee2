#include "plugin/core/telemetry_thread.h"

#include <chrono>

namespace tavex {
namespace {
TTelemetryThreadFactory gFactory = nullptr;
}

std::unique_ptr<TTelemetryThread> TelemetryThread;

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

void TTelemetryThread::Execute() {
  while (!WaitForStop(1000)) {
  }
}

void SetTelemetryThreadFactory(TTelemetryThreadFactory Factory) { gFactory = Factory; }

std::unique_ptr<TTelemetryThread> CreateTelemetryThread(bool CreateSuspended) {
  std::unique_ptr<TTelemetryThread> thread = gFactory ? gFactory() : std::make_unique<TTelemetryThread>();
  if (!CreateSuspended) thread->Resume();
  return thread;
}

}  // namespace tavex
