#pragma once
// Calls that worker threads hand over to the user-interface thread. The host
// owns the message loop, so the plug-in cannot post to it: the host adapter's
// idle handler runs what was queued.

#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tavex {

class TUICallQueue {
 public:
  // Any thread. Name appears in the log when the call fails.
  void Queue(std::function<void()> Call, const QString& Name = QString());
  // The user-interface thread: runs the calls queued before it began, in
  // order. A call that fails is logged and the others still run; calls that
  // these calls queue wait for the next run. Returns how many ran.
  int Run();
  size_t Count() const;
  void Clear();

 private:
  struct TCall {
    std::function<void()> Call;
    QString Name;
  };
  mutable std::mutex FLock;
  std::deque<TCall> FCalls;
};

// The module's queue, drained by the host adapter's idle handler.
TUICallQueue& UICallQueue();

}  // namespace tavex
