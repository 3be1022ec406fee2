/*
 * Drives TCustomContainer through its public calls and checks its ties to a composition, its scale
 * limits, the mapping between flat and device coordinates, painting, the order of notifications
 * and in-place text editing. The windows live on the stack of their test; a test that needs real
 * painting, key input or pointer moves shows its window first and waits until it is exposed. Small
 * helper classes plug into a window as listener, task result, event handler, mode or event filter,
 * and report into counters and logs. Where the destruction of the window is itself under test, the
 * window sits in an inner block and the counter outside it, so the count can be read afterwards.
 * ContainerList() and gModeLog reach beyond a single test, so a test must leave no window and no
 * log pointer behind.
 */
#include "framework/mapwindow/container.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/drawing/rotated_edit.h"
#include "core/geometry/rects.h"
#include "framework/compositions/composition.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/coordinates/paint_transformators.h"

namespace tavex {
namespace container_test {

// Counts what the window tells its listeners.
struct TWindowEvents {
  // Goes up once per OnScaleChange call. The window raises that event for a new origin as well as
  // for a new scale or a used stretch.
  int ScaleChanges = 0;
  void Attach(TCustomContainer& Window) {
    // The lambda keeps a pointer to this object, so the object must stay where it is and still
    // exist whenever the window announces a change. The assignment also takes the place of a
    // listener set before.
    Window.OnScaleChange = [this](TCustomContainer*) { ++ScaleChanges; };
  }
};

bool SameRect(const TFlatRect& A, const TFlatRect& B) {
  return SameValue(A.Xmin, B.Xmin) && SameValue(A.Ymin, B.Ymin) && SameValue(A.Xmax, B.Xmax) &&
         SameValue(A.Ymax, B.Ymax);
}

// Both compositions are declared outside the inner block, so they outlive the window and can be
// asked for their count after it is gone.
TEST(CustomContainer, JoinsAndLeavesTheCompositionsWindowList) {
  TComposition first;
  TComposition second;
  {
    TCustomContainer window;
    // The list is searched before a composition is set: a window enters it on construction, not on
    // binding.
    EXPECT_NE(std::find(ContainerList().begin(), ContainerList().end(), &window), ContainerList().end());
    window.SetComposition(&first);
    // ASSERT stops the test here if the list is empty, so that Containers(0) below is not asked
    // for an entry that does not exist.
    ASSERT_EQ(first.ContainerCount(), 1);
    // The window has several interface bases, and their addresses within the object can differ.
    // The cast picks the base whose pointer the composition stores, so that like is compared with
    // like.
    EXPECT_EQ(first.Containers(0), static_cast<ICompositionContainer*>(&window));
    // The property model finds the window through its composition.
    EXPECT_EQ(first.GetContainer(), static_cast<IContainer*>(&window));

    window.SetComposition(&first);  // the same one again: still listed once
    EXPECT_EQ(first.ContainerCount(), 1);

    // Binding to another composition has to unlink from the old one in the same call: the counts
    // go from 1 and 0 to 0 and 1.
    window.SetComposition(&second);
    EXPECT_EQ(first.ContainerCount(), 0);
    EXPECT_EQ(second.ContainerCount(), 1);
  }
  // A destroyed window leaves its composition and the window list.
  EXPECT_EQ(second.ContainerCount(), 0);
  // Holds only if no other window is alive in the process, so a window leaked by a test that ran
  // earlier would show up here too.
  EXPECT_TRUE(ContainerList().empty());
}

// Covers the reverse order of destruction: the composition dies first while the window is still
// bound to it. The window must drop its pointer at that moment, because later calls such as
// GetFlatUnit() go through it.
TEST(CustomContainer, ForgetsACompositionDestroyedBeforeIt) {
  TCustomContainer window;
  auto composition = std::make_unique<TComposition>();
  window.SetComposition(composition.get());
  composition.reset();
  EXPECT_EQ(window.Composition(), nullptr);
  EXPECT_EQ(window.GetFlatUnit(), muUnknown);
  // Binding another one afterwards touches nothing of the freed one.
  TComposition other;
  window.SetComposition(&other);
  EXPECT_EQ(other.ContainerCount(), 1);
}

TEST(CustomContainer, AnswersItsInterfaces) {
  TCustomContainer window;
  // The cast names one interface base as the path to IUnknown. The queries below start from that
  // plain IUnknown and must reach the other interfaces of the same window.
  ComPtr<IUnknown> unknown(static_cast<IContainer*>(&window));
  EXPECT_TRUE(unknown.As<IContainer>());
  ComPtr<IMouseWheelUnderCursor> wheel = unknown.As<IMouseWheelUnderCursor>();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel.get(), static_cast<IMouseWheelUnderCursor*>(&window));
  // The wheel runs with mouse events locked and leaves the lock as it was.
  wheel->MouseWheelUnderCursor(Qt::NoModifier, 120, TPoint{5, 5});
  EXPECT_TRUE(window.AllowMouseEvents());
}

// Each row starts from a fresh window with view scale 1 and limits 1e-10 to 1e10. A new limit is
// first brought into 1e-33 to 1e33, then the opposite limit gives way if the two would cross, and
// at last the view scale is pulled into the range.
TEST(CustomContainer, ScaleLimitsKeepTheirOrderAndTheViewInside) {
  struct Case {
    const char* Name;
    double MinScale, MaxScale;  // set in this order; 0 = left alone
    double WantMin, WantMax, WantView;
    // Counts announcements, not setter calls. In "max below min" the minimum 5 lifts the view from
    // 1 to 5, then the maximum 2 drags the minimum down to 2 and the view from 5 to 2, which makes
    // two. In "tiny min" the view stays at 1, so there is none.
    int WantViewChanges;
  } cases[] = {
      {"min above every bound", 1e40, 0, 1e33, 1e33, 1e33, 1},
      {"max below min", 5, 2, 2, 2, 2, 2},
      {"max below the view", 0, 0.5, 1e-10, 0.5, 0.5, 1},
      {"min above the view", 3, 0, 3, 1e10, 3, 1},
      {"tiny min", 1e-40, 0, 1e-33, 1e10, 1, 0},
  };
  for (const Case& c : cases) {
    TCustomContainer window;
    TWindowEvents events;
    events.Attach(window);
    // Zero serves as the "leave alone" mark in the table, so a row cannot test a limit of 0
    // itself.
    if (c.MinScale != 0) window.SetMinScale(c.MinScale);
    if (c.MaxScale != 0) window.SetMaxScale(c.MaxScale);
    EXPECT_DOUBLE_EQ(window.MinScale(), c.WantMin) << c.Name;
    EXPECT_DOUBLE_EQ(window.MaxScale(), c.WantMax) << c.Name;
    EXPECT_DOUBLE_EQ(window.ViewScale(), c.WantView) << c.Name;
    EXPECT_EQ(events.ScaleChanges, c.WantViewChanges) << c.Name;
  }
}

TEST(CustomContainer, ScaleXYLimitsAndTheStretchSwitch) {
  TCustomContainer window;
  window.SetMinScaleXY(2);
  EXPECT_DOUBLE_EQ(window.MinScaleXY(), 2);
  // The upper limit is 10 by default, and a lower limit of 2 does not disturb it. The 20 set next
  // is above 10 and therefore raises the upper limit along with it.
  EXPECT_DOUBLE_EQ(window.MaxScaleXY(), 10);
  window.SetMinScaleXY(20);
  EXPECT_DOUBLE_EQ(window.MaxScaleXY(), 20);
  EXPECT_DOUBLE_EQ(window.ScaleXY(), 20);  // pulled into the new range
  window.SetMaxScaleXY(1e9);
  // Stretch limits have their own outer bounds, 0.00001 to 100000, much narrower than those of the
  // view scale: 1e9 is cut to 100000, and 0 is lifted to 0.00001, which keeps the stretch above
  // zero.
  EXPECT_DOUBLE_EQ(window.MaxScaleXY(), 100000);
  window.SetMinScaleXY(0);
  EXPECT_DOUBLE_EQ(window.MinScaleXY(), 0.00001);

  // Without the switch a stretch is kept but neither used nor announced.
  TCustomContainer plain;
  TWindowEvents events;
  events.Attach(plain);
  plain.SetScaleXY(2);
  EXPECT_DOUBLE_EQ(plain.ScaleXY(), 2);
  EXPECT_DOUBLE_EQ(plain.UsedScaleXY(), 1);
  EXPECT_EQ(events.ScaleChanges, 0);
  // Turning the switch on makes the used stretch jump from 1 to the stored 2, which is a visible
  // change and so is announced.
  plain.SetAllowScaleXY(true);
  EXPECT_DOUBLE_EQ(plain.UsedScaleXY(), 2);
  EXPECT_EQ(events.ScaleChanges, 1);
  plain.SetScaleXY(3);
  EXPECT_EQ(events.ScaleChanges, 2);
  // Going from 3 back to 1 is the third announcement. Switching off afterwards leaves the used
  // stretch at 1, so the count stays at 3.
  plain.SetScaleXY(1);
  plain.SetAllowScaleXY(false);  // the stretch is 1: nothing to redraw
  EXPECT_EQ(events.ScaleChanges, 3);
}

TEST(CustomContainer, ViewSettersAnnounceOnlyRealChanges) {
  TCustomContainer window;
  TWindowEvents events;
  events.Attach(window);
  // A new window already has scale 1 and origin (0, 0), so these two calls set what is there and
  // must stay silent.
  window.SetViewScale(1);
  window.SetViewOrigin(TFlatPoint{0, 0});
  EXPECT_EQ(events.ScaleChanges, 0);
  window.SetViewScale(4);
  window.SetViewOrigin(TFlatPoint{0, 1});
  EXPECT_EQ(events.ScaleChanges, 2);

  // The validation event adjusts a scale but cannot leave the window's range.
  window.SetMaxScale(100);
  // The event may rewrite the scale through its reference, and the limits are applied to the
  // result: 2 becomes 2000 and is then cut to the maximum of 100.
  window.OnValidateScale = [](TCustomContainer*, double& Scale) { Scale *= 1000; };
  window.SetViewScale(2);
  EXPECT_DOUBLE_EQ(window.ViewScale(), 100);
}

// The view origin is the flat point at the top left corner, and flat Y grows upwards while device
// Y grows downwards. At scale 2 a window of 200 x 100 pixels shows 100 x 50 flat units, hence X
// from 10 to 110 and Y from 50 down to 0.
TEST(CustomContainer, ViewMapsFlatToDevice) {
  TCustomContainer window;
  window.resize(200, 100);
  window.SetViewOrigin(TFlatPoint{10, 50});
  window.SetViewScale(2);
  EXPECT_TRUE(SameRect(window.VisibleFlatExtent(), FlatRect(10, 0, 110, 50)));
  const TFlatPoint center = window.VisibleFlatCenter();
  EXPECT_DOUBLE_EQ(center.X, 60);
  EXPECT_DOUBLE_EQ(center.Y, 25);
  // X is (20 - 10) * 2 = 20 and Y is (50 - 40) * 2 = 20; the Y difference is taken from the origin
  // downwards.
  EXPECT_EQ(window.FlatToDevice(TFlatPoint{20, 40}), (TPoint{20, 20}));
  const TFlatPoint back = window.DeviceToFlat(TPoint{20, 20});
  EXPECT_DOUBLE_EQ(back.X, 20);
  EXPECT_DOUBLE_EQ(back.Y, 40);

  // A vertical stretch is applied only while allowed.
  window.SetAllowScaleXY(true);
  window.SetScaleXY(2);
  // The stretch multiplies only the vertical scale: Y becomes (50 - 40) * 2 * 2 = 40 while X stays
  // 20. For the same reason 100 pixels now cover 25 flat units, so the visible extent ends at 25
  // and not at 0.
  EXPECT_EQ(window.FlatToDevice(TFlatPoint{20, 40}), (TPoint{20, 40}));
  EXPECT_TRUE(SameRect(window.VisibleFlatExtent(), FlatRect(10, 25, 110, 50)));

  // The content image (64 x 64 at first) in flat coordinates.
  EXPECT_TRUE(SameRect(window.ImageFlatExtent(), FlatRect(10, 50 - 64 / 4.0, 10 + 32, 50)));
}

TEST(CustomContainer, ZoomToPointCentresThePoint) {
  TCustomContainer window;
  window.resize(200, 100);
  TFlatPoint target{1000, 500};
  window.ZoomToPoint(4, 1, target, asNone);
  EXPECT_DOUBLE_EQ(window.ViewScale(), 4);
  // The middle of a 200 x 100 window is device (100, 50), and the target must land there whatever
  // the origin was before the zoom.
  EXPECT_EQ(window.FlatToDevice(target), (TPoint{100, 50}));
}

TEST(CustomContainer, WithoutACompositionNothingIsDrawnYetAllIsFinished) {
  TCustomContainer window;
  EXPECT_TRUE(IsEmptyModelRect(window.FullExtent()));
  EXPECT_EQ(window.FlatUnit(), muUnknown);
  EXPECT_EQ(window.DistanceUnit(), muUnknown);
  EXPECT_EQ(window.SquareUnit(), muUnknown);
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TPaintFlatTransformator transformator(TRect{0, 0, 16, 16}, TFlatPoint{0, 16}, 1, 1, 1, muUnknown);
  // With no composition and no drawer of its own, the window must still report each phase as
  // finished. The flag starts as false, so true can only come from the call.
  for (TDrawPhase phase : {dpStarting, dpDrawing, dpFinishing}) {
    bool finished = false;
    window.DrawContentPhase(&painter, &transformator, finished, kDrawNoTimeLimit, phase);
    EXPECT_TRUE(finished);
  }
  // The painter is ended before the pixel is read, so that all painting on the image is complete.
  // The white filled in earlier shows whether something was drawn.
  painter.end();
  EXPECT_EQ(image.pixel(8, 8), QColor(Qt::white).rgb());
}

TEST(CustomContainer, TakesExtentUnitsAndDrawingFromItsComposition) {
  TComposition composition;
  composition.SetSourceUnit(muMeters);
  composition.SetDistanceUnit(muKilometers);
  composition.SetSquareUnit(muFeet);
  composition.OnGetFullExtent = [](QObject*, TFlatRect& Extent) { Extent = FlatRect(0, 0, 10, 20); };
  std::vector<TDrawPhase> compositionPhases;
  composition.OnUpdateContent = [&](TComposition*, QPainter*, TCoordinateTransformator*, TDrawPhase Phase, uint32_t,
                                    std::unique_ptr<TObject>&, bool&) {
    compositionPhases.push_back(Phase);
  };

  TCustomContainer window;
  window.SetComposition(&composition);
  EXPECT_EQ(window.FlatUnit(), muMeters);
  EXPECT_EQ(window.DistanceUnit(), muKilometers);
  EXPECT_EQ(window.SquareUnit(), muFeet);
  EXPECT_TRUE(SameRect(window.FullExtent(), FlatRect(0, 0, 10, 20)));
  // The window's event receives the extent the composition supplied and may change part of it:
  // only Xmax is set here, and the other three sides keep the composition's 0, 0 and 20.
  window.OnGetFullExtent = [](QObject*, TFlatRect& Extent) { Extent.Xmax = 30; };
  EXPECT_TRUE(SameRect(window.FullExtent(), FlatRect(0, 0, 30, 20)));

  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  TPaintFlatTransformator transformator(TRect{0, 0, 16, 16}, TFlatPoint{0, 16}, 1, 1, 1, muUnknown);
  bool finished = false;
  window.DrawContentPhase(&painter, &transformator, finished, kDrawNoTimeLimit, dpStarting);
  // The composition's event never touches its flag, so an event that says nothing counts as
  // finished.
  EXPECT_TRUE(finished);
  EXPECT_EQ(compositionPhases, std::vector<TDrawPhase>{dpStarting});

  // The window's own drawer takes the place of the composition's, and the
  // scratch object it leaves is handed back on the next call.
  int windowCalls = 0;
  window.OnUpdateContent = [&](TCustomContainer* Sender, QPainter*, TCoordinateTransformator*, TDrawPhase, uint32_t,
                               std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished) {
    EXPECT_EQ(Sender, &window);
    if (windowCalls++ == 0) {
      EXPECT_FALSE(UpdateData);
      UpdateData = std::make_unique<TObject>();
      // Clearing the flag asks for another call. The second call leaves it alone, and the window
      // then reports true although the caller's variable still held false, so the flag is set anew
      // before each call.
      UpdateFinished = false;
    } else {
      EXPECT_TRUE(UpdateData);
    }
  };
  window.DrawContentPhase(&painter, &transformator, finished, kDrawNoTimeLimit, dpDrawing);
  EXPECT_FALSE(finished);
  window.DrawContentPhase(&painter, &transformator, finished, kDrawNoTimeLimit, dpDrawing);
  EXPECT_TRUE(finished);
  EXPECT_EQ(windowCalls, 2);
  // Still the single dpStarting entry from before: neither dpDrawing call reached the composition
  // while the window had its own drawer.
  EXPECT_EQ(compositionPhases.size(), 1u);
}

TEST(CustomContainer, ErasesWithItsColour) {
  TCustomContainer window;
  window.SetColor(0x0000FF);  // red in the platform's byte order
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  // The transformator covers only the left 4 of the 8 pixels. Erasing must keep to that rectangle,
  // so pixel (1, 1) turns red and pixel (6, 1) stays black.
  TPaintFlatTransformator transformator(TRect{0, 0, 4, 8}, TFlatPoint{0, 0}, 1, 1, 1, muUnknown);
  window.EraseContent(&painter, &transformator);
  painter.end();
  EXPECT_EQ(image.pixel(1, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixel(6, 1), QColor(Qt::black).rgb());
}

// Counts its living objects in a variable of the test: up in the constructor, down in the
// destructor. That variable must outlive the object, since the destructor writes to it.
class TCountedTaskResult : public TContainerTaskResult {
 public:
  explicit TCountedTaskResult(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TCountedTaskResult() override { --FAlive; }
  void Draw(QPainter*, TCoordinateTransformator*) override {}
  void Reserved() override {}

 private:
  int& FAlive;
};

TEST(CustomContainer, OwnsItsTaskResult) {
  int alive = 0;
  {
    TCustomContainer window;
    // The window takes ownership of the raw pointer. It frees the result when another one replaces
    // it and when the window itself is destroyed, so the test must not delete it.
    window.SetTaskResult(new TCountedTaskResult(alive));
    window.SetTaskResult(new TCountedTaskResult(alive));
    EXPECT_EQ(alive, 1);  // the first one was freed
    EXPECT_EQ(window.TaskResult()->Container(), nullptr);
  }
  EXPECT_EQ(alive, 0);
}

// Fills the flat square (0, 0) .. (10, 10) in blue and notes its window.
class TSquareTaskResult : public TContainerTaskResult {
 public:
  // Stays null until Draw has run, which lets the test tell whether a paint reached the result at
  // all.
  TCustomContainer* SeenContainer = nullptr;
  void Draw(QPainter* Canvas, TCoordinateTransformator* Transformator) override {
    SeenContainer = Container();
    // Flat Y points up, so the top left device corner of the square comes from (0, 10) and the
    // bottom right one from (10, 0).
    const TPoint a = Transformator->PointFlatToDevice(TFlatPoint{0, 10});
    const TPoint b = Transformator->PointFlatToDevice(TFlatPoint{10, 0});
    // QRect built from two points includes the second one, hence the -1. With a = (20, 20) and b =
    // (40, 40) the pixels 20 to 39 are filled both ways.
    Canvas->fillRect(QRect(QPoint(a.X, a.Y), QPoint(b.X - 1, b.Y - 1)), Qt::blue);
  }
  void Reserved() override {}
};

TEST(CustomContainer, EveryPaintShowsTheTaskResultOverTheContent) {
  TCustomContainer window;
  window.SetColor(0xFFFFFF);
  window.resize(60, 40);
  window.SetViewOrigin(TFlatPoint{-10, 20});
  window.SetViewScale(2);  // flat (0, 0) .. (10, 10) lies at device 20..40 x 20..40
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* result = new TSquareTaskResult;
  window.SetTaskResult(result);
  // grab() makes the widget paint itself into a pixmap, so this runs the window's paint path,
  // including Draw of the task result, and not just a copy of the content image.
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixelColor(30, 30), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_EQ(result->SeenContainer, &window);
  EXPECT_EQ(result->Container(), nullptr);  // set only while it draws
  // The content itself stays clean.
  EXPECT_NE(window.Content()->pixelColor(30, 30), QColor(Qt::blue));
}

TEST(CustomContainer, HintsAndMouseEventsLock) {
  TCustomContainer window;
  QString hint = "stale";
  window.GetHint(3, 4, hint);
  // With no event attached the text passed in is cleared, so a hint left from an earlier call does
  // not linger.
  EXPECT_TRUE(hint.isEmpty());
  window.OnGetHint = [](TCustomContainer*, int32_t X, int32_t Y, QString& Hint) {
    Hint = QString("%1,%2").arg(X).arg(Y);
  };
  window.GetHint(3, 4, hint);
  EXPECT_EQ(hint, "3,4");

  EXPECT_TRUE(window.AllowMouseEvents());
  // The lock is a counter: after two disables a single enable still leaves the mouse events off.
  // The surplus enable further down must not be saved up, or the next disable would fail to lock.
  window.DisableMouseEvents();
  window.DisableMouseEvents();
  window.EnableMouseEvents();
  EXPECT_FALSE(window.AllowMouseEvents());
  window.EnableMouseEvents();
  window.EnableMouseEvents();  // never below zero
  EXPECT_TRUE(window.AllowMouseEvents());
  window.DisableMouseEvents();
  EXPECT_FALSE(window.AllowMouseEvents());
}

TEST(CustomContainer, HandsOutOneTransformatorThatFollowsTheView) {
  TCustomContainer window;
  window.resize(100, 50);
  TCoordinateTransformator* first = window.CurrentTransformator(nullptr);
  ASSERT_NE(first, nullptr);
  // Every caller gets the same object, re-pointed at its layer.
  EXPECT_EQ(window.CurrentTransformator(nullptr), first);
  EXPECT_EQ(window.GetTransformator(0), first);

  window.SetViewOrigin(TFlatPoint{100, 200});
  window.SetViewScale(2);
  // The pointer obtained before the view changed is used without asking for it again, and it must
  // already follow the new view: ((110 - 100) * 2, (200 - 190) * 2) gives (20, 20).
  EXPECT_EQ(first->PointFlatToDevice(TFlatPoint{110, 190}), (TPoint{20, 20}));
  TCoordinateTransformator* output = window.OutputTransformator();
  ASSERT_NE(output, nullptr);
  // Output has a separate object, so setting it up does not re-point the transformator that
  // callers already hold. It starts from the same view, as the scale and the way back from (20,
  // 20) show.
  EXPECT_NE(output, first);
  EXPECT_DOUBLE_EQ(output->ViewScale(), 2);
  const TFlatPoint back = output->PointDeviceToFlat(TPoint{20, 20});
  EXPECT_DOUBLE_EQ(back.X, 110);
  EXPECT_DOUBLE_EQ(back.Y, 190);
}

// Records the phases it hears of, in one log shared with the window's events.
class TLoggingHandler : public TContainerEventHandler {
 public:
  // The log and the counter are kept by reference and must outlive the handler. The name goes in
  // front of each entry, so that several handlers can share one log and their order stays visible.
  TLoggingHandler(std::vector<QString>& Log, int& Alive, QString Name)
      : FLog(Log), FAlive(Alive), FName(std::move(Name)) {
    ++FAlive;
  }
  ~TLoggingHandler() override { --FAlive; }
  void BeforeContentDraw() override { FLog.push_back(FName + ".BeforeContentDraw"); }
  void AfterContentDraw() override { FLog.push_back(FName + ".AfterContentDraw"); }
  void BeforePaint() override { FLog.push_back(FName + ".BeforePaint"); }
  void AfterPaint() override { FLog.push_back(FName + ".AfterPaint"); }
  void BeforeLayerDraw(TCompositionLayer*, QPainter*, TCoordinateTransformator*) override {
    FLog.push_back(FName + ".BeforeLayerDraw");
  }

 private:
  std::vector<QString>& FLog;
  int& FAlive;
  QString FName;
};

// Logs what the window hands its active mode.
std::vector<QString>* gModeLog = nullptr;
// The inherited constructors leave no room for a log argument, so the entries go through gModeLog.
// It must point to a live vector before the window can call the mode.
class TLoggingMode : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TLoggingMode)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  void Navigate() override { gModeLog->push_back("mode.Navigate"); }
  void BeforePaint() override { gModeLog->push_back("mode.BeforePaint"); }
  void AfterPaint() override { gModeLog->push_back("mode.AfterPaint"); }
  void AfterContentDraw() override { gModeLog->push_back("mode.AfterContentDraw"); }
  void BeforeLayerDraw(void*, QPainter*, TCoordinateTransformator*) override {
    gModeLog->push_back("mode.BeforeLayerDraw");
  }
};
TAVEX_DEFINE_CONTAINER_MODE(TLoggingMode)

TEST(CustomContainer, TheActiveModeHearsFirstThenTheEventsThenTheHandlers) {
  std::vector<QString> log;
  gModeLog = &log;
  int alive = 0;
  {
    TCustomContainer window;
    window.AddEventHandler(new TLoggingHandler(log, alive, "a"));
    auto* mode = new TLoggingMode(&window, nullptr);
    window.RegisterMode(mode);
    // The whole log is compared below, so registering and selecting the mode must not add entries
    // of their own.
    ASSERT_TRUE(window.SelectModeDirect(mode, -1, -1));
    window.OnAfterPaint = [&](TCustomContainer*) { log.push_back("OnAfterPaint"); };
    window.OnScaleChange = [&](TCustomContainer*) { log.push_back("OnScaleChange"); };
    window.DoAfterPaint();
    window.DoAfterContentDraw();
    window.BeforeLayerDraw(nullptr, nullptr, nullptr);
    // A view change runs in a different order from the paint phases: OnScaleChange is heard first
    // and the mode's Navigate after it.
    window.ViewChanged();
    EXPECT_EQ(log, (std::vector<QString>{"mode.AfterPaint", "OnAfterPaint", "a.AfterPaint", "mode.AfterContentDraw",
                                         "a.AfterContentDraw", "mode.BeforeLayerDraw", "a.BeforeLayerDraw",
                                         "OnScaleChange", "mode.Navigate"}));
  }
  // Cleared only after the inner block, when the window is gone and can no longer call a mode that
  // writes through the pointer.
  gModeLog = nullptr;
}

TEST(CustomContainer, EventHandlersHearThePhasesAfterTheEvents) {
  std::vector<QString> log;
  int alive = 0;
  {
    TCustomContainer window;
    auto* first = new TLoggingHandler(log, alive, "a");
    auto* second = new TLoggingHandler(log, alive, "b");
    window.AddEventHandler(first);
    // A handler already attached and a null pointer are both ignored, so four calls leave a count
    // of 2.
    window.AddEventHandler(first);  // once only
    window.AddEventHandler(second);
    window.AddEventHandler(nullptr);
    EXPECT_EQ(window.EventHandlerCount(), 2);
    EXPECT_EQ(first->Container(), &window);

    window.OnBeforePaint = [&](TCustomContainer*) { log.push_back("OnBeforePaint"); };
    window.OnAfterContentDraw = [&](TCustomContainer*) { log.push_back("OnAfterContentDraw"); };
    window.DoBeforePaint();
    window.DoAfterContentDraw();
    window.BeforeLayerDraw(nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<QString>{"OnBeforePaint", "a.BeforePaint", "b.BeforePaint", "OnAfterContentDraw",
                                         "a.AfterContentDraw", "b.AfterContentDraw", "a.BeforeLayerDraw",
                                         "b.BeforeLayerDraw"}));

    // Removing unlinks without freeing; the list goes with the last one.
    window.RemoveEventHandler(first);
    EXPECT_EQ(first->Container(), nullptr);
    // Removing a handler that is no longer attached changes nothing: the count stays at 1 and the
    // other handler is left in place.
    window.RemoveEventHandler(first);
    EXPECT_EQ(window.EventHandlerCount(), 1);
    window.RemoveEventHandler(second);
    EXPECT_FALSE(window.HasEventHandlerList());
    // Both handlers are detached but alive, and the caller owns them again. From here the count
    // falls to 1 with the delete and to 0 when the window frees the one attached last.
    EXPECT_EQ(alive, 2);

    // A handler freed while attached leaves its window first.
    window.AddEventHandler(second);
    delete second;
    EXPECT_FALSE(window.HasEventHandlerList());

    window.AddEventHandler(first);
  }
  // The window frees what is attached to it when it goes.
  EXPECT_EQ(alive, 0);
}

