/*
 * Holds the one table that ties object type codes to card classes, and the two lookups over it. A
 * window finds the row of an object's code, calls that row's maker to get the card, and reads the
 * row's flags to decide what to hook up. The table is built on the first call of CardKinds and is
 * constant from then on, so rows can be handed out by pointer. Adding a card means including its
 * header here and giving it a row; both lookups then pick it up without further edits.
 */
#include "ui/cards/card_registry.h"

#include <algorithm>

#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "ui/cards/apparatus/additional_equipment_frm.h"
#include "ui/cards/lines/air_line_piece_frm.h"
#include "ui/cards/lines/air_span_frm.h"
#include "ui/cards/lines/cable_frm.h"
#include "ui/cards/apparatus/capacitor_frm.h"
#include "ui/cards/buildings/construction_frm.h"
#include "ui/cards/apparatus/current_trans_frm.h"
#include "ui/cards/protection/defence_frm.h"
#include "ui/cards/consumers/consumer_frm.h"
#include "ui/cards/cells/cell_frm.h"
#include "ui/cards/cells/cell_group_frm.h"
#include "ui/cards/apparatus/discharger_frm.h"
#include "ui/cards/switching/disconnector_drive_frm.h"
#include "ui/cards/switching/disconnector_frm.h"
#include "ui/cards/apparatus/electric_machine_frm.h"
#include "ui/cards/apparatus/factor_regulator_frm.h"
#include "ui/cards/substations/dispatch_device_frm.h"
#include "ui/cards/substations/grounding_mat_frm.h"
#include "ui/cards/apparatus/input_frm.h"
#include "ui/cards/apparatus/meter_frm.h"
#include "ui/cards/lines/muff_frm.h"
#include "ui/cards/lines/net_frm.h"
#include "ui/cards/apparatus/oil_cleaner_frm.h"
#include "ui/cards/apparatus/oil_cooler_frm.h"
#include "ui/cards/lines/portal_frm.h"
#include "ui/cards/lines/power_line_frm.h"
#include "ui/cards/substations/power_station_frm.h"
#include "ui/cards/apparatus/preventer_frm.h"
#include "ui/cards/apparatus/reactor_frm.h"
#include "ui/cards/apparatus/rf_filter_frm.h"
#include "ui/cards/lines/rope_frm.h"
#include "ui/cards/cells/section_frm.h"
#include "ui/cards/substations/storage_frm.h"
#include "ui/cards/substations/substation_frm.h"
#include "ui/cards/switching/switch_frm.h"
#include "ui/cards/apparatus/transformer_frm.h"
#include "ui/cards/apparatus/transformer_group_frm.h"
#include "ui/cards/apparatus/voltage_trans_frm.h"
#include "ui/cards/lines/support_frm.h"
#include "ui/cards/trash_can_frm.h"

