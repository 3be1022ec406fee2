#pragma once
// Test support of the areas above the object model: the rows' support
// (objects/rows/test_support.h) with an information system that makes the
// area's classes from their type codes. (Header only; used by tests.)

#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"
#include "objects/works/power_work.h"

namespace tavex::objtest {

// MakeKind gives the class of a type code (the base object when the area
// has none); Make gives it this system and its code; works load by id.
class TKindInfoSystem : public TTestInfoSystem {
 public:
  virtual ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants /*Type*/) { return MakeComObject<TPowerObject>(); }
  ComPtr<IPowerObject> Make(PowerObjectTypesConstants Type) override {
    ComPtr<TPowerObject> o = MakeKind(Type);
    if (!o) return {};
    o->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    o->SetObjectTypeID(Type);
    return ComPtr<IPowerObject>(o.get());
  }
  // A stored work of this system; null when its row is missing.
  ComPtr<IPowerWork> WorkByID(int32_t WorkID) override {
    ComPtr<TPowerWork> w = MakeComObject<TPowerWork>();
    w->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    w->SetWorkID(WorkID);
    w->Refresh();
    if (w->WorkID() == 0) return {};
    return ComPtr<IPowerWork>(w.get());
  }
};

template <class I>
ComPtr<I> As(const ComPtr<IPowerObject>& Object) {
  return ComPtr<I>(dynamic_cast<I*>(Object.get()));
}

// The objects fixture with an area's information system in Info (made by
// the derived fixture's SetUp).
template <class TInfo>
class TKindsTest : public TObjectsTest {
 protected:
  template <class I>
  ComPtr<I> Add(PowerObjectTypesConstants Type) {
    return As<I>(Info->AddObject(ObjectKindNumber(Type)));
  }
  template <class I>
  ComPtr<I> Load(int32_t ID) {
    return As<I>(Info->ObjectByID(ID));
  }
  ComPtr<TInfo> Info;
};

}  // namespace tavex::objtest
