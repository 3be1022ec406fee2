#include "plugin/core/refresh_thread.h"

#include <chrono>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/interfaces.h"
#include "plugin/core/power_info_system.h"

namespace tavex {
namespace {
// The connection of the refresh thread, seen only on that thread.
thread_local TADOConnection* tRefreshConnection = nullptr;
thread_local uint64_t tConnectedGeneration = 0;
}  // namespace

std::unique_ptr<TRefreshThread> RefreshThread;

namespace {
// At exit the globals of other files go in an order no file controls, and an
// information system still held then asks after this thread. The holder,
// made after the pointer and so ended before it, frees the thread through
// reset(), which leaves the pointer empty: the compiler may drop the store
// of a plain destructor, leaving a freed thread to be asked after.
struct TRefreshThreadAtExit {
  ~TRefreshThreadAtExit() { RefreshThread.reset(); }
} gRefreshThreadAtExit;
}  // namespace

TADOConnection* RefreshThreadConnection() { return tRefreshConnection; }

TRefreshThread::TRefreshThread(uint32_t aWaitTimeOut, TGisAdapter* aGisAdapter)
    : FWaitTimeOut(aWaitTimeOut), FGisAdapter(aGisAdapter) {
  LogMessage(QStringLiteral(">>>TRefreshThread.Create"));
  LogMessage(QStringLiteral("<<<TRefreshThread.Create"));
}

TRefreshThread::~TRefreshThread() {
  LogMessage(QStringLiteral(">>>TRefreshThread.Destroy"));
  // Ending here when nobody stopped the thread before freeing it: the stop
  // event, then the join. The thread closes its own connection once its
  // refresh is over.
  Finish();
  LogMessage(QStringLiteral("<<<TRefreshThread.Destroy"));
}

void TRefreshThread::UpdateConnectionSettings() {
  TDBWorkModule* module = tavex::DBWorkModule;
  if (FGisAdapter)
    if (auto* info = dynamic_cast<TPowerInfoSystem*>(FGisAdapter->PowerInfo().get()))
      if (info->DBWorkModule()) module = info->DBWorkModule();
  if (!module) return;
  const TADOConnection& main = *module->ADOConnection();
  TRefreshConnectionSettings settings;
  settings.ConnectionString = main.ConnectionString();
  // A server a project names gets no login of this thread before the user
  // let the main connection reach it (then the settings are taken again).
  if (auto* info = FGisAdapter ? dynamic_cast<TPowerInfoSystem*>(FGisAdapter->PowerInfo().get()) : nullptr;
      info && !info->ConnectionApproved(settings.ConnectionString))
    settings.ConnectionString.clear();
  settings.ConnectionTimeout = main.ConnectionTimeout();
  settings.ConnectOptions = main.ConnectOptions();
  settings.CursorLocation = main.CursorLocation();
  settings.IsolationLevel = main.IsolationLevel();
  settings.KeepConnection = main.KeepConnection();
  settings.LoginPrompt = main.LoginPrompt();
  std::lock_guard<std::mutex> lock(FEventLock);
  FConnectionSettings = settings;
  ++FSettingsGeneration;
}

void TRefreshThread::Resume() {
  if (Suspended()) UpdateConnectionSettings();
  TWorkerThread::Resume();
}

uint32_t TRefreshThread::StopThreadSync(uint32_t aWaitTimeOut) {
  Terminate();
  FinishIfSuspended();
  return WaitFor(aWaitTimeOut) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void TRefreshThread::Terminate() {
  TWorkerThread::Terminate();
  std::lock_guard<std::mutex> lock(FEventLock);
  FStopEvent = true;
  FWaiting = false;
  FEvent.notify_all();
}

void TRefreshThread::LendInfoSystem(IPowerInfoSystem* Info) {
  std::lock_guard<std::mutex> lock(FEventLock);
  FInfo = Info;
}

void TRefreshThread::ReturnInfoSystem(IPowerInfoSystem* Info) {
  // On the refresh thread itself its own refresh is the reader: not waited for.
  const bool self = IsCurrentThread();
  std::unique_lock<std::mutex> lock(FEventLock);
  if (!Info || FInfo != Info) return;
  FInfo = nullptr;
  if (!self) FEvent.wait(lock, [this] { return FInfoReaders == 0; });
}

void TRefreshThread::ForceRefresh() {
  std::lock_guard<std::mutex> lock(FEventLock);
  FForceRefreshEvent = true;
  if (FWaitEndsOnForce) FWaiting = false;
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

void TRefreshThread::SetFailurePause(uint32_t Milliseconds) {
  std::lock_guard<std::mutex> lock(FEventLock);
  FFailurePause = Milliseconds;
}

bool TRefreshThread::WaitLocked(std::unique_lock<std::mutex>& Lock, uint32_t Milliseconds, bool ForceEnds) {
  const auto woken = [this, ForceEnds] { return FStopEvent || (ForceEnds && FForceRefreshEvent); };
  if (!FManualClock) return FEvent.wait_for(Lock, std::chrono::milliseconds(Milliseconds), woken);
  FWaitEnd = FClock + Milliseconds;
  FWaitEndsOnForce = ForceEnds;
  while (!woken() && FManualClock && FClock < FWaitEnd) {
    FWaiting = true;
    FEvent.notify_all();
    FEvent.wait(Lock);
  }
  FWaiting = false;
  return woken();
}

void TRefreshThread::SetManualClock(bool Value) {
  std::lock_guard<std::mutex> lock(FEventLock);
  FManualClock = Value;
  if (!Value) FWaiting = false;
  FEvent.notify_all();
}

void TRefreshThread::AdvanceClock(uint32_t Milliseconds) {
  std::lock_guard<std::mutex> lock(FEventLock);
  FClock += Milliseconds;
  // Marked at once, so a test that waits for the next wait does not see
  // this one still "waiting" before the thread has woken.
  if (FWaiting && FClock >= FWaitEnd) FWaiting = false;
  FEvent.notify_all();
}

bool TRefreshThread::WaitUntilWaiting(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FEventLock);
  return FEvent.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FWaiting; });
}

