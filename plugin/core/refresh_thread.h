#pragma once
// TRefreshThread: reads switch states and measured values periodically on
// its own thread through the information system of its host adapter. One per
// module; the adapter creates it suspended, resumes it when a map opens and
// stops it with StopThreadSync when it is destroyed.
//
// The thread reads over a read-only connection of its own, a copy of the
// main connection's settings taken on the user-interface thread when the
// thread is resumed. The connection is made, used and closed on the refresh
// thread, since a database connection belongs to the thread that opened it;
// RefreshThreadConnection() hands it to the reading members.
//
// The thread reads through the information system its owner lends it, never
// holding a reference of its own: the last reference, and with it the
// system's end, stays with the owner's thread. Taking the loan back waits
// for a refresh that uses it.

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/data/connection.h"
#include "plugin/core/worker_thread.h"

namespace tavex {

class TGisAdapter;
class IPowerInfoSystem;

// The wait results StopThreadSync reports.
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
// The pause after a failed refresh, in milliseconds.
inline constexpr uint32_t kRefreshFailurePause = 10000;

// What the refresh thread copies of the main connection.
struct TRefreshConnectionSettings {
  QString ConnectionString;
  int ConnectionTimeout = 15;
  TConnectOption ConnectOptions = coConnectUnspecified;
  TCursorLocation CursorLocation = clUseClient;
  TIsolationLevel IsolationLevel = ilCursorStability;
  bool KeepConnection = true;
  bool LoginPrompt = false;
};

class TRefreshThread : public TWorkerThread {
 public:
  // Created suspended; the adapter is borrowed.
  TRefreshThread(uint32_t aWaitTimeOut, TGisAdapter* aGisAdapter);
  ~TRefreshThread() override;

  // Copies the main connection's settings (user-interface thread), then
  // starts a suspended thread.
  void Resume();
  // Copies the main connection's settings for the next connection the
  // thread makes; a connection already open is closed first by the thread.
  void UpdateConnectionSettings();
  // Sets the stop event (a suspended thread ends without running) and waits
  // up to aWaitTimeOut ms: WAIT_OBJECT_0 when it ended, WAIT_TIMEOUT when
  // the time ran out.
  uint32_t StopThreadSync(uint32_t aWaitTimeOut);
  // The terminate request sets the stop event too.
  void Terminate() override;
  // The information system the refreshes read through (borrowed).
  void LendInfoSystem(IPowerInfoSystem* Info);
  // Takes the loan of Info back, if it is lent, once a refresh using it has
  // ended; from then on refreshes read nothing.
  void ReturnInfoSystem(IPowerInfoSystem* Info);
  // One refresh at once.
  void ForceRefresh();
  uint32_t WaitTimeOut() const;
  void SetWaitTimeOut(uint32_t Value);
  // One refresh step through the lent information system; a failing
  // member raises.
  void DoRefresh();
  void LogError();
  // The pause after a failure (tests shorten it).
  void SetFailurePause(uint32_t Milliseconds);

  // Tests drive the thread's waits (the period and the pause after a
  // failure) on a manual clock: while it is on, a wait ends on a stop, a
  // force or the manual clock passing its end, never by itself.
  void SetManualClock(bool Value);
  // Moves the manual clock on, ending the wait it passes the end of.
  void AdvanceClock(uint32_t Milliseconds);
  // Blocks until the thread sits in a wait that nothing has ended yet;
  // false when Milliseconds pass first (a guard against a hang only).
  bool WaitUntilWaiting(uint32_t Milliseconds);

  QString ErrMessage;

 protected:
  void Execute() override;

 private:
  enum class TWake { Stop, Force, TimeOut };
  TWake WaitForEvents(uint32_t Milliseconds);
  // Waits Milliseconds (on the manual clock while it is on) or until a stop,
  // or a force when ForceEnds; true when a stop or force ended it.
  bool WaitLocked(std::unique_lock<std::mutex>& Lock, uint32_t Milliseconds, bool ForceEnds);
  // Opens the thread's connection with the latest copied settings.
  void Connect(TADOConnection& Connection);

  mutable std::mutex FEventLock;
  std::condition_variable FEvent;
  bool FStopEvent = false;          // manual reset: stays set
  bool FForceRefreshEvent = false;  // auto reset: consumed by the wait
  uint32_t FWaitTimeOut;
  uint32_t FFailurePause = kRefreshFailurePause;
  TGisAdapter* FGisAdapter;
  IPowerInfoSystem* FInfo = nullptr;  // lent; guarded by FEventLock
  int FInfoReaders = 0;               // refreshes using FInfo now
  TRefreshConnectionSettings FConnectionSettings;
  uint64_t FSettingsGeneration = 0;
  bool FManualClock = false;
  uint64_t FClock = 0;          // the manual clock, ms
  uint64_t FWaitEnd = 0;        // the end of the current wait on it
  bool FWaiting = false;        // in a wait that nothing has ended yet
  bool FWaitEndsOnForce = false;
};

// The read-only connection of the refresh thread when called on that
// thread; null on every other thread.
TADOConnection* RefreshThreadConnection();

// The module's refresh thread; empty when none.
extern std::unique_ptr<TRefreshThread> RefreshThread;

}  // namespace tavex
