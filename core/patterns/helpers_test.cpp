/*
 * Pins down the edge cases of the list, version and winding helpers by calling them with fixed
 * input and comparing results. The cases within the list test build on each other, since the same
 * containers are reused, so their order matters. The other tests use independent calls.
 */
#include <gtest/gtest.h>

#include "core/patterns/lists.h"
#include "core/patterns/versions.h"
#include "core/patterns/windings.h"

namespace tavex {
namespace {

TEST(ListsTest, IntArraysAndSplits) {
  TIntegerArray a;
  // The empty item ends the reading: 3 is not stored, and no exception is raised.
  StrToIntArray("1,2,,3", a);
  EXPECT_EQ(a, (TIntegerArray{1, 2}));
  EXPECT_EQ(IntArrayToStr(a), "1,2");
  EXPECT_THROW(StrToIntArray("4,x,5", a), EConvertError);
  EXPECT_EQ(a, TIntegerArray{4});  // the items before the bad one stay
  // The result is the index of the new item: {4} becomes {4, 9}, with 9 at index 1.
  EXPECT_EQ(IntArrayAdd(a, 9), 1);
  EXPECT_EQ(IntArrayMax(a), 9);
  EXPECT_THROW(IntArrayMax(TIntegerArray{}), Exception);

  QStringList s{"old"};
  // The earlier content "old" is replaced, and a blank item in the middle is kept as an empty
  // string.
  SplitToStrings("a, ,b", s, ',', true);
  EXPECT_EQ(s, (QStringList{"a", "", "b"}));
  // An empty first item leaves the list empty, although "a" follows it.
  SplitToStrings(",a", s, ',', true);
  EXPECT_TRUE(s.isEmpty());

  QList<int32_t> l;
  SplitToIntList("7;8", l, ';');
  EXPECT_EQ(JoinIntList(l, "-", true), "8-7");
  EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", ", false), "a, b, c");
  EXPECT_EQ(JoinStrings({}, ",", false), "");
  // Joins the numbers of the pairs, not their strings, last pair first.
  EXPECT_EQ(JoinStringObjects({{"a", 1}, {"b", 2}}, ";", true), "2;1");
}

TEST(VersionsTest, FloatsWithEitherSeparator) {
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma(" -2.5e2 "), -250);
  for (const char* bad : {"1.5,2", "", "abc", "inf", "1..2", "1,5,6"})
    EXPECT_THROW(StrToFloatDotOrComma(bad), EConvertError) << bad;
}

TEST(VersionsTest, CompareVersions) {
  struct Case { const char* a; const char* b; int parts; int expected; };
  // The count of 2 is no limit on the comparison: in the first row the third parts, 65 and 7,
  // decide. A text that is no version at all ranks below a real one.
  const Case cases[] = {
      {"3.5.65", "3.5.7", 2, 1},     // parts compare as numbers
      {"3.5.65.6142", "3.5.65.6142", 2, 0},
      {"3.5.64", "3.5.65.6142", 2, -1},
      {"не определена", "1.0", 2, -1},
      {"1.0", "не определена", 2, 1},
      {"3.5", "3.5", 2, 0},
      {"3.5", "3.5.1", 2, -1},       // exactly Parts parts: the missing one counts as 0
      {"3.6", "3.5.9", 2, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b, c.parts), c.expected) << c.a << " " << c.b;
  // One part where two are required throws.
  EXPECT_THROW(CompareVersions("3", "3.5", 2), Exception);
  EXPECT_THROW(CompareVersions("3.x", "3.5", 2), EConvertError);
}

TEST(WindingsTest, GroupsAndServiceLetters) {
  EXPECT_EQ(FormatWindingGroup(61, false, 3, 0, 5, 0, 11), "Ун/Д-11");
  EXPECT_EQ(FormatWindingGroup(63, true, 0, 0, 0, 0, 0), "1/1-1-0-0");
  EXPECT_EQ(FormatWindingGroup(64, false, 2, 10, 4, 0, 11), "У/Уавто/?-0-11");
  EXPECT_EQ(FormatWindingGroup(1, false, 2, 2, 2, 0, 0), "");
  EXPECT_EQ(GetServiceWorkTypeID(89, "К1"), 1001);
  EXPECT_EQ(GetServiceWorkTypeID(60, "М"), 1016);
  // A pair without an ID gives 0 and, below, an unknown ID gives an empty text; neither throws.
  EXPECT_EQ(GetServiceWorkTypeID(61, "Н"), 0);
  EXPECT_EQ(GetServiceWorkTypeAbbr(1015), "О");
  EXPECT_EQ(GetServiceWorkTypeAbbr(999), "");
}

}  // namespace
}  // namespace tavex
