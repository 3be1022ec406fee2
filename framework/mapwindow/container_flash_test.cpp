#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "controls/kit/test_support_kit_clock.h"
#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/test_support_painting.h"
#include "framework/mapwindow/container.h"

namespace tavex {
namespace container_flash_test {

const QRgb kWhite = 0xFFFFFF;
const QRgb kBlue = 0x0000FF;  // the flash colour

QRgb Pixel(const QImage& Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }
QImage Grab(QWidget& Window) { return Window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

int CountNotWhite(const QImage& Image) {
  int count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Pixel(Image, x, y) != kWhite) ++count;
  return count;
}

// A shown white window whose content is complete.
class TFlashWindow : public TCustomContainer {
 public:
  TFlashWindow() {
    SetColor(clWhite);
    setGeometry(0, 0, 100, 100);
    show();
    bool finished = false;
    while (!finished) UpdateContent(kDrawNoTimeLimit, finished);
  }
};

// Counts the key presses a widget receives.
class TKeyCounter : public QObject {
 public:
  int Keys = 0;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) ++Keys;
    return false;
  }
};

// The flashes wait on the kit's timers: every test drives them on the
// manual clock (5 ms per pass of the event loop), and places its key
// presses and snapshots on the same clock, so what a test sees at a moment
// of the flash does not depend on the machine's speed.

// Grabs the window once, After ms from now (inside the flash's first pause).
struct TSnapshot {
  QImage Image;
  void Take(TKitClockDriver& Clock, QWidget* Window, int After = 40) {
    Clock.At(After, [this, Window] { Image = Grab(*Window); });
  }
};

