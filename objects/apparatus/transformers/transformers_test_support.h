#pragma once
// Test support of the transformer areas: the objects' fixture with an
// information system that makes objects by type code through the maker a
// test gives. (Header only; used by tests.)

#include "objects/model/test_support.h"

namespace tavex::transformerstest {

using TKindMaker = ComPtr<TPowerObject> (*)(PowerObjectTypesConstants Type);

// Makes objects through the maker a test gives (the base object for codes
// it does not make).
class TKindsInfoSystem : public objtest::TKindInfoSystem {
 public:
  explicit TKindsInfoSystem(TKindMaker Maker = nullptr) : FMaker(Maker) {}
  void SetMaker(TKindMaker Maker) { FMaker = Maker; }
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    ComPtr<TPowerObject> o = FMaker ? FMaker(Type) : ComPtr<TPowerObject>();
    return o ? o : TKindInfoSystem::MakeKind(Type);
  }

 private:
  TKindMaker FMaker;
};

class KindsTest : public objtest::TKindsTest<TKindsInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    Info = MakeComObject<TKindsInfoSystem>();
  }
};

}  // namespace tavex::transformerstest
