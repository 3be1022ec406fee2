#pragma once
// Connection points: an object offers outgoing (event) interfaces, clients
// subscribe their sinks with Advise and get a cookie back. TConnectionPoints
// is the container an object owns; its points share the owner's reference count.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/automation/unknown.h"

namespace tavex {

class IConnectionPointContainer;

// A subscribed sink, held by its IUnknown (it offers the point's interface).
struct TConnectData {
  ComPtr<IUnknown> Sink;
  uint32_t Cookie = 0;
};

class IConnectionPoint : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B196B286-BAB4-101A-B69C-00AA00341D07}"_guid;
  virtual HRESULT GetConnectionInterface(TGUID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(ComPtr<IConnectionPointContainer>* container) = 0;
  // CONNECT_E_ADVISELIMIT when a single-connection point already has a sink,
  // CONNECT_E_CANNOTCONNECT when the sink lacks the point's interface.
  virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
  // CONNECT_E_NOCONNECTION for an unknown cookie.
  virtual HRESULT Unadvise(uint32_t cookie) = 0;
  virtual HRESULT EnumConnections(std::vector<TConnectData>* connections) = 0;
};

class IConnectionPointContainer : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B196B284-BAB4-101A-B69C-00AA00341D07}"_guid;
  virtual HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) = 0;
  // CONNECT_E_NOCONNECTION, with an empty point, when no point has the interface.
  virtual HRESULT FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point) = 0;
};

enum TConnectionKind { ckSingle, ckMulti };
// Told of every sink that connects (true) or disconnects (false).
using TConnectEvent = std::function<void(const ComPtr<IUnknown>& sink, bool connecting)>;

class TConnectionPoints;

class TConnectionPoint : public IConnectionPoint {
 public:
  TConnectionPoint(TConnectionPoints* container, const TGUID& iid, TConnectionKind kind, TConnectEvent onConnect);

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  HRESULT GetConnectionInterface(TGUID* iid) override;
  HRESULT GetConnectionPointContainer(ComPtr<IConnectionPointContainer>* container) override;
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;
  HRESULT EnumConnections(std::vector<TConnectData>* connections) override;

  const TGUID& ConnectionIID() const { return FIID; }
  TConnectionKind Kind() const { return FKind; }
  // The subscribed sinks (as IUnknown; ask them for the point's interface).
  std::vector<ComPtr<IUnknown>> Sinks() const;

 private:
  TConnectionPoints* FContainer;
  TGUID FIID;
  TConnectionKind FKind;
  TConnectEvent FOnConnect;
  mutable std::mutex FLock;
  std::vector<TConnectData> FConnections;
  uint32_t FNextCookie = 1;
};

// The container of an object's connection points, with the object as its
// controlling unknown. The object implements IConnectionPointContainer by
// calling these two members.
class TConnectionPoints {
 public:
  explicit TConnectionPoints(IUnknown* controller);
  ~TConnectionPoints();

  TConnectionPoint* CreateConnectionPoint(const TGUID& iid, TConnectionKind kind, TConnectEvent onConnect = {});
  HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points);
  HRESULT FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point);
  IUnknown* Controller() const { return FController; }

 private:
  IUnknown* FController;
  std::vector<std::unique_ptr<TConnectionPoint>> FPoints;
};

}  // namespace tavex
