#pragma once
// TRefreshThread: reads switch states and measured values periodically on
// its own thread through the information system of its host adapter. One per
// module; the adapter creates it suspended, resumes it when a map opens and
// stops it with StopThreadSync when it is destroyed.

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "plugin/core/worker_thread.h"

namespace tavex {

class TGisAdapter;

// The wait results StopThreadSync reports.
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;

class TRefreshThread : public TWorkerThread {
 public:
  // Created suspended; the adapter is borrowed.
  TRefreshThread(uint32_t aWaitTimeOut, TGisAdapter* aGisAdapter);
  ~TRefreshThread() override;

  // Sets the stop event, resumes a suspended thread so that it sees it, and
  // waits up to aWaitTimeOut ms: WAIT_OBJECT_0 when it ended, WAIT_TIMEOUT
  // when the time ran out.
  uint32_t StopThreadSync(uint32_t aWaitTimeOut);
  // One refresh at once.
  void ForceRefresh();
  uint32_t WaitTimeOut() const;
  void SetWaitTimeOut(uint32_t Value);
  // One refresh step; a failing member raises.
  void DoRefresh();
  void LogError();

  QString ErrMessage;

 protected:
  void Execute() override;

 private:
  enum class TWake { Stop, Force, TimeOut };
  TWake WaitForEvents(uint32_t Milliseconds);

  mutable std::mutex FEventLock;
  std::condition_variable FEvent;
  bool FStopEvent = false;          // manual reset: stays set
  bool FForceRefreshEvent = false;  // auto reset: consumed by the wait
  uint32_t FWaitTimeOut;
  TGisAdapter* FGisAdapter;
};

// The module's refresh thread; empty when none.
extern std::unique_ptr<TRefreshThread> RefreshThread;

}  // namespace tavex
