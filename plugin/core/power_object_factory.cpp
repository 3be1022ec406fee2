/*
 * Turns an object type code into a new automation object through one constant table that pairs
 * each code with a class name and a maker function. Lookup is a binary search, so the table must
 * stay in ascending code order, which is checked at compile time. Creation looks up the entry,
 * calls its maker and then gives the object its information system, type code and id 0. Loading a
 * stored row takes the same path first and falls back to a plain TPowerObject when the code has no
 * entry. The test for a generic object relies on that same lookup, so both always agree on which
 * codes have a class.
 */
#include "plugin/core/power_object_factory.h"

#include <QRegularExpression>
#include <algorithm>

#include "db/types/type_library.h"
#include "objects/apparatus/additional_equipment.h"
#include "objects/apparatus/arresters.h"
#include "objects/apparatus/electric_machines.h"
#include "objects/apparatus/instrument/current_transformer.h"
#include "objects/apparatus/instrument/voltage_transformer.h"
#include "objects/apparatus/oil_equipment.h"
#include "objects/apparatus/power_input.h"
#include "objects/apparatus/reactors.h"
#include "objects/apparatus/rf_filter_and_fuse.h"
#include "objects/apparatus/transformers/factor_regulator.h"
#include "objects/apparatus/transformers/power_transformer.h"
#include "objects/apparatus/transformers/transformer_3w.h"
#include "objects/buildings/power_construction.h"
#include "objects/cells/power_cell.h"
#include "objects/cells/power_section.h"
#include "objects/consumers/power_consumer.h"
#include "objects/consumers/power_meter.h"
#include "objects/lines/power_air_line_piece.h"
#include "objects/lines/power_air_span.h"
#include "objects/lines/power_cable.h"
#include "objects/lines/power_cable_segment.h"
#include "objects/lines/power_line.h"
#include "objects/lines/power_muff.h"
#include "objects/lines/power_net.h"
#include "objects/lines/power_portal.h"
#include "objects/lines/power_rope.h"
#include "objects/lines/power_support.h"
#include "objects/model/power_object.h"
#include "objects/model/power_trash_can.h"
#include "objects/protection/power_defence.h"
#include "objects/substations/power_dispatch_device.h"
#include "objects/substations/power_grounding_mat.h"
#include "objects/substations/power_substation.h"
#include "objects/switching/power_disconnector.h"
#include "objects/switching/power_switch.h"

