#pragma once
// Test support of the substations area: the objects' fixture with an
// information system that makes the area's classes by type code. (Header
// only; used by tests.)

#include "objects/model/test_support.h"
#include "objects/substations/power_dispatch_device.h"
#include "objects/substations/power_grounding_mat.h"
#include "objects/substations/power_substation.h"

namespace tavex::sitetest {

class TSiteInfoSystem : public objtest::TKindInfoSystem {
 public:
  // Other areas' tests make their own kinds first.
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potSubStation: return MakeComObject<TPowerSubStation>();
      case potStorage: return MakeComObject<TPowerStorage>();
      case potPowerStation:
      case potHydroStation:
      case potNuclearStation:
      case potPumpStation:
      case potWell: return MakeComObject<TPowerStation>();
      case potDispatchDevice: return MakeComObject<TPowerDispatchDevice>();
      case potGroundingMat: return MakeComObject<TPowerGroundingMat>();
      default: return MakeComObject<TPowerObject>();
    }
  }
};

class SiteTest : public objtest::TKindsTest<TSiteInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Clear({"AddressBaseParts"});
    Info = MakeInfoSystem();
  }

  // The information system of the tests (made in SetUp).
  virtual ComPtr<TSiteInfoSystem> MakeInfoSystem() { return MakeComObject<TSiteInfoSystem>(); }
};

}  // namespace tavex::sitetest
