#include "plugin/core/ui_call_queue.h"

#include <exception>

#include "core/log/log.h"
#include "platform/system/exception.h"
#include "plugin/core/module_state.h"

namespace tavex {

void TUICallQueue::Queue(std::function<void()> Call, const QString& Name) {
  if (!Call) return;
  std::lock_guard<std::mutex> lock(FLock);
  FCalls.push_back({std::move(Call), Name});
}

int TUICallQueue::Run() {
  std::deque<TCall> calls;
  {
    std::lock_guard<std::mutex> lock(FLock);
    calls.swap(FCalls);
  }
  int ran = 0;
  for (TCall& c : calls) {
    const QString name = c.Name.isEmpty() ? QStringLiteral("(без имени)") : c.Name;
    try {
      c.Call();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение %1 в вызове %2 из очереди потоков").arg(ExceptionText(e), name));
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Исключение %1 в вызове %2 из очереди потоков").arg(QString::fromUtf8(e.what()), name));
    }
    ++ran;
  }
  return ran;
}

size_t TUICallQueue::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FCalls.size();
}

void TUICallQueue::Clear() {
  std::deque<TCall> calls;
  std::lock_guard<std::mutex> lock(FLock);
  calls.swap(FCalls);
}

TUICallQueue& UICallQueue() {
  static TUICallQueue queue;
  return queue;
}

}  // namespace tavex
