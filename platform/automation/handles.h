#pragma once
// Handles of in-process objects as they cross an automation interface: 32-bit
// numbers handed out by one table, never the objects' addresses (which do not
// fit in 32 bits and would let a caller name any memory). A lookup names the
// kind it expects; an unknown, released or other-kind handle raises.

#include <QHash>
#include <cstdint>
#include <mutex>
#include <typeindex>
#include <typeinfo>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EInvalidHandle, Exception);

class THandleTable {
 public:
  // A new handle (never 0, never one still in use) for Object of Kind.
  uint32_t Add(void* Object, std::type_index Kind);
  // Forgets the handle; unknown handles are ignored.
  void Remove(uint32_t Handle);
  // The object of a live handle of that kind; raises EInvalidHandle otherwise.
  void* Find(uint32_t Handle, std::type_index Kind) const;
  int Count() const;

  template <class T>
  uint32_t Add(T* Object) {
    return Add(static_cast<void*>(Object), std::type_index(typeid(T)));
  }
  template <class T>
  T* Find(uint32_t Handle) const {
    return static_cast<T*>(Find(Handle, std::type_index(typeid(T))));
  }

 private:
  struct TEntry {
    void* Object;
    std::type_index Kind;
  };
  mutable std::mutex FLock;
  QHash<uint32_t, TEntry> FEntries;
  uint32_t FLast = 0;
};

// The table of the process.
THandleTable& AutomationHandles();

}  // namespace tavex
