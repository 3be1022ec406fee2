#include "controls/colors/color_panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

namespace tavex {
namespace {

class ColorPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(40, 40, 320, 320);
  }
  void Show(QWidget* Focus) {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Focus->setFocus();
    QCoreApplication::processEvents();
  }
  static int Hue(TColor C) { return RGBToHSB(C).Hue; }
  QWidget Window;
};

TEST_F(ColorPanelsTest, WheelColoursLieByHueAndSaturation) {
  auto* W = new TColorCircle(&Window);
  W->setGeometry(0, 0, 101, 101);
  W->SetColorCircleType(ccCircle);
  Show(W);
  bool Inside = false;
  // Hue 0 at the right, 90 at the top, 180 at the left, 270 at the bottom.
  struct TCase {
    QPoint P;
    TColor Expected;
  };
  const TCase Cases[] = {
      {{100, 50}, 0x0000FF},  // pure red at the rim on the right
      {{90, 50}, RGB(255, 51, 51)},
      {{50, 50}, 0xFFFFFF},  // the centre is white without a slider
      {{50, 0}, HSBToRGB({90, 255, 255})},
      {{0, 50}, HSBToRGB({180, 255, 255})},
      {{50, 100}, HSBToRGB({270, 255, 255})},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(W->GetColorAt(C.P.x(), C.P.y(), Inside), C.Expected) << C.P.x() << "," << C.P.y();
    EXPECT_TRUE(Inside);
  }
  // Green (hue 120) lies above and left of the centre.
  EXPECT_EQ(Hue(W->GetColorAt(30, 15, Inside)), 120);
  W->GetColorAt(2, 2, Inside);
  EXPECT_FALSE(Inside) << "a corner is outside the wheel";
  // What is painted is what GetPixelAt answers, away from the blended rim.
  const QImage Shown = W->grab().toImage();
  for (const QPoint P : {QPoint(90, 50), QPoint(50, 50), QPoint(30, 15), QPoint(70, 80)})
    EXPECT_EQ(FromQColor(Shown.pixelColor(P)), W->GetColorAt(P.x(), P.y(), Inside)) << P.x() << "," << P.y();
}

TEST_F(ColorPanelsTest, WheelMarkerFollowsTheValueAndStaysOnTheWheel) {
  auto* W = new TColorCircle(&Window);
  W->setGeometry(0, 0, 101, 101);
  W->SetColorCircleType(ccCircle);
  int Changes = 0;
  W->OnChange = [&](QObject*) { ++Changes; };
  Show(W);
  W->SetValue(0x0000FF);
  EXPECT_EQ(W->CurentPosition(), QPoint(100, 50));
  EXPECT_EQ(Changes, 1);
  W->SetValue(0x0000FF);
  EXPECT_EQ(Changes, 1) << "an equal value is no change";
  W->SetValue(0x00FF00);
  EXPECT_LT(W->CurentPosition().x(), 50);
  EXPECT_LT(W->CurentPosition().y(), 50);
  // A click outside the circle puts the marker on the rim, radius R - 1.
  QTest::mouseClick(W, Qt::LeftButton, {}, QPoint(95, 5));
  const QPoint M = W->CurentPosition();
  EXPECT_EQ(M, QPoint(85, 15));
  EXPECT_NEAR(std::hypot(M.x() - 50, M.y() - 50), 49, 0.6);
  EXPECT_EQ(Hue(W->Value()), 45);
  // Left and right turn on a steady circle.
  W->SetValue(0x0000FF);
  for (int I = 0; I < 5; ++I) QTest::keyClick(W, Qt::Key_Left);
  const QPoint T = W->CurentPosition();
  EXPECT_NEAR(std::hypot(T.x() - 50, T.y() - 50), 50, 1.0);
  EXPECT_LT(T.y(), 50) << "turning backward from the right goes up";
  QTest::keyClick(W, Qt::Key_Down);
  EXPECT_NEAR(std::hypot(W->CurentPosition().x() - 50, W->CurentPosition().y() - 50), 40, 1.0);
}