// Counts the mouse moves a widget receives.
class TMoveCounter : public QObject {
 public:
  int Moves = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::MouseMove) ++Moves;
    // Returning false lets the event go on to the window, so counting does not alter how the
    // window handles the move.
    return false;
  }
};

TEST(CustomContainer, TextIsEditedInPlaceWithTheWindowsCursorAndItsRedraw) {
  TCustomContainer window;
  window.resize(200, 120);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.SetForceCursor(5);
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    int cursorWhileEditing = 0;
    // EditRotatedText does not return until the editing ends, so the keys must be arranged
    // beforehand. The timer fires while that call waits, when the edit control exists and the
    // captured locals are still in scope.
    QTimer::singleShot(0, [&] {
      TRotatedEdit* edit = ActiveRotatedEdit();
      ASSERT_NE(edit, nullptr);
      cursorWhileEditing = window.ForceCursor();
      QTest::keyClicks(edit, QStringLiteral("Pole 7"));
      QTest::keyClick(edit, confirm ? Qt::Key_Return : Qt::Key_Escape);
    });
    QString text = QStringLiteral("старый");
    TSurfacePoint at{40, 60};
    // Return yields true and Escape false, which is why the result is compared with confirm. The
    // typed text replaces the old one as a whole, and after Escape the caller's string must be
    // untouched.
    EXPECT_EQ(window.EditRotatedText(at, text, 10, 0.5, ptpLeftBottom, clWhite, 110), confirm);
    EXPECT_EQ(text, confirm ? QStringLiteral("Pole 7") : QStringLiteral("старый"));
    // The cursor handed to the call, 110, is in force only while the editing lasts; the 5 set
    // before the loop returns both after confirming and after cancelling.
    EXPECT_EQ(cursorWhileEditing, 110);
    EXPECT_EQ(window.ForceCursor(), 5) << "the window's cursor comes back";
  }
}

