/*
 * Checks the standard interaction modes by driving a real window with synthetic mouse and key
 * events, and checks the rubber segment arithmetic with plain calls. The tests that drag or enter
 * a line first queue steps in Script, start it, and only then send the press, because those steps
 * have to arrive while the press is still being handled. What such a gesture did is read once the
 * press returns, from the view or from values the window's event handlers stored. The fixture
 * gives each test a fresh window with a simple pixel to plane mapping, so the expected numbers can
 * be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <numbers>

#include "core/angles/angles.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/mapwindow/container_test_support.h"

namespace tavex {
namespace standard_modes_test {

using container_test::TUserScript;

// A mode derived from the pan mode: not the standard one any more.
class TTestModeOwnPan : public TContainerModePan {
  // Gives the descendant a StaticClass of its own. Without it the window could not tell this mode
  // from the pan mode, and the cmCustom checks would mean nothing.
  TAVEX_CONTAINER_MODE(TTestModeOwnPan)
 public:
  using TContainerModePan::TContainerModePan;
};
TAVEX_DEFINE_CONTAINER_MODE(TTestModeOwnPan)

// A window of 200 × 200 pixels whose device pixel (x, y) is the flat point
// (x, 200 − y), over a full extent of 0..200 both ways.
class StandardModes : public ::testing::Test {
 public:
  void SetUp() override {
    // The limit is static, so it outlives the window; TearDown puts it back to 0 for whatever test
    // runs next.
    TCustomContainer::TrackingTimeLimit() = 5000;
    Window = std::make_unique<TContainer>();
    // The handler reads the fixture's field on each call, so a test changes the extent the window
    // sees by assigning FullExtent, with no new handler.
    Window->OnGetFullExtent = [this](QObject*, TFlatRect& Extent) { Extent = FullExtent; };
    Window->resize(200, 200);
    Window->show();
    // Origin (0, 200) at scale 1 is what makes Dev correct. A test that zooms or pans has to
    // restore this view before it sends further points through Dev.
    Window->SetViewOrigin(TFlatPoint{0, 200});
    Window->SetViewScale(1);
    // The tests send the pointer's events themselves: the real pointer rests
    // away from the window, wherever an earlier test left it, so that no
    // move the window synthesises for it lands among theirs.
    QCursor::setPos(Window->mapToGlobal(QPoint(-300, -300)));
  }
  void TearDown() override {
    Window.reset();
    TCustomContainer::TrackingTimeLimit() = 0;
  }

  // Flips Y, since device rows grow downwards: the flat point (20, 180) is pixel (20, 20).
  // Fractions are cut off, so the tests keep to whole coordinates.
  static QPoint Dev(double X, double Y) { return QPoint(int(X), int(200 - Y)); }
  void Press(double X, double Y) { QTest::mousePress(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  void Release(double X, double Y) { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  void Click(double X, double Y) { QTest::mouseClick(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  // In a Qt move event no button is the cause, so the first argument is NoButton, and the held
  // left button goes into the set of pressed ones. notify delivers the event before it returns,
  // which keeps it in order with the script's other steps.
  void DragMove(double X, double Y) {
    const QPoint p = Dev(X, Y);
    QMouseEvent move(QEvent::MouseMove, p, Window->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    qApp->notify(Window.get(), &move);
  }
  // The pointer moving with no button held.
  void Hover(double X, double Y) {
    const QPoint p = Dev(X, Y);
    QMouseEvent move(QEvent::MouseMove, p, Window->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
    qApp->notify(Window.get(), &move);
  }

  TFlatRect FullExtent = FlatRect(0, 0, 200, 200);
  std::unique_ptr<TContainer> Window;
  TUserScript Script;
};

TEST(StandardModesMeasure, RubberSegmentLengthDirectionAndTurn) {
  const double pi = std::numbers::pi;
  struct TCase {
    const char* Name;
    std::vector<TFlatPoint> Fixed;
    TFlatPoint Cursor;
    TMeasuredSegment Expected;
  };
  // The direction of (3, 4) is about 0.9273 from +X; less π/2 that is −0.6435, and wrapped into
  // [0, 2π) it is 5.6397.
  const double azimuth345 = NormalizeRadians(std::atan2(4.0, 3.0) - pi / 2);
  // Expected values are in field order: length, DeltaX, DeltaY, azimuth, turn. The right turn goes
  // from east to south: −π/2 − π/2 is −π, which the azimuth range turns into π, while the turn
  // stays −π/2. A segment of no length has azimuth 0 rather than an error. After a repeated point
  // the previous segment counts as pointing along +X, so heading to +Y from there is a turn of
  // π/2.
  const TCase cases[] = {
      {"first segment", {{0, 0}}, {3, 4}, {5, 3, 4, azimuth345, azimuth345}},
      {"cursor on the only point", {{1, 1}}, {1, 1}, {0, 0, 0, 0, 0}},
      {"cursor on the last point", {{0, 0}, {0, 10}}, {0, 10}, {0, 0, 0, 0, NormalizeSignedRadians(pi / 2 - pi / 2)}},
      {"left turn", {{0, 0}, {10, 0}}, {10, 10}, {10, 0, 10, 0, pi / 2}},
      {"right turn", {{0, 0}, {10, 0}}, {10, -10}, {10, 0, -10, pi, -pi / 2}},
      {"straight on to the west", {{10, 0}, {0, 0}}, {-5, 0}, {5, -5, 0, pi / 2, 0}},
      {"repeated point has no direction", {{0, 0}, {0, 0}}, {0, 5}, {5, 0, 5, 0, pi / 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMeasuredSegment m = MeasureLastSegment(c.Fixed.data(), int32_t(c.Fixed.size()), c.Cursor);
    EXPECT_NEAR(m.LastLength, c.Expected.LastLength, 1e-12);
    EXPECT_NEAR(m.DeltaX, c.Expected.DeltaX, 1e-12);
    EXPECT_NEAR(m.DeltaY, c.Expected.DeltaY, 1e-12);
    EXPECT_NEAR(m.Azimuth, c.Expected.Azimuth, 1e-12);
    EXPECT_NEAR(m.Angle, c.Expected.Angle, 1e-12);
  }
  // The expected azimuth comes from the same angle helpers as the other cases use, so it is pinned
  // here to a plain number as well.
  EXPECT_NEAR(azimuth345, 5.6397, 1e-4);
  // A non-finite cursor gives no direction instead of a NaN.
  const TFlatPoint origin{0, 0};
  // One fixed point is the smallest count the function accepts. Only the azimuth is checked, as
  // the length of such a segment has no useful value.
  const TMeasuredSegment bad = MeasureLastSegment(&origin, 1, TFlatPoint{NAN, 1});
  EXPECT_EQ(bad.Azimuth, 0);
}

TEST_F(StandardModes, ModeDefinitionsAndEnabling) {
  struct TCase {
    TContainerMode Mode;
    const char* Caption;
    const char* Hint;
    const char* Description;
    int ImageIndex;
    TShortCut ShortCut;
    bool NeedsExtent;
  };
  const TCase cases[] = {
      {TContainerMode::cmZoomIn, "Увеличение", "Увеличение\r\nизображения", "Режим увеличения изображения", 348,
       0x8000 | 'I', true},
      {TContainerMode::cmZoomOut, "Уменьшение", "Уменьшение\r\nизображения", "Режим уменьшения изображения", 349,
       0x8000 | 'O', true},
      {TContainerMode::cmPan, "Панорамирование", "Панорамирование\r\nизображения", "Режим панорамирования изображения",
       351, 0x8000 | 'P', true},
      {TContainerMode::cmMeasureDistance, "Измерение расстояний", "Измерение\r\nрасстояний",
       "Режим измерения расстояний", 354, 0x8000 | 'M', false},
      {TContainerMode::cmMeasureSquare, "Измерение площадей", "Измерение\r\nплощадей", "Режим измерения площадей", 355,
       0x8000 | 'S', false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    Window->SetMode(c.Mode);
    TContainerModeHandler* mode = Window->ActiveMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->Internal());
    // The previous pass through the loop left a single point extent behind, so the full one is set
    // again before the enabled state is read.
    FullExtent = FlatRect(0, 0, 200, 200);
    TModeDefinition d;
    mode->GetModeDefinition(d);
    EXPECT_EQ(d.Caption, QString::fromUtf8(c.Caption));
    EXPECT_EQ(d.Hint, QString::fromUtf8(c.Hint));
    EXPECT_EQ(d.Description, QString::fromUtf8(c.Description));
    EXPECT_EQ(d.ImageIndex, c.ImageIndex);
    EXPECT_EQ(d.ShortCut, c.ShortCut);
    EXPECT_TRUE(d.Enabled);
    // The low byte of the shortcut is the letter and 0x8000 stands for Alt: 0x8000 | 'I' is 0x8049
    // and has to read as Alt+I.
    EXPECT_EQ(ShortCutToKeySequence(d.ShortCut), QKeySequence(QString::fromLatin1("Alt+") + QChar(c.ShortCut & 0xFF)));
    // Nothing to navigate over: only the measuring modes stay enabled. A
    // single point is still an extent.
    FullExtent = EmptyFlatRect;
    // The same mode object is asked again after only the extent changed, so Enabled has to be
    // worked out on each call and not remembered from the selection.
    mode->GetModeDefinition(d);
    EXPECT_EQ(d.Enabled, !c.NeedsExtent);
    FullExtent = FlatRect(5, 5, 5, 5);
    mode->GetModeDefinition(d);
    EXPECT_TRUE(d.Enabled);
    // The window describes its mode with it.
    EXPECT_EQ(Window->ModeDescription(), QString::fromUtf8(c.Description));
  }
}

TEST_F(StandardModes, CursorsFollowTheLeftButton) {
  const TShiftState up{};
  // The cursor depends on the shift state passed in, not on real mouse buttons, so both states can
  // be asked for without sending events.
  const TShiftState held{ssLeft};
  EXPECT_EQ(TContainerModeZoomIn::GetCursorStatic(up, 0, 0), 102);
  EXPECT_EQ(TContainerModeZoomIn::GetCursorStatic(held, 0, 0), 102);
  EXPECT_EQ(TContainerModeZoomOut::GetCursorStatic(up, 0, 0), 103);
  EXPECT_EQ(TContainerModePan::GetCursorStatic(up, 0, 0), 100);
  EXPECT_EQ(TContainerModePan::GetCursorStatic(held, 0, 0), 101);
  struct TCase {
    TContainerMode Mode;
    TCursor Up, Held;
  };
  // Pan is the one mode here whose cursor changes while the left button is held, from 100 to 101;
  // the others keep theirs.
  for (const TCase& c : {TCase{TContainerMode::cmZoomIn, 102, 102}, TCase{TContainerMode::cmZoomOut, 103, 103},
                         TCase{TContainerMode::cmPan, 100, 101}, TCase{TContainerMode::cmMeasureDistance, 125, 125},
                         TCase{TContainerMode::cmMeasureSquare, 126, 126}}) {
    SCOPED_TRACE(int(c.Mode));
    Window->SetMode(c.Mode);
    // The window shows what its active mode asks for.
    EXPECT_EQ(Window->GetCursorAt(up, 10, 10), c.Up);
    EXPECT_EQ(Window->GetCursorAt(held, 10, 10), c.Held);
  }
}

TEST_F(StandardModes, ModePropertyReadsAndSelects) {
  EXPECT_EQ(Window->Mode(), TContainerMode::cmNone);
  int changes = 0;
  // Counts the changes the window reports. Each of the five selections below differs from the mode
  // before it, starting from none, so each must count once.
  Window->OnModeChange = [&](TCustomContainer*) { ++changes; };
  for (TContainerMode m : {TContainerMode::cmZoomIn, TContainerMode::cmZoomOut, TContainerMode::cmPan,
                           TContainerMode::cmMeasureDistance, TContainerMode::cmMeasureSquare}) {
    Window->SetMode(m);
    EXPECT_EQ(Window->Mode(), m);
  }
  EXPECT_EQ(changes, 5);
  // Each standard mode was registered once, on its first selection.
  EXPECT_EQ(Window->RegisteredModeCount(), 5);
  // The mode was registered by the loop above, so going back to it must reuse that registration
  // and leave the count at 5.
  Window->SetMode(TContainerMode::cmZoomIn);
  EXPECT_EQ(Window->RegisteredModeCount(), 5);
  // Setting the value it reads does nothing.
  const int before = changes;
  Window->SetMode(TContainerMode::cmZoomIn);
  EXPECT_EQ(changes, before);

  // cmCustom and cmNone leave a standard mode.
  Window->SetMode(TContainerMode::cmCustom);
  // Setting cmCustom does not make the property read cmCustom: with no active mode it reads
  // cmNone.
  EXPECT_EQ(Window->Mode(), TContainerMode::cmNone);
  EXPECT_EQ(Window->ActiveMode(), nullptr);
  Window->SetMode(TContainerMode::cmPan);
  Window->SetMode(TContainerMode::cmNone);
  EXPECT_EQ(Window->ActiveMode(), nullptr);

  // A descendant of a standard mode reads as custom, and cmCustom keeps it.
  Window->SelectMode(TTestModeOwnPan::StaticClass(), nullptr, -1, -1);
  // Mode compares the exact class, so inheriting from the pan mode is not enough to read as cmPan.
  EXPECT_EQ(Window->Mode(), TContainerMode::cmCustom);
  Window->SetMode(TContainerMode::cmCustom);
  ASSERT_NE(Window->ActiveMode(), nullptr);
  EXPECT_EQ(Window->ActiveModeClass(), TTestModeOwnPan::StaticClass());
  // The descendant must not be taken for the pan mode here either: the value read differs from
  // cmPan, so the standard class really replaces it.
  Window->SetMode(TContainerMode::cmPan);
  EXPECT_EQ(Window->Mode(), TContainerMode::cmPan);
  EXPECT_EQ(Window->ActiveModeClass(), TContainerModePan::StaticClass());
}

TEST_F(StandardModes, NavigationModesWorkOnTheLeftButton) {
  // Zoom in: the dragged rectangle becomes the view.
  Window->SetMode(TContainerMode::cmZoomIn);
  // The steps are queued before the press because the mode follows the drag from inside its
  // MouseDown. A press without a waiting release would have nothing to end it.
  Script.Then([&] { DragMove(60, 160); }).Then([&] { Release(60, 160); });
  Script.Start();
  Press(20, 180);
  EXPECT_TRUE(Script.Done());
  // The rectangle is 40 wide and 20 high in a window of 200 pixels. The width allows 200 / 40 = 5
  // and the height 200 / 20 = 10; the smaller scale wins so that all of it fits. Its top left
  // corner (20, 180) becomes the corner of the view.
  EXPECT_NEAR(Window->ViewScale(), 5, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Xmin, 20, 1e-9);
  EXPECT_NEAR(Window->VisibleFlatExtent().Ymax, 180, 1e-9);

  // Zoom out: a click zooms out by a step at the click.
  Window->ZoomToView(1, 1, TFlatPoint{0, 200}, asNone);
  Window->SetMode(TContainerMode::cmZoomOut);
  Script.Then([&] { Release(50, 150); }).Start();
  Press(50, 150);
  EXPECT_TRUE(Script.Done());
  // One step out divides the scale by 1.25, so 1 becomes 0.8.
  EXPECT_NEAR(Window->ViewScale(), 0.8, 1e-9);

  // Pan: what was under the press is under the release.
  Window->ZoomToView(1, 1, TFlatPoint{0, 200}, asNone);
  Window->SetMode(TContainerMode::cmPan);
  Script.Then([&] { DragMove(90, 90); }).Then([&] { DragMove(80, 70); }).Then([&] { Release(80, 70); });
  Script.Start();
  Press(100, 100);
  EXPECT_TRUE(Script.Done());
  // The pointer went from (100, 100) to (80, 70), that is by (−20, −30), and the origin moves the
  // opposite way: (0, 200) becomes (20, 230). The stop at (90, 90) adds nothing of its own.
  EXPECT_NEAR(Window->ViewOrigin().X, 20, 1e-9);
  EXPECT_NEAR(Window->ViewOrigin().Y, 230, 1e-9);
}

TEST_F(StandardModes, RightButtonIsLeftToTheWindow) {
  int popups = 0;
  Window->OnPopupMenu = [&](TCustomContainer*, QMenu*&, bool& Handled) {
    ++popups;
    Handled = true;
  };
  const TFlatPoint origin = Window->ViewOrigin();
  for (TContainerMode m : {TContainerMode::cmZoomIn, TContainerMode::cmZoomOut, TContainerMode::cmPan,
                           TContainerMode::cmMeasureDistance, TContainerMode::cmMeasureSquare}) {
    SCOPED_TRACE(int(m));
    Window->SetMode(m);
    const int before = popups;
    QTest::mouseClick(Window.get(), Qt::RightButton, {}, Dev(50, 50));
    // One right click must bring exactly one menu request in every standard mode. Had a mode begun
    // an input on this button, Tracking would still be true.
    EXPECT_EQ(popups, before + 1);
    EXPECT_FALSE(Window->Tracking());
  }
  EXPECT_EQ(Window->ViewScale(), 1);
  EXPECT_EQ(Window->ViewOrigin().X, origin.X);
}

TEST_F(StandardModes, MeasuringDistanceReportsTheRunningLine) {
  struct TReport {
    double Length, LastLength, DeltaX, DeltaY, Azimuth, Angle;
  };
  std::vector<TReport> reports;
  Window->OnMeasureDistance = [&](TCustomContainer*, double Length, double LastLength, double DeltaX, double DeltaY,
                                  double Azimuth, double Angle) {
    reports.push_back({Length, LastLength, DeltaX, DeltaY, Azimuth, Angle});
  };
  Window->SetMode(TContainerMode::cmMeasureDistance);
  // Outside an input a move reports nothing.
  Hover(30, 30);
  EXPECT_TRUE(reports.empty());

  // The press is the first point; the line to the pointer is measured.
  Script.Then([&] { Release(10, 10); })
      .Then([&] { Hover(13, 14); })
      .Then([&] {
        // A failed ASSERT leaves only this lambda. The later steps still run, among them the Esc
        // that ends the input.
        ASSERT_EQ(reports.size(), 1u);
        // From (10, 10) to (13, 14) is a 3, 4, 5 triangle. With a single segment the running
        // length equals the last one, and the turn equals the azimuth.
        EXPECT_NEAR(reports[0].Length, 5, 1e-9);
        EXPECT_NEAR(reports[0].LastLength, 5, 1e-9);
        EXPECT_NEAR(reports[0].DeltaX, 3, 1e-9);
        EXPECT_NEAR(reports[0].DeltaY, 4, 1e-9);
        EXPECT_NEAR(reports[0].Azimuth, reports[0].Angle, 1e-12);
      })
      .Then([&] { Click(13, 14); })
      .Then([&] { Hover(13, 24); })
      .Then([&] {
        // Two reports after two hovers: the click that fixed the point in between reported nothing
        // itself.
        ASSERT_EQ(reports.size(), 2u);
        // The fixed segment of 5 plus the rubber one of 10, from (13, 14) to (13, 24). It points
        // along +Y, hence azimuth 0.
        EXPECT_NEAR(reports[1].Length, 15, 1e-9);
        EXPECT_NEAR(reports[1].LastLength, 10, 1e-9);
        EXPECT_NEAR(reports[1].Azimuth, 0, 1e-9);
      })
      .Then([&] { QTest::keyClick(Window.get(), Qt::Key_Escape); });
  Script.Start();
  Press(10, 10);
  EXPECT_TRUE(Script.Done());
  // Esc ended the input; nothing of it stays and the window goes on.
  EXPECT_FALSE(Window->Tracking());
  EXPECT_EQ(Window->Mode(), TContainerMode::cmMeasureDistance);
  Hover(40, 40);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(StandardModes, MeasuringAreaReportsThePolygonWithThePointer) {
  // No real area or perimeter is negative, so a −1 that is still there shows that the event never
  // came.
  double square = -1, perimeter = -1, angle = -1;
  Window->OnMeasureSquare = [&](TCustomContainer*, double Square, double Perimeter, double, double, double, double,
                                double Angle) {
    square = Square;
    perimeter = Perimeter;
    angle = Angle;
  };
  Window->SetMode(TContainerMode::cmMeasureSquare);
  Script.Then([&] { Release(10, 10); })
      .Then([&] { Click(20, 10); })
      .Then([&] { Hover(20, 20); })
      .Then([&] {
        // The fixed points (10, 10) and (20, 10) with the pointer at (20, 20) form a triangle of
        // 10 × 10 / 2 = 50. The perimeter includes the closing side back to the first point, √200.
        // The turn is from east to north, a left one.
        EXPECT_NEAR(square, 50, 1e-9);
        EXPECT_NEAR(perimeter, 20 + std::sqrt(200.0), 1e-9);
        EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-9);
      })
      .Then([&] { Click(20, 20); })
      .Then([&] { QTest::keyClick(Window.get(), Qt::Key_Return); });
  Script.Start();
  Press(10, 10);
  EXPECT_TRUE(Script.Done());
  EXPECT_FALSE(Window->Tracking());
  // Enter ends the input with the last reported area still in place: fixing the third point where
  // the pointer already was changes nothing.
  EXPECT_NEAR(square, 50, 1e-9);
}

TEST_F(StandardModes, LeavingAMeasuringModeForGoodClearsTheStatus) {
  QStringList messages;
  Window->OnStatusMessage = [&](TCustomContainer*, const QString& Message) { messages << Message; };
  Window->SetMode(TContainerMode::cmMeasureDistance);
  Window->SetMode(TContainerMode::cmPan);
  EXPECT_TRUE(messages.isEmpty());  // a mode left is kept for later
  ASSERT_TRUE(Window->UnregisterMode(TContainerModeMeasureDistance::StaticClass(), nullptr));
  // The message comes when the kept mode is unregistered, not when the window switches away from
  // it. Its empty text is what clears the status.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].isEmpty());
}

}  // namespace standard_modes_test
}  // namespace tavex
