/*
 * Checks the layered map window from outside: which layer counts as current, what reaches its
 * event handlers, how it zooms and paints, and what a drag of the selection frame returns. The
 * fixture gives each test a shown window with a simple pixel-to-flat mapping. TrackSelectionFrame
 * does not return until its drag is over, so a test first presses the button, then starts a script
 * of later mouse and key steps, and only then makes the call that those steps feed. Compositions
 * are locals of the tests while the window belongs to the fixture, so tests detach a composition
 * before they return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "framework/compositions/composition.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/mapwindow/layered_container.h"
#include "framework/mapwindow/container_test_support.h"
#include "framework/coordinates/affines.h"
#include "framework/compositions/geo_composition.h"
#include "framework/files/file_manager.h"
#include "framework/files/files_test_support.h"
#include "platform/system/exception.h"

namespace tavex {
namespace layered_container_test {

using container_test::TUserScript;

// QTest remembers the held buttons across widgets: a drag that ends without
// a release on its window leaves them held for the next test.
void ForgetHeldButtons() {
  // The release goes to a throwaway widget and not to the fixture's window, because one test
  // destroys that window before TearDown runs.
  QWidget other;
  QTest::mouseRelease(&other, Qt::LeftButton);
}

// A window of 200 × 200 pixels whose device pixel (x, y) is the flat point
// (x, 200 − y).
class LayeredContainer : public ::testing::Test {
 public:
  // With the origin at flat (0, 200) and scale 1, pixel (120, 110) is flat (120, 90). A drag
  // downwards therefore lowers the flat y, which gives the minus signs in the expected
  // transformations.
  void SetUp() override {
    Window = std::make_unique<TLayeredContainer>();
    Window->resize(200, 200);
    Window->show();
    Window->SetViewOrigin(TFlatPoint{0, 200});
    Window->SetViewScale(1);
    // A drag that a broken test never ends is cancelled.
    Guard.setSingleShot(true);
    // A drag stuck in its own event loop would hang the whole run. Esc makes it throw, so the test
    // fails instead. Window is tested first because a test may already have reset it.
    QObject::connect(&Guard, &QTimer::timeout, [this] {
      if (Window && Window->TrackingSelectionFrame()) QTest::keyClick(Window.get(), Qt::Key_Escape);
    });
    // SetUp runs before each test, so each one gets its own five seconds.
    Guard.start(5000);
  }
  void TearDown() override {
    Guard.stop();
    ForgetHeldButtons();
  }

  void Press(int X, int Y, Qt::KeyboardModifiers Mods = {}) {
    QTest::mousePress(Window.get(), Qt::LeftButton, Mods, QPoint(X, Y));
  }
  void Release(int X, int Y, Qt::KeyboardModifiers Mods = {}) {
    QTest::mouseRelease(Window.get(), Qt::LeftButton, Mods, QPoint(X, Y));
  }
  // The event is built by hand because the drag needs the held button and the modifiers in it: a
  // move has no button of its own, hence NoButton, and the left button goes in as held. notify
  // delivers it at once, so the step's effect is there when Drag returns.
  void Drag(int X, int Y, Qt::KeyboardModifiers Mods = {}) {
    const QPoint p(X, Y);
    QMouseEvent move(QEvent::MouseMove, p, Window->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Mods);
    qApp->notify(Window.get(), &move);
  }

  std::unique_ptr<TLayeredContainer> Window;
  TUserScript Script;
  QTimer Guard;
};

// --- The current layer

TEST_F(LayeredContainer, WithoutALayeredCompositionThereIsNoCurrentLayer) {
  // The page has an active layer here, but the window was never given the composition, so the
  // layer must not show through.
  tavex::testing::TSampleComposition sample = tavex::testing::MakeSampleComposition();
  sample.Page->SetActiveLayer(sample.A);
  EXPECT_EQ(Window->CurrentLayer(), nullptr);
  EXPECT_EQ(Window->GetCurrentUndoManager(), nullptr);
  EXPECT_FALSE(Window->IsVisibleCurrentLayer());
  // Counts the events over both halves of the test: neither a missing composition nor a plain one
  // may report a selection.
  int selected = 0;
  Window->OnLayerSelected = [&](TLayeredContainer*, TCompositionLayer*, TCompositionLayer*) { ++selected; };
  Window->SetCurrentLayer(sample.A);
  EXPECT_EQ(selected, 0);

  // A plain composition: no layer, no journal of a layer, no zoom.
  TComposition plain;
  Window->SetComposition(&plain);
  EXPECT_TRUE(Window->IsLayeredContainer());
  EXPECT_EQ(Window->LayeredComposition(), nullptr);
  EXPECT_EQ(Window->CurrentLayer(), nullptr);
  EXPECT_EQ(Window->GetCurrentUndoManager(), nullptr);
  // The view is compared exactly, not within a tolerance, since a zoom with no layers to show must
  // not recompute it at all.
  const double scale = Window->ViewScale();
  const TFlatPoint origin = Window->ViewOrigin();
  Window->ZoomToSelectedLayers();
  EXPECT_EQ(Window->ViewScale(), scale);
  EXPECT_EQ(Window->ViewOrigin().X, origin.X);
  EXPECT_EQ(Window->ViewOrigin().Y, origin.Y);
  Window->SetCurrentLayer(sample.A);
  EXPECT_EQ(selected, 0);
  // Detached while the composition still exists: the local dies at the end of the test, the
  // fixture's window later.
  Window->SetComposition(nullptr);
}

TEST_F(LayeredContainer, CurrentLayerIsTheActiveLayerOfTheActivePage) {
  tavex::testing::TSampleComposition sample = tavex::testing::MakeSampleComposition();
  tavex::testing::TSampleComposition other = tavex::testing::MakeSampleComposition();
  Window->SetComposition(sample.Composition.get());
  ASSERT_EQ(Window->LayeredComposition(), sample.Composition.get());
  // Starts from no active layer, so that the first selection below is a real change and reports
  // nil as the old layer.
  sample.Page->SetActiveLayer(nullptr);

  struct TSelection {
    TCompositionLayer* Old;
    TCompositionLayer* New;
  };
  std::vector<TSelection> selections;
  Window->OnLayerSelected = [&](TLayeredContainer* Sender, TCompositionLayer* Old, TCompositionLayer* New) {
    EXPECT_EQ(Sender, Window.get());
    selections.push_back({Old, New});
  };

  Window->SetCurrentLayer(sample.A);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].Old, nullptr);
  EXPECT_EQ(selections[0].New, sample.A);
  EXPECT_EQ(Window->CurrentLayer(), sample.A);
  EXPECT_EQ(sample.Page->ActiveLayer(), sample.A);
  EXPECT_EQ(Window->GetActiveLayer(), sample.A);
  ASSERT_NE(Window->GetCurrentUndoManager(), nullptr);
  EXPECT_EQ(Window->GetCurrentUndoManager(), sample.A->GetUndoManager());
  EXPECT_TRUE(Window->IsVisibleCurrentLayer());
  // Nil asks for the current layer's transformator, with its steps.
  sample.A->AffineTransformation()->SetOffsetX(100);
  // Model x 1 plus the layer's offset of 100 gives flat x 101. Without the layer's own steps the
  // result would be 1.
  EXPECT_DOUBLE_EQ(Window->CurrentTransformator(nullptr)->PointModelToFlat(TModelPoint{1, 2}).X, 101);

  // The same layer again, and a layer of another composition: nothing.
  Window->SetCurrentLayer(sample.A);
  // This layer belongs to a page the window does not show. The count of 1 below covers both this
  // call and the repeated one above.
  Window->SetCurrentLayer(other.B);
  EXPECT_EQ(selections.size(), 1u);
  EXPECT_EQ(Window->CurrentLayer(), sample.A);

  Window->SetCurrentLayer(sample.C);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[1].Old, sample.A);
  EXPECT_EQ(selections[1].New, sample.C);

  // The page's own choice shows through the window.
  sample.Page->SetActiveLayer(sample.B);
  EXPECT_EQ(Window->CurrentLayer(), sample.B);
  // Hiding the layer is enough to make the check false, although the layer is still the page's
  // active one.
  sample.B->SetVisible(false);
  EXPECT_FALSE(Window->IsVisibleCurrentLayer());
  Window->SetComposition(nullptr);
}

// A window that keeps edited figures drops them when its current layer's
// data changes its modified state: the change reaches its own handler.
TEST(LayeredContainerData, ChangedDataReachesTheWindowsOwnHandler) {
  // Counts the calls and then runs the inherited handler, so the window still does its normal
  // work.
  struct TEditingWindow : TLayeredContainer {
    void CurrentLayerDataChanged() override {
      ++Calls;
      TLayeredContainer::CurrentLayerDataChanged();
    }
    int Calls = 0;
  };
  // The hooks are in place for this test only. The checks are all EXPECT, which carry on after a
  // failure, so the removal at the end is still reached.
  InstallCompositionDataHooks();
  tavex::testing::TSampleComposition sample = tavex::testing::MakeSampleComposition();
  TDataClient* shown = FileManager().CreateClient(QString(), tavex::testing::TextFileType(), nullptr, 0, QString());
  // Only layer A shows this data. The same notification is sent twice, first with B current and
  // then with A, so the current layer is the only thing that differs.
  sample.A->SetClient(shown);
  TEditingWindow window;
  window.SetComposition(sample.Composition.get());
  window.SetCurrentLayer(sample.B);
  NotifyDataModifiedChanged(shown->Data());
  EXPECT_EQ(window.Calls, 0) << "the current layer shows other data";
  window.SetCurrentLayer(sample.A);
  NotifyDataModifiedChanged(shown->Data());
  EXPECT_EQ(window.Calls, 1);
  window.SetComposition(nullptr);
  UninstallCompositionDataHooks();
}

TEST_F(LayeredContainer, ZoomToSelectedLayersShowsThemWithAMargin) {
  tavex::testing::TSampleComposition sample = tavex::testing::MakeSampleComposition();
  Window->SetComposition(sample.Composition.get());
  // The view is set after the composition is attached, so that the scale compared below is known
  // to start at 1.
  Window->SetViewOrigin(TFlatPoint{0, 200});
  Window->SetViewScale(1);

  // Nothing selected: the view stays.
  Window->ZoomToSelectedLayers();
  EXPECT_EQ(Window->ViewScale(), 1);

  // a (0..10) and b (20..30), both 10 high: 30 × 10, 1.5 and 0.5 more on each side.
  sample.A->SetSelected(true);
  sample.B->SetSelected(true);
  // The margins make the area 33 × 11. In a square window the width decides: 33 flat units over
  // 200 pixels is about 0.165 per pixel, so the tolerance of 0.2 is a little more than one pixel.
  // The height shown is then also about 33, far more than 11, which is why the vertical limits are
  // only bounds and the centre, 5, is checked instead.
  Window->ZoomToSelectedLayers();
  const TFlatRect visible = Window->VisibleFlatExtent();
  EXPECT_NEAR(visible.Xmin, -1.5, 0.2);
  EXPECT_NEAR(visible.Xmax, 31.5, 0.2);
  EXPECT_LE(visible.Ymin, -0.5);
  EXPECT_GE(visible.Ymax, 10.5);
  EXPECT_NEAR((visible.Ymin + visible.Ymax) / 2, 5, 0.2);
  Window->SetComposition(nullptr);
}

TEST_F(LayeredContainer, LegendRefreshesAndTheLayerPicture) {
  struct TCall {
    TLayeredContainer* Sender;
    TRefreshLegendsMode Mode;
    TObject* Param;
    int32_t Tag;
  };
  std::vector<TCall> calls;
  TObject param;
  // Calling an empty std::function throws, so this line fails the test if the window does not look
  // for a handler first.
  Window->RefreshLegends(rlmFull, nullptr, 0);  // no handler: nothing happens
  Window->OnRefreshLegend = [&](TLayeredContainer* Sender, TRefreshLegendsMode Mode, TObject* Param, int32_t Tag) {
    calls.push_back({Sender, Mode, Param, Tag});
  };
  Window->RefreshLegends(rlmUpdateRenderer, &param, 7);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Sender, Window.get());
  EXPECT_EQ(calls[0].Mode, rlmUpdateRenderer);
  EXPECT_EQ(calls[0].Param, &param);
  EXPECT_EQ(calls[0].Tag, 7);

  QImage* own = Window->Content();
  auto picture = std::make_unique<QImage>(20, 20, QImage::Format_RGB32);
  // The window takes ownership in the next call, so the plain pointer is kept only to compare
  // addresses. It is not used again after the picture is taken away.
  QImage* layerPicture = picture.get();
  Window->SetLayerContent(std::move(picture));
  EXPECT_EQ(Window->Content(), layerPicture);
  Window->SetLayerContent(nullptr);
  EXPECT_EQ(Window->Content(), own);
}

TEST_F(LayeredContainer, SelectionFrameIsDrawnWithItsGrips) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  const TFlatRect rect = FlatRect(50, 50, 150, 150);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter canvas(&image);
    Window->DrawSelectionFrame(&canvas, true, &rect, nullptr, nullptr);
  }
  Window->DrawSelectionFrame(nullptr, true, &rect, nullptr, nullptr);  // no canvas: nothing
  // Something is drawn at the right-middle grip (157, 100) and nothing in
  // the middle of the frame.
  bool atGrip = false;
  // Looks at 5 × 5 pixels, so the test does not depend on the exact shape of the grip. The grip
  // lies 7 pixels outside the right side at x = 150, halfway down at y = 100.
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) atGrip |= image.pixel(157 + dx, 100 + dy) != QColor(Qt::white).rgb();
  EXPECT_TRUE(atGrip);
  EXPECT_EQ(image.pixel(100, 100), QColor(Qt::white).rgb());
}

// --- Dragging the selection frame: rectangle (50, 50)–(150, 150) flat, which
// is the device rectangle (50, 50)–(150, 150) too.

struct TDragCase {
  // One drag and what it must give. Start and End are device pixels, Expected is in flat
  // coordinates, and StretchHint tells whether the first status text is the hint or empty.
  const char* Name;
  QPoint Start;
  QPoint End;
  Qt::KeyboardModifiers Mods;
  bool Result;
  uint8_t Kind;
  TFrameTransform Expected;
  bool StretchHint;
};

TEST_F(LayeredContainer, DraggingTheFrameGivesTheTransformation) {
  // The move by (20, 10) pixels is (20, −10) flat. Pulling the right side from 157 to 177 widens
  // 100 to 120, so A is 1.2, and C = −10 keeps the left side: 1.2 · 50 − 10 = 50. With Ctrl the
  // height grows about its middle: 1.2 · 100 − 20 = 100. The corner drag keeps the opposite
  // corner: 1.1 · 150 − 15 = 150. The rotation goes from direction (64, 64) to (−50, 50) about the
  // centre (100, 100), which it leaves in place: −100 + 200 = 100.
  const TDragCase cases[] = {
      {"move from inside", {100, 100}, {120, 110}, {}, true, 1, {1, 0, 20, 0, 1, -10}, true},
      {"right side", {157, 100}, {177, 100}, {}, true, 1, {1.2, 0, -10, 0, 1, 0}, true},
      // Ctrl: the proportions kept, symmetric across the dragged direction.
      {"right side with Ctrl", {157, 100}, {177, 100}, Qt::ControlModifier, true, 1, {1.2, 0, -10, 0, 1.2, -20}, true},
      {"bottom-left corner", {43, 157}, {33, 167}, {}, true, 1, {1.1, 0, -15, 0, 1.1, -15}, true},
      // The top-right rotation grip turned a quarter counterclockwise about the centre.
      {"rotation", {164, 36}, {50, 50}, {}, true, 2, {0, -1, 200, 1, 0, 0}, false},
      {"released at the start", {100, 100}, {100, 100}, {}, false, 0, {}, true},
  };
  for (const TDragCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<QString> status;
    Window->OnStatusMessage = [&](TCustomContainer*, const QString& Message) { status.push_back(Message); };
    std::vector<int32_t> stages;
    Press(c.Start.x(), c.Start.y(), c.Mods);
    const QPoint mid = (c.Start + c.End) / 2;
    // Two moves show that the result is measured from the press and not from the previous step:
    // for the right side the halfway point alone would give 1.1, and the end gives 1.2.
    Script.Then([&] { Drag(mid.x(), mid.y(), c.Mods); }).Then([&] { Drag(c.End.x(), c.End.y(), c.Mods); });
    Script.Then([&] { Release(c.End.x(), c.End.y(), c.Mods); }).Start();
    TFlatRect rect = FlatRect(50, 50, 150, 150);
    TFrameTransform t;
    // A value that is no kind, so that the expected 0 of the last case can only come from the
    // call.
    uint8_t kind = 99;
    const bool result = Window->TrackSelectionFrame(
        c.Start.x(), c.Start.y(), rect, false, true, t,
        [&](void* Data, int32_t Stage, QPainter* Canvas, const TFrameTransform&) {
          EXPECT_EQ(Data, this);
          EXPECT_NE(Canvas, nullptr);
          stages.push_back(Stage);
        },
        this, kind);
    // Tells a drag ended by the scripted release from one that stopped before all steps had run.
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(kind, c.Kind);
    EXPECT_NEAR(t.A, c.Expected.A, 1e-9);
    EXPECT_NEAR(t.B, c.Expected.B, 1e-9);
    EXPECT_NEAR(t.C, c.Expected.C, 1e-9);
    EXPECT_NEAR(t.D, c.Expected.D, 1e-9);
    EXPECT_NEAR(t.E, c.Expected.E, 1e-9);
    EXPECT_NEAR(t.F, c.Expected.F, 1e-9);
    // Each step calls back before and after the frame moves.
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages, (std::vector<int32_t>{0, 1, 0, 1}));
    // One text when the drag starts and an empty one that clears it at the end.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], c.StretchHint ? TLayeredContainer::ProportionalStretchHint() : QString());
    EXPECT_EQ(status[1], QString());
    EXPECT_FALSE(Window->TrackingSelectionFrame());
  }
}

TEST_F(LayeredContainer, FeedbackFrameAndDrawingsShowWhileDraggingAndGoAfter) {
  std::vector<TPoint> frame;
  QImage during;
  Press(100, 100);
  // The frame and the picture are taken in a step of their own, between the move and the release,
  // because neither is left once the call returns.
  Script.Then([&] { Drag(120, 110); }).Then([&] {
    frame = Window->SelectionFeedbackFrame();
    during = Window->grab().toImage();
  });
  Script.Then([&] { Release(120, 110); }).Start();
  TFlatRect rect = FlatRect(50, 50, 150, 150);
  TFrameTransform t;
  uint8_t kind = 0;
  ASSERT_TRUE(Window->TrackSelectionFrame(
      100, 100, rect, false, true, t,
      [](void*, int32_t Stage, QPainter* Canvas, const TFrameTransform&) {
        if (Stage == 1) Canvas->fillRect(QRect(10, 10, 4, 4), Qt::red);
      },
      nullptr, kind));

  // The device rectangle moved by (20, 10), its corners pushed outward.
  const std::vector<TPoint> expected{{68, 58}, {173, 58}, {173, 163}, {68, 163}};
  // Moved, the rectangle is 70..170 by 60..160. The corners lie two pixels further out at the left
  // and top, 68 and 58, and three at the right and bottom, 173 and 163.
  EXPECT_EQ(frame, expected);
  ASSERT_FALSE(during.isNull());
  const QRgb red = QColor(Qt::red).rgb();
  // The mask drops the alpha byte, so only the colours are compared.
  EXPECT_EQ(during.pixel(11, 11) & 0xFFFFFF, red & 0xFFFFFF);
  // The dotted top side inverts the picture beneath it.
  auto dotsOnTopSide = [](const QImage& Image) {
    int count = 0;
    // Compares the row of the top side, y = 58, with the row two pixels above it, outside the
    // frame. The range of 90 pixels stays clear of the corners at x = 68 and 173.
    for (int x = 75; x < 165; ++x) count += Image.pixel(x, 58) != Image.pixel(x, 56);
    return count;
  };
  EXPECT_GT(dotsOnTopSide(during), 10);

  const QImage after = Window->grab().toImage();
  // Equal rows mean that the dots are gone and the picture beneath is back.
  EXPECT_EQ(dotsOnTopSide(after), 0);
  EXPECT_NE(after.pixel(11, 11) & 0xFFFFFF, red & 0xFFFFFF);
  EXPECT_TRUE(Window->SelectionFeedbackFrame().empty());
}

TEST_F(LayeredContainer, EscAndTheWindowsDestructionEndTheDragSilently) {
  Press(100, 100);
  // No release is scripted, so Esc alone must end the drag.
  Script.Then([&] { Drag(120, 110); }).Then([&] { QTest::keyClick(Window.get(), Qt::Key_Escape); }).Start();
  TFlatRect rect = FlatRect(50, 50, 150, 150);
  TFrameTransform t;
  uint8_t kind = 0;
  EXPECT_THROW(Window->TrackSelectionFrame(100, 100, rect, false, true, t, nullptr, nullptr, kind), EAbort);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(t.C, 0);
  EXPECT_FALSE(Window->TrackingSelectionFrame());
  // Esc ended the drag with the button still held. Releasing it makes the next press a new one.
  Release(120, 110);

  Press(100, 100);
  // The script empties the owning pointer while the call is still running, so the call is made
  // through a plain one. Nothing may touch that pointer afterwards.
  TLayeredContainer* window = Window.get();
  Script.Then([&] { Drag(110, 110); }).Then([&] { Window.reset(); }).Start();
  EXPECT_THROW(window->TrackSelectionFrame(100, 100, rect, false, true, t, nullptr, nullptr, kind), EAbort);
  EXPECT_EQ(Window, nullptr);
}

TEST_F(LayeredContainer, NoDragWithoutTheButtonAFrameOrAllowedMove) {
  TFrameTransform t;
  // Not 0, so that the first check proves that a refused drag writes the kind.
  uint8_t kind = 5;
  TFlatRect rect = FlatRect(50, 50, 150, 150);
  // The button is not down on the window.
  EXPECT_FALSE(Window->TrackSelectionFrame(100, 100, rect, false, true, t, nullptr, nullptr, kind));
  EXPECT_EQ(kind, 0);

  // No script runs in this test: each call must return at once. A drag that did start would wait
  // for the guard's Esc and throw.
  Press(100, 100);
  // Inside but moving is not allowed; an empty rectangle.
  EXPECT_FALSE(Window->TrackSelectionFrame(100, 100, rect, false, false, t, nullptr, nullptr, kind));
  EXPECT_EQ(kind, 0);
  TFlatRect empty = EmptyFlatRect;
  EXPECT_FALSE(Window->TrackSelectionFrame(100, 100, empty, false, true, t, nullptr, nullptr, kind));
  EXPECT_FALSE(Window->TrackingSelectionFrame());
  Release(100, 100);
  // Released: no drag from a grip either.
  EXPECT_FALSE(Window->TrackSelectionFrame(157, 100, rect, false, true, t, nullptr, nullptr, kind));
}

}  // namespace layered_container_test
}  // namespace tavex
