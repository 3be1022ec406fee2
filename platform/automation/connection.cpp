/*
 * Keeps the subscriptions of an object's outgoing interfaces: a container creates points, and a
 * point keeps a list of sinks with their cookies. A point has no reference count of its own;
 * AddRef and Release go to the container's controller, so whoever holds a point keeps the owning
 * object alive. Advise adds an entry under the point's lock and Unadvise removes one, and both run
 * the connect callback once the lock is released.
 */
#include "platform/automation/connection.h"

#include <algorithm>

namespace tavex {

TConnectionPoint::TConnectionPoint(TConnectionPoints* container, const TGUID& iid, TConnectionKind kind,
                                   TConnectEvent onConnect)
    : FContainer(container), FIID(iid), FKind(kind), FOnConnect(std::move(onConnect)) {}

HRESULT TConnectionPoint::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  // The point answers with its own IUnknown, not the controller's, so the owner's interfaces are
  // reached through GetConnectionPointContainer and not from here.
  if (iid == IUnknown::IID || iid == IConnectionPoint::IID) {
    *obj = iid == IUnknown::IID ? static_cast<void*>(static_cast<IUnknown*>(this))
                                : static_cast<void*>(static_cast<IConnectionPoint*>(this));
    AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

uint32_t TConnectionPoint::AddRef() { return FContainer->Controller()->AddRef(); }
uint32_t TConnectionPoint::Release() { return FContainer->Controller()->Release(); }

HRESULT TConnectionPoint::GetConnectionInterface(TGUID* iid) {
  if (!iid) return E_POINTER;
  *iid = FIID;
  return S_OK;
}

HRESULT TConnectionPoint::GetConnectionPointContainer(ComPtr<IConnectionPointContainer>* container) {
  if (!container) return E_POINTER;
  container->reset();
  return FContainer->Controller()->QueryInterface(IConnectionPointContainer::IID,
                                                  container->ReleaseAndGetAddressOf());
}

HRESULT TConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  // The sink's QueryInterface runs before FLock is taken, so a slow or re-entrant sink cannot
  // block the point here.
  if (!Supports(sink, FIID)) return CONNECT_E_CANNOTCONNECT;
  ComPtr<IUnknown> typed;  // the sink's identity; raising an event asks it for the interface
  if (Failed(sink->QueryInterface(IUnknown::IID, typed.ReleaseAndGetAddressOf()))) return CONNECT_E_CANNOTCONNECT;
  {
    // The limit check and the insertion share one lock; otherwise two threads could both find a
    // ckSingle point empty and both connect.
    std::lock_guard<std::mutex> lock(FLock);
    if (FKind == ckSingle && !FConnections.empty()) return CONNECT_E_ADVISELIMIT;
    *cookie = FNextCookie++;
    FConnections.push_back({typed, *cookie});
  }
  // std::mutex is not recursive, so the callback runs unlocked and may itself call Sinks or
  // EnumConnections.
  if (FOnConnect) FOnConnect(typed, true);
  return S_OK;
}

HRESULT TConnectionPoint::Unadvise(uint32_t cookie) {
  ComPtr<IUnknown> sink;
  {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = std::find_if(FConnections.begin(), FConnections.end(),
                           [&](const TConnectData& c) { return c.Cookie == cookie; });
    if (it == FConnections.end()) return CONNECT_E_NOCONNECTION;
    // This extra reference keeps the sink alive past the erase, for the callback below.
    sink = it->Sink;
    FConnections.erase(it);
  }
  if (FOnConnect) FOnConnect(sink, false);
  return S_OK;
}

HRESULT TConnectionPoint::EnumConnections(std::vector<TConnectData>* connections) {
  if (!connections) return E_POINTER;
  std::lock_guard<std::mutex> lock(FLock);
  *connections = FConnections;
  return S_OK;
}

std::vector<ComPtr<IUnknown>> TConnectionPoint::Sinks() const {
  std::lock_guard<std::mutex> lock(FLock);
  std::vector<ComPtr<IUnknown>> sinks;
  for (const TConnectData& c : FConnections) sinks.push_back(c.Sink);
  return sinks;
}

TConnectionPoints::TConnectionPoints(IUnknown* controller) : FController(controller) {}
TConnectionPoints::~TConnectionPoints() = default;

TConnectionPoint* TConnectionPoints::CreateConnectionPoint(const TGUID& iid, TConnectionKind kind,
                                                           TConnectEvent onConnect) {
  // Points live on the heap, so the returned pointer stays valid when FPoints grows. The container
  // keeps ownership.
  FPoints.push_back(std::make_unique<TConnectionPoint>(this, iid, kind, std::move(onConnect)));
  return FPoints.back().get();
}

HRESULT TConnectionPoints::EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) {
  if (!points) return E_UNEXPECTED;
  points->clear();
  for (const auto& p : FPoints) points->push_back(ComPtr<IConnectionPoint>(p.get()));
  return S_OK;
}

HRESULT TConnectionPoints::FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point) {
  if (!point) return E_POINTER;
  point->reset();
  for (const auto& p : FPoints)
    if (p->ConnectionIID() == iid) {
      *point = ComPtr<IConnectionPoint>(p.get());
      return S_OK;
    }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace tavex
