/*
 * Exercises the id order, the membership pack, the two shared memories, the id counter and the
 * range helpers. The shared memories and the counter outlive a single test, so the tests that
 * write to them use ids of their own, and the counter is checked by relation and not by an exact
 * first value.
 */
#include "controls/properties/property_ids.h"

#include <gtest/gtest.h>

#include "controls/properties/properties.h"

namespace tavex {
namespace {

TEST(PropertyIds, OrderIsLexicographicAndSigned) {
  struct Case {
    TPropertyIds A, B;
    int32_t Expected;
  };
  // The second case needs a signed comparison: read as unsigned, -1 would be 4294967295 and sort
  // last.
  const Case cases[] = {
      {{1, 0, 0, 0}, {1, 0, 0, 5}, -1},
      {{-1, 9, 9, 9}, {0, 0, 0, 0}, -1},
      {{2, 0, 0, 0}, {1, 99, 99, 99}, 1},
      {{3, 4, 5, 6}, {3, 4, 5, 6}, 0},
      {{3, 4, -5, 6}, {3, 4, 5, 0}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComparePropertyIds(c.A, c.B), c.Expected);
    // Swapping the operands must flip the sign; an ordered pack depends on that.
    EXPECT_EQ(ComparePropertyIds(c.B, c.A), -c.Expected);
  }
}

TEST(PropertyIds, PackHoldsMembershipOnce) {
  TPropertyIdsPack pack;
  pack.Add(TPropertyIds{1, 0, 0, 0});
  pack.Add(TPropertyIds{1, 0, 0, 5});
  pack.Add(TPropertyIds{1, 0, 0, 0});
  // Three adds but two distinct ids, as the third repeats the first.
  EXPECT_EQ(pack.Count(), 2);
  EXPECT_TRUE(pack.Exists(TPropertyIds{1, 0, 0, 5}));
  pack.Delete(TPropertyIds{1, 0, 0, 0});
  EXPECT_FALSE(pack.Exists(TPropertyIds{1, 0, 0, 0}));
  EXPECT_TRUE(pack.Exists(TPropertyIds{1, 0, 0, 5}));
}

TEST(PropertyIds, CollapseMemoryIsSharedByEveryList) {
  TRootProperties first;
  TProperty* a = first.AddLabel("Группа", {770001, 2});
  EXPECT_TRUE(a->Expanded());  // nothing remembered: the default mode is expanded
  // The tree writes the memory when the user collapses the node.
  GetPropertyNodeCollapser()->SetExpanded(a, false);
  EXPECT_FALSE(a->Expanded());

  TRootProperties second;  // another tree, built later
  TProperty* b = second.AddLabel("Группа", {770001, 2});
  // b was never collapsed itself; it has the same ids as a, and that alone makes it find the
  // stored state.
  EXPECT_FALSE(b->Expanded());
  EXPECT_TRUE(second.AddLabel("Другая", {770001, 3})->Expanded());

  // Resetting through b also reopens a, and leaves no collapsed state behind for these ids.
  b->ResetCollapsed();
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(b->Expanded());
}

TEST(PropertyIds, RowNumberMemoryAnswersDefaultUntilResized) {
  TPropertyNodeRowNumber* memory = GetPropertyNodeRowNumber();
  EXPECT_EQ(memory->GetRowNumber(880001, 0, 0, 0, 3), 3);
  memory->SetRowNumber(880001, 0, 0, 0, 7);
  memory->SetRowNumber(880001, 0, 0, 0, 9);  // remove-then-insert: one entry per ids
  EXPECT_EQ(memory->GetRowNumber(880001, 0, 0, 0, 3), 9);
  // Only the fourth id differs, which is enough to miss the entry and get the default 3.
  EXPECT_EQ(memory->GetRowNumber(880001, 0, 0, 1, 3), 3);
}

TEST(PropertyIds, NewPropertyIdCountsAboveOneBillion) {
  const int32_t first = NewPropertyId();
  const int32_t second = NewPropertyId();
  EXPECT_GT(first, 1000000000);
  EXPECT_EQ(second, first + 1);
}

TEST(PropertyIds, RangesKeepTheirArguments) {
  EXPECT_EQ(RowNumberRange(2, 9).MaxRowNumber, 9);
  const TIntegerRange i = IntegerRange(-5, 5, 2);
  EXPECT_EQ(i.MinValue, -5);
  EXPECT_EQ(i.Step, 2);
  EXPECT_DOUBLE_EQ(DoubleRange(0.5, 1.5, 0.25).Step, 0.25);
}

}  // namespace
}  // namespace tavex
