/*
 * Checks the cube's geometry, its point-to-colour mapping, its handles, mouse and keys, and
 * DrawSmoothLine on its own. The fixture fixes the cube at 270 by 266, so expected points can be
 * written as numbers around centre (135, 133) and radius 130. Changes counts OnChange calls and
 * shows which operations report and which stay silent. Expected colours follow from the offset to
 * the centre times 255 / 130.
 */
#include "controls/colors/color_cube.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace tavex {
namespace {

// Window owns the cube, so Cube is never deleted by the fixture itself.
class ColorCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(40, 40, 320, 300);
    Cube = new TColorCube(&Window);
    Cube->setGeometry(0, 0, 270, 266);
    Cube->OnChange = [this](QObject*) { ++Changes; };
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Cube->setFocus();
    QCoreApplication::processEvents();
  }
  // Delivers the move straight to the cube with the given buttons held. sendEvent returns after
  // the handler has run, so the value can be checked on the next line.
  void Move(QPoint P, Qt::MouseButtons Buttons) {
    QMouseEvent E(QEvent::MouseMove, QPointF(P), Cube->mapToGlobal(QPointF(P)), Qt::NoButton, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(Cube, &E);
  }
  QWidget Window;
  TColorCube* Cube = nullptr;
  int Changes = 0;
};

TEST_F(ColorCubeTest, HexagonGeometryAndColours) {
  const QPoint C = Cube->Center();
  EXPECT_EQ(C, QPoint(135, 133));
  // The height decides: (266 - 6) / 2 = 130, less than half the width, 135.
  EXPECT_EQ(Cube->MinRadius(), 130);
  EXPECT_EQ(Cube->Vertex(3), QPoint(135, 3)) << "the top vertex";
  EXPECT_EQ(Cube->Vertex(0), QPoint(135, 263)) << "the bottom vertex";
  bool Inside = false;
  struct TCase {
    QPoint P;
    TColor Additive;
  };
  // Black at the centre; red up, cyan down, blue lower right, green lower
  // left, magenta upper right, yellow upper left.
  const TCase Cases[] = {
      {C, 0x000000},
      {{135, 5}, RGB(251, 0, 0)},
      {{135, 261}, RGB(0, 251, 251)},
      {{135 + 110, 133 + 63}, RGB(1, 0, 249)},
      {{135 - 110, 133 + 63}, RGB(1, 249, 0)},
  };
  // The blue case, 110 right and 63 down, lies just inside the blue and red face: blue is 110 *
  // 1.9615 / 0.866 = 249 and red comes out as 1. The tolerance of 2 absorbs such rounding.
  for (const TCase& K : Cases) {
    const TColor A = Cube->GetColorAt(K.P.x(), K.P.y(), Inside);
    EXPECT_TRUE(Inside);
    EXPECT_NEAR(GetRValue(A), GetRValue(K.Additive), 2) << K.P.x() << "," << K.P.y();
    EXPECT_NEAR(GetGValue(A), GetGValue(K.Additive), 2) << K.P.x() << "," << K.P.y();
    EXPECT_NEAR(GetBValue(A), GetBValue(K.Additive), 2) << K.P.x() << "," << K.P.y();
  }
  // 100 right and 50 up gives red 211 and blue 226, with green 0 because this face has no green.
  const TColor UpperRight = Cube->GetColorAt(135 + 100, 133 - 50, Inside);
  EXPECT_GT(GetRValue(UpperRight), 200);
  EXPECT_GT(GetBValue(UpperRight), 200);
  EXPECT_EQ(GetGValue(UpperRight), 0);
  Cube->GetColorAt(2, 2, Inside);
  EXPECT_FALSE(Inside);
  // Every painted pixel inside the hexagon is the colour of its place, away
  // from the smoothed rim; the axes and handles are drawn over the buffer.
  Cube->SetValue(0xFFFFFF);
  const QImage Shown = Cube->grab().toImage();
  // The sample is 60 right and 60 down, clear of the axes and of the box, whose lines for white
  // follow the rim and the three other spokes.
  EXPECT_EQ(FromQColor(Shown.pixelColor(135 + 60, 133 + 60)), Cube->GetColorAt(135 + 60, 133 + 60, Inside));
  EXPECT_EQ(FromQColor(Shown.pixelColor(5, 5)), FromQColor(Cube->palette().color(QPalette::Base)));
  Cube->SetDecremental(true);
  EXPECT_EQ(Cube->GetColorAt(C.x(), C.y(), Inside), 0xFFFFFF) << "white at the centre when subtractive";
  // The additive red here is 251, so the inverted one is 255 - 251 = 4, while green goes from 0 to
  // 255.
  EXPECT_NEAR(GetRValue(Cube->GetColorAt(135, 5, Inside)), 4, 2);
  EXPECT_EQ(GetGValue(Cube->GetColorAt(135, 5, Inside)), 255);
}

TEST_F(ColorCubeTest, HandlesAtTheCentreAreToldApartByThePointersSide) {
  const QPoint C = Cube->Center();
  EXPECT_EQ(Cube->GetRedPos(), C);
  EXPECT_EQ(Cube->GetGreenPos(), C);
  EXPECT_EQ(Cube->GetBluePos(), C);
  // Black stacks the three handles on one point, so the distances are equal in these three checks
  // and just the pointer's side decides.
  EXPECT_EQ(Cube->HandleAt(C.x(), C.y() - 2), 0);
  EXPECT_EQ(Cube->HandleAt(C.x() - 2, C.y() + 2), 1);
  EXPECT_EQ(Cube->HandleAt(C.x() + 2, C.y() + 2), 2);
  EXPECT_EQ(Cube->HandleAt(C.x() + 20, C.y()), -1);
  Cube->SetValue(0xFFFFFF);
  EXPECT_EQ(Cube->GetRedPos(), QPoint(135, 3));
  // 130 * cos 30 is 112.58, truncated to 112, and 130 * 0.5 is exactly 65.
  EXPECT_EQ(Cube->GetGreenPos(), QPoint(135 - 112, 133 + 65));
  EXPECT_EQ(Cube->GetBluePos(), QPoint(135 + 112, 133 + 65));
  EXPECT_EQ(Cube->HandleAt(135 + 112, 133 + 64), 2);
}

