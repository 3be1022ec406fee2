// The check of the whole class registration of the object model: every
// class that any area registers follows the class-id rule, is internal and
// apartment-threaded, is registered once and makes objects that answer its
// dispatch interface; the two intermediate coclasses have no factory.
#include <gtest/gtest.h>

#include <QSet>
#include <set>

#include "objects/apparatus/registration.h"
#include "objects/buildings/registration.h"
#include "objects/cells/registration.h"
#include "objects/consumers/registration.h"
#include "objects/lines/registration.h"
#include "objects/model/registration.h"
#include "objects/protection/registration.h"
#include "objects/substations/registration.h"
#include "objects/switching/registration.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

// The classes of the object model, named as their coclasses.
const QSet<QString>& ModelClassNames() {
  static const QSet<QString> names = [] {
    QSet<QString> s;
    for (const char* n :
         {"PowerObject", "PowerWork", "PowerDefect", "PowerMeasure", "PowerDocument", "PowerDocumentSet", "PowerNet",
          "PowerLine", "PowerAirSpan", "PowerCable", "PowerCableSegment", "PowerCableLine", "PowerSupport", "PowerMuff",
          "PowerPortal", "PowerSubStation", "PowerConstruction", "PowerSection", "PowerCell", "PowerCellGroup",
          "PowerEquipment", "PowerTransformer", "PowerFactorRegulator", "PowerOilCooler", "PowerOilCleaner",
          "PowerInput", "PowerTransformer2W", "PowerTransformer3WProper", "PowerTransformerSW",
          "PowerTransformerAuto", "PowerLinearControl", "PowerCommutator", "PowerCommonSwitch", "PowerSwitch",
          "PowerCurrentTransformer", "PowerVoltageTransformer", "PowerReactor", "PowerCapacitorBank", "PowerArmature",
          "PowerInsulator", "PowerInsulationPack", "PowerDisconnector", "PowerKnifeSwitch", "PowerContactor",
          "PowerSolenoidStarter", "PowerConsumer", "PowerDischarger", "PowerDischargerGroup", "PowerPreventer",
          "PowerGroundingMat", "PowerRope", "PowerMeter", "PowerRFFilter", "PowerDispatchDevice", "PowerBus",
          "PowerBuses", "PowerCurrentTransGroup", "PowerVoltageTransGroup", "PowerRFFilterGroup", "PowerTrashCan",
          "PowerDefence", "PowerStorage", "PowerTariff", "PowerAirLinePiece", "PowerAdditionalEquipment", "PowerDoor",
          "PowerStation", "PowerSyncGenerator", "PowerSyncCompensator", "PowerSyncMotor", "PowerAsyncMotor",
          "PowerConsumingObject", "PowerSupplyContract", "PowerObjectEntitySet", "PowerObjectOwnerSet",
          "PowerObjectUserSet", "LegalEntity", "BaseAddress", "ExtraAddress", "Address", "Construction", "Building",
          "PowerDisconnectorDrive"})
      s.insert(QString::fromLatin1(n));
    return s;
  }();
  return names;
}

constexpr TGUID kFamilyFirst = "{64110071-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID kFamilyLast = "{64110119-170B-11D7-A13A-0050BF5A903A}"_guid;

// The ids the object model gives itself (own_iids.h) follow the same rules.
constexpr TGUID kOwnSeries = "{7A5E0000-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;

bool InModelFamily(const TGUID& ID) {
  TGUID tail = ID;
  tail.D1 = kFamilyFirst.D1;
  if (tail == kFamilyFirst) return ID.D1 >= kFamilyFirst.D1 && ID.D1 <= kFamilyLast.D1;
  tail.D1 = kOwnSeries.D1;
  return tail == kOwnSeries && (ID.D1 & 0xFFFF0000u) == (kOwnSeries.D1 & 0xFFFF0000u);
}

void RegisterEveryArea() {
  RegisterPowerObjectClasses();
  RegisterLinesPowerClasses();
  RegisterApparatusPowerClasses();
  RegisterSubstationsPowerClasses();
  RegisterBuildingsPowerClasses();
  RegisterCellsPowerClasses();
  RegisterConsumersPowerClasses();
  RegisterProtectionPowerClasses();
  RegisterSwitchingPowerClasses();
}

TEST(ObjectModelRegistration, EveryRegisteredClassFollowsTheRules) {
  RegisterEveryArea();
  RegisterEveryArea();  // a second start registers nothing more
  std::set<std::pair<uint32_t, QString>> ids;
  QSet<QString> names;
  int checked = 0;
  for (TComObjectFactory* f : ComClassManager().Factories()) {
    if (!InModelFamily(f->ClassID())) continue;
    SCOPED_TRACE(f->ClassName().toStdString());
    ++checked;
    EXPECT_TRUE(ModelClassNames().contains(f->ClassName()));
    EXPECT_FALSE(names.contains(f->ClassName())) << "registered twice";
    names.insert(f->ClassName());
    EXPECT_TRUE(ids.insert({f->ClassID().D1, f->ClassName()}).second);
    EXPECT_EQ(f->Instancing(), ciInternal);
    EXPECT_EQ(f->ThreadingModel(), tmApartment);
    auto* automation = dynamic_cast<TAutoObjectFactory*>(f);
    ASSERT_TRUE(automation) << "an automation factory";
    EXPECT_EQ(f->ClassID(), CoClassID(automation->DispIntfIID()));
    // Outside clients get no class object for an internal class.
    void* object = nullptr;
    EXPECT_EQ(DllGetClassObject(f->ClassID(), IClassFactory::IID, &object), CLASS_E_CLASSNOTAVAILABLE);
    // The objects it makes answer the class's dispatch interface.
    ComPtr<IUnknown> made = f->CreateComObject(nullptr);
    ASSERT_TRUE(made);
    void* dispatch = nullptr;
    EXPECT_EQ(made->QueryInterface(automation->DispIntfIID(), &dispatch), S_OK);
    if (dispatch) static_cast<IUnknown*>(made.get())->Release();
  }
  // The base areas are always there.
  RecordProperty("classes", checked);
  EXPECT_GE(checked, 10);
  for (const char* n : {"PowerObject", "PowerObjectOwnerSet", "PowerObjectUserSet", "LegalEntity"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
  // Class ids of distinct classes never coincide.
  std::set<uint32_t> d1;
  for (const auto& id : ids) EXPECT_TRUE(d1.insert(id.first).second) << id.second.toStdString();
}

TEST(ObjectModelRegistration, IntermediateCoclassesHaveNoFactory) {
  RegisterEveryArea();
  for (const TGUID& id : {"{641100BD-170B-11D7-A13A-0050BF5A903A}"_guid, "{641100FB-170B-11D7-A13A-0050BF5A903A}"_guid}) {
    EXPECT_EQ(ComClassManager().GetFactoryFromClassID(id), nullptr);
    void* object = nullptr;
    EXPECT_NE(DllGetClassObject(id, IClassFactory::IID, &object), S_OK);
    EXPECT_EQ(object, nullptr);
    EXPECT_THROW(CreateComObject(id), Exception);
  }
}

}  // namespace
}  // namespace tavex
