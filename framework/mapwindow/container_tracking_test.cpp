/*
 * Drives the map window's interactive inputs with simulated mouse and keyboard events and checks
 * the points, shapes and exceptions that come back. A tracking call blocks in its own event loop,
 * so each test first queues its user actions in Script, starts it and only then makes the call;
 * the steps run inside that loop. Expectations placed in steps see the input half done, those
 * after the call see its result. The last tests draw the rubber band into images and compare
 * pixels, also for lines reaching far outside the view.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <numbers>
#include <cmath>
#include <vector>

#include "core/colours/colours.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/mapwindow/container_test_support.h"
#include "framework/mapwindow/container_tracking_internal.h"
#include "framework/coordinates/test_support_painting.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/tracking_container.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace container_tracking_test {

using container_test::TUserScript;

// A window of 200 × 200 pixels whose device pixel (x, y) is the flat point
// (x, 200 − y).
class ContainerTracking : public ::testing::Test {
 public:
  // The time limit keeps a script that fails to end its input from blocking the run for good. With
  // this origin and scale 1 one pixel is one flat unit, so expected coordinates can be read
  // straight from the clicks.
  void SetUp() override {
    TCustomContainer::TrackingTimeLimit() = 5000;
    Window = std::make_unique<TCustomContainer>();
    Window->resize(200, 200);
    Window->show();
    Window->SetViewOrigin(TFlatPoint{0, 200});
    Window->SetViewScale(1);
  }
  void TearDown() override {
    // A test that cancels with the button held lets go of it, so the next
    // input does not start with a press of this one.
    if (Window && (QGuiApplication::mouseButtons() & Qt::LeftButton))
      QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(1, 1));
    // The limit is reached through the class, not through one window, so it would stay in force
    // for later tests if it were not put back.
    TCustomContainer::TrackingTimeLimit() = 0;
  }

  // Turns a flat point into a widget position: (10, 60) becomes pixel (10, 140). Fractions are cut
  // off by the casts, so the tests use whole coordinates.
  static QPoint Dev(double X, double Y) { return QPoint(int(X), int(200 - Y)); }

  void Click(double X, double Y, Qt::KeyboardModifiers Mods = {}) {
    QTest::mouseClick(Window.get(), Qt::LeftButton, Mods, Dev(X, Y));
  }
  // Press and Release are separate so that a script can put moves between them; Click does both at
  // one place.
  void Press(double X, double Y) { QTest::mousePress(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  void Release(double X, double Y) { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  void RightClick(double X, double Y, Qt::KeyboardModifiers Mods = {}) {
    QTest::mouseClick(Window.get(), Qt::RightButton, Mods, Dev(X, Y));
  }
  void Move(double X, double Y, Qt::KeyboardModifiers Mods = {}) {
    const QPoint p = Dev(X, Y);
    // The event names no button even between Press and Release, so the window has to remember a
    // running drag itself. It is delivered directly and handled before notify returns, which is
    // why it may live on the stack.
    QMouseEvent move(QEvent::MouseMove, p, Window->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Mods);
    qApp->notify(Window.get(), &move);
  }
  void Key(Qt::Key K) { QTest::keyClick(Window.get(), K); }

  std::unique_ptr<TCustomContainer> Window;
  // Declared after Window and therefore destroyed before it.
  TUserScript Script;
};

void ExpectFlatPoints(const TShapeMultipart& Shape, std::initializer_list<TFlatPoint> Points, double Tolerance = 1e-9) {
  // A wrong count leaves this helper at once, so the loop below never reads past the end of the
  // shape. The calling test itself goes on.
  ASSERT_EQ(Shape.PointNumber(), int32_t(Points.size()));
  int32_t i = 0;
  for (const TFlatPoint& p : Points) {
    EXPECT_NEAR(Shape.GetPlainPoint(i).X, p.X, Tolerance) << "point " << i;
    EXPECT_NEAR(Shape.GetPlainPoint(i).Y, p.Y, Tolerance) << "point " << i;
    ++i;
  }
}

// The three ways to finish must give the same line. The double click falls on the last point and
// must not add it again, and the right click at (60, 60) ends the line without adding its own
// position.
TEST_F(ContainerTracking, PolylineFromClicksEndsOnEnterDoubleClickOrRightButton) {
  struct TCase {
    const char* Name;
    std::function<void(ContainerTracking*)> Finish;
  };
  const TCase cases[] = {
      {"Enter", [](ContainerTracking* t) { t->Key(Qt::Key_Return); }},
      {"double click",
       [](ContainerTracking* t) { QTest::mouseDClick(t->Window.get(), Qt::LeftButton, {}, Dev(50, 50)); }},
      {"right button", [](ContainerTracking* t) { t->RightClick(60, 60); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int finished = 0;
    // The handler is replaced in each round because it refers to the counter of that round. One
    // complete input has to report exactly one finished object, however many clicks it took.
    Window->OnTrackedObject = [&](TCustomContainer*, const TFlatPoint&) { ++finished; };
    Script.Then([&] { Click(10, 10); }).Then([&] { Move(50, 10); }).Then([&] { Click(50, 10); });
    Script.Then([&] { Click(50, 50); }).Then([&] { c.Finish(this); }).Start();
    std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->PolyType(), ptPolyline);
    ExpectFlatPoints(*line, {{10, 10}, {50, 10}, {50, 50}});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Window->Tracking());
    EXPECT_TRUE(Script.Done());
  }
}

TEST_F(ContainerTracking, TheTrackingMenuOffersItsCommandsWithPictures) {
  ui::ScriptedAnswers Answers;
  // The answer is prepared before the input starts, since the menu opens inside the tracking call.
  // The text has to match the item with its tab and key name.
  Answers.AnswerMenu(QStringLiteral("Закончить\tEnter"));
  Script.Then([&] { Click(10, 10); }).Then([&] { Click(50, 10); }).Then([&] {
    // With Shift the right button opens the menu instead of ending the line.
    RightClick(50, 50, Qt::ShiftModifier);
  }).Then([&] { Move(60, 60); }).Start();  // the loop takes the command at its next turn
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  ASSERT_TRUE(line);
  // The third point was never clicked: the finishing command adds the position at which the menu
  // was opened.
  ExpectFlatPoints(*line, {{10, 10}, {50, 10}, {50, 50}});
  ASSERT_EQ(Answers.Questions().size(), 1);
  const QStringList& Items = Answers.Questions()[0].Items;
  // Stops here if the menu is shorter, as the lines below index its items directly.
  ASSERT_GE(Items.size(), 4);
  EXPECT_EQ(Items[0], "Отменить ввод\tEsc");
  EXPECT_EQ(Items[2], "Удалить последнюю точку\tBackspace");
  EXPECT_EQ(Items[3], "-");
  // The menu is a child of the window and can still be found after the input has ended.
  auto* Menu = Window->findChild<QMenu*>();
  ASSERT_NE(Menu, nullptr);
  EXPECT_FALSE(Menu->actions().at(1)->icon().isNull()) << "the picture of the shared small images";
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
}

// Separates the ways an input can fail: Esc raises EEscapeAbort, too few points raise a plain
// EAbort, and the model forms return null for both.
TEST_F(ContainerTracking, EscCancelsAndTooFewPointsAbortSilently) {
  Script.Then([&] { Click(10, 10); }).Then([&] { Key(Qt::Key_Escape); }).Start();
  EXPECT_THROW(Window->TrackFlatPolyline(3, nullptr), EEscapeAbort);
  EXPECT_FALSE(Window->Tracking());

  // One point of a polyline: no shape, no message, not a cancel.
  Script.Then([&] { Click(10, 10); }).Then([&] { Key(Qt::Key_Return); }).Start();
  try {
    Window->TrackFlatPolyline(3, nullptr);
    FAIL() << "a polyline of one point";
  } catch (const EEscapeAbort&) {
    FAIL() << "taken as a cancel";
  } catch (const EAbort&) {
  }

  // The model forms the shape pages use answer nil instead.
  Script.Then([&] { Click(10, 10); }).Then([&] { Click(20, 10); }).Then([&] { Key(Qt::Key_Return); }).Start();
  // Two points make a line but no polygon, which needs three.
  EXPECT_EQ(Window->TrackModelPolygon(5, nullptr), nullptr);
  Script.Then([&] { Key(Qt::Key_Escape); }).Start();
  EXPECT_EQ(Window->TrackModelPolyline(3, nullptr), nullptr);
}

TEST_F(ContainerTracking, RectangleNeedsADragOfMoreThanTwoPixels) {
  struct TCase {
    const char* Name;
    double X2, Y2;
    bool Tracked;
  };
  // Both sides must exceed two pixels. From (20, 20) the release at (22, 18) gives 2 by 2 and
  // fails, (40, 21) gives 20 by 1 and fails on its height, and (23, 17) gives 3 by 3 and passes.
  const TCase cases[] = {
      {"click", 20, 20, false},
      {"two pixels", 22, 18, false},
      {"thin", 40, 21, false},
      {"three by three", 23, 17, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A release near the press is no point for a plain rectangle: a second
    // click gives it.
    Script.Then([&] { Press(20, 20); }).Then([&] { Move(c.X2, c.Y2); }).Then([&] { Release(c.X2, c.Y2); });
    // The distances of the four cases are 0, 2.83, 20.02 and 4.24 pixels. Those within the
    // transformator's own tolerance need the extra click, or the input would go on waiting for its
    // second point.
    if (std::hypot(c.X2 - 20, c.Y2 - 20) <= TCoordinateTransformator::DeltaDevicePixels())
      Script.Then([&] { Click(c.X2, c.Y2); });
    Script.Start();
    if (c.Tracked) {
      const TFlatRect r = Window->TrackFlatRectangle(0, 0, nullptr);
      EXPECT_EQ(r.Xmin, 20);
      EXPECT_EQ(r.Xmax, 23);
      // The drag went down from 20 to 17, so these values also show that the corners are put in
      // order.
      EXPECT_EQ(r.Ymin, 17);
      EXPECT_EQ(r.Ymax, 20);
    } else {
      EXPECT_THROW(Window->TrackFlatRectangle(0, 0, nullptr), EPointTracked);
    }
    EXPECT_TRUE(Script.Done());
  }
}

TEST_F(ContainerTracking, SelectRectangleEndsOnReleaseAndTellsTheDirection) {
  // A single click is enough to end this figure: the press gives the first point and the release
  // the second, even at the same place. The rectangle is then refused as too small.
  Script.Then([&] { Click(30, 30); }).Start();
  bool inverted = true;
  EXPECT_THROW(Window->TrackFlatSelectRectangle(nullptr, &inverted, {}), EPointTracked);
  // The points outlive the exception, which is what lets a handler use them.
  EXPECT_EQ(Window->TrackedCount(), 2);

  int asked = 0;
  // Dragged from right to left, from X 80 to X 40, so the direction is reported as inverted while
  // the rectangle itself is still sorted.
  Script.Then([&] { Press(80, 30); }).Then([&] { Move(40, 60); }).Then([&] { Release(40, 60); }).Start();
  const TFlatRect r =
      Window->TrackFlatSelectRectangle(nullptr, &inverted, [&](TColor&, bool&) { ++asked; });
  EXPECT_TRUE(inverted);
  EXPECT_EQ(r.Xmin, 40);
  EXPECT_EQ(r.Xmax, 80);
  // The callback served that input only.
  EXPECT_FALSE(bool(Window->TrackState()->SelectRectangleModeCallback()));
}

TEST_F(ContainerTracking, BackspaceRemovesTheLastPointButNeverTheFirst) {
  // With one point given, Backspace changes nothing. The expectation has to run as a step, because
  // the count is only of interest while the input is open.
  Script.Then([&] { Click(10, 10); }).Then([&] { Key(Qt::Key_Backspace); }).Then([&] {
    EXPECT_EQ(Window->TrackedCount(), 1);
  });
  // Two more clicks make three points and Backspace takes the last one, so the line ends as (10,
  // 10), (20, 10).
  Script.Then([&] { Click(20, 10); }).Then([&] { Click(30, 10); }).Then([&] { Key(Qt::Key_Backspace); });
  Script.Then([&] { EXPECT_EQ(Window->TrackedCount(), 2); }).Then([&] { Key(Qt::Key_Enter); }).Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  ExpectFlatPoints(*line, {{10, 10}, {20, 10}});
}

TEST_F(ContainerTracking, CtrlSnapsDirectionsToFifteenDegrees) {
  // From (100, 100) towards (140, 108): 11.3° snaps to 15°; the third
  // point's turn is taken from the first segment's direction.
  Script.Then([&] { Click(100, 100); }).Then([&] { Click(140, 108, Qt::ControlModifier); });
  // The second point lands near (139.4, 110.6). From there the click at (150, 160) lies at about
  // 77.9°, a turn of 62.9° from the first segment, and the nearest multiple of 15° is 60°.
  Script.Then([&] { Click(150, 160, Qt::ControlModifier); }).Then([&] { Key(Qt::Key_Return); }).Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  ASSERT_EQ(line->PointNumber(), 3);
  const TModelPoint a = line->GetPlainPoint(0);
  const TModelPoint b = line->GetPlainPoint(1);
  const TModelPoint c = line->GetPlainPoint(2);
  const double first = std::atan2(b.Y - a.Y, b.X - a.X) * 180 / std::numbers::pi;
  EXPECT_NEAR(first, 15, 1e-9);
  // Only the direction is snapped. The segment keeps the distance of the click, the root of 40² +
  // 8², about 40.8.
  EXPECT_NEAR(std::hypot(b.X - a.X, b.Y - a.Y), std::hypot(40.0, 8.0), 1e-9);
  const double turn = std::atan2(c.Y - b.Y, c.X - b.X) * 180 / std::numbers::pi - first;
  // The remainder is the signed distance to the nearest multiple of 15, so the check holds for
  // turns to either side.
  EXPECT_NEAR(std::remainder(turn, 15.0), 0, 1e-9);
  // Without Ctrl a point stays where it was given.
  Script.Then([&] { Click(100, 100); }).Then([&] { Click(140, 108); }).Then([&] { Key(Qt::Key_Return); }).Start();
  line = Window->TrackFlatPolyline(3, nullptr);
  ExpectFlatPoints(*line, {{100, 100}, {140, 108}});
}

TEST_F(ContainerTracking, RightButtonCancelsAPointButNotARectangle) {
  // The right button ends an input that has no point yet as a cancel, just as Esc does.
  Script.Then([&] { RightClick(10, 10); }).Start();
  EXPECT_THROW(Window->TrackFlatPoint(nullptr), EEscapeAbort);

  // Here the right click comes in the middle of a drag with the left button held. It must neither
  // end the rectangle nor leave a corner at (30, 30).
  Script.Then([&] { Press(10, 10); }).Then([&] { RightClick(30, 30); }).Then([&] { Move(40, 40); });
  Script.Then([&] { Release(40, 40); }).Start();
  const TFlatRect r = Window->TrackFlatRectangle(0, 0, nullptr);
  EXPECT_EQ(r.Xmax, 40);
  EXPECT_EQ(r.Ymax, 40);
}

TEST_F(ContainerTracking, LockedTrackingGivesNoPointAndNoLoop) {
  Script.Then([&] { Click(10, 10); }).Start();
  // An ordinary input first, so that the state holds a point when tracking is locked.
  EXPECT_NO_THROW(Window->TrackFlatPoint(nullptr));
  Window->SetLockTracking(true);
  EXPECT_THROW(Window->TrackFlatPoint(nullptr), EAbort);
  // The point of the earlier input is gone too; a locked call does not leave an old result behind.
  EXPECT_EQ(Window->TrackedCount(), 0);
}

TEST_F(ContainerTracking, APointGivenByAClickServesTheHandlerOfATooSmallDrag) {
  // Two clicks on one spot give the rectangle both its points with no extent, which ends in
  // EPointTracked.
  Script.Then([&] { Click(25, 35); }).Then([&] { Click(25, 35); }).Start();
  TFlatPoint point{0, 0};
  try {
    Window->TrackFlatRectangle(0, 0, nullptr);
  } catch (const EPointTracked&) {
    // This has to be called inside the handler, because TrackFlatPoint looks for the exception
    // being handled. The script has no click left, so the answer can only come from the points
    // already tracked.
    point = Window->TrackFlatPoint(nullptr);  // no second input
  }
  EXPECT_EQ(point.X, 25);
  EXPECT_EQ(point.Y, 35);
}

TEST_F(ContainerTracking, ModelRectanglesKeepCornersOrAllPoints) {
  Script.Then([&] { Press(10, 10); }).Then([&] { Move(50, 30); }).Then([&] { Release(50, 30); }).Start();
  std::unique_ptr<TShapeMultipart> rect = Window->TrackModelRectangle(5, 0, 0, nullptr);
  ASSERT_TRUE(rect);
  // The sides were built with 63 extra points each; under an affine layer they lie on straight
  // lines and are removed, which leaves the corners.
  EXPECT_EQ(rect->PointNumber(), 4);
  EXPECT_EQ(rect->GetBounds().Xmax, 50);
  EXPECT_EQ(rect->GetBounds().Ymin, 10);

  Script.Then([&] { Press(10, 10); }).Then([&] { Move(50, 30); }).Then([&] { Release(50, 30); }).Start();
  std::unique_ptr<TShapeMultipart> fill = Window->TrackModelFillRectangle(5, nullptr);
  // The filled form keeps them: 4 * (63 + 1) = 256.
  EXPECT_EQ(fill->PointNumber(), 256);
}

TEST_F(ContainerTracking, CirclesAndFixedRectangles) {
  Script.Then([&] { Press(100, 100); }).Then([&] { Move(130, 140); }).Then([&] { Release(130, 140); }).Start();
  const TFlatCircle circle = Window->TrackFlatCircle(nullptr);
  EXPECT_EQ(circle.Center.X, 100);
  // The drag goes 30 across and 40 up, so the radius is exactly 50.
  EXPECT_DOUBLE_EQ(circle.Radius, 50);

  // A fixed rectangle centred on the click, snapped to its own grid.
  Script.Then([&] { Click(57, 33); }).Start();
  TFlatPoint size{20, 10};
  // Vertically, (33 - 5) / 10 = 2.8 rounds to 3, which puts the centre at 3 * 10 + 5 = 35 and the
  // rectangle between 30 and 40.
  const TFlatRect r = Window->TrackFlatFixedRect(size, true, nullptr);
  EXPECT_EQ(r.Xmin, 40);
  EXPECT_EQ(r.Xmax, 60);
  EXPECT_EQ(r.Ymin, 30);
  EXPECT_EQ(r.Ymax, 40);
}

// A layer whose model is the flat plane at half size, or bent.
class TTestStep : public TTransformationStep {
 public:
  explicit TTestStep(bool ABent) : FBent(ABent) {}
  // The bent form shifts X by Y² / 100 and leaves Y alone, so FlatToModel can undo it exactly by
  // subtracting the same amount. The plain form only doubles the model coordinates.
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = FBent ? TDoublePoint{S[i].X + S[i].Y * S[i].Y / 100, S[i].Y}
                                                 : TDoublePoint{S[i].X * 2, S[i].Y * 2};
  }
  void FlatToModel(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = FBent ? TDoublePoint{S[i].X - S[i].Y * S[i].Y / 100, S[i].Y}
                                                 : TDoublePoint{S[i].X / 2, S[i].Y / 2};
  }
  // The bent form must say that it is not affine: the tracking code adds intermediate points only
  // in that case.
  bool IsAffine() override { return !FBent; }

 private:
  bool FBent;
};

class TTestLayerTransformator : public TCoordinateTransformator {
 public:
  explicit TTestLayerTransformator(bool Bent) : FStep(Bent) {}
  void GetModelFlatSteps(TTransformationStepList& List) const override {
    // The list receives a pointer to a member, so the step lives as long as this transformator.
    // The cast is needed because the method is const while the steps' own methods are not.
    List.push_back(const_cast<TTestStep*>(&FStep));
  }
  TFlatPoint ViewOrigin() const override { return {0, 200}; }
  TRect DeviceRect() const override { return {0, 0, 200, 200}; }

 private:
  TTestStep FStep;
};

class TLayeredTestWindow : public TCustomContainer {
 public:
  TCoordinateTransformator* CurrentTransformator(TCompositionLayer* Layer) override {
    // The layer pointer only chooses between the two transformators and is never followed, so a
    // test may pass the address of any object as a layer.
    return Layer ? &FBent : &FHalf;
  }

 private:
  TTestLayerTransformator FHalf{false};
  TTestLayerTransformator FBent{true};
};

TEST_F(ContainerTracking, ModelResultsGoThroughTheLayersSteps) {
  // Replaces the fixture's window, so its size and view origin have to be set again.
  Window = std::make_unique<TLayeredTestWindow>();
  Window->resize(200, 200);
  Window->show();
  Window->SetViewOrigin(TFlatPoint{0, 200});
  Script.Then([&] { Click(40, 60); }).Start();
  // The null layer selects the half-size model: the flat point (40, 60) becomes (20, 30).
  const TModelPoint p = Window->TrackModelPoint(nullptr);
  EXPECT_DOUBLE_EQ(p.X, 20);
  EXPECT_DOUBLE_EQ(p.Y, 30);

  // Under a bent layer a straight flat segment gains intermediate points.
  static int bentLayerTag = 0;
  void* bentLayer = &bentLayerTag;
  Script.Then([&] { Click(0, 10); }).Then([&] { Click(0, 110); }).Then([&] { Key(Qt::Key_Return); }).Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackModelPolyline(3, bentLayer);
  ASSERT_TRUE(line);
  EXPECT_GT(line->PointNumber(), 2);
  // Every point is the model image of a point on the flat segment.
  for (int32_t i = 0; i < line->PointNumber(); ++i) {
    const TModelPoint q = line->GetPlainPoint(i);
    // The flat segment runs along X = 0, so each of its points must satisfy x = -y² / 100 in the
    // model. Points inserted after the conversion would lie on the chord between the ends and fail
    // this.
    EXPECT_NEAR(q.X, -q.Y * q.Y / 100, 1e-9) << "point " << i;
  }
  const TModelPoint end = line->GetPlainPoint(line->PointNumber() - 1);
  // The last click had Y 110, and -110² / 100 = -121.
  EXPECT_NEAR(end.X, -121, 1e-9);
  EXPECT_NEAR(end.Y, 110, 1e-9);
}

TEST_F(ContainerTracking, FindNearestAdjustPointSkipsHiddenAndFarPoints) {
  const TAdjustPointDynArray points = {
      {{10, 10}, atHidden, true},  // nearest, but hidden
      {{13, 10}, atMain, false},
      {{14, 10}, atMain, true},
      {{100, 100}, atMain, true},
  };
  // The point at index 0 lies exactly on the position but is hidden, so the next nearest wins:
  // index 1 at distance 3.
  EXPECT_EQ(Window->FindNearestAdjustPoint(nullptr, points, false, TModelPoint{10, 10}), 1);
  // With true only points whose last member is true are considered, so index 1 drops out and index
  // 2 at distance 4 is found.
  EXPECT_EQ(Window->FindNearestAdjustPoint(nullptr, points, true, TModelPoint{10, 10}), 2);
  // From (50, 50) every point is too far away, and -1 is the answer, as it is for an empty list.
  EXPECT_EQ(Window->FindNearestAdjustPoint(nullptr, points, true, TModelPoint{50, 50}), -1);
  EXPECT_EQ(Window->FindNearestAdjustPoint(nullptr, {}, false, TModelPoint{10, 10}), -1);
}

TEST_F(ContainerTracking, ALoopEndsWhenTheWindowGoesOrTheUserNeverComes) {
  // The script empties Window while the call is running, so the call is made through a plain
  // pointer taken beforehand.
  TCustomContainer* window = Window.get();
  Script.Then([&] { Click(10, 10); }).Then([&] { Window.reset(); }).Start();
  // The object is destroyed inside its own event loop. The call has to come back with
  // EEscapeAbort, and the test does not use the pointer again.
  EXPECT_THROW(window->TrackFlatPolyline(3, nullptr), EEscapeAbort);
  EXPECT_FALSE(Window);

  // Builds a new window and sets the long time limit, so the short one has to be set after it.
  SetUp();
  TCustomContainer::TrackingTimeLimit() = 50;
  // No script is running, so only the time limit can end this input; it does so as a cancel, and
  // the window is no longer tracking.
  EXPECT_THROW(Window->TrackFlatPoint(nullptr), EEscapeAbort);
  EXPECT_FALSE(Window->Tracking());
}

TEST_F(ContainerTracking, ASuspendedInputResumesAfterAnotherOne) {
  TFlatPoint inner{0, 0};
  int tracked = 0;
  Window->OnTracked = [&](TCustomContainer* Sender, TFlatPoint&, bool&) {
    // Only the second accepted point starts the nested input. Any other call returns here, so the
    // nested input cannot start a further one.
    if (++tracked != 2) return;
    // TrackPush puts the unfinished polyline aside and TrackPop brings it back. The calls have to
    // be paired around the inner input, which would otherwise use the state of the outer one.
    Sender->TrackPush();
    EXPECT_EQ(Sender->TrackStackCount(), 1);
    inner = Sender->TrackFlatPoint(nullptr);
    Sender->TrackPop();
  };
  // The third click goes to the nested point input, because it is the one waiting at that moment;
  // the fourth belongs to the polyline again.
  Script.Then([&] { Click(10, 10); }).Then([&] { Click(20, 10); }).Then([&] { Click(77, 88); });
  Script.Then([&] { Click(30, 10); }).Then([&] { Key(Qt::Key_Return); }).Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  EXPECT_EQ(inner.X, 77);
  EXPECT_EQ(inner.Y, 88);
  EXPECT_EQ(Window->TrackStackCount(), 0);
  // The inner point (77, 88) must not show up in the line.
  ExpectFlatPoints(*line, {{10, 10}, {20, 10}, {30, 10}});
}

class TRecordingTrackHandler : public TComObject, public ITrackHandler {
 public:
  void TrackCommand(TCustomContainer* Container, TFlatPoint& CurrentPos, void* Layer) override {
    // The command number has to be read during the call: once the input is over, the window
    // answers -1.
    Commands.push_back(Container->TrackPointsPopupMenuVariant());
    Positions.push_back(CurrentPos);
    Layers.push_back(Layer);
  }
  void ContainerPainted(TCustomContainer*) override {}
  void TrackNotify(TCustomContainer*, int32_t, int32_t) override {}
  void TrackingMoved(TCustomContainer*, TFlatPoint&, TFlatPoint&) override {}
  void AdjustPointMoving(TCustomContainer*, TFlatPoint&, TFlatPoint&) override {}
  void AdjustPointMoved(TCustomContainer*, TFlatPoint&, bool) override {}
  std::vector<int32_t> Commands;
  std::vector<TFlatPoint> Positions;
  std::vector<void*> Layers;
};

TEST_F(ContainerTracking, ConstructionKeysGoToTheTrackHandlerWithTheCurrentPoint) {
  ComPtr<TRecordingTrackHandler> handler = MakeComObject<TRecordingTrackHandler>();
  Window->SetTrackHandler(handler.get());
  static int layerTag = 0;
  // The pointer rests at (30, 40) when the keys are pressed, and that position, not the last
  // clicked point, is what the handler must be given.
  Script.Then([&] { Click(10, 10); }).Then([&] { Move(30, 40); }).Then([&] { Key(Qt::Key_Space); });
  Script.Then([&] { Key(Qt::Key_3); }).Then([&] { Key(Qt::Key_Insert); }).Then([&] { Key(Qt::Key_Escape); }).Start();
  EXPECT_THROW(Window->TrackFlatPolyline(3, &layerTag), EEscapeAbort);
  // The recorded commands follow the order of the keys: Space gives 21, the digit 3 gives 12 and
  // Insert gives 10. Esc ends the input without reaching the handler.
  EXPECT_EQ(handler->Commands, (std::vector<int32_t>{21, 12, 10}));
  ASSERT_EQ(handler->Positions.size(), 3u);
  EXPECT_EQ(handler->Positions[0].X, 30);
  EXPECT_EQ(handler->Positions[0].Y, 40);
  EXPECT_EQ(handler->Layers[0], &layerTag);
  EXPECT_EQ(Window->TrackPointsPopupMenuVariant(), -1);
  // The window belongs to the fixture and outlives this test's pointer to the handler, so the
  // handler is taken off first.
  Window->SetTrackHandler(nullptr);
}

TEST_F(ContainerTracking, ZoomRectangleKeepsTheAspect) {
  // 2 : 1: dragging 40 across and 10 up gives a rectangle 20 high.
  Script.Then([&] { Press(10, 100); }).Then([&] { Move(50, 110); }).Then([&] { Release(50, 110); }).Start();
  const TFlatRect r = Window->TrackZoomRect(2, 1, nullptr);
  EXPECT_EQ(r.Xmax - r.Xmin, 40);
  EXPECT_EQ(r.Ymax - r.Ymin, 20);
  // The rectangle grows from the corner where the drag began, upwards like the pointer, so its
  // lower side stays at 100.
  EXPECT_EQ(r.Ymin, 100);
  EXPECT_TRUE(Window->SnapTracking());  // restored after the input
}

TEST_F(ContainerTracking, SelectionRubberBandIsTintedByItsDirection) {
  QImage image(200, 200, QImage::Format_RGB32);
  // Draws the current rubber band on a fresh white image. It is called from steps, while the input
  // is still open, since the band exists only then.
  auto draw = [&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    Window->DrawTrackStates(&painter);
  };
  QRgb rightwards = 0, leftwards = 0, unfilled = 0;
  bool noFill = false;
  Script.Then([&] { Press(100, 100); }).Then([&] { Move(150, 150); });
  Script.Then([&] {
    draw();
    // The sampled pixel is the middle of the band between (100, 100) and (150, 150), away from its
    // outline. The one at (75, 125) serves the band dragged to the left.
    rightwards = image.pixel(Dev(125, 125));
  });
  Script.Then([&] { Move(50, 150); }).Then([&] {
    draw();
    leftwards = image.pixel(Dev(75, 125));
    // The callback is asked at every drawing, so changing this flag changes the next picture
    // without another move.
    noFill = true;
    draw();
    unfilled = image.pixel(Dev(75, 125));
  });
  Script.Then([&] { Key(Qt::Key_Escape); }).Start();
  EXPECT_THROW(Window->TrackFlatSelectRectangle(nullptr, nullptr,
                                                [&](TColor& Fill, bool&) {
                                                  // The value of kNoFillColor: the band is then drawn
                                                  // without a fill and the white background stays.
                                                  if (noFill) Fill = 0x1FFFFFFF;
                                                }),
               EEscapeAbort);
  // On white the inverting pen leaves the fill colour as it is.
  EXPECT_EQ(rightwards & 0xFFFFFF, 0xC0E0FFu);
  EXPECT_EQ(leftwards & 0xFFFFFF, 0xC0FFC0u);
  EXPECT_EQ(unfilled & 0xFFFFFF, 0xFFFFFFu);
}

// A mode that puts accepted points on a grid of 10 and watches the moves.
class TTrackGridMode : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TTrackGridMode)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  // Both outcomes go back through the references: the point moved to the grid, and whether the
  // input goes on. X from -5 to 5, without the ends, rounds to 0 and is refused.
  void DoTrackedPos(TFlatPoint& Pos, bool& Continue) override {
    Pos = TFlatPoint{std::round(Pos.X / 10) * 10, std::round(Pos.Y / 10) * 10};
    Continue = Pos.X != 0;
  }
  void DoTracking(TFlatPoint&, TFlatPoint&) override { ++Trackings; }
  void MouseMove(TShiftState, int32_t, int32_t) override { ++Moves; }
  int Trackings = 0;
  int Moves = 0;
};
TAVEX_DEFINE_CONTAINER_MODE(TTrackGridMode)

TEST_F(ContainerTracking, TheActiveModeTakesPartInTheInput) {
  auto* mode = new TTrackGridMode(Window.get(), nullptr);
  Window->RegisterMode(mode);
  ASSERT_TRUE(Window->SelectModeDirect(mode, -1, -1));
  // A point the mode refuses ends the input.
  Script.Then([&] { Click(13, 17); }).Then([&] { Move(40, 40); }).Then([&] { Click(38, 42); });
  // No key ends this input. The click at (2, 50) rounds to X 0, the mode refuses it, and the line
  // is finished with the points it has.
  Script.Then([&] { Click(2, 50); }).Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  // (13, 17) went to (10, 20) and (38, 42) to (40, 40); the refused point is not part of the line.
  ExpectFlatPoints(*line, {{10, 20}, {40, 40}});
  EXPECT_GT(mode->Trackings, 0);
  // The script holds a single Move, and the clicks must not count as further ones.
  EXPECT_EQ(mode->Moves, 1);
}

TEST_F(ContainerTracking, AFilledFigureFollowsThePointerOverCompleteContent) {
  // The filled rubber band moves only over finished content: the input
  // completes the content first.
  int moves = 0;
  Window->OnTracking = [&](TCustomContainer*, const TFlatPoint&, TFlatPoint&) { ++moves; };
  Script.Then([&] { Click(10, 10); }).Then([&] { Move(50, 10); }).Then([&] { Click(50, 10); });
  Script.Then([&] { Click(50, 50); }).Then([&] { Key(Qt::Key_Return); }).Start();
  std::unique_ptr<TShapeMultipart> polygon = Window->TrackFlatFillPolygon(5, nullptr);
  // The content must be complete once a filled figure has been tracked.
  EXPECT_TRUE(Window->ContentUpdated());
  EXPECT_GT(moves, 0);
  ExpectFlatPoints(*polygon, {{10, 10}, {50, 10}, {50, 50}});
}

TEST_F(ContainerTracking, SavingAndGivingBackTheTrackingHandlerRestoresTheSameOne) {
  ITrackingContainer* tracking = Window.get();
  int own = 0;
  auto ownHandler = [&](TCustomContainer*, const TFlatPoint&, TFlatPoint&) { ++own; };
  Window->OnTracking = ownHandler;
  for (int run = 0; run < 3; ++run) {
    const TTrackingPosHandler saved = tracking->GetOnTracking();
    // The saved handler is captured by value, so the wrapper stays usable whatever the window's
    // own handler is set to.
    tracking->SetOnTracking([saved](const TFlatPoint& Previous, TFlatPoint& Current) { saved(Previous, Current); });
    TFlatPoint p{1, 1};
    // Calls the handler directly, without an input; it goes through the wrapper to the original
    // one.
    Window->DoTracking(p, p);
    tracking->SetOnTracking(saved);
  }
  EXPECT_EQ(own, 3);
  // target returns null unless the function holds exactly this lambda type, so repeated saving and
  // restoring must not have left a wrapper around it.
  EXPECT_NE(Window->OnTracking.target<decltype(ownHandler)>(), nullptr);

  // A handler given from outside comes back as itself too.
  int outside = 0;
  auto outsideHandler = [&](const TFlatPoint&, TFlatPoint&) { ++outside; };
  tracking->SetOnTracking(outsideHandler);
  const TTrackingPosHandler back = tracking->GetOnTracking();
  // The handler went in and came out through the interface, and again no layer may have been
  // added.
  EXPECT_NE(back.target<decltype(outsideHandler)>(), nullptr);
}

TEST_F(ContainerTracking, RubberBandInvertsThePixelsOfTheLineToTheCursor) {
  QImage image(200, 200, QImage::Format_RGB32);
  // One click and one move: the band runs from the tracked point to the pointer, although the
  // second point has not been given.
  Script.Then([&] { Click(20, 100); }).Then([&] { Move(120, 100); }).Then([&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    Window->DrawTrackStates(&painter);
  });
  Script.Then([&] { Key(Qt::Key_Escape); }).Start();
  EXPECT_THROW(Window->TrackFlatPolyline(3, nullptr), EEscapeAbort);
  // Inverted white is black, so the pixel halfway along the band is 0, while the one ten pixels
  // above it keeps the background.
  EXPECT_EQ(image.pixel(Dev(70, 100)) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(Dev(70, 110)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ContainerTracking, TheMenuFinishesAtThePointer) {
  bool deleteEnabled = true;
  Script.Then([&] { Click(10, 10); }).Then([&] { Click(20, 10); }).Then([&] { Move(40, 40); });
  Script.Then([&] { RightClick(40, 40, Qt::ShiftModifier); }).Then([&] {
    // The real menu is open now and runs its own loop inside the tracking call, so this step finds
    // it as the active popup and sends the keys to it.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    deleteEnabled = menu->actions().value(2)->isEnabled();
    // The first Down selects the cancelling item and the second the finishing one, which Return
    // then carries out.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  Script.Start();
  std::unique_ptr<TShapeMultipart> line = Window->TrackFlatPolyline(3, nullptr);
  EXPECT_TRUE(deleteEnabled);
  // The menu was opened at (40, 40), and finishing through it adds that position as the last
  // point.
  ExpectFlatPoints(*line, {{10, 10}, {20, 10}, {40, 40}});
}

TEST_F(ContainerTracking, ContinuingAPolylineAddsPointsAtTheNearestEnd) {
  auto polyline = TShapeMultipart::CreateNew(TModelPointDynArray{{10, 10}, {50, 10}});
  Script.Then([&] { Click(10, 60); }).Then([&] { Click(10, 90); }).Then([&] { RightClick(10, 90); }).Start();
  // Close to the first point (10, 10), so the line is continued from its start.
  const TModelPoint nearFirst{12, 12};
  Window->ContinueInputPolyline(polyline.get(), &nearFirst);
  // Points added at the start come out in reverse: (10, 60) was clicked first and so stays next to
  // the old end. The closing right click adds nothing.
  ExpectFlatPoints(*polyline, {{10, 90}, {10, 60}, {10, 10}, {50, 10}});

  Script.Then([&] { Click(90, 10); }).Then([&] { RightClick(90, 10); }).Start();
  // Without a position the line is continued at its last point.
  Window->ContinueInputPolyline(polyline.get(), nullptr);
  ExpectFlatPoints(*polyline, {{10, 90}, {10, 60}, {10, 10}, {50, 10}, {90, 10}});
}

TEST_F(ContainerTracking, ShapePagesReachTheTrackingThroughTheContainerInterface) {
  IContainer* container = Window.get();
  ITrackingContainer* tracking = nullptr;
  ASSERT_EQ(container->QueryInterface(ITrackingContainer::IID, reinterpret_cast<void**>(&tracking)), S_OK);
  ASSERT_TRUE(tracking);

  EXPECT_FALSE(bool(tracking->GetOnTracking()));
  int moves = 0;
  TFlatPoint last{0, 0};
  tracking->SetOnTracking([&](const TFlatPoint&, TFlatPoint& Current) {
    ++moves;
    last = Current;
  });
  // A copy of the current handler, which the replacement below calls first. That is why both
  // counters must agree at the end.
  const TTrackingPosHandler saved = tracking->GetOnTracking();
  int verbMoves = 0;
  tracking->SetOnTracking([&](const TFlatPoint& Previous, TFlatPoint& Current) {
    saved(Previous, Current);
    ++verbMoves;
    // Runs on every move, while the three-point polygon is being entered.
    EXPECT_LE(tracking->TrackedCount(), 3);
  });
  Script.Then([&] { Click(10, 10); }).Then([&] { Click(60, 10); }).Then([&] { Move(60, 60); });
  Script.Then([&] {
    TFlatPoint second{0, 0};
    // Indices start at 0, so this is the second click; the point can be read while the input is
    // still open.
    tracking->GetTrackedPoint(1, second);
    EXPECT_EQ(second.X, 60);
  });
  Script.Then([&] { Click(60, 60); }).Then([&] { Key(Qt::Key_Return); }).Start();
  std::unique_ptr<TShapeMultipart> polygon = tracking->TrackModelPolygon(5, nullptr);
  ASSERT_TRUE(polygon);
  EXPECT_EQ(polygon->PolyType(), ptPolygon);
  ExpectFlatPoints(*polygon, {{10, 10}, {60, 10}, {60, 60}});
  EXPECT_GT(verbMoves, 0);
  EXPECT_EQ(moves, verbMoves);
  EXPECT_EQ(last.Y, 60);

  tracking->SetOnTracking({});
  // An empty handler given through the interface must leave the window's own handler empty, not a
  // wrapper around nothing.
  EXPECT_FALSE(bool(Window->OnTracking));

  TModelPoint start{30, 30};
  Script.Then([&] { Click(70, 80); }).Start();
  // The start point is passed by reference and holds the clicked point afterwards.
  tracking->TrackModelPoint(nullptr, start);
  EXPECT_EQ(start.X, 70);
  EXPECT_EQ(start.Y, 80);
}

// Tracked lines (device points of the window of 200 × 200) that reach far
// beyond the view: traced back and forth beyond its left side before
// coming in, and circling it a hundred times; and one that crosses it at
// every segment, where nothing can be left out.
std::vector<QPoint> FarOffOneSide(int Count) {
  std::vector<QPoint> line;
  // X runs from -30 down to at most -5029, so all these points lie to the left of the view, while
  // Y jumps between -300 and 500. The three points added below lie inside it.
  for (int i = 0; i < Count - 3; ++i) line.emplace_back(-30 - i * 37 % 5000, i % 2 ? -300 : 500);
  for (const QPoint p : {QPoint(50, 50), QPoint(150, 120), QPoint(100, 180)}) line.push_back(p);
  return line;
}

std::vector<QPoint> CirclingTheView(int Count, int Laps) {
  std::vector<QPoint> line;
  for (int i = 0; i < Count; ++i) {
    // The circle has the radius 400 around the centre of the view, whose corners are only about
    // 141 away, so the laps stay outside. The centre is added last and brings the line in, which
    // makes Count + 1 points.
    const double a = 2 * std::numbers::pi * Laps * i / Count;
    line.emplace_back(int(std::lround(100 + 400 * std::cos(a))), int(std::lround(100 + 400 * std::sin(a))));
  }
  line.emplace_back(100, 100);
  return line;
}

std::vector<QPoint> AcrossTheView(int Count) {
  std::vector<QPoint> line;
  // Neighbouring points lie on opposite sides of the view, so no two in a row are beyond the same
  // side.
  for (int i = 0; i < Count; ++i) line.push_back(i % 2 ? QPoint(-300 + i % 97, -200) : QPoint(500, 400 - i % 89));
  return line;
}

// The line Qt is handed keeps the pixels of the whole line, stroked and
// filled by either rule under the inverting pen, while the runs beyond one
// side of the view are two points each.
TEST(TrackingBand, PointsBeyondOneSideOfTheViewAreLeftOutWithTheSamePixels) {
  const QRect view(0, 0, 200, 200);
  const struct {
    const char* Name;
    std::vector<QPoint> Line;
    // The upper limit for the points left. Far off one side needs two for the run and three
    // inside. Circling needs about eight a lap, two for each of the four sides. Across must keep
    // all 1000, so its limit is its length.
    size_t MostKept;
  } shapes[] = {{"far off one side", FarOffOneSide(20000), 6},
                {"circling", CirclingTheView(20000, 100), 100 * 8 + 8},
                {"across", AcrossTheView(1000), 1000},
                {"a few points", {{10, 10}, {190, 30}, {-50, 100}, {-60, 120}, {-70, 250}, {100, 150}}, 6}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    const std::vector<QPoint> kept = container_tracking_impl::BandInView(shape.Line, view);
    EXPECT_LE(kept.size(), shape.MostKept);
    // The ends have to survive, because a polygon's closing edge runs between them.
    EXPECT_EQ(kept.front(), shape.Line.front());
    EXPECT_EQ(kept.back(), shape.Line.back());
    for (const char* how : {"polyline", "polygon", "odd-even fill", "winding fill"}) {
      SCOPED_TRACE(how);
      QImage whole(200, 200, QImage::Format_RGB32), part(200, 200, QImage::Format_RGB32);
      for (QImage* image : {&whole, &part}) {
        image->fill(Qt::white);
        QPainter p(image);
        // Under this mode a pixel drawn twice returns to its old colour, so an edge drawn once too
        // often or too seldom shows as a difference.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        const std::string h = how;
        // Outlines are drawn without a brush and fills without a pen, so each case compares one
        // kind of drawing. Width 0 is a pen one pixel wide at any scale.
        p.setPen(h.ends_with("fill") ? QPen(Qt::NoPen) : QPen(Qt::black, 0));
        p.setBrush(h.ends_with("fill") ? QBrush(Qt::gray) : QBrush(Qt::NoBrush));
        const std::vector<QPoint>& line = image == &whole ? shape.Line : kept;
        if (h == "polyline") p.drawPolyline(line.data(), int(line.size()));
        else p.drawPolygon(line.data(), int(line.size()), h == "winding fill" ? Qt::WindingFill : Qt::OddEvenFill);
      }
      EXPECT_EQ(part, whole);
    }
  }
  // Nothing is known of the view: every point stays.
  EXPECT_EQ(container_tracking_impl::BandInView(FarOffOneSide(100), QRect()).size(), 100u);
}

// A rubber band of 10^5 traced points far beyond the view hands Qt the
// points near it (it was all of them, on every move of the pointer), for a
// line and a filled polygon, and draws the pixels of the whole band.
TEST_F(ContainerTracking, ARubberBandFarBeyondTheViewHandsQtThePointsNearIt) {
  const struct {
    const char* Name;
    std::vector<QPoint> Line;
    int64_t Most;
  } shapes[] = {{"far off one side", FarOffOneSide(100000), 8},
                {"circling", CirclingTheView(100000, 100), 100 * 8 + 10}};
  for (const bool fill : {false, true}) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(shape.Name) + (fill ? ", filled" : ""));
      int64_t handed = -1;
      QImage drawn, whole;
      Script.Then([&] { Click(20, 100); }).Then([&] { Move(120, 150); }).Then([&] {
        // The points go straight into the track state, since clicking 100,000 times would take too
        // long. The state holds flat coordinates, so Y is turned back from the device: pixel 500
        // becomes -300.
        for (const QPoint& d : shape.Line) *Window->TrackState()->AddPoint() = TFlatPoint{double(d.x()), 200.0 - d.y()};
        // This device records how many polygon points the painter hands over, which an image could
        // not tell.
        TCountingDevice device(200, 200);
        {
          // The inner scope ends the painter before the counter is read and before the device goes
          // away.
          QPainter painter(&device);
          Window->DrawTrackStates(&painter);
        }
        handed = device.Engine.PolygonPoints;
        drawn = QImage(200, 200, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        Window->DrawTrackStates(&painter);
        // The band as Qt drew it in one call: the points, then the cursor.
        std::vector<QPoint> line{Dev(20, 100)};
        line.insert(line.end(), shape.Line.begin(), shape.Line.end());
        line.push_back(Dev(120, 150));
        whole = QImage(200, 200, QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter qt(&whole);
        qt.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        qt.setPen(fill ? QPen(Qt::NoPen) : QPen(Qt::black, 0));
        // A filled band has no outline and a line has no fill, so the reference sets one of pen
        // and brush only.
        qt.setBrush(fill ? QBrush(ToQColor(clGray)) : QBrush(Qt::NoBrush));
        if (fill) qt.drawPolygon(line.data(), int(line.size()));
        else qt.drawPolyline(line.data(), int(line.size()));
      });
      Script.Then([&] { Key(Qt::Key_Escape); }).Start();
      if (fill) EXPECT_THROW(Window->TrackFlatFillPolygon(5, nullptr), EEscapeAbort);
      else EXPECT_THROW(Window->TrackFlatPolyline(3, nullptr), EEscapeAbort);
      // Still -1 if the drawing step never ran, in which case the comparison below would prove
      // nothing.
      ASSERT_GE(handed, 0);
      EXPECT_LE(handed, shape.Most) << "was 100,002";
      EXPECT_EQ(drawn, whole);
      // Two blank images would also be equal, so at least some of the band has to be visible: more
      // than 100 pixels that are not white.
      int ink = 0;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) ink += drawn.pixel(x, y) != qRgb(255, 255, 255);
      EXPECT_GT(ink, 100);
    }
  }
}

}  // namespace container_tracking_test
}  // namespace tavex