TEST(CustomContainer, AViewChangeUnderARestingPointerCountsAsAMove) {
  TCustomContainer window;
  window.resize(120, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMoveCounter counter;
  window.installEventFilter(&counter);
  // The pointer is the process's: later tests find it where it was.
  struct TRestorePointer {
    QPoint Pos = QCursor::pos();
    ~TRestorePointer() { QCursor::setPos(Pos); }
  } restore;

  // The window follows the last position it received, not the system
  // pointer: after the pointer left, a view change makes up no move.
  QCursor::setPos(window.mapToGlobal(QPoint(500, 500)));
  QEvent leave(QEvent::Leave);
  // sendEvent delivers at once, so the window knows that the pointer has left before the view
  // changes.
  QCoreApplication::sendEvent(&window, &leave);
  counter.Moves = 0;
  window.ViewChanged();
  EXPECT_EQ(counter.Moves, 0);

  QTest::mouseMove(&window, QPoint(30, 20));
  // Lets pending events arrive before the counter is reset, so that the one move counted
  // afterwards stems from ViewChanged and not from the simulated mouse move.
  QCoreApplication::processEvents();
  counter.Moves = 0;
  window.ViewChanged();
  EXPECT_EQ(counter.Moves, 1);
}

}  // namespace container_test
}  // namespace tavex
