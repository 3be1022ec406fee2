/*
 * Checks parsing, splitting and joining of lists in one test, where later steps reuse the array
 * left by earlier ones.
 */
#include <gtest/gtest.h>

#include "core/text/lists.h"

namespace tavex {
namespace {

TEST(ListsTest, IntArraysAndSplits) {
  TIntegerArray a;
  StrToIntArray("1,2,,3", a);
  EXPECT_EQ(a, (TIntegerArray{1, 2}));
  EXPECT_EQ(IntArrayToStr(a), "1,2");
  // The array still holds 1 and 2 here, so the next check also shows that it is emptied before
  // parsing.
  EXPECT_THROW(StrToIntArray("4,x,5", a), EConvertError);
  EXPECT_EQ(a, TIntegerArray{4});  // the items before the bad one stay
  EXPECT_EQ(IntArrayAdd(a, 9), 1);
  EXPECT_EQ(IntArrayMax(a), 9);
  EXPECT_THROW(IntArrayMax(TIntegerArray{}), Exception);

  QStringList s{"old"};
  SplitToStrings("a, ,b", s, ',', true);
  EXPECT_EQ(s, (QStringList{"a", "", "b"}));
  // A leading separator makes the first item empty, so nothing is added.
  SplitToStrings(",a", s, ',', true);
  EXPECT_TRUE(s.isEmpty());

  QList<int32_t> l;
  SplitToIntList("7;8", l, ';');
  EXPECT_EQ(JoinIntList(l, "-", true), "8-7");
  EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", ", false), "a, b, c");
  EXPECT_EQ(JoinStrings({}, ",", false), "");
  EXPECT_EQ(JoinStringObjects({{"a", 1}, {"b", 2}}, ";", true), "2;1");
}

}  // namespace
}  // namespace tavex
