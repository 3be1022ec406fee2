/*
 * Drives the angle field and its dial and checks what they show and hold. A shared fixture puts
 * the field and a plain line edit into one dialog; the tests write angles, steps, keys and mouse
 * events into it and read the three texts back as one string. The dial's arithmetic is tested by
 * itself, without a window. Tests that depend on focus call Show() first, since focus needs an
 * active window.
 */
#include "controls/edits/angle_edits.h"
#include "controls/edits/angle_dial.h"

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
    // The C locale fixes the decimal point that 04.444 is checked with; SavedLocale was built
    // before this call and still holds the earlier default.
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
    // The modify timer is flushed while the timers are still manual and the field is alive; Window
    // deletes the field only after TearDown().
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
  // Folding shifts by the width of the range: 40 in -30..30 becomes 40 - 60 = -20, while 360 stays
  // as the upper bound of 0..360. 59.9996 seconds must carry into the minutes and give 12 31 00,
  // and -0.5 keeps its sign although its degrees are zero.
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
      // Doubles near 1e300 lie much further apart than 360, so taking off one turn at a time would
      // change nothing. Only the bounds are checked here; Out is not read.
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
  // The minutes of a negative angle step away from zero: up from -12 30 makes -12 31, so the angle
  // itself falls.
  E->MinutesEdit()->PerformUpDown(uddUp);
  EXPECT_EQ(Fields(), "-12 31 00");
  // With rounding a step lands on a whole unit: 12 30 20 goes up to 12 31 00, not 12 31 20, and a
  // large step down from 12 31 10 stops at 10.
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
  // The degree field adds with the sign, across zero: -0.25 + 1 = 0.75.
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
  // With the minutes disabled Space has nowhere to go, so the focus stays.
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

namespace tavex {
namespace {

TEST(AngleDial, PressesFoldAroundTheRangesMiddle) {
  // A dial 100 by 80: the centre at (50, 40).
  struct { TAngleOrigin Origin; TAngleRange Range; int X, Y; double Angle; } Cases[] = {
      {aoTopCW, arUnlimited, 90, 40, 90},   {aoRightCCW, arUnlimited, 90, 40, 0},
      {aoTopCW, ar0_90, 50, 79, 90},        {aoTopCW, ar0_90, 10, 40, 0},  // below and left: the nearer bound
      {aoTopCW, arUnlimited, 50, 0, 0},     {aoTopCW, arUnlimited, 10, 40, 270},
      {aoTopCW, ar180_180, 10, 40, -90},    {aoRightCCW, ar0_360, 50, 0, 90},
      {aoTopCW, ar30_30, 90, 40, 30},       {aoTopCW, arUnlimited, 51, 0, std::round(6 * std::atan2(1.0, 40.0) * 180 / M_PI) / 6}};
  // A press below is 180 degrees, nearer to 90 than to 0, so the range 0..90 gives 90; 270 is
  // nearer to 0. The press at (51, 0) lies about 1.43 degrees off the top and snaps to sixths of a
  // degree: 6 * 1.43 = 8.6, rounded to 9, gives 1.5.
  for (const auto& C : Cases)
    EXPECT_DOUBLE_EQ(DialAngleAt(C.X, C.Y, 100, 80, C.Origin, C.Range), C.Angle) << C.X << "," << C.Y;
  int Quick[4];
  AngleQuickValues(ar89_89, Quick);
  EXPECT_EQ(std::vector<int>(Quick, Quick + 4), (std::vector<int>{-15, 0, 15, 30}));
}

TEST_F(AngleEditTest, TheDialPopupSetsTheAngle) {
  E->SetRange(ar0_90);
  Show();
  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(E->DroppedDown());
  auto* Panel = dynamic_cast<TAnglePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(Panel->size(), QSize(130, 149));
  EXPECT_EQ(Panel->QuickButton(2)->text(), "45°");
  TAngleSelector* Dial = Panel->Selector();
  const QPoint Centre(Dial->width() / 2, Dial->height() / 2);
  QTest::mousePress(Dial, Qt::LeftButton, {}, Centre + QPoint(0, 30));
  EXPECT_DOUBLE_EQ(E->Angle(), 90);
  // Built by hand so that the move carries the left button as held; 30 right and 30 up of the
  // centre is 45 degrees clockwise from the top.
  QMouseEvent Move(QEvent::MouseMove, QPointF(Centre + QPoint(30, -30)), Dial->mapToGlobal(QPointF(Centre + QPoint(30, -30))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Dial, &Move);
  EXPECT_DOUBLE_EQ(E->Angle(), 45);
  QTest::mouseRelease(Dial, Qt::LeftButton, {}, Centre + QPoint(30, -30));
  QTRY_VERIFY(!E->DroppedDown());

  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  Panel = dynamic_cast<TAnglePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  Panel->QuickButton(1)->click();
  EXPECT_DOUBLE_EQ(E->Angle(), 30);
  QTRY_VERIFY(!E->DroppedDown());
}

}  // namespace
}  // namespace tavex
