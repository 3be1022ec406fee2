/*
 * Pins the content and order of the type code lists, the numbers behind the chooser groups and
 * pseudo codes, and the kind numbers that core/ repeats for itself. The expected values are
 * written out here instead of being taken from the header, so an edit to a list or a number there
 * fails until it is repeated here on purpose. Lists are compared through one helper that copies
 * them into vectors, while facts known at compile time are static_asserts and stop the build.
 */
#include "db/types/type_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text/windings.h"

namespace tavex {
namespace type_codes_test {

// Needs just begin() and end(), so it takes both the std::array lists and the std::span that
// ChooserGroupCodes returns. A span has no operator== of its own; as vectors, length, order and
// values are all compared.
template <typename Codes>
std::vector<PowerObjectTypesConstants> List(const Codes& codes) {
  return std::vector<PowerObjectTypesConstants>(codes.begin(), codes.end());
}

using V = std::vector<PowerObjectTypesConstants>;

// Each list as its users expect it, in their order; the lists differ on
// purpose and must not drift into one another.
TEST(TypeCodesTest, ListsOfEachUse) {
  // Against the candidates below, this list has potAutoSwitch but no disconnector, load switch,
  // knife switch or contactor.
  EXPECT_EQ(List(kSwitchesWithDialog), (V{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                          potElectromagneticSwitch, potAutoSwitch, potSwitch}));
  // The same ten codes in the same order as kGraphSwitchingCodes, yet a separate array: changing
  // one leaves the other as it was.
  EXPECT_EQ(List(kCommutationCandidates), (V{potSwitch, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                             potElectromagneticSwitch, potDisconnector, potLoadSwitch, potKnifeSwitch,
                                             potContactor}));
  // Equals the cgSwitchingApparatus chooser group with potAutoSwitch put in before the closing
  // potSwitch.
  EXPECT_EQ(List(kStateListSwitchCodes), (V{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                            potTiristorSwitch, potLoadSwitch, potDisconnector, potKnifeSwitch,
                                            potContactor, potSolenoidStarter, potElectromagneticSwitch, potAutoSwitch,
                                            potSwitch}));
  // Equals kSwitchesWithDialog with potMeter in front.
  EXPECT_EQ(List(kSwitchAndMeterCodes), (V{potMeter, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                           potElectromagneticSwitch, potAutoSwitch, potSwitch}));
}

// The network graph's groups, used exactly as listed.
TEST(TypeCodesTest, NetworkGraphGroups) {
  // The array's size is given by hand, so dropping one initializer would still compile and leave a
  // zero code at the end. Comparing the whole list catches that.
  EXPECT_EQ(List(kGraphConductorCodes),
            (V{potLine500, potLine220, potLine150, potLine110, potLine35, potLine10, potLine6, potLine3, potLine1_2,
               potLine0_7, potLine0_4, potCurrentLimitReactor, potShuntReactor, potRFFilter, potRFFilterGroup,
               potPreventer, potDischarger, potLineSegment, potAirLinePiece, potCableSegment, potCell, potCellGroup}));
  // An alias of kConnectingLineObjectType, so the two asserts hold or fail together as long as it
  // stays one.
  static_assert(PseudoTypeNumber(kGraphConductorPseudoType) == 10001);
  // The pseudo codes' stored numbers.
  static_assert(PseudoTypeNumber(kConnectingLineObjectType) == 10001);
  static_assert(PseudoTypeNumber(kConsumingObjectRowType) == 10145);
  // The same five codes, in the same order, as the cgTransformers chooser group.
  EXPECT_EQ(List(kGraphTransformerCodes), (V{potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                             potLinearControl}));
  // The reverse of the cgSections order, where potHangingSection comes first.
  EXPECT_EQ(List(kGraphSectionCodes), (V{potSection, potHangingSection}));
  // Both codes are in kGraphConductorCodes too, so a cell belongs to two groups of the graph.
  EXPECT_EQ(List(kGraphCellCodes), (V{potCell, potCellGroup}));
  EXPECT_EQ(List(kGraphSourceAndLoadCodes), (V{potConsumer, potSyncGenerator, potSyncCompensator, potSyncMotor,
                                               potAsyncMotor, potPowerStation, potHydroStation, potNuclearStation,
                                               potPumpStation, potWell}));
  EXPECT_EQ(List(kGraphSwitchingCodes), (V{potSwitch, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                           potElectromagneticSwitch, potDisconnector, potLoadSwitch, potKnifeSwitch,
                                           potContactor}));
}

TEST(TypeCodesTest, ChooserGroups) {
  // The numbers are literals, so renumbering an enumerator shows up even though the conversions
  // would still agree with each other.
  const struct {
    TChooserGroupCode Group;
    int32_t Number;
    V Codes;
  } groups[] = {
      {cgLines, 2000, {potLine1150, potLine750, potLine500, potLine330, potLine220, potLine110, potLine35, potLine10,
                       potLine6, potLine0_4, potLine150, potLine3, potLine0_7, potLine1_2}},
      {cgSections, 2001, {potHangingSection, potSection}},
      {cgTransformers, 2002, {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                              potLinearControl}},
      {cgSwitchingApparatus, 2003, {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch,
                                    potLoadSwitch, potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter,
                                    potElectromagneticSwitch, potSwitch}},
      {cgVoltageTransformers, 2004, {potVoltageTransGroup, potVoltageTransformer}},
      {cgCurrentTransformers, 2005, {potCurrentTransGroup, potCurrentTransformer}},
      {cgRFFilters, 2006, {potRFFilterGroup, potRFFilter}},
      {cgLines6To10, 2007, {potLine6, potLine10}},
      {cgLines0_4To10, 2008, {potLine0_4, potLine0_7, potLine1_2, potLine3, potLine6, potLine10}},
  };
  // Makes a group added to kChooserGroups fail here until it gets a row. cgAllTypes has no entry
  // in that table and is checked apart, after the loop.
  ASSERT_EQ(std::size(groups), kChooserGroups.size());
  for (const auto& g : groups) {
    EXPECT_EQ(List(ChooserGroupCodes(g.Group)), g.Codes) << g.Number;
    // The number the chooser calls carry, and back.
    EXPECT_EQ(ChooserGroupNumber(g.Group), g.Number);
    EXPECT_EQ(ChooserGroupFromNumber(g.Number), g.Group) << g.Number;
  }
  // Group 0 comes from the object-type settings; anything else is no group.
  EXPECT_TRUE(ChooserGroupCodes(cgAllTypes).empty());
  // The conversion answers 0 before it searches kChooserGroups, which does not hold it.
  EXPECT_EQ(ChooserGroupFromNumber(0), cgAllTypes);
  // 1999 and 2009 lie just outside the group numbers; 8 and 11 are the numbers of real kinds
  // (potLine10 and potSubStation), which must not pass for groups.
  for (int32_t other : {1999, 2009, 8, 11, -1}) EXPECT_EQ(ChooserGroupFromNumber(other), std::nullopt) << other;
  static_assert(ChooserGroupCodes(cgLines6To10).size() == 2);
  // A chooser of one kind or of a group carries the one number.
  static_assert(TChooserTypes(potSubStation).Number() == 11);
  static_assert(TChooserTypes(cgLines0_4To10).Number() == 2008);
  // Kind() is empty because Group() recognizes 2008; the kind field, left at potUnknown by the
  // group constructor, is never handed out.
  static_assert(TChooserTypes(cgLines0_4To10).Group() == cgLines0_4To10 && !TChooserTypes(cgLines0_4To10).Kind());
  static_assert(TChooserTypes(potSubStation).Kind() == potSubStation && !TChooserTypes(potSubStation).Group());
}

// core/ lies below the type library and restates the codes it keys on.
TEST(TypeCodesTest, CoreRestatesTheKindsItKeysOn) {
  // Compared one by one, since nothing but this test ties the two sets of numbers together.
  EXPECT_EQ(core_kinds::kAdditionalEquipment, ObjectKindNumber(potAdditionalEquipment));
  EXPECT_EQ(core_kinds::kTransformer2W, ObjectKindNumber(potTransformer2W));
  EXPECT_EQ(core_kinds::kTransformer3W, ObjectKindNumber(potTransformer3W));
  EXPECT_EQ(core_kinds::kTransformerSW, ObjectKindNumber(potTransformerSW));
  EXPECT_EQ(core_kinds::kAutoTransformer, ObjectKindNumber(potAutoTransformer));
  EXPECT_EQ(core_kinds::kLinearControl, ObjectKindNumber(potLinearControl));
  EXPECT_EQ(core_kinds::kDefence, ObjectKindNumber(potDefence));
}

}  // namespace type_codes_test
}  // namespace tavex
