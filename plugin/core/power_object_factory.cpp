#include "plugin/core/power_object_factory.h"

#include <QRegularExpression>
#include <algorithm>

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

template <class T>
ComPtr<TPowerObject> Make() {
  return ComPtr<TPowerObject>(MakeComObject<T>());
}

#define TAVEX_CLASS(code, cls) {code, #cls, &Make<cls>}

constexpr TPowerObjectClass kClasses[] = {
    TAVEX_CLASS(1, TPowerLine),
    TAVEX_CLASS(2, TPowerLine),
    TAVEX_CLASS(3, TPowerLine),
    TAVEX_CLASS(4, TPowerLine),
    TAVEX_CLASS(5, TPowerLine),
    TAVEX_CLASS(6, TPowerLine),
    TAVEX_CLASS(7, TPowerLine),
    TAVEX_CLASS(8, TPowerLine),
    TAVEX_CLASS(9, TPowerLine),
    TAVEX_CLASS(10, TPowerLine),
    TAVEX_CLASS(11, TPowerSubStation),
    TAVEX_CLASS(12, TPowerStorage),
    TAVEX_CLASS(13, TPowerTrashCan),
    TAVEX_CLASS(15, TPowerLine),
    TAVEX_CLASS(16, TPowerLine),
    TAVEX_CLASS(17, TPowerLine),
    TAVEX_CLASS(18, TPowerLine),
    TAVEX_CLASS(21, TPowerStation),
    TAVEX_CLASS(22, TPowerStation),
    TAVEX_CLASS(23, TPowerStation),
    TAVEX_CLASS(26, TPowerStation),
    TAVEX_CLASS(27, TPowerStation),
    TAVEX_CLASS(30, TPowerLine),
    TAVEX_CLASS(31, TPowerSupport),
    TAVEX_CLASS(32, TPowerMuff),
    TAVEX_CLASS(42, TPowerAirSpan),
    TAVEX_CLASS(43, TPowerCableSegment),
    TAVEX_CLASS(44, TPowerRope),
    TAVEX_CLASS(45, TPowerAirLinePiece),
    TAVEX_CLASS(50, TPowerDispatchDevice),
    TAVEX_CLASS(51, TPowerConstruction),
    TAVEX_CLASS(52, TPowerPortal),
    TAVEX_CLASS(53, TPowerSection),
    TAVEX_CLASS(54, TPowerSection),
    TAVEX_CLASS(55, TPowerCell),
    TAVEX_CLASS(56, TPowerRFFilter),
    TAVEX_CLASS(57, TPowerCurrentTransGroup),
    TAVEX_CLASS(58, TPowerVoltageTransGroup),
    TAVEX_CLASS(59, TPowerRFFilterGroup),
    TAVEX_CLASS(60, TPowerAdditionalEquipment),
    TAVEX_CLASS(61, TPowerTransformer2W),
    TAVEX_CLASS(62, TPowerTransformer3WProper),
    TAVEX_CLASS(63, TPowerTransformerSW),
    TAVEX_CLASS(64, TPowerTransformerAuto),
    TAVEX_CLASS(65, TPowerReactor),
    TAVEX_CLASS(66, TPowerReactor),
    TAVEX_CLASS(67, TPowerReactor),
    TAVEX_CLASS(68, TPowerCapacitorBank),
    TAVEX_CLASS(69, TPowerLinearControl),
    TAVEX_CLASS(71, TPowerSwitch),
    TAVEX_CLASS(72, TPowerSwitch),
    TAVEX_CLASS(73, TPowerSwitch),
    TAVEX_CLASS(74, TPowerSwitch),
    TAVEX_CLASS(75, TPowerSwitch),
    TAVEX_CLASS(76, TPowerSwitch),
    TAVEX_CLASS(77, TPowerDisconnector),
    TAVEX_CLASS(78, TPowerKnifeSwitch),
    TAVEX_CLASS(79, TPowerContactor),
    TAVEX_CLASS(80, TPowerSolenoidStarter),
    TAVEX_CLASS(81, TPowerSwitch),
    TAVEX_CLASS(82, TPowerSwitch),
    TAVEX_CLASS(89, TPowerDefence),
    TAVEX_CLASS(90, TPowerMeter),
    TAVEX_CLASS(91, TPowerCable),
    TAVEX_CLASS(92, TPowerCableLine),
    TAVEX_CLASS(101, TPowerFactorRegulator),
    TAVEX_CLASS(102, TPowerCurrentTransformer),
    TAVEX_CLASS(103, TPowerVoltageTransformer),
    TAVEX_CLASS(104, TPowerOilCooler),
    TAVEX_CLASS(105, TPowerOilCleaner),
    TAVEX_CLASS(106, TPowerInput),
    TAVEX_CLASS(107, TPowerInput),
    TAVEX_CLASS(108, TPowerDischarger),
    TAVEX_CLASS(109, TPowerPreventer),
    TAVEX_CLASS(110, TPowerGroundingMat),
    TAVEX_CLASS(111, TPowerCellGroup),
    TAVEX_CLASS(112, TPowerDischargerGroup),
    TAVEX_CLASS(113, TPowerDisconnectorDrive),
    TAVEX_CLASS(1000, TPowerNet),
    TAVEX_CLASS(1001, TPowerConsumer),
    TAVEX_CLASS(1002, TPowerSyncGenerator),
    TAVEX_CLASS(1003, TPowerSyncCompensator),
    TAVEX_CLASS(1004, TPowerSyncMotor),
    TAVEX_CLASS(1005, TPowerAsyncMotor),
    TAVEX_CLASS(3000, TPowerCommonSwitch),
};

#undef TAVEX_CLASS

constexpr bool SortedByCode() {
  for (size_t i = 1; i < std::size(kClasses); ++i)
    if (kClasses[i - 1].Code >= kClasses[i].Code) return false;
  return true;
}
static_assert(SortedByCode(), "the class table is kept sorted by code, each code once");

}  // namespace

std::span<const TPowerObjectClass> PowerObjectClasses() { return kClasses; }

const TPowerObjectClass* FindPowerObjectClass(int32_t ObjectTypeID) {
  const auto it = std::lower_bound(std::begin(kClasses), std::end(kClasses), ObjectTypeID,
                                   [](const TPowerObjectClass& c, int32_t code) { return c.Code < code; });
  return it != std::end(kClasses) && it->Code == ObjectTypeID ? &*it : nullptr;
}

ComPtr<IPowerObject> CreatePowerObject(IPowerInfoSystem* InfoSystem, int32_t ObjectTypeID) {
  const TPowerObjectClass* entry = FindPowerObjectClass(ObjectTypeID);
  if (!entry) return {};
  ComPtr<TPowerObject> object = entry->Make();
  object->SetInfoSystem(ComPtr<IPowerInfoSystem>(InfoSystem));
  object->SetObjectTypeID(ObjectTypeID);
  object->AssignID(0);
  return ComPtr<IPowerObject>(static_cast<IPowerObject*>(object.get()));
}

bool IsGUIDString(const QString& Text) {
  static const QRegularExpression guid(QStringLiteral(
      "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
  return guid.match(Text).hasMatch();
}

}  // namespace tavex
