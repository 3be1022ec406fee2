#pragma once
// The plug-in's worker-thread base: created suspended (Execute does not
// exist while the base is being built, so whoever makes a running thread
// resumes it once it is complete), resumed once, asked to terminate, waited
// for with a time limit or finished (joined). A derived class must call
// Finish() in its own destructor so that Execute never outlives the members
// it uses.
//
// Every state change happens under one lock and every wait has its
// predicate; the thread is joined outside the lock, by one caller, while
// any other caller of Finish waits for that join to be over.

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

  // Starts a suspended thread; nothing for a started or finished one.
  void Resume();
  bool Suspended() const;
  // The terminate request; Execute decides when to look at it.
  virtual void Terminate();
  bool Terminated() const;
  // True when Execute has returned, or when the thread was finished before
  // it ever ran.
  bool Finished() const;
  // Waits up to Milliseconds for Execute to return; true when it did.
  bool WaitFor(uint32_t Milliseconds);
  // Whether the caller runs on this thread (inside Execute).
  bool IsCurrentThread() const;
  // Terminate, then wait for the end (no limit) and join. A thread that
  // never ran is finished without running. Any number of threads may call
  // it at once. Called on the thread itself it cannot wait for its own end:
  // it only asks, and the thread is let go when the object is freed.
  void Finish();

 protected:
  virtual void Execute() = 0;
  // A suspended thread is finished without running (a stop before start).
  void FinishIfSuspended();

 private:
  void Run();
  // Finish without the terminate request (the base destructor's part).
  void Join();

  mutable std::mutex FLock;
  std::condition_variable FEnded;
  std::thread FThread;
  std::thread::id FThreadId;
  bool FSuspended = true;
  bool FTerminated = false;
  bool FFinished = false;
  bool FJoining = false;  // one Finish took the thread to join it
  bool FJoined = false;   // and is done
};

}  // namespace tavex