namespace tavex {

namespace {

// Gives every class a maker of the same signature, so that the table can hold plain function
// pointers. T has to derive from TPowerObject.
template <class T>
ComPtr<TPowerObject> Make() {
  return ComPtr<TPowerObject>(MakeComObject<T>());
}

// The name text and the maker come from the same macro argument, so the reported name cannot drift
// from the class created. For example, potCable with TPowerCable becomes {potCable, "TPowerCable",
// &Make<TPowerCable>}.
#define TAVEX_CLASS(code, cls) {code, #cls, &Make<cls>}

// Several codes may share a class, as the line voltages share TPowerLine; the type code set on the
// object after creation is what tells them apart. A new entry goes where its numeric code belongs,
// not beside related names, or the build stops.
constexpr TPowerObjectClass kClasses[] = {
    TAVEX_CLASS(potLine1150, TPowerLine),
    TAVEX_CLASS(potLine750, TPowerLine),
    TAVEX_CLASS(potLine500, TPowerLine),
    TAVEX_CLASS(potLine330, TPowerLine),
    TAVEX_CLASS(potLine220, TPowerLine),
    TAVEX_CLASS(potLine110, TPowerLine),
    TAVEX_CLASS(potLine35, TPowerLine),
    TAVEX_CLASS(potLine10, TPowerLine),
    TAVEX_CLASS(potLine6, TPowerLine),
    TAVEX_CLASS(potLine0_4, TPowerLine),
    TAVEX_CLASS(potSubStation, TPowerSubStation),
    TAVEX_CLASS(potStorage, TPowerStorage),
    TAVEX_CLASS(potTrashCan, TPowerTrashCan),
    TAVEX_CLASS(potLine3, TPowerLine),
    TAVEX_CLASS(potLine150, TPowerLine),
    TAVEX_CLASS(potLine0_7, TPowerLine),
    TAVEX_CLASS(potLine1_2, TPowerLine),
    TAVEX_CLASS(potPowerStation, TPowerStation),
    TAVEX_CLASS(potHydroStation, TPowerStation),
    TAVEX_CLASS(potNuclearStation, TPowerStation),
    TAVEX_CLASS(potPumpStation, TPowerStation),
    TAVEX_CLASS(potWell, TPowerStation),
    TAVEX_CLASS(potLineSegment, TPowerLine),
    TAVEX_CLASS(potSupport, TPowerSupport),
    TAVEX_CLASS(potCableMuff, TPowerMuff),
    TAVEX_CLASS(potAirSpan, TPowerAirSpan),
    TAVEX_CLASS(potCableSegment, TPowerCableSegment),
    TAVEX_CLASS(potRopeSegment, TPowerRope),
    TAVEX_CLASS(potAirLinePiece, TPowerAirLinePiece),
    TAVEX_CLASS(potDispatchDevice, TPowerDispatchDevice),
    TAVEX_CLASS(potPowerConstruction, TPowerConstruction),
    TAVEX_CLASS(potPortal, TPowerPortal),
    TAVEX_CLASS(potHangingSection, TPowerSection),
    TAVEX_CLASS(potSection, TPowerSection),
    TAVEX_CLASS(potCell, TPowerCell),
    TAVEX_CLASS(potRFFilter, TPowerRFFilter),
    TAVEX_CLASS(potCurrentTransGroup, TPowerCurrentTransGroup),
    TAVEX_CLASS(potVoltageTransGroup, TPowerVoltageTransGroup),
    TAVEX_CLASS(potRFFilterGroup, TPowerRFFilterGroup),
    TAVEX_CLASS(potAdditionalEquipment, TPowerAdditionalEquipment),
    TAVEX_CLASS(potTransformer2W, TPowerTransformer2W),
    TAVEX_CLASS(potTransformer3W, TPowerTransformer3WProper),
    TAVEX_CLASS(potTransformerSW, TPowerTransformerSW),
    TAVEX_CLASS(potAutoTransformer, TPowerTransformerAuto),
    TAVEX_CLASS(potCurrentLimitReactor, TPowerReactor),
    TAVEX_CLASS(potShuntReactor, TPowerReactor),
    TAVEX_CLASS(potEarthingReactor, TPowerReactor),
    TAVEX_CLASS(potCapacitorBank, TPowerCapacitorBank),
    TAVEX_CLASS(potLinearControl, TPowerLinearControl),
    TAVEX_CLASS(potOilSwitch, TPowerSwitch),
    TAVEX_CLASS(potVacuumSwitch, TPowerSwitch),
    TAVEX_CLASS(potAirSwitch, TPowerSwitch),
    TAVEX_CLASS(potGasSwitch, TPowerSwitch),
    TAVEX_CLASS(potTiristorSwitch, TPowerSwitch),
    TAVEX_CLASS(potLoadSwitch, TPowerSwitch),
    TAVEX_CLASS(potDisconnector, TPowerDisconnector),
    TAVEX_CLASS(potKnifeSwitch, TPowerKnifeSwitch),
    TAVEX_CLASS(potContactor, TPowerContactor),
    TAVEX_CLASS(potSolenoidStarter, TPowerSolenoidStarter),
    TAVEX_CLASS(potElectromagneticSwitch, TPowerSwitch),
    TAVEX_CLASS(potAutoSwitch, TPowerSwitch),
    TAVEX_CLASS(potDefence, TPowerDefence),
    TAVEX_CLASS(potMeter, TPowerMeter),
    TAVEX_CLASS(potCable, TPowerCable),
    TAVEX_CLASS(potCableLine, TPowerCableLine),
    TAVEX_CLASS(potPowerFactorRegulator, TPowerFactorRegulator),
    TAVEX_CLASS(potCurrentTransformer, TPowerCurrentTransformer),
    TAVEX_CLASS(potVoltageTransformer, TPowerVoltageTransformer),
    TAVEX_CLASS(potOilCooler, TPowerOilCooler),
    TAVEX_CLASS(potOilCleaner, TPowerOilCleaner),
    TAVEX_CLASS(potOilInput, TPowerInput),
    TAVEX_CLASS(potSolidInput, TPowerInput),
    TAVEX_CLASS(potDischarger, TPowerDischarger),
    TAVEX_CLASS(potPreventer, TPowerPreventer),
    TAVEX_CLASS(potGroundingMat, TPowerGroundingMat),
    TAVEX_CLASS(potCellGroup, TPowerCellGroup),
    TAVEX_CLASS(potDischargerGroup, TPowerDischargerGroup),
    TAVEX_CLASS(potDisconnectorDrive, TPowerDisconnectorDrive),
    TAVEX_CLASS(potPowerNet, TPowerNet),
    TAVEX_CLASS(potConsumer, TPowerConsumer),
    TAVEX_CLASS(potSyncGenerator, TPowerSyncGenerator),
    TAVEX_CLASS(potSyncCompensator, TPowerSyncCompensator),
    TAVEX_CLASS(potSyncMotor, TPowerSyncMotor),
    TAVEX_CLASS(potAsyncMotor, TPowerAsyncMotor),
    TAVEX_CLASS(potSwitch, TPowerCommonSwitch),
};

#undef TAVEX_CLASS

// Compares each entry with the one before it. Equal codes fail as well as descending ones: codes
// 8, 13, 13 are rejected at index 2, so no code can name two classes.
constexpr bool SortedByCode() {
  for (size_t i = 1; i < std::size(kClasses); ++i)
    if (kClasses[i - 1].Code >= kClasses[i].Code) return false;
  return true;
}
// An entry out of order could be missed by the binary search in FindPowerObjectClass, and its
// objects would then load as generic ones. Checking here turns that into a compile error.
static_assert(SortedByCode(), "the class table is kept sorted by code, each code once");

}  // namespace

// The span views a constant table of static storage, so it stays valid for the whole run of the
// program.
std::span<const TPowerObjectClass> PowerObjectClasses() { return kClasses; }

const TPowerObjectClass* FindPowerObjectClass(PowerObjectTypesConstants ObjectTypeID) {
  // The search stops at the first entry whose code is not less than the wanted one, which need not
  // be a match. With codes 8, 13, 30 a search for 20 stops at 30.
  const auto it = std::lower_bound(std::begin(kClasses), std::end(kClasses), ObjectTypeID,
                                   [](const TPowerObjectClass& c, PowerObjectTypesConstants code) { return c.Code < code; });
  // The end is ruled out before the entry is read, and a neighbouring code gives null. The pointer
  // leads into the static table, so the caller must not free it.
  return it != std::end(kClasses) && it->Code == ObjectTypeID ? &*it : nullptr;
}

ComPtr<IPowerObject> CreatePowerObject(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants ObjectTypeID) {
  const TPowerObjectClass* entry = FindPowerObjectClass(ObjectTypeID);
  // A code without an entry ends here with a null pointer. CreateLoadedPowerObject depends on this
  // to know when its fallback is needed.
  if (!entry) return {};
  ComPtr<TPowerObject> object = entry->Make();
  object->SetInfoSystem(ComPtr<IPowerInfoSystem>(InfoSystem));
  // The maker knows only the class, so the code has to be handed over separately: without it a
  // potLine10 and a potLine35 object would both be just a TPowerLine.
  object->SetObjectTypeID(ObjectTypeID);
  object->AssignID(0);
  return ComPtr<IPowerObject>(static_cast<IPowerObject*>(object.get()));
}

ComPtr<IPowerObject> CreateLoadedPowerObject(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants RowKind) {
  // Returns the object of the proper class when there is one; the rest runs only for codes missing
  // from the table.
  if (ComPtr<IPowerObject> object = CreatePowerObject(InfoSystem, RowKind)) return object;
  ComPtr<TPowerObject> object = MakeComObject<TPowerObject>();
  object->SetInfoSystem(ComPtr<IPowerInfoSystem>(InfoSystem));
  // The unknown code is kept on the object unchanged. It preserves the kind of the row and is also
  // what IsGenericPowerObject later looks up.
  object->SetObjectTypeID(RowKind);
  object->AssignID(0);
  return ComPtr<IPowerObject>(static_cast<IPowerObject*>(object.get()));
}

bool IsGenericPowerObject(IPowerObject* Object) {
  // Decides by the type code alone, not by the object's C++ class: a code missing from the table
  // means generic. A null object gives false.
  return Object && !FindPowerObjectClass(Object->ObjectTypeID());
}

bool IsGUIDString(const QString& Text) {
  // The pattern is static, so it is built only once. The anchors \A and \z demand the whole text;
  // a $ at the end would also accept a trailing line break. A match has 38 characters: 32 digits
  // in either case, four hyphens and two braces. A text such as {W-30} fails.
  static const QRegularExpression guid(QStringLiteral(
      "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
  return guid.match(Text).hasMatch();
}

}  // namespace tavex
