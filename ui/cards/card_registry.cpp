#include "ui/cards/card_registry.h"

#include <algorithm>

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
template <class TCard>
std::unique_ptr<TDataFrameForm> MakeCard(QWidget* Owner) {
  return std::make_unique<TCard>(Owner);
}
template <int32_t TypeCode>
std::unique_ptr<TDataFrameForm> MakeTrans3W(QWidget* Owner) {
  return std::make_unique<TTrans3WFrm>(Owner, TypeCode);
}
}  // namespace

// Every kind of the catalogue; a kind whose card is not written yet has no
// maker, and the window then shows no card for it.
const QList<TCardKind>& CardKinds() {
  static const QList<TCardKind> kinds = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 30}, QStringLiteral("TPowerLineFrm"), true, false, true, {30}, &MakeCard<TPowerLineFrm>},
      {{11}, QStringLiteral("TSubStationFrm"), true, true, true, {}, &MakeCard<TSubStationFrm>},
      {{12}, QStringLiteral("TStorageForm"), true, true, false, {}, &MakeCard<TStorageForm>},
      {{13}, QStringLiteral("TTrashCanForm"), false, false, false, {}, &MakeCard<TTrashCanForm>},
      {{21, 22, 23, 26, 27}, QStringLiteral("TPowerStationFrm"), true, true, false, {}, &MakeCard<TPowerStationFrm>},
      {{31}, QStringLiteral("TSupportFrm"), true, true, false, {}, &MakeCard<TSupportFrm>},
      {{32}, QStringLiteral("TMuffFrm"), true, true, false, {}, &MakeCard<TMuffFrm>},
      {{42}, QStringLiteral("TAirSpanFrm"), true, true, false, {}, &MakeCard<TAirSpanFrm>},
      {{43}, QStringLiteral("TCableSegmentFrm"), true, true, false, {}, &MakeCard<TCableSegmentFrm>},
      {{44}, QStringLiteral("TRopeFrm"), true, true, false, {}, &MakeCard<TRopeFrm>},
      {{45}, QStringLiteral("TAirLinePieceFrm"), true, true, false, {}, &MakeCard<TAirLinePieceFrm>},
      {{50}, QStringLiteral("TDispatchDeviceFrm"), true, true, false, {}, &MakeCard<TDispatchDeviceFrm>},
      {{51}, QStringLiteral("TPowerConstructionFrm"), true, true, true, {}, &MakeCard<TPowerConstructionFrm>},
      {{52}, QStringLiteral("TPortalForm"), true, true, false, {}, &MakeCard<TPortalForm>},
      {{53, 54}, QStringLiteral("TSectionFrm"), true, true, true, {}, &MakeCard<TSectionFrm>},
      {{55}, QStringLiteral("TCellFrm"), true, true, true, {}, &MakeCard<TCellFrm>},
      {{56}, QStringLiteral("TRFFilterFrm"), true, true, false, {}, &MakeCard<TRFFilterFrm>},
      {{57}, QStringLiteral("TCurrentTransGroupFrm"), true, true, false, {}, &MakeCard<TCurrentTransGroupFrm>},
      {{58}, QStringLiteral("TVoltageTransGroupFrm"), true, true, false, {}, &MakeCard<TVoltageTransGroupFrm>},
      {{59}, QStringLiteral("TRFFilterGroupFrm"), true, true, false, {}, &MakeCard<TRFFilterGroupFrm>},
      {{60}, QStringLiteral("TAdditionalEquipmentFrm"), true, true, false, {}, &MakeCard<TAdditionalEquipmentFrm>},
      {{61}, QStringLiteral("TTrans2WFrm"), true, true, true, {}, &MakeCard<TTrans2WFrm>},
      {{62}, QStringLiteral("TTrans3WFrm"), true, true, true, {}, &MakeTrans3W<62>},
      {{63}, QStringLiteral("TTransSWFrm"), true, true, true, {}, &MakeTrans3W<63>},
      {{64}, QStringLiteral("TAutoTransFrm"), true, true, true, {}, &MakeTrans3W<64>},
      {{65, 66, 67}, QStringLiteral("TReactorFrm"), true, true, true, {}, &MakeCard<TReactorFrm>},
      {{68}, QStringLiteral("TCapacitorFrm"), true, true, true, {}, &MakeCard<TCapacitorFrm>},
      {{69}, QStringLiteral("TLinearControlFrm"), true, true, true, {}, &MakeCard<TLinearControlFrm>},
      {{71, 72, 73, 74, 76, 81, 82, 3000}, QStringLiteral("TSwitchFrm"), true, true, true, {3000}, &MakeCard<TSwitchFrm>},
      {{77}, QStringLiteral("TDisconnectorFrm"), true, true, true, {}, &MakeCard<TDisconnectorFrm>},
      {{78}, QStringLiteral("TKnifeSwitchFrm"), true, true, true, {}, &MakeCard<TKnifeSwitchFrm>},
      {{79}, QStringLiteral("TContactorFrm"), true, true, true, {}, &MakeCard<TContactorFrm>},
      {{89}, QStringLiteral("TDefenceForm"), true, true, false, {}, &MakeCard<TDefenceForm>},
      {{90}, QStringLiteral("TMeterFrm"), true, true, true, {}, &MakeCard<TMeterFrm>},
      {{91}, QStringLiteral("TCableFrm"), true, true, false, {}, &MakeCard<TCableFrm>},
      {{92}, QStringLiteral("TCableLineFrm"), true, true, false, {}, &MakeCard<TCableLineFrm>},
      {{101}, QStringLiteral("TFactorRegulatorFrm"), true, true, false, {}, &MakeCard<TFactorRegulatorFrm>},
      {{102}, QStringLiteral("TCurrTransFrm"), true, true, true, {}, &MakeCard<TCurrTransFrm>},
      {{103}, QStringLiteral("TVoltageTransFrm"), true, true, true, {}, &MakeCard<TVoltageTransFrm>},
      {{104}, QStringLiteral("TOilCoolerFrm"), true, true, false, {}, &MakeCard<TOilCoolerFrm>},
      {{105}, QStringLiteral("TOilCleanerFrm"), true, true, false, {}, &MakeCard<TOilCleanerFrm>},
      {{106, 107}, QStringLiteral("TInputFrm"), true, true, true, {}, &MakeCard<TInputFrm>},
      {{108}, QStringLiteral("TDischargerFrm"), true, true, true, {}, &MakeCard<TDischargerFrm>},
      {{109}, QStringLiteral("TPreventerFrm"), true, true, false, {}, &MakeCard<TPreventerFrm>},
      {{110}, QStringLiteral("TGroundingMatFrm"), true, true, false, {}, &MakeCard<TGroundingMatFrm>},
      {{111}, QStringLiteral("TCellGroupFrm"), true, true, true, {}, &MakeCard<TCellGroupFrm>},
      {{112}, QStringLiteral("TDischargerGroupFrm"), true, true, false, {}, &MakeCard<TDischargerGroupFrm>},
      {{113}, QStringLiteral("TDisconnectorDriveFrm"), true, true, false, {}, &MakeCard<TDisconnectorDriveFrm>},
      {{1000}, QStringLiteral("TNetFrm"), true, true, true, {}, &MakeCard<TNetFrm>},
      {{1001}, QStringLiteral("TConsumerFrm"), true, true, false, {}, &MakeCard<TConsumerFrm>},
      {{1002}, QStringLiteral("TSyncGeneratorFrm"), true, true, false, {}, &MakeCard<TSyncGeneratorFrm>},
      {{1003}, QStringLiteral("TSyncCompensatorFrm"), true, true, false, {}, &MakeCard<TSyncCompensatorFrm>},
      {{1004}, QStringLiteral("TSyncMotorFrm"), true, true, false, {}, &MakeCard<TSyncMotorFrm>},
      {{1005}, QStringLiteral("TAsyncMotorFrm"), true, true, false, {}, &MakeCard<TAsyncMotorFrm>},
  };
  return kinds;
}

const TCardKind* CardKindOf(int32_t TypeCode) {
  for (const TCardKind& k : CardKinds())
    if (k.TypeCodes.contains(TypeCode)) return &k;
  return nullptr;
}

QList<int32_t> RegisteredCardTypeCodes() {
  QList<int32_t> codes;
  for (const TCardKind& k : CardKinds())
    if (k.Create) codes += k.TypeCodes;
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace tavex
