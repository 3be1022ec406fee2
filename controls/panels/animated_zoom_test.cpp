#include "controls/panels/animated_zoom.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "controls/kit/test_support_kit_clock.h"

namespace tavex {
namespace {

TEST(AnimatedZoom, EaseCurve) {
  struct TCase {
    double X, Y;
  };
  for (const TCase C : {TCase{0, 0}, TCase{0.25, 0.1464}, TCase{0.5, 0.5}, TCase{0.75, 0.8536}, TCase{1, 1}})
    EXPECT_NEAR(ZoomEase(C.X), C.Y, 1e-4) << C.X;
}

QImage Quadrants() {
  QImage I(200, 100, QImage::Format_RGB32);
  I.fill(Qt::red);
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 100; X < 200; ++X) I.setPixel(X, Y, qRgb(0, 0, 255));
  return I;
}

TEST(AnimatedZoom, FramesBandsAndTheHalfWayRectangle) {
  QImage Canvas(200, 100, QImage::Format_RGB32);
  Canvas.fill(Qt::white);
  const QImage Source = Quadrants();
  TZoomAnimator Z(Canvas, QRect(0, 0, 200, 100), QRect(0, 0, 200, 100), QRect(50, 25, 100, 50), Source,
                  QRect(0, 0, 200, 100), clBlack);
  ASSERT_TRUE(Z.Valid());
  // Edges halfway: 12.5 rounds to 12 and 87.5 to 88 (to even).
  EXPECT_EQ(Z.RectAt(0.5), QRect(QPoint(25, 12), QPoint(174, 87)));
  EXPECT_EQ(Z.RectAt(0), QRect(0, 0, 200, 100));
  EXPECT_EQ(Z.RectAt(1), QRect(50, 25, 100, 50));
  EXPECT_TRUE(Z.DrawFrame(Z.RectAt(0.5)));
  EXPECT_FALSE(Z.DrawFrame(Z.RectAt(0.5))) << "the same rectangle is drawn once";
  EXPECT_TRUE(Z.DrawFrame(Z.EndRect()));
  EXPECT_EQ(Z.FramesDrawn(), 2);
  // Outside the end rectangle the colour; inside the stretched picture.
  EXPECT_EQ(Canvas.pixel(10, 50), qRgb(0, 0, 0));
  EXPECT_EQ(Canvas.pixel(100, 5), qRgb(0, 0, 0));
  EXPECT_EQ(Canvas.pixel(60, 50), qRgb(255, 0, 0));
  EXPECT_EQ(Canvas.pixel(140, 50), qRgb(0, 0, 255));
}

TEST(AnimatedZoom, SourceBeyondTheClipIsCutWithTheRectangles) {
  QImage Canvas(100, 100, QImage::Format_RGB32);
  const QImage Source = Quadrants();
  // Half of the source lies right of the clip: both rectangles lose half.
  TZoomAnimator Z(Canvas, QRect(0, 0, 100, 100), QRect(0, 0, 200, 100), QRect(0, 0, 400, 200), Source,
                  QRect(0, 0, 200, 100), clBlack);
  EXPECT_EQ(Z.SourceRect(), QRect(0, 0, 100, 100));
  EXPECT_EQ(Z.StartRect(), QRect(0, 0, 100, 100));
  EXPECT_EQ(Z.EndRect(), QRect(0, 0, 200, 200));
  TZoomAnimator Left(Canvas, QRect(50, 0, 50, 100), QRect(0, 0, 100, 100), QRect(0, 0, 100, 100), Source,
                     QRect(0, 0, 100, 100), clBlack);
  EXPECT_EQ(Left.SourceRect(), QRect(50, 0, 50, 100));
  EXPECT_EQ(Left.StartRect(), QRect(50, 0, 50, 100));
  TZoomAnimator Empty(Canvas, QRect(0, 0, 100, 100), QRect(0, 0, 10, 10), QRect(0, 0, 20, 20), Source,
                      QRect(0, 0, 0, 10), clBlack);
  EXPECT_FALSE(Empty.Valid());
}

class AnimatedZoomWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setGeometry(50, 50, 200, 100);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  QWidget Window;
};

// The animation runs on the kit's manual clock, moved 5 ms per pass of the
// event loop: its time and its frames are counts, not the machine's speed.
TEST_F(AnimatedZoomWindow, LastsItsTimeAndKeepsHandlingEvents) {
  TKitClockDriver Clock;
  const QImage Source = Quadrants();
  int64_t RanAt = -1;
  QTimer::singleShot(0, [&] { RanAt = Clock.Now(); });
  int Frames = 0;
  const int64_t Start = Clock.Now();
  EXPECT_TRUE(AnimateZoom(&Window, QRect(0, 0, 200, 100), QRect(50, 25, 100, 50), Source, QRect(0, 0, 200, 100),
                          clWhite, false, &Frames));
  const int64_t Took = Clock.Now() - Start;
  // 400 ms, ended by the first 10 ms tick at or past it.
  EXPECT_GE(Took, 400);
  EXPECT_LE(Took, 420);
  // A frame for most of the 39 ticks within the time (the ends move slowly).
  EXPECT_GT(Frames, 20);
  EXPECT_LE(Frames, 40);
  EXPECT_GE(RanAt, Start);
  EXPECT_LT(RanAt, Start + 400) << "the queued timer ran during the animation";
  // The overlay is gone; the window is itself again.
  EXPECT_TRUE(Window.findChildren<QWidget*>().isEmpty());
}

TEST_F(AnimatedZoomWindow, QuickEmptyAndNestedZoomsDrawNothing) {
  TKitClockDriver Clock;
  const QImage Source = Quadrants();
  int Frames = -1;
  const int64_t Before = Clock.Now();
  EXPECT_FALSE(AnimateZoom(&Window, QRect(0, 0, 200, 100), QRect(50, 25, 100, 50), Source, QRect(0, 0, 200, 100),
                           clWhite, true, &Frames));
  EXPECT_EQ(Frames, 0);
  EXPECT_EQ(Clock.Now(), Before) << "a quick zoom does not wait";
  EXPECT_FALSE(AnimateZoom(&Window, QRect(0, 0, 200, 100), QRect(50, 25, 100, 50), Source, QRect(0, 0, 0, 100),
                           clWhite, false, &Frames));
  EXPECT_EQ(Clock.Now(), Before) << "an empty zoom does not wait";
  // A zoom asked for while one runs does not start.
  bool Nested = true;
  Clock.At(50, [&] {
    Nested = AnimateZoom(&Window, QRect(0, 0, 200, 100), QRect(0, 0, 100, 50), Source, QRect(0, 0, 200, 100),
                         clWhite, false);
  });
  EXPECT_TRUE(AnimateZoom(&Window, QRect(0, 0, 200, 100), QRect(50, 25, 100, 50), Source, QRect(0, 0, 200, 100),
                          clWhite, false));
  EXPECT_FALSE(Nested);
}

}  // namespace
}  // namespace tavex
