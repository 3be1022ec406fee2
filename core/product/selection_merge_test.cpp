/*
 * One table drives the merge through each key and two key pairs, comparing whole vectors so that
 * order and repeats count as well as membership.
 */
#include "core/product/selection_merge.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(MergeSelectionByShift, KeysAddToggleRemoveOrReplace) {
  struct TCase {
    const char* Name;
    TShiftState Shift;
    std::vector<int> Expected;
  };
  // The selection 1 2 3 meets the pick 3 4 2 5 4.
  const TCase Cases[] = {
      {"no key replaces", {}, {3, 4, 2, 5, 4}},
      {"shift adds what is missing", {ssShift}, {1, 2, 3, 4, 5}},
      {"ctrl toggles each item once", {ssCtrl}, {1, 4, 5}},
      {"alt removes", {ssAlt}, {1}},
      {"shift wins over ctrl", {ssShift, ssCtrl}, {1, 2, 3, 4, 5}},
      {"ctrl wins over alt", {ssCtrl, ssAlt}, {1, 4, 5}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<int> Selection{1, 2, 3};
    // With Ctrl, 3 and 2 drop out, 4 and 5 are appended, and the second 4 is skipped, leaving 1 4
    // 5.
    MergeSelectionByShift(Selection, std::vector<int>{3, 4, 2, 5, 4}, C.Shift);
    EXPECT_EQ(Selection, C.Expected);
  }
}

}  // namespace
}  // namespace tavex
