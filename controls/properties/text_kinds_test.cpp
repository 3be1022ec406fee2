/*
 * Checks the limits, merging and change reporting of the text and multi-row kinds. Rows come from
 * the factories of local root lists; merges take one row from each of two lists, as for two
 * selected objects. User edits are imitated by calling EditorChange directly, so no editor widget
 * is needed.
 */
#include "controls/properties/text_kinds.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(TextKinds, RowNumberLimitsAreClampedAndPullTheHeight) {
  TRootProperties list;
  TPropertyMemo* memo = list.AddMemo("Текст", "", 3, {1});
  struct Case {
    bool SetMax;
    int32_t Value;
    int32_t Min, Max, Row;
  };
  const Case cases[] = {
      {true, 0, 1, 1, 1},    // 0 stores 1; the height follows
      {true, 25, 1, 20, 1},  // 25 stores 20
      {false, 30, 20, 20, 20},  // a minimum above the maximum raises it
      {false, 4, 4, 20, 20},
      {true, 6, 4, 6, 6},
  };
  // The cases build on each other: all act on the same memo, so their order is part of the
  // expected values. The last one starts from limits 4 and 20 with height 20; a maximum of 6 keeps
  // the minimum of 4 and pulls the height down to 6.
  for (const auto& c : cases) {
    if (c.SetMax)
      memo->SetMaxRowNumber(c.Value);
    else
      memo->SetMinRowNumber(c.Value);
    EXPECT_EQ(memo->MinRowNumber(), c.Min) << c.Value;
    EXPECT_EQ(memo->MaxRowNumber(), c.Max) << c.Value;
    EXPECT_EQ(memo->RowNumber(), c.Row) << c.Value;
  }
  int32_t lo = 0, hi = 0;
  memo->GetRowNumberRange(lo, hi);
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(hi, 6);
}

TEST(TextKinds, MemoFactoryLimits) {
  TRootProperties list;
  TPropertyMemo* small = list.AddMemo("a", "x", 2, {1});
  EXPECT_EQ(small->MinRowNumber(), 2);
  EXPECT_EQ(small->MaxRowNumber(), 20);
  EXPECT_EQ(small->RowNumber(), 2);
  // The requested height of 25 lies above the factory's limits and does not widen them.
  TPropertyMemo* big = list.AddMemo("b", "x", 25, {2});
  EXPECT_EQ(big->MinRowNumber(), 2);
  EXPECT_EQ(big->MaxRowNumber(), 20);
  TPropertyCustom* custom = list.AddCustom("c", 5, RowNumberRange(2, 8), nullptr, {3});
  EXPECT_EQ(custom->RowNumber(), 5);
  EXPECT_TRUE(custom->HasValueArea());
  TTreeDrawOptions options = tdoDrawHorzLine | tdoDrawImage | tdoDrawText;
  custom->SourcePaint = true;
  // All three bits passed in are among those SourcePaint removes, so only the resize line it adds
  // is left.
  custom->GetDrawOptions(options);
  EXPECT_EQ(options, tdoDrawResizeLine);
  QRect focus(10, 0, 50, 14);
  // No focus handler is set, so the null canvas is never used and the rectangle collapses.
  custom->AdjustFocusRect(nullptr, focus);
  EXPECT_TRUE(focus.isEmpty());
}

TEST(TextKinds, DisplayTextUntilTheUserEdits) {
  // Counts the change reports that reach the root, which is how an edit is told from a
  // programmatic SetText.
  struct TRecordingRoot : TRootProperties {
    int Changes = 0;
    void RowChanged(const TPropertyChangeNotice&) override { ++Changes; }
  } list;
  TPropertyText* row = list.AddText("Имя", "y", {1});
  row->SetDisplayText("x");
  EXPECT_EQ(row->AsString(), "x");
  // The comparison is with the stored "y", not with the "x" on display.
  row->EditorChange("y");  // the same text: nothing
  EXPECT_EQ(list.Changes, 0);
  row->EditorChange("z");
  EXPECT_EQ(list.Changes, 1);
  EXPECT_EQ(row->DisplayText(), "");
  EXPECT_EQ(row->AsString(), "z");
  row->SetText("w");  // programmatic: no change report
  EXPECT_EQ(list.Changes, 1);
}

TEST(TextKinds, MergesOfTextsAndLists) {
  TRootProperties a, b;
  TPropertyText* mine = a.AddText("t", "a", {1});
  TPropertyText* theirs = b.AddText("t", "b", {1});
  mine->MaxLength = 10;
  theirs->MaxLength = 20;
  ASSERT_TRUE(mine->Compound(theirs));
  EXPECT_EQ(mine->Text(), "");
  EXPECT_EQ(mine->MaxLength, 20);
  // The merged limit is 20 by now; 0 from the other side removes it altogether.
  theirs->MaxLength = 0;
  ASSERT_TRUE(mine->Compound(theirs));
  EXPECT_EQ(mine->MaxLength, 0);

  TPropertyTextCombo* combo = a.AddTextCombo("c", "v", {"1", "2"}, {2});
  // The same items in another order count as a different list, while the equal text "v" survives
  // the merge.
  ASSERT_TRUE(combo->Compound(b.AddTextCombo("c", "v", {"2", "1"}, {2})));
  EXPECT_TRUE(combo->Items().isEmpty());
  EXPECT_EQ(combo->Text(), "v");

  TPropertyTextComboUser* user = a.AddTextComboUser("u", "v", [](TProperty*, QStringList& items) { items << "x"; },
                                                    {3});
  QStringList items;
  user->FillComboItems(items);
  EXPECT_EQ(items, QStringList{"x"});
  EXPECT_FALSE(user->Compound(b.AddTextComboUser("u", "v", nullptr, {3})));

  TPropertyMemo* memo = a.AddMemo("m", "one", 3, {4});
  ASSERT_TRUE(memo->Compound(b.AddMemo("m", "two", 5, {4})));
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(memo->RowNumber(), 5);
}

}  // namespace
}  // namespace tavex