namespace tavex {

namespace {
// The maker for a card class whose constructor needs just the owner; its address goes into a row's
// Create, so the signature must stay equal to that field's type. The card gets Owner as its Qt
// parent and is held by the returned pointer as well. Whoever holds that pointer must let go of it
// before Owner is destroyed: a Qt parent deletes its remaining children, and the card would then
// be deleted twice. Deleting the card first is fine, as it takes itself off the parent.
template <class TCard>
std::unique_ptr<TDataFrameForm> MakeCard(QWidget* Owner) {
  return std::make_unique<TCard>(Owner);
}
// The maker for TTrans3WFrm, the one class behind three rows, which has to be told which kind it
// stands for. Create is a plain function pointer that takes the owner alone, so the code can't be
// passed at the call; as a template argument it gives each kind a function of its own. The card
// must report the ClassName of its row, so the potAutoTransformer maker has to yield a card that
// calls itself TAutoTransFrm.
template <PowerObjectTypesConstants TypeCode>
std::unique_ptr<TDataFrameForm> MakeTrans3W(QWidget* Owner) {
  return std::make_unique<TTrans3WFrm>(Owner, TypeCode);
}
}  // namespace

// Every kind of the catalogue; a kind whose card is not written yet has no
// maker, and the window then shows no card for it.
const QList<TCardKind>& CardKinds() {
  // Fields go by position: codes, class name, HookName, HookCancel, Reports, NoReports, Create.
  // The three flags are all bool, so a swapped pair still compiles. A code may stand in one row
  // only, and ClassName must equal what the made card returns from ClassName(). NoReports takes
  // single codes out of a row with reports on: in the TSwitchFrm row ReportsFor(potAutoSwitch)
  // gives true, while ReportsFor(potSwitch) gives false. The first row copies its codes from
  // kLineKindsAndSegment, so a code added there gets the power line card with no edit here.
  static const QList<TCardKind> kinds = {
      {{kLineKindsAndSegment.begin(), kLineKindsAndSegment.end()}, QStringLiteral("TPowerLineFrm"), true, true, true, {potLineSegment}, &MakeCard<TPowerLineFrm>},
      {{potSubStation}, QStringLiteral("TSubStationFrm"), true, true, true, {}, &MakeCard<TSubStationFrm>},
      {{potStorage}, QStringLiteral("TStorageForm"), true, true, false, {}, &MakeCard<TStorageForm>},
      {{potTrashCan}, QStringLiteral("TTrashCanForm"), false, false, false, {}, &MakeCard<TTrashCanForm>},
      {{potPowerStation, potHydroStation, potNuclearStation, potPumpStation, potWell}, QStringLiteral("TPowerStationFrm"), true, true, false, {}, &MakeCard<TPowerStationFrm>},
      {{potSupport}, QStringLiteral("TSupportFrm"), true, true, false, {}, &MakeCard<TSupportFrm>},
      {{potCableMuff}, QStringLiteral("TMuffFrm"), true, true, false, {}, &MakeCard<TMuffFrm>},
      {{potAirSpan}, QStringLiteral("TAirSpanFrm"), true, true, false, {}, &MakeCard<TAirSpanFrm>},
      {{potCableSegment}, QStringLiteral("TCableSegmentFrm"), true, true, false, {}, &MakeCard<TCableSegmentFrm>},
      {{potRopeSegment}, QStringLiteral("TRopeFrm"), true, true, false, {}, &MakeCard<TRopeFrm>},
      {{potAirLinePiece}, QStringLiteral("TAirLinePieceFrm"), true, true, false, {}, &MakeCard<TAirLinePieceFrm>},
      {{potDispatchDevice}, QStringLiteral("TDispatchDeviceFrm"), true, true, false, {}, &MakeCard<TDispatchDeviceFrm>},
      {{potPowerConstruction}, QStringLiteral("TPowerConstructionFrm"), true, true, true, {}, &MakeCard<TPowerConstructionFrm>},
      {{potPortal}, QStringLiteral("TPortalForm"), true, true, false, {}, &MakeCard<TPortalForm>},
      {{potHangingSection, potSection}, QStringLiteral("TSectionFrm"), true, true, true, {}, &MakeCard<TSectionFrm>},
      {{potCell}, QStringLiteral("TCellFrm"), true, true, true, {}, &MakeCard<TCellFrm>},
      {{potRFFilter}, QStringLiteral("TRFFilterFrm"), true, true, false, {}, &MakeCard<TRFFilterFrm>},
      {{potCurrentTransGroup}, QStringLiteral("TCurrentTransGroupFrm"), true, true, false, {}, &MakeCard<TCurrentTransGroupFrm>},
      {{potVoltageTransGroup}, QStringLiteral("TVoltageTransGroupFrm"), true, true, false, {}, &MakeCard<TVoltageTransGroupFrm>},
      {{potRFFilterGroup}, QStringLiteral("TRFFilterGroupFrm"), true, true, false, {}, &MakeCard<TRFFilterGroupFrm>},
      {{potAdditionalEquipment}, QStringLiteral("TAdditionalEquipmentFrm"), true, true, false, {}, &MakeCard<TAdditionalEquipmentFrm>},
      {{potTransformer2W}, QStringLiteral("TTrans2WFrm"), true, true, true, {}, &MakeCard<TTrans2WFrm>},
      {{potTransformer3W}, QStringLiteral("TTrans3WFrm"), true, true, true, {}, &MakeTrans3W<potTransformer3W>},
      {{potTransformerSW}, QStringLiteral("TTransSWFrm"), true, true, true, {}, &MakeTrans3W<potTransformerSW>},
      {{potAutoTransformer}, QStringLiteral("TAutoTransFrm"), true, true, true, {}, &MakeTrans3W<potAutoTransformer>},
      {{potCurrentLimitReactor, potShuntReactor, potEarthingReactor}, QStringLiteral("TReactorFrm"), true, true, true, {}, &MakeCard<TReactorFrm>},
      {{potCapacitorBank}, QStringLiteral("TCapacitorFrm"), true, true, true, {}, &MakeCard<TCapacitorFrm>},
      {{potLinearControl}, QStringLiteral("TLinearControlFrm"), true, true, true, {}, &MakeCard<TLinearControlFrm>},
      {{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potLoadSwitch, potElectromagneticSwitch, potAutoSwitch, potSwitch}, QStringLiteral("TSwitchFrm"), true, true, true, {potSwitch}, &MakeCard<TSwitchFrm>},
      {{potDisconnector}, QStringLiteral("TDisconnectorFrm"), true, true, true, {}, &MakeCard<TDisconnectorFrm>},
      {{potKnifeSwitch}, QStringLiteral("TKnifeSwitchFrm"), true, true, true, {}, &MakeCard<TKnifeSwitchFrm>},
      {{potContactor}, QStringLiteral("TContactorFrm"), true, true, true, {}, &MakeCard<TContactorFrm>},
      {{potDefence}, QStringLiteral("TDefenceForm"), true, true, false, {}, &MakeCard<TDefenceForm>},
      {{potMeter}, QStringLiteral("TMeterFrm"), true, true, true, {}, &MakeCard<TMeterFrm>},
      {{potCable}, QStringLiteral("TCableFrm"), true, true, false, {}, &MakeCard<TCableFrm>},
      {{potCableLine}, QStringLiteral("TCableLineFrm"), true, true, false, {}, &MakeCard<TCableLineFrm>},
      {{potPowerFactorRegulator}, QStringLiteral("TFactorRegulatorFrm"), true, true, false, {}, &MakeCard<TFactorRegulatorFrm>},
      {{potCurrentTransformer}, QStringLiteral("TCurrTransFrm"), true, true, true, {}, &MakeCard<TCurrTransFrm>},
      {{potVoltageTransformer}, QStringLiteral("TVoltageTransFrm"), true, true, true, {}, &MakeCard<TVoltageTransFrm>},
      {{potOilCooler}, QStringLiteral("TOilCoolerFrm"), true, true, false, {}, &MakeCard<TOilCoolerFrm>},
      {{potOilCleaner}, QStringLiteral("TOilCleanerFrm"), true, true, false, {}, &MakeCard<TOilCleanerFrm>},
      {{potOilInput, potSolidInput}, QStringLiteral("TInputFrm"), true, true, true, {}, &MakeCard<TInputFrm>},
      {{potDischarger}, QStringLiteral("TDischargerFrm"), true, true, true, {}, &MakeCard<TDischargerFrm>},
      {{potPreventer}, QStringLiteral("TPreventerFrm"), true, true, false, {}, &MakeCard<TPreventerFrm>},
      {{potGroundingMat}, QStringLiteral("TGroundingMatFrm"), true, true, false, {}, &MakeCard<TGroundingMatFrm>},
      {{potCellGroup}, QStringLiteral("TCellGroupFrm"), true, true, true, {}, &MakeCard<TCellGroupFrm>},
      {{potDischargerGroup}, QStringLiteral("TDischargerGroupFrm"), true, true, false, {}, &MakeCard<TDischargerGroupFrm>},
      {{potDisconnectorDrive}, QStringLiteral("TDisconnectorDriveFrm"), true, true, false, {}, &MakeCard<TDisconnectorDriveFrm>},
      {{potPowerNet}, QStringLiteral("TNetFrm"), true, true, true, {}, &MakeCard<TNetFrm>},
      {{potConsumer}, QStringLiteral("TConsumerFrm"), true, true, false, {}, &MakeCard<TConsumerFrm>},
      {{potSyncGenerator}, QStringLiteral("TSyncGeneratorFrm"), true, true, false, {}, &MakeCard<TSyncGeneratorFrm>},
      {{potSyncCompensator}, QStringLiteral("TSyncCompensatorFrm"), true, true, false, {}, &MakeCard<TSyncCompensatorFrm>},
      {{potSyncMotor}, QStringLiteral("TSyncMotorFrm"), true, true, false, {}, &MakeCard<TSyncMotorFrm>},
      {{potAsyncMotor}, QStringLiteral("TAsyncMotorFrm"), true, true, false, {}, &MakeCard<TAsyncMotorFrm>},
  };
  return kinds;
}

// Goes through the rows in table order and returns the first that lists the code, so a code
// entered twice would silently get the earlier row's card. The pointer leads into the static
// table: it stays valid until the program ends, and the caller must not delete it. Callers have to
// test for null before using the row, and Create separately, because a row may exist without a
// maker.
const TCardKind* CardKindOf(PowerObjectTypesConstants TypeCode) {
  for (const TCardKind& k : CardKinds())
    if (k.TypeCodes.contains(TypeCode)) return &k;
  return nullptr;
}

// Builds a new list on each call from the rows that have a maker. Codes are not made unique, so
// one entered in two rows would come out twice.
QList<PowerObjectTypesConstants> RegisteredCardTypeCodes() {
  QList<PowerObjectTypesConstants> codes;
  for (const TCardKind& k : CardKinds())
    if (k.Create) codes += k.TypeCodes;
  // The table is ordered by card, not by code, and a row's own codes need not ascend either, so
  // the promised order comes from this sort alone.
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace tavex
