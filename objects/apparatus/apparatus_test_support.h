#pragma once
// Test support of the apparatus area: the objects' fixture with an
// information system that makes the area's classes by type code. (Header
// only; used by tests.)

#include "objects/apparatus/additional_equipment.h"
#include "objects/apparatus/arresters.h"
#include "objects/apparatus/oil_equipment.h"
#include "objects/apparatus/power_input.h"
#include "objects/apparatus/rf_filter_and_fuse.h"
#include "objects/model/test_support.h"

namespace tavex::apparatustest {

// A type code no kind of this area serves: the apparatus base itself.
constexpr PowerObjectTypesConstants kBareEquipmentType = ObjectKindFromCode(9999);

class TApparatusInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potOilCooler: return MakeComObject<TPowerOilCooler>();
      case potOilCleaner: return MakeComObject<TPowerOilCleaner>();
      case potOilInput:
      case potSolidInput: return MakeComObject<TPowerInput>();
      case potAdditionalEquipment: return MakeComObject<TPowerAdditionalEquipment>();
      case potDischarger: return MakeComObject<TPowerDischarger>();
      case potDischargerGroup: return MakeComObject<TPowerDischargerGroup>();
      case potRFFilter: return MakeComObject<TPowerRFFilter>();
      case potPreventer: return MakeComObject<TPowerPreventer>();
      case kBareEquipmentType: return MakeComObject<TPowerEquipment>();
      default: return MakeComObject<TPowerObject>();
    }
  }
};

class ApparatusTest : public objtest::TKindsTest<TApparatusInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    Info = MakeComObject<TApparatusInfoSystem>();
  }
};

}  // namespace tavex::apparatustest
