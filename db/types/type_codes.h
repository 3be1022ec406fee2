#pragma once
// Lists of object type codes, one per use. Several look alike and differ on
// purpose (the switching tool, the switch list and the figure count each take
// their own set, and the orders are the orders the callers test in), so they
// are kept apart: change one only together with the behaviour it serves.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "db/types/type_library.h"

namespace tavex {

// Groups of the object choosers: a chooser called with one of these group
// codes offers the listed types, in this order. The codes cross the
// information system's chooser calls as numbers (in the place of a type
// code), so their values never change; a bare number is no group.
enum class TChooserGroupCode : int32_t {
  cgAllTypes = 0,  // every type of the object-type settings but the trash can (ObjectTypeGroupCodes)
  cgLines = 2000,
  cgSections = 2001,
  cgTransformers = 2002,
  cgSwitchingApparatus = 2003,
  cgVoltageTransformers = 2004,
  cgCurrentTransformers = 2005,
  cgRFFilters = 2006,
  cgLines6To10 = 2007,
  cgLines0_4To10 = 2008,
};
using enum TChooserGroupCode;

inline constexpr std::array<PowerObjectTypesConstants, 14> kChooserGroupLines{potLine1150, potLine750, potLine500, potLine330, potLine220,
                                                            potLine110,  potLine35,  potLine10,  potLine6,   potLine0_4,
                                                            potLine150,  potLine3,   potLine0_7, potLine1_2};
inline constexpr std::array<PowerObjectTypesConstants, 2> kChooserGroupSections{potHangingSection, potSection};
inline constexpr std::array<PowerObjectTypesConstants, 5> kChooserGroupTransformers{potTransformer2W, potTransformer3W, potTransformerSW,
                                                                  potAutoTransformer, potLinearControl};
inline constexpr std::array<PowerObjectTypesConstants, 12> kChooserGroupSwitchingApparatus{
    potOilSwitch,    potVacuumSwitch, potAirSwitch, potGasSwitch,       potTiristorSwitch,        potLoadSwitch,
    potDisconnector, potKnifeSwitch,  potContactor, potSolenoidStarter, potElectromagneticSwitch, potSwitch};
inline constexpr std::array<PowerObjectTypesConstants, 2> kChooserGroupVoltageTransformers{potVoltageTransGroup, potVoltageTransformer};
inline constexpr std::array<PowerObjectTypesConstants, 2> kChooserGroupCurrentTransformers{potCurrentTransGroup, potCurrentTransformer};
inline constexpr std::array<PowerObjectTypesConstants, 2> kChooserGroupRFFilters{potRFFilterGroup, potRFFilter};
inline constexpr std::array<PowerObjectTypesConstants, 2> kChooserGroupLines6To10{potLine6, potLine10};
inline constexpr std::array<PowerObjectTypesConstants, 6> kChooserGroupLines0_4To10{potLine0_4, potLine0_7, potLine1_2,
                                                                  potLine3,   potLine6,   potLine10};

struct TChooserGroup {
  TChooserGroupCode Group;
  std::span<const PowerObjectTypesConstants> Codes;
};
inline constexpr std::array<TChooserGroup, 9> kChooserGroups{{
    {cgLines, kChooserGroupLines},
    {cgSections, kChooserGroupSections},
    {cgTransformers, kChooserGroupTransformers},
    {cgSwitchingApparatus, kChooserGroupSwitchingApparatus},
    {cgVoltageTransformers, kChooserGroupVoltageTransformers},
    {cgCurrentTransformers, kChooserGroupCurrentTransformers},
    {cgRFFilters, kChooserGroupRFFilters},
    {cgLines6To10, kChooserGroupLines6To10},
    {cgLines0_4To10, kChooserGroupLines0_4To10},
}};

// The group's number, as the chooser calls take it.
constexpr int32_t ChooserGroupNumber(TChooserGroupCode Group) { return static_cast<int32_t>(Group); }

// The one way a chooser's number becomes a group: the group it names (0 and
// 2000 to 2008), none for a type code or anything else.
constexpr std::optional<TChooserGroupCode> ChooserGroupFromNumber(int32_t Code) {
  if (Code == ChooserGroupNumber(cgAllTypes)) return cgAllTypes;
  for (const TChooserGroup& g : kChooserGroups)
    if (ChooserGroupNumber(g.Group) == Code) return g.Group;
  return std::nullopt;
}

// The fixed list of a chooser group; empty for cgAllTypes, which comes from
// the object-type settings (ObjectTypeGroupCodes).
constexpr std::span<const PowerObjectTypesConstants> ChooserGroupCodes(TChooserGroupCode Group) {
  for (const TChooserGroup& g : kChooserGroups)
    if (g.Group == Group) return g.Codes;
  return {};
}

// What a chooser offers: one object type or a group of them. Built from a
// kind's name or a group's name, or from a number at the boundary
// (FromNumber); it crosses the chooser calls as the one number they take.
// No kind has a group's number but potUnknown, whose 0 offers every type
// (cgAllTypes).
class TChooserTypes {
 public:
  constexpr TChooserTypes(PowerObjectTypesConstants Type) : FKind(Type), FNumber(ObjectKindNumber(Type)) {}
  constexpr TChooserTypes(TChooserGroupCode Group) : FNumber(ChooserGroupNumber(Group)) {}
  // The types a number names: a group's number, or the number of a kind a
  // stored object may have; none for anything else.
  static std::optional<TChooserTypes> FromNumber(int32_t Number);
  // The automation interface hands the number: one that names no types
  // fails the call, naming the number.
  static TChooserTypes FromAutomationInteger(int32_t Number);
  constexpr int32_t AutomationInteger() const { return FNumber; }