TEST_F(ColorCubeTest, ClickingAFaceTakesItsColourAndDraggingAHandleOneComponent) {
  QTest::mouseClick(Cube, Qt::LeftButton, {}, QPoint(135, 8));
  // The click is 125 pixels above the centre, so red is 125 * 255 / 130 = 245. The same point in
  // subtractive mode gives 255 - 245 = 10.
  EXPECT_GE(GetRValue(Cube->Value()), 240);
  EXPECT_EQ(GetGValue(Cube->Value()), 0);
  EXPECT_EQ(GetBValue(Cube->Value()), 0);
  EXPECT_EQ(Changes, 1);
  Cube->SetValue(0);
  Cube->SetDecremental(true);
  QTest::mouseClick(Cube, Qt::LeftButton, {}, QPoint(135, 8));
  EXPECT_LE(GetRValue(Cube->Value()), 15);
  EXPECT_EQ(GetGValue(Cube->Value()), 255);
  EXPECT_EQ(GetBValue(Cube->Value()), 255);
  Cube->SetDecremental(false);

  // Drag the red handle: inside it takes the red under the pointer, outside
  // 255 above the centre and 0 below it.
  Cube->SetValue(RGB(0, 40, 0));
  const QPoint Rd = Cube->GetRedPos();
  // With red and blue at 0 both handles sit at the centre. Pressing one pixel above it settles the
  // tie for red.
  QTest::mousePress(Cube, Qt::LeftButton, {}, Rd + QPoint(0, -1));
  EXPECT_EQ(Cube->PaningNumber(), 0);
  EXPECT_TRUE(Cube->Panning());
  // The top vertex is at Y 3 and the bottom one at 263, so both moves end outside the hexagon and
  // use the side rule. Green keeps its 40 throughout.
  Move(QPoint(135, 0), Qt::LeftButton);
  EXPECT_EQ(Cube->Value(), RGB(255, 40, 0));
  Move(QPoint(135, 265), Qt::LeftButton);
  EXPECT_EQ(Cube->Value(), RGB(0, 40, 0));
  QTest::mouseRelease(Cube, Qt::LeftButton, {}, QPoint(135, 265));
  EXPECT_FALSE(Cube->Panning());
}

TEST_F(ColorCubeTest, KeysStepComponentsAndTheSliderScales) {
  for (int I = 0; I < 10; ++I) QTest::keyClick(Cube, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Cube->Value(), RGB(10, 0, 0));
  Cube->SetValue(0);
  for (int I = 0; I < 10; ++I) QTest::keyClick(Cube, Qt::Key_Up);
  EXPECT_EQ(Cube->Value(), RGB(100, 0, 0));
  // Plain Left and Right change blue, and with Alt they change green. Right raises blue, while Alt
  // with Left raises green, whose axis points left.
  QTest::keyClick(Cube, Qt::Key_Right);
  QTest::keyClick(Cube, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Cube->Value(), RGB(100, 10, 10));
  for (int I = 0; I < 30; ++I) QTest::keyClick(Cube, Qt::Key_Up);
  EXPECT_EQ(GetRValue(Cube->Value()), 255) << "clamped";
  // Subtractive mode turns the steps round.
  Cube->SetDecremental(true);
  QTest::keyClick(Cube, Qt::Key_Up);
  // The step is reversed, so Up takes the clamped 255 down by 10.
  EXPECT_EQ(GetRValue(Cube->Value()), 245);

  const int Before = Changes;
  Cube->SetValue(Cube->Value());
  EXPECT_EQ(Changes, Before) << "the current value is no change";

  TColorMultiplier Slider;
  Cube->SetColorMultiplier(&Slider);
  Cube->SetValue(0x0000FF);
  Slider.SetValue(0.5);
  // Counted after the slider has moved, so the comparison below covers ReSetValue alone.
  const int AtReset = Changes;
  Cube->ReSetValue();
  EXPECT_EQ(Cube->Value(), 0x000080);
  EXPECT_EQ(Changes, AtReset);
  // Slider is local and dies before the cube, which holds a plain pointer to it, so the link has
  // to be cut first.
  Cube->SetColorMultiplier(nullptr);
}

TEST(DrawSmoothLine, BlendsByDistanceFromTheLine) {
  QImage I(20, 20, QImage::Format_RGB32);
  I.fill(Qt::white);
  DrawSmoothLine(I, clBlack, 2, 10, 17, 10, false);
  EXPECT_EQ(I.pixelColor(8, 10), QColor(Qt::black)) << "on the line";
  // Distance 1 of 1.5 leaves two thirds of the white: 255 * 2 / 3 = 170.
  EXPECT_EQ(qRed(I.pixel(8, 9)), 170) << "a third of the way out";
  EXPECT_EQ(I.pixelColor(8, 12), QColor(Qt::white)) << "outside the three pixels";
  // The square-root fall-off keeps less of the pen away from the line.
  QImage S(20, 20, QImage::Format_RGB32);
  S.fill(Qt::white);
  DrawSmoothLine(S, clBlack, 10, 2, 10, 17, true);
  // The square root of 2 / 3 is 0.816, and 0.816 * 255 rounds to 208.
  EXPECT_EQ(qRed(S.pixel(11, 8)), 208);
}

}  // namespace
}  // namespace tavex
