#include "platform/automation/rot.h"

#include <algorithm>

namespace tavex {

HRESULT TRunningObjectTable::Register(IUnknown* object, const TGUID& classID, uint32_t flags, uint32_t* cookie) {
  if (!object || !cookie) return E_POINTER;
  *cookie = 0;
  Entry entry;
  entry.ClassID = classID;
  if (flags & ACTIVEOBJECT_WEAK) {
    auto* com = dynamic_cast<TComObject*>(object);
    if (!com) return E_INVALIDARG;
    entry.Weak = TWeakComRef(com);
  } else {
    entry.Strong = ComPtr<IUnknown>(object);
  }
  std::lock_guard<std::mutex> lock(FLock);
  entry.Cookie = FNextCookie++;
  if (FNextCookie == 0) FNextCookie = 1;
  *cookie = entry.Cookie;
  FEntries.push_back(std::move(entry));
  return S_OK;
}

HRESULT TRunningObjectTable::Revoke(uint32_t cookie) {
  ComPtr<IUnknown> released;  // released after the lock: the object may revoke in its destructor
  {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.Cookie == cookie; });
    if (cookie == 0 || it == FEntries.end()) return E_INVALIDARG;
    released = std::move(it->Strong);
    FEntries.erase(it);
  }
  return S_OK;
}

HRESULT TRunningObjectTable::GetActiveObject(const TGUID& classID, ComPtr<IUnknown>* object) {
  if (!object) return E_POINTER;
  object->reset();
  std::lock_guard<std::mutex> lock(FLock);
  for (const Entry& e : FEntries) {
    if (e.ClassID != classID) continue;
    ComPtr<IUnknown> found = e.Strong ? e.Strong : e.Weak.Lock();
    if (found) {
      *object = found;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

int TRunningObjectTable::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int>(FEntries.size());
}

TRunningObjectTable& RunningObjectTable() {
  static TRunningObjectTable* table = new TRunningObjectTable();
  return *table;
}

HRESULT RegisterActiveObject(IUnknown* object, const TGUID& classID, uint32_t flags, uint32_t* cookie) {
  return RunningObjectTable().Register(object, classID, flags, cookie);
}
HRESULT RevokeActiveObject(uint32_t cookie) { return RunningObjectTable().Revoke(cookie); }
HRESULT GetActiveObject(const TGUID& classID, ComPtr<IUnknown>* object) {
  return RunningObjectTable().GetActiveObject(classID, object);
}

}  // namespace tavex
