#pragma once
// The running-object table: objects registered under a class (or interface)
// identifier with a cookie, found by that identifier, revoked by the cookie.
// A strong registration keeps the object alive; a weak one does not, and the
// table never hands out an object that has died.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/automation/unknown.h"

namespace tavex {

inline constexpr uint32_t ACTIVEOBJECT_STRONG = 0;
inline constexpr uint32_t ACTIVEOBJECT_WEAK = 1;

class TRunningObjectTable {
 public:
  // A weak registration needs an object derived from TComObject (E_INVALIDARG otherwise).
  HRESULT Register(IUnknown* object, const TGUID& classID, uint32_t flags, uint32_t* cookie);
  // E_INVALIDARG for a cookie that is not registered (0 included).
  HRESULT Revoke(uint32_t cookie);
  // The earliest living registration under the identifier; MK_E_UNAVAILABLE when none.
  HRESULT GetActiveObject(const TGUID& classID, ComPtr<IUnknown>* object);
  int Count() const;

 private:
  struct Entry {
    uint32_t Cookie = 0;
    TGUID ClassID;
    ComPtr<IUnknown> Strong;
    TWeakComRef Weak;
  };
  mutable std::mutex FLock;
  std::vector<Entry> FEntries;
  uint32_t FNextCookie = 1;
};

TRunningObjectTable& RunningObjectTable();

HRESULT RegisterActiveObject(IUnknown* object, const TGUID& classID, uint32_t flags, uint32_t* cookie);
HRESULT RevokeActiveObject(uint32_t cookie);
HRESULT GetActiveObject(const TGUID& classID, ComPtr<IUnknown>* object);

}  // namespace tavex
