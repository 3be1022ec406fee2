// The worker-thread base stopped in every phase of its life, many times
// over, by two owners at once and watched by a third: it always ends, runs
// Execute at most once, and a thread that finishes itself is neither waited
// for by itself nor lost. These tests also run under ThreadSanitizer.
#include "plugin/core/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/exception.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/liveness.h"

namespace tavex {
namespace {

enum TPhase {
  phNeverResumed,      // made and freed
  phStoppedAtStart,    // resumed and stopped at once
  phWaitingInExecute,  // stopped while Execute waits for its stop event
  phEndedOnItsOwn,     // Execute returned before anyone stopped it
  phRaised,            // Execute ended with an exception
  phResumedMeanwhile,  // resumed on another thread while being stopped
  phCount
};

class TPhasedThread : public TWorkerThread {
 public:
  explicit TPhasedThread(TPhase Phase) : FPhase(Phase) {}
  ~TPhasedThread() override { Finish(); }
  void Terminate() override {
    TWorkerThread::Terminate();
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
    FWake.notify_all();
  }
  void WaitUntilWaiting() {
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [this] { return FWaiting; });
  }
  std::atomic<int> Runs{0};

 protected:
  void Execute() override {
    ++Runs;
    if (FPhase == phRaised) throw Exception(QStringLiteral("сбой в потоке"));
    if (FPhase == phEndedOnItsOwn) return;
    std::unique_lock<std::mutex> lock(FLock);
    FWaiting = true;
    FWake.notify_all();
    FWake.wait(lock, [this] { return FStop; });
  }

 private:
  const TPhase FPhase;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStop = false, FWaiting = false;
};

TEST(WorkerThread, StartAndStopInEveryPhaseAlwaysEnds) {
  testing::TLivenessWatchdog watchdog("500 start/stop cycles of the worker thread");
  for (int i = 0; i < 500; ++i) {
    const TPhase phase = TPhase(i % phCount);
    SCOPED_TRACE(i);
    auto thread = std::make_unique<TPhasedThread>(phase);
    // A bystander asks about the thread all along, as the status line does.
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
      while (watching) {
        (void)thread->Finished();
        (void)thread->Suspended();
        (void)thread->WaitFor(0);
        std::this_thread::yield();
      }
    });
    std::thread resumer;
    switch (phase) {
      case phNeverResumed: break;
      case phStoppedAtStart: thread->Resume(); break;
      case phWaitingInExecute:
        thread->Resume();
        thread->WaitUntilWaiting();
        break;
      case phEndedOnItsOwn:
      case phRaised:
        thread->Resume();
        while (!thread->WaitFor(1000)) {
        }
        break;
      case phResumedMeanwhile: resumer = std::thread([&] { thread->Resume(); }); break;
      case phCount: break;
    }
    // Two owners stop it at once (the information system's end and the
    // adapter's), then it is freed.
    std::thread second([&] { thread->Finish(); });
    thread->Finish();
    second.join();
    if (resumer.joinable()) resumer.join();
    EXPECT_TRUE(thread->Finished());
    EXPECT_FALSE(thread->Suspended());
    if (phase == phNeverResumed)
      EXPECT_EQ(thread->Runs, 0);
    else if (phase == phResumedMeanwhile)
      EXPECT_LE(thread->Runs, 1);  // a resume after the stop starts nothing
    else
      EXPECT_EQ(thread->Runs, 1);
    watching = false;
    watcher.join();
    thread.reset();
  }
}

// The telemetry thread as StopFDST and StopWorkerThreads end it: asked,
// waited for a little, freed; made suspended or running.
TEST(WorkerThread, TheTelemetryThreadEndsWhetherItRanOrNot) {
  testing::TLivenessWatchdog watchdog("500 start/stop cycles of the telemetry thread");
  for (int i = 0; i < 500; ++i) {
    auto thread = std::make_unique<TTelemetryThread>();
    if (i % 2 == 1) thread->Resume();
    if (i % 3 == 0) {
      // As StopFDST does for a running thread: its stop event ends it.
      thread->Terminate();
      if (i % 2 == 1)
        while (!thread->WaitFor(1000)) {
        }
    }
    thread.reset();
  }
}

// The owner's last reference dropped on the thread itself: its Finish
// cannot wait for its own end, so it returns; another thread's Finish then
// waits for Execute to return.
class TSelfFinishingThread : public TWorkerThread {
 public:
  ~TSelfFinishingThread() override { Finish(); }
  std::atomic<bool> Returned{false};

 protected:
  void Execute() override {
    Finish();
    Returned = true;
  }
};

TEST(WorkerThread, AThreadFinishingItselfDoesNotWaitForItselfAndIsStillWaitedFor) {
  testing::TLivenessWatchdog watchdog("threads finishing themselves");
  for (int i = 0; i < 100; ++i) {
    auto thread = std::make_unique<TSelfFinishingThread>();
    thread->Resume();
    thread->Finish();
    EXPECT_TRUE(thread->Finished());
    EXPECT_TRUE(thread->Returned);
    thread.reset();
  }
}

}  // namespace
}  // namespace tavex
