#include "controls/edits/angle_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/kit/kit.h"

namespace tavex {
namespace {

class AngleEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
    E = new TAngleEdit(&Window);
    Layout->addWidget(E);
    Other = new QLineEdit(&Window);
    Layout->addWidget(Other);
    Window.resize(240, 80);
  }
  void TearDown() override {
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
    QLocale::setDefault(SavedLocale);
  }
  void Show() {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    E->setFocus();
  }
  QString Fields() const { return E->Text() + " " + E->MinutesEdit()->Text() + " " + E->SecondsEdit()->Text(); }
  QLocale SavedLocale;
  QDialog Window;
  QVBoxLayout* Layout = nullptr;
  TAngleEdit* E = nullptr;
  QLineEdit* Other = nullptr;
};

TEST_F(AngleEditTest, RangesFoldAndTheFieldsHoldTheValue) {
  struct { TAngleRange Range; double In; double Out; const char* Shown; } Cases[] = {
      {ar0_360, 370, 10, "10 00 00"},       {ar0_360, -10, 350, "350 00 00"}, {ar30_30, 40, -20, "-20 00 00"},
      {ar0_90, 100, 10, "10 00 00"},        {ar0_360, 360, 360, "360 00 00"}, {arUnlimited, -12.5, -12.5, "-12 30 00"},
      {arUnlimited, -0.5, -0.5, "-0 30 00"}, {arUnlimited, 10.999999, 11, "11 00 00"},
      {arUnlimited, 12 + 30 / 60.0 + 59.9996 / 3600, 12.5 + 1 / 60.0, "12 31 00"},
      {arUnlimited, 1.2345678, 1.2345678, "1 14 04.444"}, {ar180_180, 1e300, 0, nullptr}};
  for (const auto& C : Cases) {
    E->SetRange(C.Range);
    E->SetAngleProperty(C.In);
    if (C.Shown) {
      EXPECT_EQ(Fields(), QString::fromLatin1(C.Shown)) << C.In;
      EXPECT_NEAR(E->Angle(), C.Out, 0.5 / 3600000) << C.In;  // a thousandth of an arc-second
    } else {
      EXPECT_GE(E->Angle(), -180);  // folded, and finished
      EXPECT_LE(E->Angle(), 180);
    }
  }
  E->SetRange(arUnlimited);
  E->SetAngleProperty(400);
  E->SetRange(ar0_360);
  EXPECT_DOUBLE_EQ(E->Angle(), 40);
  E->SetRadians(M_PI / 2);
  EXPECT_DOUBLE_EQ(E->Angle(), 90);
}

TEST_F(AngleEditTest, SteppingEachField) {
  E->SetAngleProperty(-12.5);
  Show();
  E->MinutesEdit()->setFocus();
  E->MinutesEdit()->PerformUpDown(uddUp);
  EXPECT_EQ(Fields(), "-12 31 00");
  E->SetRoundUpDown(true);
  E->SetAngleProperty(12 + 30 / 60.0 + 20 / 3600.0);
  E->MinutesEdit()->PerformUpDown(uddUp);
  EXPECT_EQ(Fields(), "12 31 00");
  E->SecondsEdit()->setFocus();
  E->SecondsEdit()->PerformUpDown(uddLargeUp);
  EXPECT_EQ(Fields(), "12 31 10");
  E->setFocus();
  E->PerformUpDown(uddLargeDown);
  EXPECT_EQ(Fields(), "10 00 00");
  E->SetRoundUpDown(false);
  E->SetAngleProperty(-0.25);
  E->PerformUpDown(uddUp);
  EXPECT_DOUBLE_EQ(E->Angle(), 0.75);
}

TEST_F(AngleEditTest, KeysMoveBetweenTheFields) {
  E->SetAngleProperty(12.5);
  Show();
  E->setCursorPosition(int(E->Text().size()));
  QTest::keyClick(E, Qt::Key_Right);
  ASSERT_TRUE(E->MinutesEdit()->hasFocus());
  EXPECT_EQ(E->MinutesEdit()->cursorPosition(), 0);
  QTest::keyClick(E->MinutesEdit(), Qt::Key_Left);
  EXPECT_TRUE(E->hasFocus());
  QTest::keyClick(E, Qt::Key_Space);
  ASSERT_TRUE(E->MinutesEdit()->hasFocus());
  QTest::keyClick(E->MinutesEdit(), Qt::Key_Tab);
  ASSERT_TRUE(E->SecondsEdit()->hasFocus());
  QTest::keyClick(E->SecondsEdit(), Qt::Key_Tab);
  EXPECT_TRUE(Other->hasFocus());

  E->SetAnglePrecision(apDegrees);
  EXPECT_FALSE(E->MinutesEdit()->isEnabled());
  EXPECT_FALSE(E->SecondsEdit()->isEnabled());
  EXPECT_LT(E->MinutesEdit()->x(), 0);
  EXPECT_TRUE(E->SignDegree()->isVisible());
  E->setFocus();
  E->setCursorPosition(int(E->Text().size()));
  QTest::keyClick(E, Qt::Key_Space);
  EXPECT_TRUE(E->hasFocus());
  E->SetAnglePrecision(apDegreesMinutes);
  EXPECT_TRUE(E->MinutesEdit()->isEnabled());
  EXPECT_FALSE(E->SecondsEdit()->isEnabled());
}

TEST_F(AngleEditTest, NoneAndTheUndefinedAngle) {
  E->SetAllowNoneState(true);
  E->SetAngleProperty(1.7e308);
  EXPECT_TRUE(E->None());
  EXPECT_EQ(Fields(), "  ");
  EXPECT_EQ(E->ExtendedAngle(), 1.7e308);
  E->SetAngleProperty(5);
  EXPECT_FALSE(E->None());
  E->SetAllowNoneState(false);
  E->SetAngleProperty(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Fields(), "0 00 00");
}

}  // namespace
}  // namespace tavex
