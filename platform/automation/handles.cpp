#include "platform/automation/handles.h"

namespace tavex {

uint32_t THandleTable::Add(void* Object, std::type_index Kind) {
  std::lock_guard<std::mutex> guard(FLock);
  // Numbers are not reused while the counter lasts, so a stale handle does
  // not reach a newer object.
  do {
    ++FLast;
  } while (FLast == 0 || FEntries.contains(FLast));
  FEntries.insert(FLast, TEntry{Object, Kind});
  return FLast;
}

void THandleTable::Remove(uint32_t Handle) {
  std::lock_guard<std::mutex> guard(FLock);
  FEntries.remove(Handle);
}

void* THandleTable::Find(uint32_t Handle, std::type_index Kind) const {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = FEntries.constFind(Handle);
  if (it == FEntries.constEnd())
    throw EInvalidHandle(QStringLiteral("Неверный дескриптор объекта: %1").arg(Handle));
  if (it->Kind != Kind)
    throw EInvalidHandle(QStringLiteral("Дескриптор %1 указывает на объект другого вида").arg(Handle));
  return it->Object;
}

int THandleTable::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return int(FEntries.size());
}

THandleTable& AutomationHandles() {
  static THandleTable table;
  return table;
}

}  // namespace tavex
