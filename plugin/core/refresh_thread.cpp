#include "plugin/core/refresh_thread.h"

#include <chrono>

#include "core/log/log.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/interfaces.h"

namespace tavex {

std::unique_ptr<TRefreshThread> RefreshThread;

TRefreshThread::TRefreshThread(uint32_t aWaitTimeOut, TGisAdapter* aGisAdapter)
    : FWaitTimeOut(aWaitTimeOut), FGisAdapter(aGisAdapter) {
  LogMessage(QStringLiteral(">>>TRefreshThread.Create"));
  LogMessage(QStringLiteral("<<<TRefreshThread.Create"));
}

TRefreshThread::~TRefreshThread() {
  LogMessage(QStringLiteral(">>>TRefreshThread.Destroy"));
  {
    // Ending here when nobody stopped the thread before freeing it.
    std::lock_guard<std::mutex> lock(FEventLock);
    FStopEvent = true;
    FEvent.notify_all();
  }
  Finish();
  LogMessage(QStringLiteral("<<<TRefreshThread.Destroy"));
}

uint32_t TRefreshThread::StopThreadSync(uint32_t aWaitTimeOut) {
  {
    std::lock_guard<std::mutex> lock(FEventLock);
    FStopEvent = true;
    FEvent.notify_all();
  }
  Resume();
  return WaitFor(aWaitTimeOut) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void TRefreshThread::ForceRefresh() {
  std::lock_guard<std::mutex> lock(FEventLock);
  FForceRefreshEvent = true;
  FEvent.notify_all();
}

uint32_t TRefreshThread::WaitTimeOut() const {
  std::lock_guard<std::mutex> lock(FEventLock);
  return FWaitTimeOut;
}

void TRefreshThread::SetWaitTimeOut(uint32_t Value) {
  std::lock_guard<std::mutex> lock(FEventLock);
  FWaitTimeOut = Value;
}

TRefreshThread::TWake TRefreshThread::WaitForEvents(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FEventLock);
  FEvent.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FStopEvent || FForceRefreshEvent; });
  if (FStopEvent) return TWake::Stop;
  if (FForceRefreshEvent) {
    FForceRefreshEvent = false;
    return TWake::Force;
  }
  return TWake::TimeOut;
}

void TRefreshThread::DoRefresh() {
  ComPtr<IPowerInfoSystem> info = FGisAdapter ? FGisAdapter->PowerInfo() : ComPtr<IPowerInfoSystem>();
  if (!info) return;
  if (info->AutoRefreshCommutators()) info->ReadCommutatorStates();
  if (info->AutoRefreshMeasurers()) info->ReadMeasurersStates();
}

void TRefreshThread::LogError() { LogMessage(ErrMessage); }

void TRefreshThread::Execute() {
  for (;;) {
    try {
      // A force set during a refresh stays set, so it causes exactly one more.
      const TWake wake = WaitForEvents(WaitTimeOut());
      if (wake == TWake::Stop) break;
      DoRefresh();
    } catch (const Exception& e) {
      ErrMessage = e.Message();
      LogError();
      std::unique_lock<std::mutex> lock(FEventLock);
      if (FEvent.wait_for(lock, std::chrono::milliseconds(10000), [this] { return FStopEvent; })) break;
    }
  }
}

}  // namespace tavex