TEST_F(ColorPanelsTest, BarsMoveByOnePixelWithCtrlAndTenWithout) {
  auto* Bar = new TColorBar(&Window);
  Bar->setGeometry(0, 0, 110, 110);
  auto* Field = new TColorCircle(&Window);
  Field->setGeometry(120, 0, 100, 100);
  Field->SetColorCircleType(ccHorizontalBar);
  Field->SetDecLightness(true);
  Show(Bar);
  int Changes = 0;
  Bar->OnChange = [&](QObject*) { ++Changes; };
  QTest::keyClick(Bar, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Bar->CurentPosition(), QPoint(1, 0));
  QTest::keyClick(Bar, Qt::Key_Right);
  QTest::keyClick(Bar, Qt::Key_Down);
  EXPECT_EQ(Bar->CurentPosition(), QPoint(11, 10));
  EXPECT_EQ(Changes, 3);
  QTest::keyClick(Bar, Qt::Key_Up);
  QTest::keyClick(Bar, Qt::Key_Up);
  EXPECT_EQ(Bar->CurentPosition(), QPoint(11, 0)) << "clamped at the top";
  // Saturation across, brightness down, for the bar's hue.
  Bar->SetValue(0x00FF00);
  Bar->SetSV(RGB(0, 128, 0));
  EXPECT_EQ(Bar->hsvSaturation(), 255);
  EXPECT_NEAR(Bar->hsvValue(), 128, 1);
  bool Inside = false;
  EXPECT_EQ(Bar->GetColorAt(100, 0, Inside), 0x00FF00);
  EXPECT_EQ(Bar->GetColorAt(0, 0, Inside), 0xFFFFFF);
  EXPECT_EQ(Bar->GetColorAt(50, 100, Inside), 0);

  Field->setFocus();
  Field->SetValue(0x0000FF);
  const QPoint Start = Field->CurentPosition();
  QTest::keyClick(Field, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Field->CurentPosition(), Start + QPoint(1, 0));
  QTest::keyClick(Field, Qt::Key_Right);
  EXPECT_EQ(Field->CurentPosition(), Start + QPoint(11, 0));
  // Hue across, saturation down.
  EXPECT_EQ(Field->GetColorAt(0, 0, Inside), 0x0000FF);
  EXPECT_EQ(Field->GetColorAt(0, 100, Inside), 0xFFFFFF);
  EXPECT_EQ(Hue(Field->GetColorAt(33, 0, Inside)), 119);
}

TEST_F(ColorPanelsTest, MultiplierTakesBrightnessAndMovesByTheWheel) {
  auto* M = new TColorMultiplier(&Window);
  M->setGeometry(0, 0, 26, 266);
  int Changes = 0;
  M->OnChange = [&](QObject*) { ++Changes; };
  Show(M);
  M->SetMultiColor(0x808080);
  EXPECT_DOUBLE_EQ(M->Value(), 128.0 / 255);
  EXPECT_EQ(M->MultiColor(), 0xFFFFFF);
  EXPECT_EQ(Changes, 0) << "SetMultiColor reports nothing";
  // One notch up is Up with Ctrl: one step of 1/255.
  QWheelEvent Up(QPointF(10, 100), M->mapToGlobal(QPointF(10, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(M, &Up);
  EXPECT_NEAR(M->Value(), 129.0 / 255, 1e-12);
  EXPECT_EQ(Changes, 1);
  QTest::keyClick(M, Qt::Key_PageDown);
  EXPECT_NEAR(M->Value(), 109.0 / 255, 1e-12);
  M->SetValue(-3);
  EXPECT_EQ(M->Value(), 0);
  M->SetValue(std::nan(""));
  EXPECT_EQ(M->Value(), 0);
  M->SetValue(7);
  EXPECT_EQ(M->Value(), 1);
  // The field runs from the colour at the top to black at the bottom.
  M->SetMultiColor(0x0000FF);
  const QImage Shown = M->grab().toImage();
  EXPECT_EQ(FromQColor(Shown.pixelColor(13, 5 + 128)), RGB(128, 0, 0));  // 127.5 rounds to even
  EXPECT_EQ(FromQColor(Shown.pixelColor(13, 266 - 5)), 0);
  // A press sets the value by height.
  QTest::mouseClick(M, Qt::LeftButton, {}, QPoint(13, 5));
  EXPECT_EQ(M->Value(), 1);
  QTest::mouseClick(M, Qt::LeftButton, {}, QPoint(13, 5 + 128));
  EXPECT_EQ(M->Value(), 0.5);
}

TEST_F(ColorPanelsTest, WheelLinkedToASliderTakesItsBrightness) {
  auto* W = new TColorCircle(&Window);
  W->setGeometry(0, 0, 101, 101);
  auto* M = new TColorMultiplier(&Window);
  M->setGeometry(110, 0, 26, 101);
  W->SetColorMultiplier(M);
  Show(W);
  W->SetValue(RGB(0, 0, 128));
  EXPECT_DOUBLE_EQ(M->Value(), 128.0 / 255);
  bool Inside = false;
  EXPECT_EQ(W->GetColorAt(50, 50, Inside), RGB(128, 128, 128));
  // Read back from the marker: the same hue and brightness, the saturation
  // to the marker's pixel.
  EXPECT_TRUE(W->UpdateColor());
  EXPECT_EQ(GetBValue(W->Value()), 128);
  EXPECT_EQ(Hue(W->Value()), 240);
  EXPECT_GE(RGBToHSB(W->Value()).Saturation, 250);
}

TEST(ColorSelectCursor, IsInstalledUnderItsNumber) {
  LoadColorSelectCursor();
  const TScreenCursor E = ScreenCursorEntry(crColorSelect);
  ASSERT_FALSE(E.Picture.isNull());
  EXPECT_EQ(E.Picture.size(), QSize(32, 32));
  EXPECT_GT(qAlpha(E.Picture.pixel(E.HotX, E.HotY - 9)), 0);
}

}  // namespace
}  // namespace tavex
