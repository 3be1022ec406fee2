#include "plugin/core/worker_thread.h"

#include <chrono>

#include "core/log/log.h"
#include "platform/system/exception.h"

namespace tavex {

TWorkerThread::~TWorkerThread() {
  // Derived classes finish first; this only catches a thread left running.
  Join();
}

void TWorkerThread::Resume() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FSuspended) return;
  FSuspended = false;
  // The new thread takes the lock before it looks at anything: it waits
  // until its id is recorded here.
  FThread = std::thread([this] { Run(); });
  FThreadId = FThread.get_id();
}

bool TWorkerThread::Suspended() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FSuspended;
}

void TWorkerThread::Terminate() {
  std::lock_guard<std::mutex> lock(FLock);
  FTerminated = true;
}

bool TWorkerThread::Terminated() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FTerminated;
}

bool TWorkerThread::Finished() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFinished;
}

bool TWorkerThread::IsCurrentThread() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FThreadId == std::this_thread::get_id();
}

bool TWorkerThread::WaitFor(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FLock);
  return FEnded.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FFinished; });
}

void TWorkerThread::Run() {
  {
    std::lock_guard<std::mutex> lock(FLock);  // until Resume recorded the thread
  }
  try {
    Execute();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) в потоке").arg(QString::fromLatin1(e.ClassName()), e.Message()));
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение в потоке: %1").arg(QString::fromUtf8(e.what())));
  }
  std::lock_guard<std::mutex> lock(FLock);
  FFinished = true;
  FEnded.notify_all();
}

void TWorkerThread::FinishIfSuspended() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FSuspended) return;
  FSuspended = false;
  FFinished = true;
  FEnded.notify_all();
}

void TWorkerThread::Finish() {
  Terminate();
  Join();
}

void TWorkerThread::Join() {
  FinishIfSuspended();
  std::thread thread;
  {
    std::unique_lock<std::mutex> lock(FLock);
    if (FThreadId == std::this_thread::get_id()) {
      // The thread is ending its own owner: it cannot wait for itself. It
      // runs on to the end of Execute, which must not touch the object.
      if (FThread.joinable()) FThread.detach();
      return;
    }
    if (FJoining) {
      FEnded.wait(lock, [this] { return FJoined; });
      return;
    }
    FJoining = true;
    thread = std::move(FThread);
    // A thread that let itself go (above) cannot be joined: its end is
    // waited for instead.
    if (!thread.joinable()) FEnded.wait(lock, [this] { return FFinished; });
  }
  // Outside the lock: the ending thread takes it to say it finished.
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(FLock);
  FJoined = true;
  FEnded.notify_all();
}

}  // namespace tavex
