#include "plugin/core/worker_thread.h"

#include <chrono>

#include "core/log/log.h"
#include "platform/system/exception.h"

namespace tavex {

TWorkerThread::~TWorkerThread() {
  // Derived classes finish first; this only catches a thread left running.
  if (FThread.joinable()) FThread.join();
}

void TWorkerThread::Start() {
  FSuspended = false;
  FThread = std::thread([this] { Run(); });
}

void TWorkerThread::Resume() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FSuspended || FFinished) return;
  Start();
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

bool TWorkerThread::WaitFor(uint32_t Milliseconds) {
  std::unique_lock<std::mutex> lock(FLock);
  return FEnded.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FFinished; });
}

void TWorkerThread::Run() {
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

void TWorkerThread::Finish() {
  Terminate();
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FSuspended && !FFinished) Start();
  }
  if (FThread.joinable()) FThread.join();
}

}  // namespace tavex
