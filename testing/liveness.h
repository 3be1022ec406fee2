#pragma once
// A watchdog for tests of threads that must always end: if the test has not
// dropped it within the deadline, it says so and ends the process with
// status 1. The deadline only turns a hang (a lost wake-up, a join that
// never returns) into a failure instead of a run that never ends; it
// measures no speed, so it is many times what the work takes even under a
// sanitizer on a loaded machine. A hung thread cannot be got back, so there
// is nothing to do but end.
//
//   testing::TLivenessWatchdog watchdog("start/stop cycles");
//   ... cycles that must not hang ...

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace tavex::testing {

class TLivenessWatchdog {
 public:
  explicit TLivenessWatchdog(std::string what, std::chrono::seconds deadline = std::chrono::minutes(5))
      : FWhat(std::move(what)), FThread([this, deadline] { Watch(deadline); }) {}
  ~TLivenessWatchdog() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FDone = true;
    }
    FDoneEvent.notify_all();
    FThread.join();
  }
  TLivenessWatchdog(const TLivenessWatchdog&) = delete;
  TLivenessWatchdog& operator=(const TLivenessWatchdog&) = delete;

 private:
  void Watch(std::chrono::seconds deadline) {
    std::unique_lock<std::mutex> lock(FLock);
    if (FDoneEvent.wait_for(lock, deadline, [this] { return FDone; })) return;
    std::fprintf(stderr, "FAILED: %s did not end within %lld s: a thread hangs\n", FWhat.c_str(),
                 static_cast<long long>(deadline.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::string FWhat;
  std::mutex FLock;
  std::condition_variable FDoneEvent;
  bool FDone = false;
  std::thread FThread;  // last: started once the members above exist
};

}  // namespace tavex::testing
