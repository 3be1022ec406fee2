#pragma once
// The module's telemetry client thread as the life cycle sees it: created
// suspended or running, ended by the terminate request with its stop event,
// and freed (which waits for it). The telemetry subsystem supplies the
// thread that talks to the telemetry source through SetTelemetryThreadFactory;
// the base thread only waits for its stop event.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "plugin/core/worker_thread.h"

namespace tavex {

enum TFDSTState { fdstNone = 0, fdstWaitConnection = 1, fdstListen = 2 };

class TTelemetryThread : public TWorkerThread {
 public:
  TTelemetryThread() = default;
  ~TTelemetryThread() override;

  // The terminate request; also sets the stop event.
  void Terminate() override;
  virtual TFDSTState State() const { return FState.load(); }
  // Milliseconds until the next connection attempt; 0 or less when none is
  // pending. Read from any thread; only the thread itself sets the deadline.
  int32_t ReconnectionTime() const;

 protected:
  void Execute() override;
  // Waits up to Milliseconds for the stop event; true when it is set.
  bool WaitForStop(uint32_t Milliseconds);
  // What the thread reports of itself.
  void SetState(TFDSTState Value) { FState = Value; }
  // The next connection attempt in Milliseconds from now; ClearReconnection
  // when none is pending.
  void SetReconnectionDelay(uint32_t Milliseconds);
  void ClearReconnection();

 private:
  using TClock = std::chrono::steady_clock;
  std::mutex FStopLock;
  std::condition_variable FStopEvent;
  bool FStopped = false;
  std::atomic<TFDSTState> FState{fdstNone};
  // Clock ticks of the next attempt; 0 when none.
  std::atomic<int64_t> FReconnectionDeadline{0};
};

class TPowerInfoSystem;

// Makes a suspended thread, with the telemetry settings InfoSystem holds now
// (the module's information system when null).
using TTelemetryThreadFactory = std::unique_ptr<TTelemetryThread> (*)(TPowerInfoSystem* InfoSystem);
// Installs the maker of the module's telemetry thread (nullptr: the base thread).
void SetTelemetryThreadFactory(TTelemetryThreadFactory Factory);
// The module's kind of telemetry thread, resumed unless CreateSuspended.
std::unique_ptr<TTelemetryThread> CreateTelemetryThread(bool CreateSuspended, TPowerInfoSystem* InfoSystem = nullptr);

// The module's telemetry thread; empty when none.
extern std::unique_ptr<TTelemetryThread> TelemetryThread;

}  // namespace tavex
