#pragma once
// Test support of the areas above the object model: the rows' support
// (objects/rows/test_support.h) with an information system that makes the
// area's classes from their type codes. (Header only; used by tests.)

#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"

namespace tavex::objtest {

// MakeKind gives the class of a type code (the base object when the area
// has none); Make gives it this system and its code.
class TKindInfoSystem : public TTestInfoSystem {
 public:
  virtual ComPtr<TPowerObject> MakeKind(int32_t /*Type*/) { return MakeComObject<TPowerObject>(); }
  ComPtr<IPowerObject> Make(int32_t Type) override {
    ComPtr<TPowerObject> o = MakeKind(Type);
    if (!o) return {};
    o->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    o->SetObjectTypeID(Type);
    return ComPtr<IPowerObject>(o.get());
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
  ComPtr<I> Add(int32_t Type) {
    return As<I>(Info->AddObject(Type));
  }
  template <class I>
  ComPtr<I> Load(int32_t ID) {
    return As<I>(Info->ObjectByID(ID));
  }
  ComPtr<TInfo> Info;
};

}  // namespace tavex::objtest
