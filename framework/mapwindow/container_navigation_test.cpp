/*
 * Drives a map window through its zoom, pan, scroll, wheel, history and drag-tool calls and checks
 * the view that results, given by a scale, a stretch and the flat point at the top left corner.
 * Each test gets a fresh window from the fixture, mostly passes asNone so that the new view can be
 * read at once, and compares it with numbers worked out from a 200 × 100 pixel window. The
 * tracking tools block until the user finishes, so their tests queue mouse and key steps in a
 * script and start it before the call; the steps then run inside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QDataStream>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>

#include "core/geometry/rects.h"
#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/mapwindow/refresher.h"
#include "framework/mapwindow/container_test_support.h"
#include "platform/automation/stream.h"
#include "platform/system/exception.h"

namespace tavex {
namespace container_navigation_test {

using container_test::TUserScript;

// A mode that may take the wheel for itself.
class TWheelMode : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TWheelMode)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  // Counts and records the call even when the mode lets it pass, so a test can tell "asked and
  // declined" from "not asked". Handled is written in both cases, and the tests flip Take between
  // wheel turns.
  void MouseWheel(TShiftState, const TPoint& MousePos, bool Down, bool& Handled) override {
    ++Calls;
    LastPos = MousePos;
    LastDown = Down;
    Handled = Take;
  }
  bool Take = true;
  int Calls = 0;
  TPoint LastPos{0, 0};
  bool LastDown = false;
};
TAVEX_DEFINE_CONTAINER_MODE(TWheelMode)

// A shown window of 200 × 100 pixels whose device pixel (x, y) is the flat
// point (x, 100 − y); the full extent is (0, 0) … (1000, 500). The view
// history's clock stands still unless a test moves it.
class ContainerNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is replaced before the window exists, so no view is ever timed by the real one.
    // Time in the history tests moves only when a test adds to Tick.
    TCustomContainer::ViewTickSource() = [this] { return Tick; };
    TCustomContainer::TrackingTimeLimit() = 5000;
    Window = std::make_unique<TCustomContainer>();
    Window->resize(200, 100);
    Window->show();
    // The extent is read from Full at each request, so a test changes the map's size just by
    // assigning Full.
    Window->OnGetFullExtent = [this](QObject*, TFlatRect& Extent) { Extent = Full; };
    Window->SetViewOrigin(TFlatPoint{0, 100});
    Window->SetViewScale(1);
    // Hooked up last, so the origin and scale set above are not counted and ViewChanges starts a
    // test at zero.
    Window->OnScaleChange = [this](TCustomContainer*) { ++ViewChanges; };
  }
  void TearDown() override {
    // The window goes first, while the members its callbacks use and the replaced clock are still
    // there. The statics below are shared by the whole process and would leak into later tests if
    // they were not put back.
    Window.reset();
    TCustomContainer::ViewTickSource() = Saved;
    TCustomContainer::TrackingTimeLimit() = 0;
    container_settings::ZoomAnimationWhileDrawing() = false;
  }

  // The scale is compared with a relative tolerance, since tests use scales from below 1 up to 10
  // and more; the origin is compared in absolute flat units.
  void ExpectView(double Scale, double X0, double Y0, const char* What = "") {
    EXPECT_NEAR(Window->ViewScale(), Scale, 1e-9 * Scale) << What;
    EXPECT_NEAR(Window->ViewOrigin().X, X0, 1e-9) << What;
    EXPECT_NEAR(Window->ViewOrigin().Y, Y0, 1e-9) << What;
  }
  void ExpectExtent(const TFlatRect& R, double Tolerance = 1e-9) {
    const TFlatRect v = Window->VisibleFlatExtent();
    EXPECT_NEAR(v.Xmin, R.Xmin, Tolerance);
    EXPECT_NEAR(v.Ymin, R.Ymin, Tolerance);
    EXPECT_NEAR(v.Xmax, R.Xmax, Tolerance);
    EXPECT_NEAR(v.Ymax, R.Ymax, Tolerance);
  }
  // Button is the one that changed and Buttons are those still held: a move passes NoButton with
  // the held button, a release passes its button with what remains down. The event is delivered
  // before the call returns.
  void SendMouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    const QPoint p(X, Y);
    QMouseEvent event(Type, p, Window->mapToGlobal(p), Button, Buttons, Qt::NoModifier);
    qApp->notify(Window.get(), &event);
  }
  // Delta is Qt's angle delta, where 120 is one notch of a common wheel and a positive value turns
  // away from the user. The pixel delta stays null, so only the angle can be used.
  void Wheel(int X, int Y, int Delta, Qt::KeyboardModifiers Mods) {
    const QPointF p(X, Y);
    QWheelEvent event(p, Window->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase,
                      false);
    qApp->notify(Window.get(), &event);
  }

  // Initialised when the fixture is constructed, before SetUp replaces the source, so it holds the
  // clock to put back.
  std::function<uint32_t()> Saved = TCustomContainer::ViewTickSource();
  uint32_t Tick = 1000;
  TFlatRect Full = FlatRect(0, 0, 1000, 500);
  std::unique_ptr<TCustomContainer> Window;
  int ViewChanges = 0;
  TUserScript Script;
};

TEST_F(ContainerNavigation, ZoomToRectFitsTheRectangleAndIgnoresPointsAndEmptyOnes) {
  struct TCase {
    const char* Name;
    TFlatRect Rect;
    double WantScale;
    TFlatPoint WantCenter;
  } cases[] = {
      // Width binds: 200 px over 400 units.
      {"wide", FlatRect(100, 100, 500, 150), 0.5, {300, 125}},
      // Height binds: 100 px over 20 units.
      {"tall", FlatRect(10, 10, 20, 30), 5, {15, 20}},
      // A vertical segment is widened by 0.001 of its height on each side;
      // its height still binds.
      {"vertical segment", FlatRect(50, 0, 50, 40), 2.5, {50, 20}},
      {"horizontal segment", FlatRect(0, 60, 80, 60), 2.5, {40, 60}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from the same view, so a rectangle that was wrongly ignored would show up
    // as scale 1 instead of passing on the result of the case before.
    Window->SetViewOrigin(TFlatPoint{0, 100});
    Window->SetViewScale(1);
    TFlatRect r = c.Rect;
    Window->ZoomToRect(r, 1, asNone);
    // The smaller of the two ratios wins: for "wide" 200 / 400 = 0.5 against 100 / 50 = 2, for
    // "tall" 200 / 10 = 20 against 100 / 20 = 5. The spare room is split evenly, so the
    // rectangle's centre becomes the view's centre.
    EXPECT_NEAR(Window->ViewScale(), c.WantScale, 1e-9);
    EXPECT_NEAR(Window->VisibleFlatCenter().X, c.WantCenter.X, 1e-9);
    EXPECT_NEAR(Window->VisibleFlatCenter().Y, c.WantCenter.Y, 1e-9);
  }

  const char* nothing[] = {"point", "empty", "not a number"};
  // A segment can be widened by a share of its length, but a point has no length to take a share
  // of. The second rectangle has Xmin above Xmax, and the third has a NaN as its right edge, which
  // no ordinary comparison catches.
  TFlatRect rects[] = {FlatRect(5, 5, 5, 5), FlatRect(10, 0, 0, 10),
                       FlatRect(0, 0, std::numeric_limits<double>::quiet_NaN(), 10)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(nothing[i]);
    const TFlatPoint origin = Window->ViewOrigin();
    const double scale = Window->ViewScale();
    // The counter is compared as well as the view, so a rejected rectangle must not even announce
    // a change to the same view.
    const int changes = ViewChanges;
    Window->ZoomToRect(rects[i], 1, asNone);
    ExpectView(scale, origin.X, origin.Y);
    EXPECT_EQ(ViewChanges, changes);
  }
}

TEST_F(ContainerNavigation, ZoomingByStepsKeepsThePointUnderThePointer) {
  // The pointer lies over the flat point (40, 70). After a step of 1.25 the origin has to be (40 −
  // 40 / 1.25, 70 + 30 / 1.25) = (8, 94) for that point to stay put.
  TPoint pointer{40, 30};
  const TFlatPoint under = Window->DeviceToFlat(pointer);
  Window->ZoomInCenter(&pointer, asNone, false);
  EXPECT_NEAR(Window->ViewScale(), 1.25, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(pointer).X, under.X, 1e-9);
  EXPECT_NEAR(Window->DeviceToFlat(pointer).Y, under.Y, 1e-9);

  // The last argument picks the step: false gives 1.25, true the finer 1.1. One coarse step in and
  // one fine step out therefore leave 1.25 / 1.1 ≈ 1.136, not the scale at the start.
  Window->ZoomOutCenter(&pointer, asNone, true);
  EXPECT_NEAR(Window->ViewScale(), 1.25 / 1.1, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(pointer).X, under.X, 1e-9);

  // Without a point the window centre stays.
  const TFlatPoint center = Window->VisibleFlatCenter();
  Window->ZoomInCenter(nullptr, asNone, true);
  EXPECT_NEAR(Window->VisibleFlatCenter().X, center.X, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, center.Y, 1e-9);
}

TEST_F(ContainerNavigation, ZoomingInAtTheScaleLimitChangesNothing) {
  Window->SetMaxScale(2);
  Window->SetViewScale(2);
  const TFlatPoint origin = Window->ViewOrigin();
  const int changes = ViewChanges;
  // A zoom that cannot change the scale must not leave a history entry either, or going back would
  // seem to do nothing. Both step sizes are tried, one with a pointer and one without.
  const size_t stored = Window->LastViews().size();
  TPoint pointer{10, 10};
  Window->ZoomInCenter(&pointer, asNormal, false);
  Window->ZoomInCenter(nullptr, asNormal, true);
  ExpectView(2, origin.X, origin.Y);
  EXPECT_EQ(ViewChanges, changes);
  EXPECT_EQ(Window->LastViews().size(), stored);
}

TEST_F(ContainerNavigation, ZoomToScaleKeepsTheCentreAlsoWhenTheStretchChanges) {
  // Without this the stretch of 2.5 below would be stored as 1.
  Window->SetAllowScaleXY(true);
  const TFlatPoint center = Window->VisibleFlatCenter();
  Window->ZoomToScale(4, 1, asNone);
  EXPECT_NEAR(Window->VisibleFlatCenter().X, center.X, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, center.Y, 1e-9);
  // Only the stretch changes here, yet the origin has to move. The visible height drops from 100 /
  // 4 = 25 to 100 / (4 × 2.5) = 10 units, so the top edge goes from 62.5 to 55 to keep the centre
  // at Y = 50.
  Window->ZoomToScale(4, 2.5, asNone);
  EXPECT_DOUBLE_EQ(Window->ScaleXY(), 2.5);
  EXPECT_NEAR(Window->VisibleFlatCenter().X, center.X, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, center.Y, 1e-9);
}

TEST_F(ContainerNavigation, WithoutStretchEveryViewChangeStoresAScaleXYOfOne) {
  Window->SetScaleXY(3);  // stored, not used
  EXPECT_DOUBLE_EQ(Window->UsedScaleXY(), 1);
  TFlatRect r = FlatRect(0, 0, 100, 100);
  // The 3 is passed on purpose: while stretching is not allowed, the zoom must fit with 1 and also
  // write 1 back. The height binds at 100 px over 100 units, which gives scale 1.
  Window->ZoomToRect(r, 3, asNone);
  EXPECT_DOUBLE_EQ(Window->ScaleXY(), 1);
  // The whole rectangle is visible with the stretch really in force.
  EXPECT_TRUE(FlatRectInRect(r, Window->VisibleFlatExtent()));

  // Ctrl + wheel needs the stretch.
  const double scale = Window->ViewScale();
  const TFlatPoint origin = Window->ViewOrigin();
  // Ctrl with the wheel must not fall back to a plain zoom when stretching is off; the whole view
  // stays as it was.
  Wheel(50, 50, -120, Qt::ControlModifier);
  ExpectView(scale, origin.X, origin.Y);
}

TEST_F(ContainerNavigation, StretchingKeepsTheLineUnderThePointer) {
  Window->SetAllowScaleXY(true);
  // ViewScale is the horizontal scale, and the vertical one is ViewScale × ScaleXY. The two checks
  // below follow from that: changing one direction alone may need both numbers to change.
  TPoint pointer{50, 30};
  const TFlatPoint under = Window->DeviceToFlat(pointer);
  // Vertical: the row under the pointer keeps its flat Y.
  Window->ZoomXYCenter(false, true, &pointer, asNone, false);
  EXPECT_NEAR(Window->ScaleXY(), 1.25, 1e-12);
  EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(pointer).Y, under.Y, 1e-9);
  // Horizontal: the vertical scale stays, the column keeps its flat X.
  const double vertical = Window->ViewScale() * Window->ScaleXY();
  Window->ZoomXYCenter(true, false, &pointer, asNone, false);
  EXPECT_NEAR(Window->ViewScale() * Window->ScaleXY(), vertical, 1e-12);
  // The horizontal step divides ViewScale by 1.25, giving 0.8, so ScaleXY has to rise from 1.25 to
  // 1.5625 to hold the vertical scale at 0.8 × 1.5625 = 1.25.
  EXPECT_NEAR(Window->ViewScale(), 0.8, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(pointer).X, under.X, 1e-9);
}

TEST_F(ContainerNavigation, ZoomToAllShowsTheFullExtentWithAMargin) {
  // The margin is 5 % of the extent on each side: 1000 + 2 × 50 by 500 + 2 × 25. It is spread
  // evenly, so the view is centred on the middle of the extent.
  Window->ZoomToAll(asNone);
  // 1100 × 550 units with the margins: both bind at 200 / 1100.
  EXPECT_NEAR(Window->ViewScale(), 200.0 / 1100, 1e-12);
  EXPECT_NEAR(Window->VisibleFlatCenter().X, 500, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, 250, 1e-9);

  // With nothing to show there is no scale to compute, and the view must stay where it is.
  Full = EmptyFlatRect;
  const TFlatPoint origin = Window->ViewOrigin();
  Window->ZoomToAll(asNone);
  EXPECT_EQ(Window->ViewOrigin().X, origin.X);
}

TEST_F(ContainerNavigation, PanningTowardsAPointOutsideTheWindow) {
  // The distance out of the window picks a step of one or two fifths of the visible size. In the
  // third case X is 50 px out and Y only 5, yet both axes take the large step: one distance, the
  // larger, decides for both.
  struct TCase {
    TPoint Point;
    bool Moves;
    double WantDX, WantDY;  // in fifths of the visible width and height
  } cases[] = {
      {{-30, 50}, true, -2, 0},   // more than 24 px out: a large step
      {{-20, 50}, true, -1, 0},   // a small step
      {{250, -5}, true, 2, 2},    // above and right: 50 px out
      {{100, 110}, true, 0, -1},  // below
      {{100, 50}, false, 0, 0},   // inside
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Point.X << ", " << c.Point.Y);
    // Resetting the origin is enough between cases, because panning leaves the scale at 1.
    Window->SetViewOrigin(TFlatPoint{0, 100});
    const TFlatRect before = Window->VisibleFlatExtent();
    TPoint point = c.Point;
    TPoint offset{0, 0};
    EXPECT_EQ(Window->PanToPoint(point, &offset, asNone), c.Moves);
    const TFlatRect after = Window->VisibleFlatExtent();
    EXPECT_NEAR(after.Xmin - before.Xmin, c.WantDX * 200 / 5, 1e-9);
    EXPECT_NEAR(after.Ymin - before.Ymin, c.WantDY * 100 / 5, 1e-9);
    if (c.Moves) {
      // The offset reports the movement in the flat direction, with Y growing upwards: for the
      // point below the window it is (0, −20), although device Y grows downwards.
      EXPECT_EQ(offset.X, int(c.WantDX * 40));
      EXPECT_EQ(offset.Y, int(c.WantDY * 20));
    }
  }
}

TEST_F(ContainerNavigation, KeepingPointsAndBoundsInView) {
  // The result tells whether the view had to move: false for a point already visible, true when
  // the view was centred on it.
  TFlatPoint inside{10, 10};
  EXPECT_FALSE(Window->CheckPointInView(inside, asNone));
  TFlatPoint outside{500, 300};
  EXPECT_TRUE(Window->CheckPointInView(outside, asNone));
  EXPECT_NEAR(Window->VisibleFlatCenter().X, 500, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, 300, 1e-9);

  // The point check above moved the view, so it is put back to show (0, 0) to (200, 100) before
  // the bounds are tried.
  Window->SetViewOrigin(TFlatPoint{0, 100});
  TFlatRect small = FlatRect(10, 10, 20, 20);
  EXPECT_FALSE(Window->CheckBoundsInView(small, asNone));
  // Partly outside: the view keeps its size and centres on the bounds.
  TFlatRect partly = FlatRect(190, 40, 230, 60);
  EXPECT_TRUE(Window->CheckBoundsInView(partly, asNone));
  EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);
  EXPECT_NEAR(Window->VisibleFlatCenter().X, 210, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatCenter().Y, 50, 1e-9);
  // Larger than the view: three times its size is shown.
  TFlatRect large = FlatRect(0, 0, 400, 100);
  EXPECT_TRUE(Window->CheckBoundsInView(large, asNone));
  // Three times 400 × 100 is 1200 × 300. The width binds, as 200 / 1200 is less than 100 / 300.
  EXPECT_NEAR(Window->ViewScale(), 200.0 / 1200, 1e-12);
  TFlatRect empty = FlatRect(1, 1, 0, 0);
  EXPECT_FALSE(Window->CheckBoundsInView(empty, asNone));
}

TEST_F(ContainerNavigation, HistoryStoresOneViewPer200MsAndGoesBack) {
  // The three rectangles have the window's proportions, so their scales are exactly 2, 4 and 10
  // and each view can be recognised by its scale.
  TFlatRect a = FlatRect(0, 0, 100, 50);
  TFlatRect b = FlatRect(0, 0, 50, 25);
  TFlatRect c = FlatRect(0, 0, 20, 10);
  ASSERT_TRUE(Window->LastViews().empty());
  // A zoom stores the view it leaves, not the one it goes to, so this entry is the starting view
  // at scale 1.
  Window->ZoomToRect(a, 1, asNone);  // stores the first view
  ASSERT_EQ(Window->LastViews().size(), 1u);
  Tick += 100;
  // Only 100 ms have passed, so the view of a is not stored and cannot be reached by going back. A
  // quick run of zooms thus leaves one entry, not one for each step.
  Window->ZoomToRect(b, 1, asNone);  // too soon after the first
  EXPECT_EQ(Window->LastViews().size(), 1u);
  Tick += 200;
  Window->ZoomToRect(c, 1, asNone);
  ASSERT_EQ(Window->LastViews().size(), 2u);
  EXPECT_NEAR(Window->LastView()->ViewScale(), 4, 1e-12);  // the view of b

  // The same view again stores nothing.
  Tick += 1000;
  Window->SaveCurrentView();
  Window->SaveCurrentView();
  EXPECT_EQ(Window->LastViews().size(), 3u);
  // The second save above came at the same tick and the time limit alone could have stopped it.
  // With the clock moved on, only the comparison with the last stored view can.
  Tick += 1000;
  Window->SaveCurrentView();
  EXPECT_EQ(Window->LastViews().size(), 3u);

  // Going back takes views off the list and writes none.
  Window->RestoreLastView();  // the view of c, stored just now
  EXPECT_NEAR(Window->ViewScale(), 10, 1e-12);
  // Had the step before stored the view it left, this one would return to scale 10 and the user
  // would swing between two views for ever.
  Window->RestoreLastView();
  EXPECT_NEAR(Window->ViewScale(), 4, 1e-12);
  Window->RestoreLastView();
  EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);
  EXPECT_NEAR(Window->ViewOrigin().Y, 100, 1e-9);
  EXPECT_TRUE(Window->LastViews().empty());
  Window->RestoreLastView();  // nothing left: nothing happens
  EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);
}

TEST_F(ContainerNavigation, HistoryKeepsTheNewest128Views) {
  for (int i = 0; i < 140; ++i) {
    // More than the 200 ms between entries, so each of the 140 zooms stores the view it leaves.
    Tick += 250;
    Window->ZoomToView(1 + i, 1, TFlatPoint{double(i), 0}, asNone);
  }
  ASSERT_EQ(Window->LastViews().size(), TCustomContainer::kMaxLastViews);
  // The oldest went; the newest is the view before the last change.
  EXPECT_NEAR(Window->LastViews().front()->ViewScale(), 140 - 128, 1e-12);
  // The zooms store scales 1, 1, 2, … 139, as the starting view and the first zoom both have scale
  // 1. The last 128 of these run from 12 to 139.
  EXPECT_NEAR(Window->LastView()->ViewScale(), 139, 1e-12);
}

TEST_F(ContainerNavigation, ViewRecordIsFourLittleEndianDoublesAndAShortOneIsRefused) {
  // At scale 2 the window shows 100 × 50 units, so the extent is X 10 to 110 and Y 30 to 80. The
  // four edges all differ, which lets the record's order be checked.
  Window->ZoomToView(2, 1, TFlatPoint{10, 80}, asNone);
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Window->StoreView(buffer);
  }
  ASSERT_EQ(bytes.size(), 32);
  // Read back with Qt's own reader: Xmin, Ymax, Xmax, Ymin.
  QDataStream in(bytes);
  // QDataStream reads big-endian by default, so the byte order has to be set here for the values
  // to come out right.
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  double values[4];
  for (double& v : values) in >> v;
  EXPECT_DOUBLE_EQ(values[0], 10);
  EXPECT_DOUBLE_EQ(values[1], 80);
  EXPECT_DOUBLE_EQ(values[2], 110);
  EXPECT_DOUBLE_EQ(values[3], 30);

  // Another window shows the stored extent.
  TCustomContainer other;
  // The record holds an extent and no scale. The same window size is what makes the scale come out
  // as 2 again.
  other.resize(200, 100);
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    other.RestoreView(buffer, false);
    // The whole record is consumed, so whatever a stream holds after it can be read next.
    EXPECT_EQ(buffer.pos(), 32);
  }
  EXPECT_NEAR(other.VisibleFlatExtent().Xmin, 10, 1e-9);
  EXPECT_NEAR(other.VisibleFlatExtent().Ymax, 80, 1e-9);
  EXPECT_NEAR(other.ViewScale(), 2, 1e-12);

  // Short, all zero, skipped or not numbers: the view stays.
  struct TCase {
    // The short and empty records raise; the others are read without an error but not applied.
    // Eight 0xFF bytes make a double that is a NaN, so that record has the right length and
    // useless values.
    const char* Name;
    QByteArray Record;
    bool SkipInfoOnly;
    bool Raises;
  } cases[] = {
      {"short", bytes.left(31), false, true},
      {"empty", QByteArray(), false, true},
      {"zeros", QByteArray(32, '\0'), false, false},
      {"skipped", bytes, true, false},
      {"not numbers", QByteArray(32, char(0xFF)), false, false},
  };
  // The view is set apart from the stored one, so a record that was applied by mistake would be
  // noticed.
  Window->ZoomToView(1, 1, TFlatPoint{0, 100}, asNone);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // QBuffer needs an array it may write to, and the case is const, so it works on a copy.
    QByteArray record = c.Record;
    QBuffer buffer(&record);
    buffer.open(QIODevice::ReadOnly);
    if (c.Raises)
      EXPECT_THROW(Window->RestoreView(buffer, c.SkipInfoOnly), EReadError);
    else
      EXPECT_NO_THROW(Window->RestoreView(buffer, c.SkipInfoOnly));
    // Checked after a raised error too: a record cut off in the middle must not leave a
    // half-applied view.
    ExpectView(1, 0, 100, c.Name);
  }
}

TEST_F(ContainerNavigation, ScrollBarsMeasureTheViewInTheFullExtent) {
  Window->UpdateScrollBars();
  // The view (0..200, 0..100) in the full extent (0..1000, 0..500).
  TCustomContainer::TScrollBarInfo h = Window->ScrollBarInfo(true);
  TCustomContainer::TScrollBarInfo v = Window->ScrollBarInfo(false);
  EXPECT_TRUE(h.Visible);
  // Both bars use a range of 16000 for the full extent, whatever its size in flat units. The page
  // is the visible share: 200 / 1000 and 100 / 500 both give 3200.
  EXPECT_EQ(h.Max, 16000);
  EXPECT_EQ(h.Page, 3200);
  EXPECT_EQ(h.Pos, 0);
  EXPECT_EQ(v.Page, 3200);
  // The top of the view is at Y = 100, which is 400 units below the top of the extent: 400 / 500 ×
  // 16000 = 12800.
  EXPECT_EQ(v.Pos, 12800);  // measured from the top

  // Position 8000 puts the left edge in the middle of the full extent.
  Window->ScrollMessage(4, true, 8000);
  EXPECT_NEAR(Window->VisibleFlatExtent().Xmin, 500, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Xmax, 700, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Ymin, 0, 1e-9);
  Window->UpdateScrollBars();
  EXPECT_EQ(Window->ScrollBarInfo(true).Pos, 8000);

  // From a left edge of 500, the codes move by a fifth of the visible width (40), by all of it
  // (200), to either end, or by a fiftieth (4). The right end is 800, where the view's right edge
  // meets 1000.
  struct TCase {
    int16_t Code;
    double WantXmin;
  } cases[] = {
      {0, 500 - 40}, {1, 500 + 40}, {2, 500 - 200}, {3, 500 + 200}, {6, 0}, {7, 800}, {126, 504}, {127, 496},
      {5, 500},  // thumb tracking only previews
      {42, 500},  // unknown codes are ignored
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    // Each case starts again from a left edge of 500, and the bars are updated so that their
    // position agrees with the view before the code is sent.
    Window->ScrollMessage(4, true, 8000);
    Window->UpdateScrollBars();
    // The position 1234 is a decoy. Taken as a position it would put the left edge at 77.125, so
    // the codes in the table are shown not to use it.
    Window->ScrollMessage(c.Code, true, 1234);
    EXPECT_NEAR(Window->VisibleFlatExtent().Xmin, c.WantXmin, 1e-9);
  }

  // The whole extent visible: nothing to scroll.
  Window->ZoomToRect(Full, 1, asNone);
  Window->UpdateScrollBars();
  EXPECT_EQ(Window->ScrollBarInfo(true).Page, 16000);
  EXPECT_EQ(Window->ScrollBarInfo(true).Pos, 0);

  // A disabled window keeps both bars, without thumbs.
  Window->SetViewScale(2);
  // The scale of 2 just set leaves most of the extent out of view, so the zeros below come from
  // the disabled state and not from having nothing to scroll.
  Window->setEnabled(false);
  Window->UpdateScrollBars();
  for (bool horizontal : {true, false}) {
    const TCustomContainer::TScrollBarInfo bar = Window->ScrollBarInfo(horizontal);
    EXPECT_TRUE(bar.Visible);
    EXPECT_EQ(bar.Max, 0);
    EXPECT_EQ(bar.Page, 0);
    EXPECT_EQ(bar.Pos, 0);
  }
  Window->setEnabled(true);
  Window->SetScrollBars(TCustomContainer::ssVertical);
  Window->UpdateScrollBars();
  EXPECT_FALSE(Window->ScrollBarInfo(true).Visible);
  EXPECT_TRUE(Window->ScrollBarInfo(false).Visible);
}

TEST_F(ContainerNavigation, TheScrollBarsTheUserSeesMoveTheView) {
  Window->UpdateScrollBars();
  QScrollBar* H = Window->ScrollBarWidget(true);
  QScrollBar* V = Window->ScrollBarWidget(false);
  // The checks below go through the widgets themselves, so they would crash rather than fail if a
  // bar had not been made.
  ASSERT_TRUE(H && V);
  EXPECT_FALSE(H->isHidden());
  EXPECT_EQ(H->value(), 0);
  // The widgets carry the same numbers as ScrollBarInfo: range 16000, page 3200, vertical position
  // counted from the top.
  EXPECT_EQ(H->pageStep(), 3200);
  EXPECT_EQ(V->value(), 12800);
  EXPECT_EQ(H->geometry().bottom(), Window->height() - 1);
  EXPECT_EQ(V->geometry().right(), Window->width() - 1);

  // A page right moves the view by its width; the bar follows.
  H->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_NEAR(Window->VisibleFlatExtent().Xmin, 200, 1e-9);
  EXPECT_EQ(H->value(), 3200);
  // To the top of the full extent.
  V->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_NEAR(Window->VisibleFlatExtent().Ymax, 500, 1e-9);
  EXPECT_EQ(V->value(), 0);

  // All of the extent in view: nothing to scroll, no bars.
  Window->ZoomToRect(Full, 1, asNone);
  Window->UpdateScrollBars();
  EXPECT_TRUE(H->isHidden());
  EXPECT_TRUE(V->isHidden());
}

TEST_F(ContainerNavigation, TheWheelZoomsAtThePointerAndPansWithShift) {
  // The pointer is well off the centre, so a zoom about the window's centre would fail the checks.
  const TFlatPoint under = Window->DeviceToFlat(TPoint{150, 20});
  Wheel(150, 20, 120, Qt::NoModifier);  // up: in
  EXPECT_NEAR(Window->ViewScale(), 1.1, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(TPoint{150, 20}).X, under.X, 1e-9);
  EXPECT_NEAR(Window->DeviceToFlat(TPoint{150, 20}).Y, under.Y, 1e-9);
  Wheel(150, 20, -120, Qt::NoModifier);  // down: out again
  EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);

  // One notch moves the view by 40 / 3000 of its visible size: about 1.33 units vertically, or
  // 2.67 horizontally when Alt is added. Alt without Shift neither pans nor zooms.
  struct TCase {
    const char* Name;
    int Delta;
    Qt::KeyboardModifiers Mods;
    double WantDX, WantDY;  // in flat units; the view is 200 × 100
  } cases[] = {
      {"shift down", -120, Qt::ShiftModifier, 0, -40.0 * 100 / 3000},
      {"shift up", 120, Qt::ShiftModifier, 0, 40.0 * 100 / 3000},
      {"shift alt down", -120, Qt::ShiftModifier | Qt::AltModifier, 40.0 * 200 / 3000, 0},
      {"shift alt up", 120, Qt::ShiftModifier | Qt::AltModifier, -40.0 * 200 / 3000, 0},
      {"alt alone", 120, Qt::AltModifier, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases run on from one another without a reset, so each is measured from the origin it
    // finds.
    const TFlatPoint before = Window->ViewOrigin();
    Wheel(100, 50, c.Delta, c.Mods);
    EXPECT_NEAR(Window->ViewOrigin().X - before.X, c.WantDX, 1e-9);
    EXPECT_NEAR(Window->ViewOrigin().Y - before.Y, c.WantDY, 1e-9);
    EXPECT_NEAR(Window->ViewScale(), 1, 1e-12);
  }

  // Ctrl stretches vertically when allowed; Ctrl + Alt horizontally.
  Window->SetAllowScaleXY(true);
  // Here the wheel turns up and the vertical scale grows to 1.1 while ViewScale stays 1.
  Wheel(100, 50, 120, Qt::ControlModifier);
  EXPECT_NEAR(Window->ScaleXY(), 1.1, 1e-12);
  Wheel(100, 50, 120, Qt::ControlModifier | Qt::AltModifier);
  // Ctrl + Alt raises the horizontal scale to 1.1. The vertical scale must stay at 1.1 as well, so
  // the stretch falls back to 1.1 / 1.1 = 1.
  EXPECT_NEAR(Window->ScaleXY(), 1.0, 1e-12);
  EXPECT_NEAR(Window->ViewScale(), 1.1, 1e-12);

  // The redirected wheel runs the same handling and leaves mouse events on.
  TPoint at{100, 50};
  EXPECT_TRUE(Window->MouseWheelUnderCursor(Qt::NoModifier, 120, at));
  // A plain notch on top of ViewScale 1.1 gives 1.1 × 1.1 = 1.21.
  EXPECT_NEAR(Window->ViewScale(), 1.21, 1e-12);
  EXPECT_TRUE(Window->AllowMouseEvents());
}

TEST_F(ContainerNavigation, TheActiveModeMayTakeTheWheel) {
  auto* mode =
      static_cast<TWheelMode*>(Window->GetRegisteredMode(TWheelMode::StaticClass(), nullptr, true));
  ASSERT_TRUE(Window->SelectModeDirect(mode, -1, -1));
  Wheel(30, 40, -120, Qt::NoModifier);
  EXPECT_EQ(mode->Calls, 1);
  EXPECT_TRUE(mode->LastDown);
  // The mode hears the pointer in screen coordinates.
  const QPoint screen = Window->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(mode->LastPos.X, screen.x());
  EXPECT_EQ(mode->LastPos.Y, screen.y());
  // The mode reported the wheel as handled, so the window must not zoom as well.
  ExpectView(1, 0, 100);
  // A mode that lets it pass leaves the zoom to the window.
  mode->Take = false;
  // The call count still goes up: the mode is asked first and the window zooms only after it has
  // declined.
  Wheel(30, 40, 120, Qt::NoModifier);
  EXPECT_EQ(mode->Calls, 2);
  EXPECT_NEAR(Window->ViewScale(), 1.1, 1e-12);
  // The mode is deselected before the window is torn down.
  Window->SelectModeDirect(nullptr, -1, -1);
}

TEST_F(ContainerNavigation, OnlyNormalZoomsAnimate) {
  // Switched on so that the redraws started by these zooms cannot suppress an animation; only the
  // animation argument decides in this first part.
  container_settings::ZoomAnimationWhileDrawing() = true;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  TPoint pointer{100, 50};
  Wheel(100, 50, 120, Qt::NoModifier);
  Window->ZoomInCenter(&pointer, asQuick, false);
  Window->ZoomToView(2, 1, TFlatPoint{5, 5}, asNone);
  EXPECT_EQ(Window->ZoomAnimationCount(), 0);
  Window->ZoomInCenter(&pointer, asNormal, false);
  EXPECT_EQ(Window->ZoomAnimationCount(), 1);
  Window->ZoomOutCenter(&pointer, asNormal, false);
  EXPECT_EQ(Window->ZoomAnimationCount(), 2);
  // Nothing to show: no animation.
  Full = FlatRect(0, 0, 0, -1);
  Window->ZoomOutCenter(&pointer, asNormal, false);
  EXPECT_EQ(Window->ZoomAnimationCount(), 2);

  // By default a zoom does not animate while the content is being redrawn,
  // only once the redraw is over.
  container_settings::ZoomAnimationWhileDrawing() = false;
  Full = FlatRect(0, 0, 1000, 500);
  Window->ZoomInCenter(&pointer, asNone, false);  // starts a redraw
  ASSERT_NE(TRefresher::Existing(), nullptr);
  // Without a redraw under way the next check would prove nothing, so the test stops here if none
  // has started.
  ASSERT_TRUE(TRefresher::Existing()->Refreshing());
  Window->ZoomInCenter(&pointer, asNormal, false);
  EXPECT_EQ(Window->ZoomAnimationCount(), 2);
  // The wait runs the event loop, which lets the redraw finish; it gives up after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([] { return !TRefresher::Existing()->Refreshing(); }, 5000));
  Window->ZoomOutCenter(&pointer, asNormal, false);
  EXPECT_EQ(Window->ZoomAnimationCount(), 3);
}

TEST_F(ContainerNavigation, DragPanMovesTheViewWithThePointer) {
  // The drag is measured from this press, so it has to be recorded before TrackPan is called.
  Window->TrackMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50, false);  // the press
  const TFlatPoint grabbed = Window->DeviceToFlat(TPoint{100, 50});
  // The script is started first because TrackPan returns only when the drag is over. The second
  // move changes direction in Y, so adding up steps wrongly would show: the net shift is 40 px
  // left and 20 px down.
  Script.Then([&] { SendMouse(QEvent::MouseMove, 80, 40, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { SendMouse(QEvent::MouseMove, 60, 70, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { SendMouse(QEvent::MouseButtonRelease, 60, 70, Qt::LeftButton, Qt::NoButton); })
      .Start();
  Window->TrackPan(true, Qt::LeftButton);
  // What was under the press is under the release point now.
  EXPECT_NEAR(Window->DeviceToFlat(TPoint{60, 70}).X, grabbed.X, 1e-9);
  EXPECT_NEAR(Window->DeviceToFlat(TPoint{60, 70}).Y, grabbed.Y, 1e-9);
  // The whole drag makes one history entry, however many moves it had, so one step back undoes it.
  EXPECT_EQ(Window->LastViews().size(), 1u);

  // The middle button drags too; other buttons' releases do not end it.
  Window->TrackMouseDown(Qt::MiddleButton, Qt::NoModifier, 10, 10, false);
  const TFlatPoint before = Window->ViewOrigin();
  // The left button is released while the middle one is still held. Only the second release, of
  // the button given to TrackPan, ends the drag.
  Script.Then([&] { SendMouse(QEvent::MouseButtonRelease, 30, 10, Qt::LeftButton, Qt::MiddleButton); })
      .Then([&] { SendMouse(QEvent::MouseButtonRelease, 30, 10, Qt::MiddleButton, Qt::NoButton); })
      .Start();
  Window->TrackPan(true, Qt::MiddleButton);
  EXPECT_NEAR(Window->ViewOrigin().X, before.X - 20, 1e-9);
}

TEST_F(ContainerNavigation, PanWaitsForThePressThenDrags) {
  TCursor forcedWhileWaiting = 0;
  // Pan is called without a press, so this first step runs while it is still waiting for one and
  // can read the waiting cursor.
  Script.Then([&] { forcedWhileWaiting = Window->ForceCursor(); })
      .Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(100, 50)); })
      .Then([&] { SendMouse(QEvent::MouseMove, 90, 45, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { SendMouse(QEvent::MouseMove, 70, 40, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(70, 40)); })
      .Start();
  Window->Pan();
  EXPECT_EQ(forcedWhileWaiting, 100);  // the pan tool's cursor
  EXPECT_EQ(Window->ForceCursor(), 0);
  // The pointer went 30 px left and 10 px up with the map under it: the origin goes from (0, 100)
  // to (30, 90).
  ExpectView(1, 30, 90);  // what was under the press is under the release
}

TEST_F(ContainerNavigation, EscapeEndsADragPanWithoutMovingTheView) {
  Window->TrackMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50, false);
  const int changes = ViewChanges;
  // The move comes first, so there is a shift for Escape to discard.
  Script.Then([&] { SendMouse(QEvent::MouseMove, 20, 20, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { QTest::keyClick(Window.get(), Qt::Key_Escape); })
      .Start();
  // Cancelling is reported by EAbort and not by a return value, so code after the call is skipped
  // unless the caller catches it.
  EXPECT_THROW(Window->TrackPan(true, Qt::LeftButton), EAbort);
  ExpectView(1, 0, 100);
  EXPECT_EQ(ViewChanges, changes);
  // A mouse grab left behind would send all later mouse events to this window.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ContainerNavigation, ADragPanEndsWhenItsWindowGoes) {
  Window->TrackMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50, false);
  TCustomContainer* window = Window.get();
  // The window is deleted while its own TrackPan is still running. Once the deletion is noticed,
  // the method may no longer use any member and has to leave by EAbort.
  Script.Then([&] { SendMouse(QEvent::MouseMove, 20, 20, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { Window.reset(); })
      .Start();
  EXPECT_THROW(window->TrackPan(true, Qt::LeftButton), EAbort);
  // TearDown resets the empty pointer once more, which does nothing.
  EXPECT_EQ(Window, nullptr);
}

TEST_F(ContainerNavigation, ZoomRectangleToolsZoomToTheRectangleOrAtTheClick) {
  // A dragged rectangle becomes the view (fitted to the window's proportions).
  Script.Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(20, 20)); })
      .Then([&] { SendMouse(QEvent::MouseMove, 60, 40, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(60, 40)); })
      .Start();
  Window->TrackZoomIn();
  // The rectangle is 40 × 20 px, so both directions give 5: 200 / 40 and 100 / 20. Its top left
  // corner (20, 20) is the flat point (20, 80).
  EXPECT_NEAR(Window->ViewScale(), 5, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Xmin, 20, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Ymax, 80, 1e-9);

  // A click zooms in by a step at the click.
  Window->ZoomToView(1, 1, TFlatPoint{0, 100}, asNone);
  const TFlatPoint under = Window->DeviceToFlat(TPoint{30, 30});
  // Press and release at one point make no rectangle, so the tool takes the coarse step of 1.25
  // and keeps the clicked point in place.
  Script.Then([&] { QTest::mouseClick(Window.get(), Qt::LeftButton, {}, QPoint(30, 30)); }).Start();
  Window->TrackZoomIn();
  EXPECT_NEAR(Window->ViewScale(), 1.25, 1e-12);
  EXPECT_NEAR(Window->DeviceToFlat(TPoint{30, 30}).X, under.X, 1e-9);

  // Zooming out shrinks the whole view into the rectangle.
  Window->ZoomToView(1, 1, TFlatPoint{0, 100}, asNone);
  Script.Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(100, 50)); })
      .Then([&] { SendMouse(QEvent::MouseMove, 150, 75, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(150, 75)); })
      .Start();
  const TFlatRect before = Window->VisibleFlatExtent();
  Window->TrackZoomOut();
  // The rectangle is 50 × 25 px, a quarter of the window each way, so the scale goes from 1 to
  // 0.25.
  EXPECT_NEAR(Window->ViewScale(), 0.25, 1e-9);
  // The old view now lies where the rectangle was drawn.
  EXPECT_EQ(Window->FlatToDevice(TFlatPoint{before.Xmin, before.Ymax}).X, 100);
  EXPECT_EQ(Window->FlatToDevice(TFlatPoint{before.Xmin, before.Ymax}).Y, 50);

  // At the scale limit the tool does not start.
  Window->SetMaxScale(Window->ViewScale());
  const int changes = ViewChanges;
  Window->TrackZoomIn();
  EXPECT_EQ(ViewChanges, changes);
}

TEST_F(ContainerNavigation, AnOverviewWindowPicksTheMastersView) {
  TCustomContainer master;
  // The master is square and the overview is not, so the view has to be fitted to the master's
  // proportions and not to the overview's.
  master.resize(100, 100);
  master.show();
  Window->SetMasterContainer(&master);
  Script.Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(10, 10)); })
      .Then([&] { SendMouse(QEvent::MouseMove, 50, 30, Qt::NoButton, Qt::LeftButton); })
      .Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(50, 30)); })
      .Start();
  Window->MasterSelect();
  // The master (square) shows the square the user drew.
  const TFlatRect v = master.VisibleFlatExtent();
  EXPECT_NEAR(v.Xmax - v.Xmin, v.Ymax - v.Ymin, 1e-9);
  EXPECT_NEAR(v.Xmin, 10, 1e-9);
  // The drag starts at device (10, 10) in the overview, which is the flat point (10, 90); that
  // corner becomes the master's top left.
  EXPECT_NEAR(v.Ymax, 90, 1e-9);
  // The master is a local and is destroyed before the fixture's window, so the link has to be cut
  // first.
  Window->SetMasterContainer(nullptr);
}

TEST_F(ContainerNavigation, DraggingTheMastersFrameMovesTheMaster) {
  TCustomContainer master;
  master.resize(100, 100);
  master.show();
  // The master shows (20 .. 70, 30 .. 80): device (20, 20) .. (70, 70) here.
  master.ZoomToView(2, 1, TFlatPoint{20, 80}, asNone);
  Window->SetMasterContainer(&master);

  // Without the left button held nothing starts.
  Window->MasterPan();
  EXPECT_NEAR(master.ViewOrigin().X, 20, 1e-9);

  // The pointer goes from (30, 30) to (50, 40), which is 20 units right and 10 down at the
  // overview's scale of 1. The origin (20, 80) becomes (40, 70) on release, while Escape leaves it
  // alone.
  struct TCase {
    const char* Name;
    bool Escape;
    TFlatPoint WantOrigin;
  } cases[] = {{"released", false, {40, 70}}, {"escaped", true, {20, 80}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first case moves the master, so its view is set again for each.
    master.ZoomToView(2, 1, TFlatPoint{20, 80}, asNone);
    // The press at (30, 30) falls inside the frame. It is both sent as an event and recorded for
    // tracking before MasterPan, which starts only with the left button held.
    QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(30, 30));
    Window->TrackMouseDown(Qt::LeftButton, Qt::NoModifier, 30, 30, false);
    Script.Then([&] { SendMouse(QEvent::MouseMove, 40, 35, Qt::NoButton, Qt::LeftButton); })
        .Then([&] { SendMouse(QEvent::MouseMove, 50, 40, Qt::NoButton, Qt::LeftButton); })
        .Then([&] {
          if (c.Escape)
            QTest::keyClick(Window.get(), Qt::Key_Escape);
          else
            QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(50, 40));
        })
        .Start();
    if (c.Escape) {
      EXPECT_THROW(Window->MasterPan(), EAbort);
      // Escape ended the drag with the button still down, so the release is sent here.
      QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(50, 40));
    } else {
      Window->MasterPan();
    }
    EXPECT_NEAR(master.ViewOrigin().X, c.WantOrigin.X, 1e-9);
    EXPECT_NEAR(master.ViewOrigin().Y, c.WantOrigin.Y, 1e-9);
    EXPECT_NEAR(master.ViewScale(), 2, 1e-12);
    // The frame is gone with the drag (the scroll bars stay).
    for (QWidget* child : Window->findChildren<QWidget*>())
      EXPECT_TRUE(qobject_cast<QScrollBar*>(child)) << child->metaObject()->className();
  }
  Window->SetMasterContainer(nullptr);
}

TEST_F(ContainerNavigation, BookmarksTakeAndRestoreTheWindowsView) {
  // Destroyed at the end of the test while the window lives on until TearDown, which is why it is
  // detached at the end.
  TComposition composition;
  Window->SetComposition(&composition);
  Window->ZoomToView(4, 1, TFlatPoint{30, 70}, asNone);
  TContainerBookmarks* bookmarks = composition.Bookmarks();
  ASSERT_NE(bookmarks, nullptr);
  TContainerBookmark* mark = bookmarks->Add(Window.get());
  ASSERT_NE(mark, nullptr);
  EXPECT_NEAR(mark->ViewScale(), 4, 1e-12);
  // At scale 4 the window shows 50 × 25 units, so the centre is 25 to the right of the origin and
  // 12.5 below it. The bookmark keeps the centre and not the corner.
  EXPECT_NEAR(mark->ViewCenter().X, 30 + 25, 1e-9);
  EXPECT_NEAR(mark->ViewCenter().Y, 70 - 12.5, 1e-9);

  // Moves the view away, so that Go has something to bring back.
  Window->ZoomToAll(asNone);
  bookmarks->Go(Window.get(), 0);
  ExpectView(4, 30, 70);
  Window->SetComposition(nullptr);
}

TEST_F(ContainerNavigation, KeyboardNudgesAreTenPixelsOrOneOrAHundred) {
  Window->SetViewScale(2);
  const double normal = Window->ManualMoveOffset(Qt::NoModifier);
  // Shift multiplies the step by ten and Alt divides it by ten.
  EXPECT_NEAR(Window->ManualMoveOffset(Qt::ShiftModifier), normal * 10, 1e-9);
  EXPECT_NEAR(Window->ManualMoveOffset(Qt::AltModifier), normal / 10, 1e-9);
  // A step of zero would satisfy both ratios above, so it is ruled out separately.
  EXPECT_GT(normal, 0);
}

}  // namespace container_navigation_test
}  // namespace tavex
