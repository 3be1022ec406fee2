/*
 * Checks how point and angle rows turn into text, numbers and booleans, and what merging two rows
 * does to their flags and display settings. The second row of a merge comes from a separate root
 * list, since adding the same class and ids to one list would return the first row again. Expected
 * texts depend on the list's FloatDigits and on the locale set by the fixture.
 */
#include "controls/properties/point_kinds.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

namespace tavex {
namespace {

class PointKinds : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  TRootProperties List;
};

TEST_F(PointKinds, TextWithUndefinedCoordinates) {
  // A new root list starts with FFloatDigits 0; Clear sets it to 2, which the two-decimal texts
  // below rely on.
  List.Clear();  // FloatDigits 2
  TPropertyPoint* p = List.AddPoint("P", {1.5, -2.25}, 1, {1});
  EXPECT_EQ(p->AsString(), "1.50; -2.25");
  p->SetNone1(true);
  EXPECT_EQ(p->AsString(), "1.50; -2.25");  // ignored without AllowNone
  EXPECT_DOUBLE_EQ(p->SetupPoint({9, 9}).X, 9);  // but SetupPoint honours it
  p->SetAllowNone(true);
  EXPECT_EQ(p->AsString(), "?; -2.25");
  p->SetNone2(true);
  EXPECT_EQ(p->AsString(), "");
  p->SetNone1(false);
  p->SetNone2(false);
  p->PicketPlusDigits = 2;
  p->PicketDecimal = 2;
  p->SetPoint({1234.5, 7});
  EXPECT_EQ(p->AsString(), "12+34.50; 7.00");
  p->DigitsY = 0;
  EXPECT_EQ(p->AsString(), "12+34.50; 7");
  EXPECT_EQ(p->AsInteger(), 1234);  // halves to even
  EXPECT_TRUE(p->AsBoolean());
  p->SetPoint({UndefinedValue, 0});
  EXPECT_FALSE(p->AsBoolean());
}

TEST_F(PointKinds, MergeMarksDifferingCoordinatesAndSetupKeepsThem) {
  TRootProperties other;
  TPropertyPoint* a = List.AddPoint("P", {1, 2}, 0.5, {1});
  TPropertyPoint* b = other.AddPoint("P", {3, 2}, 2, {1});
  a->ControlWidth = 200;
  b->ControlWidth = 0;
  b->DigitsX = 3;
  ASSERT_TRUE(a->Compound(b));
  EXPECT_TRUE(a->AllowNone());
  EXPECT_TRUE(a->None1());
  EXPECT_FALSE(a->None2());
  EXPECT_DOUBLE_EQ(a->Step, 0.5);
  EXPECT_EQ(a->ControlWidth, 0);
  EXPECT_EQ(a->DigitsX, -1);
  EXPECT_TRUE(a->AsString().startsWith("?; "));
  const TViewPoint applied = a->SetupPoint({100, 200});
  EXPECT_DOUBLE_EQ(applied.X, 100);
  // Y was equal in both rows, so its value 2 replaces the old 200, while X keeps 100.
  EXPECT_DOUBLE_EQ(applied.Y, 2);
  EXPECT_EQ(MergeControlWidth(200, 250), 250);
}

TEST_F(PointKinds, Point3DAndAngle) {
  TPropertyPoint3D* p = List.AddPoint3D("P", {1, 2, 3}, 1, {1});
  // Set explicitly because this list was not cleared, so its FloatDigits is still 0.
  p->DigitsX = p->DigitsY = p->DigitsZ = 1;
  EXPECT_EQ(p->AsString(), "1.0; 2.0; 3.0");
  p->SetAllowNone(true);
  p->SetNone3(true);
  EXPECT_EQ(p->AsString(), "1.0; 2.0; ?");
  EXPECT_DOUBLE_EQ(p->SetupPoint({7, 8, 9}).Z, 9);

  TPropertyAngle* a = List.AddAngle("A", M_PI / 4, {2});
  EXPECT_EQ(a->AsInteger(), 45);
  EXPECT_EQ(a->AsString(), "45°00'00.000\"");
  a->Precision = apDegrees;
  EXPECT_EQ(a->AsString(), "45°");
  a->SetRadians(0);
  EXPECT_FALSE(a->AsBoolean());
  TRootProperties other;
  TPropertyAngle* b = other.AddAngle("A", 1, apDegreesMinutes, ar0_90, aoTopCW, {2});
  ASSERT_TRUE(a->Compound(b));
  // Angles 0 and 1 differ, so the merged text is empty; the differing ranges and precisions end as
  // arUnlimited and apDegreesMinutesSeconds.
  EXPECT_EQ(a->AsString(), "");
  EXPECT_EQ(a->Range, arUnlimited);
  EXPECT_EQ(a->Precision, apDegreesMinutesSeconds);
}

}  // namespace
}  // namespace tavex
