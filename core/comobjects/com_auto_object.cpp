/*
 * Gives automation objects their start-up and connection points: Initialize builds the container,
 * and the two query methods pass calls on to it or return an error code while there is none.
 */
#include "core/comobjects/com_auto_object.h"

#include "platform/automation/factory.h"

namespace tavex {

void TComAutoObject::Initialize() {
  try {
    TAutoObject::Initialize();
  } catch (...) {
    // A twin is always created; a failed binding only leaves it without its factory.
  }
}

// The container's callback captures this, so it goes while the object is still a whole TDocObject.
TDocObject::~TDocObject() { FConnectionPoints.reset(); }

void TDocObject::Initialize() {
  TComAutoObject::Initialize();
  FConnectionPoints = std::make_unique<TConnectionPoints>(static_cast<IUnknown*>(this));
  // After a failed binding there may be no factory; the cast then gives null and the container
  // stays empty.
  const auto* factory = dynamic_cast<const TAutoObjectFactory*>(Factory());
  if (factory && !factory->EventIID().IsNull())
    FConnectionPoints->CreateConnectionPoint(
        factory->EventIID(), ckSingle,
        [this](const ComPtr<IUnknown>& sink, bool connecting) { EventConnect(sink, connecting); });
}

HRESULT TDocObject::EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) {
  if (!FConnectionPoints) return E_UNEXPECTED;
  return FConnectionPoints->EnumConnectionPoints(points);
}

HRESULT TDocObject::FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point) {
  if (!FConnectionPoints) {
    if (point) point->reset();
    return CONNECT_E_NOCONNECTION;
  }
  return FConnectionPoints->FindConnectionPoint(iid, point);
}

bool TDocObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IConnectionPointContainer::IID) {
    *obj = static_cast<IConnectionPointContainer*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