TRefreshThread::TWake TRefreshThread::WaitForEvents(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FEventLock);
  WaitLocked(lock, Milliseconds, true);
  if (FStopEvent) return TWake::Stop;
  if (FForceRefreshEvent) {
    FForceRefreshEvent = false;
    return TWake::Force;
  }
  return TWake::TimeOut;
}

void TRefreshThread::Connect(TADOConnection& Connection) {
  TRefreshConnectionSettings settings;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(FEventLock);
    settings = FConnectionSettings;
    generation = FSettingsGeneration;
  }
  if (Connection.Connected()) {
    if (generation == tConnectedGeneration) return;
    Connection.Close();  // the main connection's settings changed
  }
  if (settings.ConnectionString.isEmpty())
    throw Exception(QStringLiteral("Не удалось установить подключение к БД: основное подключение не разрешено"));
  Connection.SetConnectionString(settings.ConnectionString);
  Connection.SetConnectionTimeout(settings.ConnectionTimeout);
  Connection.SetConnectOptions(settings.ConnectOptions);
  Connection.SetCursorLocation(settings.CursorLocation);
  Connection.SetIsolationLevel(settings.IsolationLevel);
  Connection.SetKeepConnection(settings.KeepConnection);
  Connection.SetLoginPrompt(settings.LoginPrompt);
  Connection.SetMode(cmRead);
  try {
    Connection.Open();
  } catch (const Exception& e) {
    if (!Connection.Connected())
      throw Exception(QStringLiteral("Не удалось установить подключение к БД: %1 (%2)")
                          .arg(e.Message(), QString::fromLatin1(e.ClassName())));
  }
  tConnectedGeneration = generation;
}

void TRefreshThread::DoRefresh() {
  IPowerInfoSystem* info = nullptr;
  {
    std::lock_guard<std::mutex> lock(FEventLock);
    if (!FInfo) return;
    info = FInfo;
    ++FInfoReaders;
  }
  struct TRelease {
    TRefreshThread& Thread;
    ~TRelease() {
      std::lock_guard<std::mutex> lock(Thread.FEventLock);
      --Thread.FInfoReaders;
      Thread.FEvent.notify_all();
    }
  } release{*this};
  const bool commutators = info->AutoRefreshCommutators();
  const bool measurers = info->AutoRefreshMeasurers();
  // The connection is made when there is something to read, and again
  // after a failure or a change of the main connection's settings.
  if ((commutators || measurers) && tRefreshConnection) Connect(*tRefreshConnection);
  if (commutators) info->ReadCommutatorStates();
  if (measurers) info->ReadMeasurersStates();
}

void TRefreshThread::LogError() { LogMessage(ErrMessage, lpMain); }

void TRefreshThread::Execute() {
  TADOConnection connection(QStringLiteral("ADOConnection1"));
  connection.SetMode(cmRead);
  tRefreshConnection = &connection;
  struct TLeave {
    TADOConnection& Connection;
    ~TLeave() {
      tRefreshConnection = nullptr;
      try {
        Connection.Close();
      } catch (const Exception&) {
      }
    }
  } leave{connection};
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
      if (WaitLocked(lock, FFailurePause, false)) break;
    }
  }
}

}  // namespace tavex
