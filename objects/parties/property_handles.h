#pragma once
// Property lists and rows as they cross an automation interface: handles of
// the process's handle table, never addresses. A caller registers the list
// or row for the call (TPropertyHandle); a member looks it up by the kind it
// expects, and any other handle fails the call.

#include <cstdint>

namespace tavex {

class TProperties;
class TProperty;

// The list or row of a live handle; EInvalidHandle for anything else.
TProperties* PropertiesFromHandle(uint32_t Handle);
TProperty* PropertyFromHandle(uint32_t Handle);

// A handle of a list or a row for the life of the object.
class TPropertyHandle {
 public:
  explicit TPropertyHandle(TProperties* List);
  explicit TPropertyHandle(TProperty* Row);
  ~TPropertyHandle();
  TPropertyHandle(const TPropertyHandle&) = delete;
  TPropertyHandle& operator=(const TPropertyHandle&) = delete;
  uint32_t Value() const { return FHandle; }

 private:
  uint32_t FHandle;
};

}  // namespace tavex
