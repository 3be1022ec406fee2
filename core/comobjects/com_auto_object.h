#pragma once
// The two bases of the framework's automation twins: TComAutoObject, whose
// creation never fails because of its initialisation, and TDocObject, which
// also offers its class's event interface through a single connection point.

#include <memory>

#include "platform/automation/connection.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class TComAutoObject : public TAutoObject {
 public:
  // The automation object's initialisation; anything it raises is swallowed
  // (the twin then exists without its factory binding).
  void Initialize() override;
};

class TDocObject : public TComAutoObject, public IConnectionPointContainer {
 public:
  ~TDocObject() override;

  // Creates the connection-point container and, when the class's factory
  // declares an event interface, one single-connection point for it whose
  // subscriber becomes EventSink().
  void Initialize() override;

  HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) override;
  HRESULT FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point) override;

  TConnectionPoints* ConnectionPoints() const { return FConnectionPoints.get(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  std::unique_ptr<TConnectionPoints> FConnectionPoints;
};

}  // namespace tavex
