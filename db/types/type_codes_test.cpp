#include "db/types/type_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text/windings.h"

namespace tavex {
namespace type_codes_test {

template <typename Codes>
std::vector<int32_t> List(const Codes& codes) {
  return std::vector<int32_t>(codes.begin(), codes.end());
}

using V = std::vector<int32_t>;

// Each list as its users expect it, in their order; the lists differ on
// purpose and must not drift into one another.
TEST(TypeCodesTest, ListsOfEachUse) {
  EXPECT_EQ(List(kSwitchesWithDialog), (V{71, 72, 73, 74, 81, 82, 3000}));
  EXPECT_EQ(List(kCommutationCandidates), (V{3000, 71, 72, 73, 74, 81, 77, 76, 78, 79}));
  EXPECT_EQ(List(kStateListSwitchCodes), (V{71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 3000}));
  EXPECT_EQ(List(kSwitchAndMeterCodes), (V{90, 71, 72, 73, 74, 81, 82, 3000}));
}

// The network graph's groups, used exactly as listed.
TEST(TypeCodesTest, NetworkGraphGroups) {
  EXPECT_EQ(List(kGraphConductorCodes),
            (V{3, 5, 16, 6, 7, 8, 9, 15, 18, 17, 10, 65, 66, 56, 59, 109, 108, 10001, 30, 45, 43, 55, 111}));
  EXPECT_EQ(List(kGraphTransformerCodes), (V{61, 62, 63, 64, 69}));
  EXPECT_EQ(List(kGraphSectionCodes), (V{54, 53}));
  EXPECT_EQ(List(kGraphCellCodes), (V{55, 111}));
  EXPECT_EQ(List(kGraphSourceAndLoadCodes), (V{1001, 1002, 1003, 1004, 1005, 21, 22, 23, 26, 27}));
  EXPECT_EQ(List(kGraphSwitchingCodes), (V{3000, 71, 72, 73, 74, 81, 77, 76, 78, 79}));
}

TEST(TypeCodesTest, ChooserGroups) {
  const struct {
    TChooserGroupCode Group;
    int32_t Number;
    V Codes;
  } groups[] = {
      {cgLines, 2000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 15, 17, 18}},
      {cgSections, 2001, {53, 54}},
      {cgTransformers, 2002, {61, 62, 63, 64, 69}},
      {cgSwitchingApparatus, 2003, {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 3000}},
      {cgVoltageTransformers, 2004, {58, 103}},
      {cgCurrentTransformers, 2005, {57, 102}},
      {cgRFFilters, 2006, {59, 56}},
      {cgLines6To10, 2007, {9, 8}},
      {cgLines0_4To10, 2008, {10, 17, 18, 15, 9, 8}},
  };
  ASSERT_EQ(std::size(groups), kChooserGroups.size());
  for (const auto& g : groups) {
    EXPECT_EQ(List(ChooserGroupCodes(g.Group)), g.Codes) << g.Number;
    // The number the chooser calls carry, and back.
    EXPECT_EQ(ChooserGroupNumber(g.Group), g.Number);
    EXPECT_EQ(ChooserGroupFromNumber(g.Number), g.Group) << g.Number;
  }
  // Group 0 comes from the object-type settings; anything else is no group.
  EXPECT_TRUE(ChooserGroupCodes(cgAllTypes).empty());
  EXPECT_EQ(ChooserGroupFromNumber(0), cgAllTypes);
  for (int32_t other : {1999, 2009, 8, 11, -1}) EXPECT_EQ(ChooserGroupFromNumber(other), std::nullopt) << other;
  static_assert(ChooserGroupCodes(cgLines6To10).size() == 2);
  // A chooser of one kind or of a group carries the one number.
  static_assert(TChooserTypes(potSubStation).Number() == 11);
  static_assert(TChooserTypes(cgLines0_4To10).Argument() == PowerObjectTypesConstants(2008));
}

// core/ lies below the type library and restates the codes it keys on.
TEST(TypeCodesTest, CoreRestatesTheKindsItKeysOn) {
  EXPECT_EQ(core_kinds::kAdditionalEquipment, potAdditionalEquipment);
  EXPECT_EQ(core_kinds::kTransformer2W, potTransformer2W);
  EXPECT_EQ(core_kinds::kTransformer3W, potTransformer3W);
  EXPECT_EQ(core_kinds::kTransformerSW, potTransformerSW);
  EXPECT_EQ(core_kinds::kAutoTransformer, potAutoTransformer);
  EXPECT_EQ(core_kinds::kLinearControl, potLinearControl);
  EXPECT_EQ(core_kinds::kDefence, potDefence);
}

}  // namespace type_codes_test
}  // namespace tavex
