#pragma once
// Test support: a member of an automation object called as a script calls
// it, by name or by the dispatch id it looked up once, keeping the result
// code and the message a failure gives the client.

#include <QString>

#include "platform/automation/dispatch.h"

namespace tavex::testing {

struct TCallResult {
  HRESULT Code = S_OK;
  TVariant Value;
  QString Message;
};

inline TCallResult CallById(IDispatch* Object, TDispID Id, uint16_t Flags, const TVariantArgs& Args = {}) {
  TCallResult r;
  TExcepInfo excep;
  r.Code = Object->Invoke(Id, Flags, Args, &r.Value, &excep);
  r.Message = excep.Description;
  return r;
}

inline TCallResult Call(IDispatch* Object, const QString& Name, uint16_t Flags, const TVariantArgs& Args = {}) {
  TCallResult r;
  TDispID id = DISPID_UNKNOWN;
  r.Code = Object->GetIDsOfNames(Name, &id);
  return Failed(r.Code) ? r : CallById(Object, id, Flags, Args);
}

}  // namespace tavex::testing
