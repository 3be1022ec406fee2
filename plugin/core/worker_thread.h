#pragma once
// The plug-in's worker-thread base: created suspended (Execute does not
// exist while the base is being built, so whoever makes a running thread
// resumes it once it is complete), resumed once, asked to terminate, waited
// for with a time limit. A derived class must call Finish() in its own
// destructor so that Execute never outlives the members it uses.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tavex {

class TWorkerThread {
 public:
  TWorkerThread() = default;
  virtual ~TWorkerThread();
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  // Starts a suspended thread; nothing for a started one.
  void Resume();
  bool Suspended() const;
  // The terminate request; Execute decides when to look at it.
  virtual void Terminate();
  bool Terminated() const;
  // True when Execute has returned (or the thread never started and Finish ran).
  bool Finished() const;
  // Waits up to Milliseconds for Execute to return; true when it did.
  bool WaitFor(uint32_t Milliseconds);

 protected:
  virtual void Execute() = 0;
  // Terminate, resume when suspended, and wait for the end (no limit).
  void Finish();

 private:
  void Run();
  void Start();

  mutable std::mutex FLock;
  std::condition_variable FEnded;
  std::thread FThread;
  bool FSuspended = true;
  bool FTerminated = false;
  bool FFinished = false;
};

}  // namespace tavex