TEST(ContainerFlash, SleepWaitsOrGivesWayToInputThatIsHandledAfterwards) {
  TKitClockDriver clock;
  int64_t start = clock.Now();
  EXPECT_TRUE(TCustomContainer::SleepWhileFlash(60));
  EXPECT_GE(clock.Now() - start, 60);
  EXPECT_LE(clock.Now() - start, 70);

  TFlashWindow window;
  TKeyCounter keys;
  window.installEventFilter(&keys);
  clock.At(20, [&window] { QTest::keyClick(&window, Qt::Key_A); });
  start = clock.Now();
  EXPECT_FALSE(TCustomContainer::SleepWhileFlash(5000));
  EXPECT_LE(clock.Now() - start, 30) << "the key ends the wait";
  // The key was held back, not lost.
  EXPECT_EQ(keys.Keys, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(keys.Keys, 1);
}

TEST(ContainerFlash, PointsFlashAsRingsAndThePictureComesBack) {
  TKitClockDriver clock;
  TFlashWindow window;
  TSnapshot during;
  during.Take(clock, &window);
  const int64_t start = clock.Now();
  window.FlashDevicePoints({TPoint{50, 50}}, 0, nullptr, nullptr, false);
  // Pauses of 100, 200 and 100 ms between the four passes.
  EXPECT_GE(clock.Now() - start, 400);
  EXPECT_LE(clock.Now() - start, 420);
  ASSERT_FALSE(during.Image.isNull());
  // Five nested discs inverted in turn: the centre and the outer ring are
  // blue, the ring between them is not.
  EXPECT_EQ(Pixel(during.Image, 50, 50), kBlue);
  EXPECT_EQ(Pixel(during.Image, 58, 50), kBlue);
  EXPECT_EQ(Pixel(during.Image, 56, 50), kWhite);
  EXPECT_EQ(Pixel(during.Image, 70, 50), kWhite);
  EXPECT_EQ(CountNotWhite(Grab(window)), 0);
}

TEST(ContainerFlash, RepeatedPointsShowOnceOnlyWhenSkipped) {
  struct TCase {
    bool Skip;
    QRgb Centre;
  } cases[] = {{true, kBlue}, {false, kWhite}};
  for (const TCase& c : cases) {
    TKitClockDriver clock;
    TFlashWindow window;
    TSnapshot during;
    during.Take(clock, &window);
    window.FlashDevicePoints({TPoint{50, 50}, TPoint{20, 20}, TPoint{50, 50}}, 0, nullptr, nullptr, c.Skip);
    ASSERT_FALSE(during.Image.isNull());
    EXPECT_EQ(Pixel(during.Image, 50, 50), c.Centre) << c.Skip;
    EXPECT_EQ(Pixel(during.Image, 20, 20), kBlue) << c.Skip;
  }
}

TEST(ContainerFlash, ConnectModesJoinThePoints) {
  // Points: (10, 50), (90, 50), (90, 90); probes on each possible line.
  struct TCase {
    uint8_t Mode;
    bool FirstSegment;  // (50, 50)
    bool SecondSegment;  // (90, 70)
    bool Closing;  // (50, 70) on the line from (90, 90) back to (10, 50)
  } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
  for (const TCase& c : cases) {
    TKitClockDriver clock;
    TFlashWindow window;
    TSnapshot during;
    during.Take(clock, &window);
    window.FlashDevicePoints({TPoint{10, 50}, TPoint{90, 50}, TPoint{90, 90}}, c.Mode, nullptr, nullptr, false);
    ASSERT_FALSE(during.Image.isNull());
    EXPECT_EQ(Pixel(during.Image, 50, 50) == kBlue, c.FirstSegment) << int(c.Mode);
    EXPECT_EQ(Pixel(during.Image, 90, 70) == kBlue, c.SecondSegment) << int(c.Mode);
    EXPECT_EQ(Pixel(during.Image, 50, 70) == kBlue, c.Closing) << int(c.Mode);
    EXPECT_EQ(CountNotWhite(Grab(window)), 0) << int(c.Mode);
  }
}

TEST(ContainerFlash, AKeyInTheFirstPauseEndsTheFlashAfterTwoPasses) {
  TKitClockDriver clock;
  TFlashWindow window;
  TKeyCounter keys;
  window.installEventFilter(&keys);
  int callbacks = 0;
  clock.At(30, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
  const int64_t start = clock.Now();
  window.FlashDevicePoints({TPoint{50, 50}}, 0, &callbacks, [](QPainter*, void* Data) { ++*static_cast<int*>(Data); },
                           false);
  EXPECT_LE(clock.Now() - start, 40) << "no pause after the key";
  // The picture is as it was and the key still reaches the window.
  EXPECT_EQ(CountNotWhite(Grab(window)), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(keys.Keys, 1);
  EXPECT_GE(callbacks, 1);
}

// Records the order of the mouse buttons' presses and releases.
class TButtonLog : public QObject {
 public:
  std::vector<QEvent::Type> Events;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease)
      Events.push_back(Event->type());
    return false;
  }
};

TEST(ContainerFlash, AClickDuringAFlashArrivesAfterItInItsOrder) {
  TKitClockDriver clock;
  TFlashWindow window;
  TButtonLog log;
  window.installEventFilter(&log);
  clock.At(30, [&window] { QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, 10)); });
  const int64_t start = clock.Now();
  window.FlashDevicePoints({TPoint{50, 50}}, 0, nullptr, nullptr, false);
  EXPECT_LE(clock.Now() - start, 40) << "no pause after the click";
  EXPECT_TRUE(log.Events.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(log.Events, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

TEST(ContainerFlash, TheWindowsDestructionEndsAFlash) {
  TKitClockDriver clock;
  auto* window = new TFlashWindow();
  clock.At(30, [window] { delete window; });
  const int64_t start = clock.Now();
  window->FlashDevicePoints({TPoint{50, 50}}, 2, nullptr, nullptr, false);
  EXPECT_LE(clock.Now() - start, 40) << "no pause after the window went";
  EXPECT_TRUE(ContainerList().empty());
}

TEST(ContainerFlash, ThePropertyModelsFlashDrawsItsProcedureAndItsPolyline) {
  TKitClockDriver clock;
  TFlashWindow window;
  IContainer* container = &window;
  TSnapshot during;
  during.Take(clock, &window);
  container->FlashModelPoints({TModelPoint{10, -20}, TModelPoint{90, -20}}, fpmPolyline, nullptr,
                              [](IFlashSurface& Surface, void*) {
                                Surface.Polyline({TPoint{50, 30}, TPoint{50, 90}});
                              },
                              false, 0);
  ASSERT_FALSE(during.Image.isNull());
  // The model points of a window without layers are its flat points.
  EXPECT_EQ(Pixel(during.Image, 50, 20), kBlue);
  EXPECT_EQ(Pixel(during.Image, 50, 60), kBlue);
  EXPECT_EQ(CountNotWhite(Grab(window)), 0);
}

TEST(ContainerFlash, HighlightShrinksACircleOntoThePointThenFlashes) {
  TKitClockDriver clock;
  TFlashWindow window;
  TSnapshot early;
  early.Take(clock, &window, 60);
  TPoint point{50, 50};
  const int64_t start = clock.Now();
  window.HighlightDevicePoint(point);
  // The circle's half second, then the flash's 400 ms.
  EXPECT_GE(clock.Now() - start, 900);
  EXPECT_LE(clock.Now() - start, 940);
  ASSERT_FALSE(early.Image.isNull());
  // Early on the circle is wide: inverted pixels far from the point, none
  // at the point itself.
  EXPECT_GT(CountNotWhite(early.Image), 50);
  EXPECT_EQ(Pixel(early.Image, 50, 50), kWhite);
  EXPECT_EQ(CountNotWhite(Grab(window)), 0);
}

TEST(ContainerFlash, HighlightBringsAFarPointIntoViewAndATinyWindowDoesNothing) {
  TKitClockDriver clock;
  {
    TFlashWindow window;
    TModelPoint far{500, -300};
    // A key cuts the animation short; the view has moved before it.
    clock.At(30, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
    window.HighlightModelPoint(far, nullptr);
    const TFlatPoint centre = window.VisibleFlatCenter();
    EXPECT_NEAR(centre.X, 500, 1);
    EXPECT_NEAR(centre.Y, -300, 1);
    QCoreApplication::processEvents();
  }
  {
    TFlashWindow window;
    window.resize(1, 1);
    TPoint point{0, 0};
    const int64_t start = clock.Now();
    window.HighlightDevicePoint(point);
    EXPECT_LT(clock.Now() - start, 50) << "no circle, no flash";
  }
}

// A flash as it was drawn, every ring and segment pair handed to Qt, on the
// window's white picture.
QImage FlashedAsBefore(const std::vector<TPoint>& Points, const std::vector<TPoint>& Rings) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p.setBrush(QColor(kBlue));
  p.setPen(Qt::NoPen);
  for (const TPoint& q : Rings)
    for (const int r : {9, 7, 5, 3, 2}) p.drawEllipse(QRect(q.X - r, q.Y - r, 2 * r + 1, 2 * r + 1));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(kBlue), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (size_t i = 0; i + 1 < Points.size(); i += 2)
    p.drawLine(QPoint(Points[i].X, Points[i].Y), QPoint(Points[i + 1].X, Points[i + 1].Y));
  p.end();
  return image;
}

// A flash of half a million segment pairs, nearly all beyond the window,
// hands Qt the rings and segments near it only (it was five million rings
// and half a million lines, on each of its passes): pairs along a line
// running far off one side, and a cloud of 10^5 pairs around the window on
// all sides whose points repeat, shown once each. What is drawn is what was
// drawn before.
TEST(ContainerFlash, AFlashFarBeyondTheWindowHandsQtWhatIsNearIt) {
  std::vector<TPoint> line, cloud;
  for (int i = 0; i < 500000; ++i) {
    line.push_back(TPoint{-999000 + 2 * i, 40 + i % 5});
    line.push_back(TPoint{-999000 + 2 * i + 1, 60 - i % 7});
  }
  uint32_t seed = 3;
  auto next = [&seed](int Range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(Range)) - Range / 2;
  };
  for (int i = 0; i < 100000; ++i) {
    const TPoint p{next(10000) + 50, next(10000) + 50};
    cloud.push_back(p);
    cloud.push_back(TPoint{p.X + next(40), p.Y + next(40)});
  }
  for (int i = 0; i < 1000; ++i) cloud[size_t(next(200000) + 100000)] = TPoint{i % 10 * 10, i % 7 * 13};
  const struct {
    const char* Name;
    const std::vector<TPoint>& Points;
    bool Skip;
  } shapes[] = {{"along a line", line, false}, {"a cloud", cloud, true}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    auto near = [](const TPoint& P, int Reach) {
      return P.X >= -Reach && P.X < 100 + Reach && P.Y >= -Reach && P.Y < 100 + Reach;
    };
    // What of the flash reaches the window.
    std::vector<TPoint> rings, pairs;
    std::set<std::pair<int, int>> seen;
    for (size_t i = shape.Points.size(); i-- > 0;) {
      const TPoint& p = shape.Points[i];
      if (near(p, 12) && (!shape.Skip || seen.insert({p.X, p.Y}).second)) rings.push_back(p);
    }
    // A pair is at most 40 pixels long but where a repeated point took one
    // of its ends: those far off the window cannot reach it.
    for (size_t i = 0; i + 1 < shape.Points.size(); i += 2)
      if (near(shape.Points[i], 44) || near(shape.Points[i + 1], 44)) {
        pairs.push_back(shape.Points[i]);
        pairs.push_back(shape.Points[i + 1]);
      }
    ASSERT_GT(rings.size(), 20u);

    TKitClockDriver clock;
    TFlashWindow window;
    TCountingDevice device(100, 100);
    TSnapshot during;
    clock.At(40, [&] { window.render(&device); });
    during.Take(clock, &window, 60);
    window.FlashDevicePoints(shape.Points, 1, nullptr, nullptr, shape.Skip);
    ASSERT_FALSE(during.Image.isNull());
    EXPECT_LE(device.Engine.Lines, int64_t(pairs.size() / 2)) << "was every pair";
    EXPECT_GT(device.Engine.Lines, 0);
    EXPECT_LE(device.Engine.Calls, int64_t(5 * rings.size() + pairs.size() / 2 + 10))
        << "was five a point and one a pair";
    EXPECT_EQ(during.Image, FlashedAsBefore(pairs, rings));
    EXPECT_EQ(CountNotWhite(Grab(window)), 0);
  }
}

}  // namespace container_flash_test
}  // namespace tavex