  constexpr int32_t Number() const { return FNumber; }
  // The group it offers; none when it offers one kind.
  constexpr std::optional<TChooserGroupCode> Group() const { return ChooserGroupFromNumber(FNumber); }
  // The one kind it offers; none when it offers a group.
  constexpr std::optional<PowerObjectTypesConstants> Kind() const {
    if (Group()) return std::nullopt;
    return FKind;
  }
  constexpr bool operator==(const TChooserTypes& Other) const { return FNumber == Other.FNumber; }

 private:
  PowerObjectTypesConstants FKind = potUnknown;
  int32_t FNumber;
};

// Switches that the switching tool switches through the switching dialog;
// every other apparatus is switched directly.
inline constexpr std::array<PowerObjectTypesConstants, 7> kSwitchesWithDialog{
    potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potElectromagneticSwitch, potAutoSwitch, potSwitch};

// The switching apparatus of the network graph: a figure is a candidate of
// picking without priority when its feature setting holds one of these.
inline constexpr std::array<PowerObjectTypesConstants, 10> kCommutationCandidates{
    potSwitch,       potOilSwitch,  potVacuumSwitch, potAirSwitch, potGasSwitch, potElectromagneticSwitch,
    potDisconnector, potLoadSwitch, potKnifeSwitch,  potContactor};

// Figures whose switch state is drawn: the feature settings holding one of
// these give the figures of the switch list.
inline constexpr std::array<PowerObjectTypesConstants, 13> kStateListSwitchCodes{
    potOilSwitch,    potVacuumSwitch, potAirSwitch, potGasSwitch,       potTiristorSwitch,        potLoadSwitch,
    potDisconnector, potKnifeSwitch,  potContactor, potSolenoidStarter, potElectromagneticSwitch, potAutoSwitch,
    potSwitch};

// Counting only switches and meters skips a feature setting holding none of
// these (tested in this order).
inline constexpr std::array<PowerObjectTypesConstants, 8> kSwitchAndMeterCodes{potMeter,      potOilSwitch, potVacuumSwitch,
                                                             potAirSwitch,  potGasSwitch, potElectromagneticSwitch,
                                                             potAutoSwitch, potSwitch};

// Keys of "Справочник_типов_коммутаций" that the program writes itself, held
// by the schema: a switching from the map of a device switched without the
// reason dialog (no reason is asked), and telemetry's switchings from off
// and from on. Key 1 is the short-circuit switching the wear report counts.
inline constexpr int32_t kOperativeSwitchingType = 7;
inline constexpr int32_t kTelemetrySwitchingFromOff = 8;
inline constexpr int32_t kTelemetrySwitchingFromOn = 9;

// Codes that stand beside the kinds in a map's feature settings and the
// inventory's lists but name no kind: no object has one. Their numbers are
// stored in the map settings and handed to the pickers, so they never change.
enum class TPseudoObjectType : int32_t {
  // Any line: a feature setting asked for it answers whether it holds a line
  // of any voltage class or a line segment (TFeatureSetting::SupportsAnyLine);
  // a setting that holds the code itself is taken for lines by the circuit
  // layers' export. The object choosers take the same number as their lines
  // group (cgLines).
  ptAnyLine = 2000,
  // A connecting line: a figure that joins others and stands for no object.
  ptConnectingLine = 10001,
  // The inventory's consuming objects' rows, and the picker's code of them.
  ptConsumingObjects = 10145,
};

// The number a setting or a list holds for the pseudo type.
constexpr int32_t PseudoTypeNumber(TPseudoObjectType Type) { return static_cast<int32_t>(Type); }

inline constexpr TPseudoObjectType kAnyLineObjectType = TPseudoObjectType::ptAnyLine;
inline constexpr TPseudoObjectType kConnectingLineObjectType = TPseudoObjectType::ptConnectingLine;
inline constexpr TPseudoObjectType kConsumingObjectRowType = TPseudoObjectType::ptConsumingObjects;

// The groups of the network graph, in the order the graph takes them.
// Conductors: lines of 500 kV down (no 1150, 750 or 330 kV lines, no spans
// or cables), reactors, filters, arresters, pieces, cells; and the figures
// of the connecting lines (kGraphConductorPseudoType).
inline constexpr std::array<PowerObjectTypesConstants, 22> kGraphConductorCodes{
    potLine500,  potLine220,        potLine150,     potLine110,   potLine35,        potLine10,
    potLine6,    potLine3,          potLine1_2,     potLine0_7,   potLine0_4,       potCurrentLimitReactor,
    potShuntReactor, potRFFilter,   potRFFilterGroup, potPreventer, potDischarger,
    potLineSegment, potAirLinePiece, potCableSegment, potCell,    potCellGroup};
inline constexpr TPseudoObjectType kGraphConductorPseudoType = kConnectingLineObjectType;
// Transformers conduct unless they are to break the graph.
inline constexpr std::array<PowerObjectTypesConstants, 5> kGraphTransformerCodes{potTransformer2W, potTransformer3W, potTransformerSW,
                                                               potAutoTransformer, potLinearControl};
inline constexpr std::array<PowerObjectTypesConstants, 2> kGraphSectionCodes{potSection, potHangingSection};
inline constexpr std::array<PowerObjectTypesConstants, 2> kGraphCellCodes{potCell, potCellGroup};
inline constexpr std::array<PowerObjectTypesConstants, 10> kGraphSourceAndLoadCodes{
    potConsumer,     potSyncGenerator, potSyncCompensator, potSyncMotor, potAsyncMotor,
    potPowerStation, potHydroStation,  potNuclearStation,  potPumpStation, potWell};
// No 75, 80 or 82: those do not switch the network.
inline constexpr std::array<PowerObjectTypesConstants, 10> kGraphSwitchingCodes{
    potSwitch,       potOilSwitch,  potVacuumSwitch, potAirSwitch, potGasSwitch, potElectromagneticSwitch,
    potDisconnector, potLoadSwitch, potKnifeSwitch,  potContactor};

}  // namespace tavex
