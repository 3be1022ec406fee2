/*
 * Draws compositions into small images and PDF files and reads single pixels back to check scale,
 * placement, averaging and clipping. A recording composition fills flat rectangles in its drawing
 * steps and logs each phase, while a recording window counts repaints and notes its grid calls.
 * Most cases set the extent, the rectangles and the number of steps on the fixture's composition,
 * paint, and then compare the image and the log. The counter of freed continuations is global and
 * is reset before each fixture test. The printing cases also set up the shared composition
 * printer, whose file name they clear afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "core/progress/progress.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/coordinates/paint_transformators.h"
#include "testing/printers.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// A composition whose content is a few filled flat rectangles, drawn in
// the drawing steps; the steps and what they were given are recorded.
struct TDrawnRect {
  // In flat units with Y growing upwards; Step converts it to device pixels.
  TFlatRect Rect;
  QColor Color;
};

// Global because the counted objects are destroyed inside the drawing code, out of the tests'
// reach.
int ContinuationsFreed = 0;

// Counts the drawing steps done; freed by the caller of the steps.
class TStepCounter : public TObject {
 public:
  ~TStepCounter() override { ++ContinuationsFreed; }
  int Steps = 0;
};

class TDrawTestComposition {
 public:
  // The handlers capture this, so an instance must stay where it was built and can't be copied or
  // moved while its composition is in use.
  TDrawTestComposition() {
    // Reads Extent at the time of the call, so a test may change it after construction.
    Composition.OnGetFullExtent = [this](QObject*, TFlatRect& E) { E = Extent; };
    Composition.OnBeforeContentDraw = [this](TComposition*, QPainter*, TCoordinateTransformator*) {
      Log.push_back("before");
    };
    Composition.OnAfterContentDraw = [this](TComposition*, QPainter*, TCoordinateTransformator*) {
      Log.push_back("after");
    };
    Composition.OnUpdateContent = [this](TComposition*, QPainter* Canvas, TCoordinateTransformator* T,
                                         TDrawPhase Phase, uint32_t, std::unique_ptr<TObject>& Data,
                                         bool& Finished) { Step(Canvas, T, Phase, Data, Finished); };
  }

  // Logs the phase first, so unfinished and failing steps are recorded as well. Only the drawing
  // phase creates a continuation or paints.
  void Step(QPainter* Canvas, TCoordinateTransformator* T, TDrawPhase Phase, std::unique_ptr<TObject>& Data,
            bool& Finished) {
    // Indexed by the phase itself, which relies on starting, drawing and finishing having the
    // values 0, 1 and 2.
    static const char* const Names[] = {"starting", "drawing", "finishing"};
    Log.push_back(Names[Phase]);
    Printing.push_back(T->Printing());
    if (Phase != dpDrawing) return;
    // Made in the first drawing step and found again in the following ones, which proves that the
    // caller hands the same object on.
    if (!Data) Data = std::make_unique<TStepCounter>();
    auto* Counter = static_cast<TStepCounter*>(Data.get());
    // With StepsPerPass 3 the first two drawing steps ask for another and the third one paints.
    // Finished is only ever set to false here, as the caller presets it to true.
    if (++Counter->Steps < StepsPerPass) {
      Finished = false;
      return;
    }
    // Thrown only once the continuation exists, so tests can check that it is freed on the way
    // out.
    if (ThrowWhileDrawing) throw std::runtime_error("drawing failed");
    for (const TDrawnRect& R : Rects) {
      const TRect D = T->RectFlatToDevice(R.Rect);
      Canvas->fillRect(QRect(D.Left, D.Top, D.Right - D.Left, D.Bottom - D.Top), R.Color);
    }
  }

  TComposition Composition;
  // Empty by default. Smooth painting and the whole-extent functions then draw nothing, so tests
  // of those have to set it.
  TFlatRect Extent = EmptyFlatRect;
  std::vector<TDrawnRect> Rects;
  int StepsPerPass = 1;
  bool ThrowWhileDrawing = false;
  std::vector<std::string> Log;
  // One entry per step, telling whether the transformator was marked as printing.
  std::vector<bool> Printing;
};

// A map window as far as smooth drawing and the preview use it.
class TDrawTestContainer : public ICompositionContainer {
 public:
  TColor Color() const override { return FColor; }
  void SetColor(TColor Value) override { FColor = Value; }
  void UpdateBlockExtent() override {}
  void RefreshContent(bool, bool) override {}
  void Invalidate() override {}
  void Repaint() override { ++Repaints; }
  void Refresh() override { ++Refreshes; }
  TFlatPoint VisibleFlatCenter() const override { return FlatRectCenter(Visible); }
  // The part the preview shows when this window is the composition's first container.
  TFlatRect VisibleFlatExtent() const override { return Visible; }
  double ViewScale() const override { return 1; }
  double ScaleXY() const override { return 1; }
  void ZoomToPoint(double, double, TFlatPoint&, TAnimationSpeed) override {}
  void FillBackground(QPainter* Canvas, TCoordinateTransformator* T) override {
    const TRect D = T->DeviceRect();
    // Fills just the area of the transformator it is given, so it serves a single tile as well as
    // a whole window.
    Canvas->fillRect(QRect(D.Left, D.Top, D.Right - D.Left, D.Bottom - D.Top), ToQColor(FColor));
  }
  bool ShowGrid() const override { return Grid; }
  // The grid above the content marks the top-left pixel of the area it is
  // given; the one beneath marks the top-right pixel.
  void DrawGrid(QPainter* Canvas, TCoordinateTransformator* T, bool Above) override {
    const TRect D = T->DeviceRect();
    // Two different corners and colours let a test tell from the pixels which of the two grid
    // calls painted where.
    Canvas->fillRect(QRect(Above ? D.Left : D.Right - 1, D.Top, 1, 1), Above ? Qt::green : Qt::magenta);
    GridRects.push_back({D, Above});
  }

  // The lowest byte is red and the highest is blue, the reverse of the usual RGB notation.
  TColor FColor = 0xFF0000;  // blue
  TFlatRect Visible = EmptyFlatRect;
  bool Grid = false;
  int Repaints = 0;
  int Refreshes = 0;
  struct TGridCall {
    TRect Rect;
    bool Above;
  };
  std::vector<TGridCall> GridRects;
};

// Tests that need to see which pixels were left alone fill with yellow, because white is also the
// composition's default background.
QImage Canvas(int W, int H, QColor Fill = Qt::white) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Fill);
  return Image;
}

class CompositionDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { ContinuationsFreed = 0; }
  TDrawTestComposition D;
};

// ---------------------------------------------------------------------------
// The step protocol and one-pass painting

TEST_F(CompositionDrawingTest, PaintRunsThePhasesUntilTheStepsFinishAndFreesTheContinuation) {
  // Two unfinished steps and a final one, hence "drawing" three times in the expected log.
  D.StepsPerPass = 3;
  QImage Image = Canvas(10, 10);
  QPainter P(&Image);
  // The origin is the flat point at the top-left pixel. With Y growing upwards, (0, 10) at scale 1
  // shows flat 0..10 in both directions.
  TPaintFlatTransformator T(TRect{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown);
  D.Composition.Paint(&P, &T);
  const std::vector<std::string> Expected{"before", "starting", "drawing", "drawing", "drawing", "after", "finishing"};
  EXPECT_EQ(D.Log, Expected);
  // One continuation serves all three steps and is freed once, by Paint.
  EXPECT_EQ(ContinuationsFreed, 1);
}

// Painting in one pass doesn't look at the extent, in contrast to smooth painting, so the handlers
// get their calls even when it is empty.
TEST_F(CompositionDrawingTest, EmptyExtentStillRunsThePhasesOfAOnePassPaint) {
  QImage Image = Canvas(10, 10);
  QPainter P(&Image);
  D.Composition.Paint(&P, TRect{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown);
  const std::vector<std::string> Expected{"before", "starting", "drawing", "after", "finishing"};
  EXPECT_EQ(D.Log, Expected);
}

TEST_F(CompositionDrawingTest, PaintDrawsThroughTheViewItIsGiven) {
  D.Extent = FlatRect(0, 0, 100, 100);
  D.Rects = {{FlatRect(10, 10, 30, 20), Qt::red}};
  QImage Image = Canvas(100, 100);
  QPainter P(&Image);
  // Two device pixels per flat unit, with the view's top-left at flat (0, 50).
  D.Composition.Paint(&P, TRect{0, 0, 100, 100}, {0, 50}, 2, 1, 1, muUnknown);
  P.end();
  // Flat x 10..30 -> device 20..60; flat y 20..10 -> device 60..80.
  EXPECT_EQ(Image.pixelColor(20, 60), QColor(Qt::red));
  // Last pixel inside the rectangle. The checks around it sit one pixel outside the left, right
  // and lower edges, so a shift by a single pixel shows.
  EXPECT_EQ(Image.pixelColor(59, 79), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(19, 60), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(60, 79), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(30, 80), QColor(Qt::white));
}

TEST_F(CompositionDrawingTest, AFailingStepPropagatesAfterTheContinuationIsFreed) {
  // The first step leaves a continuation behind and the second throws, so there is something to
  // free when the exception passes through Paint.
  D.StepsPerPass = 2;
  D.ThrowWhileDrawing = true;
  QImage Image = Canvas(10, 10);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown);
  EXPECT_THROW(D.Composition.Paint(&P, &T), std::runtime_error);
  EXPECT_EQ(ContinuationsFreed, 1);
  // The guard let the composition go: it draws again.
  D.ThrowWhileDrawing = false;
  D.Log.clear();
  // If the failed paint had left the re-entry guard closed, this one would return at once with an
  // empty log.
  D.Composition.Paint(&P, &T);
  // Before, starting, two drawing steps, after and finishing.
  EXPECT_EQ(D.Log.size(), 6u);
}

TEST_F(CompositionDrawingTest, ANestedStepOfTheSameCompositionReturnsAtOnceFinished) {
  D.Extent = FlatRect(0, 0, 10, 10);
  int Nested = 0;
  bool NestedFinished = false;
  // Takes the place of the handler that logs "before", so an entry added during the nested call
  // could only come from that call.
  D.Composition.OnBeforeContentDraw = [&](TComposition* Sender, QPainter*, TCoordinateTransformator* T) {
    // A handler that paints the composition elsewhere while it is drawn.
    std::unique_ptr<TObject> Data;
    // Starts as false so that the check below proves the refused call reported finished by itself.
    NestedFinished = false;
    const size_t Before = D.Log.size();
    // The null canvas does no harm because the guard returns before a handler could use it.
    Sender->UpdateContent(nullptr, nullptr, T, dpDrawing, kDrawNoTimeLimit, Data, NestedFinished);
    Nested += int(D.Log.size() - Before);
  };
  QImage Image = Canvas(10, 10);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown);
  D.Composition.Paint(&P, &T);
  EXPECT_EQ(Nested, 0);
  EXPECT_TRUE(NestedFinished);
  // The replaced handler no longer logs "before", so the outer paint's own first entry is
  // "starting".
  EXPECT_EQ(D.Log.front(), "starting");
}

// ---------------------------------------------------------------------------
// Smooth drawing

TEST_F(CompositionDrawingTest, SmoothPaintAveragesTheSupersampledPixels) {
  D.Extent = FlatRect(0, 0, 20, 20);
  // Edges at x 10.5 and y 19.75 in a view of one pixel per unit: pixel
  // column 10 is half covered, pixel row 0 three quarters (of 4 x 4 samples).
  D.Rects = {{FlatRect(0, 0, 10.5, 19.75), Qt::black}};
  QImage Image = Canvas(20, 20, Qt::yellow);
  QPainter P(&Image);
  // Factor 0 selects the default, which gives the 4 x 4 samples counted on here.
  D.Composition.Paint(&P, TRect{0, 0, 20, 20}, {0, 20}, 1, 1, 1, muUnknown, true, 0);
  P.end();
  EXPECT_EQ(Image.pixelColor(9, 5), QColor(0, 0, 0));
  // Two of the four sample columns are white: 8 * 255 / 16 = 127.5, truncated to 127. In the same
  // way 4 white samples give 63 in the top row and 10 give 159 in the corner pixel.
  EXPECT_EQ(Image.pixelColor(10, 5), QColor(127, 127, 127));
  EXPECT_EQ(Image.pixelColor(11, 5), QColor(255, 255, 255));
  // One of the four sample rows of the top pixel row is white.
  EXPECT_EQ(Image.pixelColor(5, 0), QColor(63, 63, 63));
  // The corner pixel: 2 x 3 of its 16 samples are black.
  EXPECT_EQ(Image.pixelColor(10, 0), QColor(159, 159, 159));
  // The tile covers more than the view: the background is the composition's.
  EXPECT_EQ(Image.pixelColor(15, 15), QColor(Qt::white));
}

// Each of the two conditions is tried while the other one can't be the cause: first a good factor
// without an extent, then an extent with factor 3.
TEST_F(CompositionDrawingTest, SmoothPaintWithAnUnknownFactorOrWithoutExtentDrawsNothing) {
  QImage Image = Canvas(20, 20, Qt::yellow);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 20, 20}, {0, 20}, 1, 1, 1, muUnknown);
  D.Composition.PaintSmooth(&P, 4, &T);  // the extent is empty
  D.Extent = FlatRect(0, 0, 20, 20);
  D.Composition.PaintSmooth(&P, 3, &T);
  P.end();
  // Not even the starting phase ran, so both calls returned before a tile was begun.
  EXPECT_TRUE(D.Log.empty());
  EXPECT_EQ(Image.pixelColor(5, 5), QColor(Qt::yellow));
}

TEST_F(CompositionDrawingTest, SmoothStepsDrawOneTileEachFromTheTopLeftWhenTheTimeIsOver) {
  D.Extent = FlatRect(0, 0, 1000, 1000);
  D.Rects = {{FlatRect(0, 0, 1000, 1000), Qt::red}};
  QImage Image = Canvas(600, 300, Qt::yellow);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
  // More than the grid holds, so the first call cuts it down to the last index, as PaintSmooth
  // relies on.
  int32_t TileIndex = 2147483647;
  bool Finished = true;
  // 600 x 300 at factor 8: 5 x 3 tiles of 128 pixels, TileIndex 14 first.
  D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished);
  EXPECT_EQ(TileIndex, 13);
  EXPECT_FALSE(Finished);
  P.end();
  EXPECT_EQ(Image.pixelColor(0, 0), QColor(Qt::red));
  // The far corner of the first tile; the next two checks look just right of it and just below it.
  EXPECT_EQ(Image.pixelColor(127, 127), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(128, 0), QColor(Qt::yellow));
  EXPECT_EQ(Image.pixelColor(0, 128), QColor(Qt::yellow));

  // The painter is ended before the pixels are read and begun again for each further stage.
  P.begin(&Image);
  D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished);
  P.end();
  // The second tile is the next one in the top row.
  EXPECT_EQ(Image.pixelColor(128, 0), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(0, 128), QColor(Qt::yellow));

  // Two calls are already done, so the total must come to 5 x 3 = 15, one per tile.
  int Calls = 2;
  P.begin(&Image);
  while (!Finished) {
    D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished);
    ++Calls;
  }
  P.end();
  EXPECT_EQ(Calls, 15);
  // One less than the last tile's index 0, the value that marks a finished picture.
  EXPECT_EQ(TileIndex, -1);
  // Lies in the last tile, which starts at (512, 256) and reaches beyond the image on both sides.
  EXPECT_EQ(Image.pixelColor(599, 299), QColor(Qt::red));
  // Finished: a further call draws nothing.
  D.Log.clear();
  // With TileIndex at -1 the call has to return before it touches the composition.
  P.begin(&Image);
  D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished);
  EXPECT_TRUE(Finished);
  EXPECT_TRUE(D.Log.empty());
}

TEST_F(CompositionDrawingTest, SmoothStepsWithoutDeadlineDrawEveryTileAtOnce) {
  D.Extent = FlatRect(0, 0, 1000, 1000);
  QImage Image = Canvas(600, 300);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
  int32_t TileIndex = 2147483647;
  // Starts as false, so the later check shows that the call itself set it.
  bool Finished = false;
  D.Composition.UpdateContentSmooth(&P, &T, kDrawNoTimeLimit, 8, TileIndex, Finished);
  EXPECT_TRUE(Finished);
  EXPECT_EQ(TileIndex, -1);
  // Each tile is a complete one-pass paint with its own starting phase, so the count equals the
  // number of tiles.
  EXPECT_EQ(std::count(D.Log.begin(), D.Log.end(), "starting"), 15);
}

TEST_F(CompositionDrawingTest, SmoothStepsLetTheWindowDrawItsBackgroundAndGrid) {
  D.Extent = FlatRect(0, 0, 1000, 1000);
  // Red covers only the left 50 pixels, leaving the rest of the first tile to the window's
  // background.
  D.Rects = {{FlatRect(0, 0, 50, 1000), Qt::red}};
  TDrawTestContainer View;
  View.Grid = true;
  QImage Image = Canvas(300, 100, Qt::yellow);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 300, 100}, {0, 100}, 1, 1, 1, muUnknown);
  int32_t TileIndex = 2147483647;
  bool Finished = false;
  D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished, false, &View);
  P.end();
  // 300 x 100 takes 3 x 1 tiles of 128, so the index goes from 2 to 1 after the first one.
  EXPECT_EQ(TileIndex, 1);
  // With a single tile drawn, the repaint after the tile and the refresh at the end of the call
  // each happen once.
  EXPECT_EQ(View.Repaints, 1);
  EXPECT_EQ(View.Refreshes, 1);
  // Where the composition draws nothing the window's background shows.
  EXPECT_EQ(Image.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(100, 10), QColor(Qt::blue));
  // The grid beneath went into the tile (its top-right pixel), the one
  // above onto the canvas over the tile's own rectangle.
  EXPECT_EQ(Image.pixelColor(127, 0), QColor(Qt::magenta));
  // Green lies over the red content here, so this grid was painted after the tile.
  EXPECT_EQ(Image.pixelColor(0, 0), QColor(Qt::green));
  // An assertion rather than an expectation, since the lines below index into the list.
  ASSERT_EQ(View.GridRects.size(), 2u);
  // The lower grid is drawn inside the tile's own image, so its rectangle starts at (0, 0) at
  // normal size and not at the eightfold one.
  EXPECT_EQ(View.GridRects[0].Rect, (TRect{0, 0, 128, 128}));
  EXPECT_FALSE(View.GridRects[0].Above);
  EXPECT_EQ(View.GridRects[1].Rect, (TRect{0, 0, 128, 128}));
  EXPECT_TRUE(View.GridRects[1].Above);

  P.begin(&Image);
  D.Composition.UpdateContentSmooth(&P, &T, 0, 8, TileIndex, Finished, false, &View);
  P.end();
  // The first tile's rectangle is the same in tile and canvas coordinates. Only this second one
  // shows that the upper grid gets canvas coordinates.
  EXPECT_EQ(View.GridRects.back().Rect, (TRect{128, 0, 256, 128}));
  EXPECT_EQ(Image.pixelColor(128, 0), QColor(Qt::green));
}

TEST_F(CompositionDrawingTest, SmoothProgressIsShownAndEndsAlsoAfterAnError) {
  D.Extent = FlatRect(0, 0, 1000, 1000);
  // The progress hooks are global and the lambdas below hold references to locals of this test, so
  // they are reset on leaving, even when an assertion ends the test early.
  struct TResetProgress {
    ~TResetProgress() { ResetProgress(); }
  } Reset;
  QString Text;
  int Max = -1;
  int Ends = 0;
  ProgressHooks().OnBegin = [&](int AMax, const QString& AText, bool) {
    Max = AMax;
    Text = AText;
  };
  ProgressHooks().OnEnd = [&] { ++Ends; };
  QImage Image = Canvas(300, 100);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 300, 100}, {0, 100}, 1, 1, 1, muUnknown);
  int32_t TileIndex = 2147483647;
  bool Finished = false;
  D.Composition.UpdateContentSmooth(&P, &T, kDrawNoTimeLimit, 4, TileIndex, Finished, true);
  EXPECT_EQ(Text, QStringLiteral("Улучшение изображения методом 4x4..."));
  // At factor 4 the view takes two tiles, and the maximum is the number of tiles to draw.
  EXPECT_EQ(Max, 2);
  EXPECT_EQ(Ends, 1);

  // The first tile already throws, so the progress has to be ended by leaving the scope and not by
  // the loop reaching its end.
  D.ThrowWhileDrawing = true;
  // The first run left the index at -1, which would make this call return without drawing or
  // throwing.
  TileIndex = 2147483647;
  EXPECT_THROW(D.Composition.UpdateContentSmooth(&P, &T, kDrawNoTimeLimit, 4, TileIndex, Finished, true),
               std::runtime_error);
  // One end for each run, the failed one included.
  EXPECT_EQ(Ends, 2);
  EXPECT_FALSE(IsProgressActive());
}

// ---------------------------------------------------------------------------
// Whole extent and preview

TEST_F(CompositionDrawingTest, PaintAllFitsTheExtentToTheWidth) {
  D.Extent = FlatRect(0, 0, 100, 50);
  D.Rects = {{FlatRect(50, 0, 100, 50), Qt::red}};
  QImage Image = Canvas(200, 150);
  QPainter P(&Image);
  // Scale 200 / 100 = 2: the extent covers 200 x 100 pixels from the top left, its right half
  // starts at x 100, and the last 50 rows stay as they were.
  D.Composition.PaintAll(&P, TRect{0, 0, 200, 150}, 1, 1, muUnknown);
  P.end();
  EXPECT_EQ(Image.pixelColor(99, 50), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(100, 0), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(199, 99), QColor(Qt::red));
  // First row below the drawn extent.
  EXPECT_EQ(Image.pixelColor(150, 100), QColor(Qt::white));
}

TEST_F(CompositionDrawingTest, PaintAllSwallowsErrorsAndSkipsAnEmptyExtent) {
  QImage Image = Canvas(20, 20);
  QPainter P(&Image);
  // The extent is still empty, so not even a phase may be logged.
  D.Composition.PaintAll(&P, TRect{0, 0, 20, 20}, 1, 1, muUnknown);
  EXPECT_TRUE(D.Log.empty());
  D.Extent = FlatRect(0, 0, 10, 10);
  D.ThrowWhileDrawing = true;
  EXPECT_NO_THROW(D.Composition.PaintAll(&P, TRect{0, 0, 20, 20}, 1, 1, muUnknown));
  // A continuation was made and freed, so painting did begin and its error was swallowed rather
  // than avoided.
  EXPECT_EQ(ContinuationsFreed, 1);
}

TEST_F(CompositionDrawingTest, PaintAllSmoothCentresTheExtent) {
  D.Extent = FlatRect(0, 0, 100, 100);
  D.Rects = {{FlatRect(0, 0, 100, 100), Qt::red}};
  // A square extent in a wide area: limited by the height, centred across.
  QImage Image = Canvas(200, 100, Qt::yellow);
  QPainter P(&Image);
  // Scale 1 from the height leaves 200 - 100 = 100 pixels, 50 on either side. The margins turn
  // from yellow to white because smooth tiles bring the composition's background along.
  D.Composition.PaintAllSmooth(&P, 200, 100);
  P.end();
  EXPECT_EQ(Image.pixelColor(49, 50), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(149, 50), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(150, 50), QColor(Qt::white));

  // A wide extent in a square area: limited by the width, centred down.
  D.Extent = FlatRect(0, 0, 100, 50);
  D.Rects = {{FlatRect(0, 0, 100, 50), Qt::red}};
  // The image may be replaced here only because the painter on the old one was ended.
  Image = Canvas(100, 100, Qt::yellow);
  P.begin(&Image);
  D.Composition.PaintAllSmooth(&P, 100, 100);
  P.end();
  // Scale 1 from the width: 50 pixels of height are used, with 25 free above and below.
  EXPECT_EQ(Image.pixelColor(50, 24), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(50, 25), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(50, 74), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(50, 75), QColor(Qt::white));
}

TEST_F(CompositionDrawingTest, PreviewShowsTheFirstWindowsViewOrTheFullExtent) {
  // No container and an empty extent leave nothing to fit, so there is no picture at all.
  EXPECT_EQ(D.Composition.CreatePreviewPicture(), nullptr);

  D.Composition.SetBackColor(0x00FFFF);  // yellow
  D.Extent = FlatRect(0, 0, 100, 100);
  D.Rects = {{FlatRect(0, 0, 50, 100), Qt::red}};
  std::unique_ptr<QImage> Preview = D.Composition.CreatePreviewPicture();
  ASSERT_NE(Preview, nullptr);
  EXPECT_EQ(Preview->size(), QSize(256, 256));
  // 100 units over 256 pixels is a scale of 2.56, so the red half ends at pixel 128.
  EXPECT_EQ(Preview->pixelColor(10, 128), QColor(Qt::red));
  EXPECT_EQ(Preview->pixelColor(200, 128), QColor(Qt::yellow));

  // With a window: its visible part, here the right half of the red rectangle.
  TDrawTestContainer View;
  // Red is visible from 25 to 50, which is 25 * 2.56 = 64 pixels; the checks at 60 and 70 lie on
  // either side of that edge.
  View.Visible = FlatRect(25, 0, 125, 100);
  D.Composition.AddContainer(&View);
  Preview = D.Composition.CreatePreviewPicture();
  // Taken out before the assertion, which may leave the test: the composition outlives View and
  // must not keep a pointer to it.
  D.Composition.RemoveContainer(&View);
  ASSERT_NE(Preview, nullptr);
  EXPECT_EQ(Preview->pixelColor(60, 128), QColor(Qt::red));
  EXPECT_EQ(Preview->pixelColor(70, 128), QColor(Qt::yellow));

  D.Composition.MakePreview();
  ASSERT_NE(D.Composition.Preview(), nullptr);
  // With the window removed, the full extent is shown again.
  EXPECT_EQ(D.Composition.Preview()->pixelColor(10, 128), QColor(Qt::red));
  // A failed drawing gives no preview, and replaces the old one by none.
  D.ThrowWhileDrawing = true;
  EXPECT_EQ(D.Composition.CreatePreviewPicture(), nullptr);
  // Drawing still fails, so the null picture has to clear the preview made above.
  D.Composition.MakePreview();
  EXPECT_EQ(D.Composition.Preview(), nullptr);
}

// ---------------------------------------------------------------------------
// Printing into PDF files, read back with poppler's tools

class CompositionPrintTest : public CompositionDrawingTest {
 protected:
  // The base part resets the counter first. The printer is a shared object, so each test sets its
  // format, file, resolution and page again.
  void SetUp() override {
    CompositionDrawingTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    FileName = Dir.filePath(QStringLiteral("map.pdf"));
    QPrinter& Printer = CompositionPrinter();
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(FileName);
    // PDF points are 1/72 inch, so at 72 dpi a printer pixel, a point and a pixel of the rendered
    // page are the same size.
    Printer.setResolution(72);
    // A page of 200 x 100 points without margins: one point per pixel.
    Printer.setPageLayout(QPageLayout(QPageSize(QSize(200, 100), QStringLiteral("Test"), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  // The printer outlives the test, whereas its output folder is removed together with the fixture.
  void TearDown() override { CompositionPrinter().setOutputFileName(QString()); }

  QString Info() {
    QProcess P;
    P.start(QStringLiteral("pdfinfo"), {FileName});
    // Waits without a time limit until the tool has ended.
    P.waitForFinished(-1);
    return QString::fromUtf8(P.readAllStandardOutput());
  }
  // Returns the text after "Key:", trimmed, or an empty string when there is no such line, so a
  // failed tool run shows up as a mismatch.
  QString InfoLine(const QString& Key) {
    for (const QString& Line : Info().split('\n'))
      if (Line.startsWith(Key + ':')) return Line.mid(Key.size() + 1).trimmed();
    return {};
  }
  // The page rendered at 72 dpi: one pixel per point.
  QImage Page(int Number) {
    const QString Prefix = Dir.filePath(QStringLiteral("page%1").arg(Number));
    QProcess P;
    // The same first and last page picks out one page, and -singlefile keeps the tool from adding
    // a page number, so the result is exactly Prefix plus ".png".
    P.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                         QString::number(Number), QStringLiteral("-l"), QString::number(Number),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), FileName, Prefix});
    P.waitForFinished(-1);
    // A file that couldn't be read gives a null image, which the size and pixel checks then
    // report.
    return QImage(Prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir Dir;
  QString FileName;
};

TEST_F(CompositionPrintTest, OnePageFitsTheRectangleAndClipsTheRest) {
  TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
  TAVEX_REQUIRE_PEER("pdftoppm", "poppler-utils");
  D.Extent = FlatRect(0, 0, 100, 100);
  // Both rectangles stick out of the extent. Red leaves the page on the left, but blue would fill
  // the free right half if nothing clipped it.
  D.Rects = {{FlatRect(-50, 0, 50, 100), Qt::red}, {FlatRect(50, 0, 300, 100), Qt::blue}};
  D.Composition.Print(QStringLiteral("Схема сети"));
  ASSERT_TRUE(QFile::exists(FileName));
  EXPECT_EQ(InfoLine(QStringLiteral("Pages")), QStringLiteral("1"));
  EXPECT_EQ(InfoLine(QStringLiteral("Title")), QStringLiteral("Схема сети"));
  // Printing has to be marked in each phase, not just while drawing.
  for (bool Printing : D.Printing) EXPECT_TRUE(Printing);
  const QImage Image = Page(1);
  ASSERT_EQ(Image.size(), QSize(200, 100));
  // A square on a wide page: 100 x 100 points at the left; the blue that
  // reaches beyond the rectangle is clipped at its right edge.
  EXPECT_EQ(Image.pixelColor(25, 50), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(75, 50), QColor(Qt::blue));
  EXPECT_EQ(Image.pixelColor(150, 50), QColor(Qt::white));
}

TEST_F(CompositionPrintTest, AFixedScaleSpreadsOverPagesWithTheLastOnesCut) {
  TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
  TAVEX_REQUIRE_PEER("pdftoppm", "poppler-utils");
  // 2.5 pages wide and 1.5 pages high at one point per unit.
  D.Extent = FlatRect(0, 0, 500, 150);
  // Green reaches past the extent on all sides, so white on a page can only come from clipping.
  // Red spans x 190 to 210, across the page break at 200.
  D.Rects = {{FlatRect(-100, -100, 600, 300), Qt::green}, {FlatRect(190, 60, 210, 150), Qt::red}};
  D.Composition.Print(QStringLiteral("Лист"), D.Extent, 1, 1, muUnknown);
  EXPECT_EQ(InfoLine(QStringLiteral("Pages")), QStringLiteral("6"));
  // Column by column: pages 1 and 2 are the first column's rows.
  QImage First = Page(1);
  // Page 1 starts at flat (0, 150), so this pixel is flat (195, 100), inside the red.
  EXPECT_EQ(First.pixelColor(195, 50), QColor(Qt::red));
  EXPECT_EQ(First.pixelColor(185, 50), QColor(Qt::green));
  QImage Below = Page(2);
  EXPECT_EQ(Below.pixelColor(50, 25), QColor(Qt::green));
  // Page 2 starts at flat Y 50, and the extent ends 50 pixels further down; what follows is
  // clipped.
  EXPECT_EQ(Below.pixelColor(50, 75), QColor(Qt::white));
  QImage Next = Page(3);
  // Page 3 is the second column's top page and starts at X 200, so this pixel is flat 205, the
  // other part of the red rectangle.
  EXPECT_EQ(Next.pixelColor(5, 50), QColor(Qt::red));
  EXPECT_EQ(Next.pixelColor(15, 50), QColor(Qt::green));
  // The third column's pages are half a page wide.
  QImage Last = Page(5);
  EXPECT_EQ(Last.pixelColor(95, 50), QColor(Qt::green));
  EXPECT_EQ(Last.pixelColor(105, 50), QColor(Qt::white));
  // Last column and last row at once: only 100 x 50 pixels of this page are used.
  QImage Corner = Page(6);
  EXPECT_EQ(Corner.pixelColor(95, 45), QColor(Qt::green));
  EXPECT_EQ(Corner.pixelColor(105, 45), QColor(Qt::white));
  EXPECT_EQ(Corner.pixelColor(95, 55), QColor(Qt::white));
}

TEST_F(CompositionPrintTest, NothingToPrintWritesNoDocumentAndErrorsAreSwallowed) {
  D.Composition.Print(QStringLiteral("Пусто"));
  // A rectangle of no size gives no scale to fit with; the call after it fails on its scale of 0
  // instead.
  D.Composition.Print(QStringLiteral("Пусто"), FlatRect(5, 5, 5, 5), muUnknown);
  D.Composition.Print(QStringLiteral("Пусто"), FlatRect(0, 0, 10, 10), 0, 1, muUnknown);
  EXPECT_FALSE(QFile::exists(FileName));
  // The calls gave up before drawing began, not somewhere during the job.
  EXPECT_TRUE(D.Log.empty());

  D.Extent = FlatRect(0, 0, 10, 10);
  D.ThrowWhileDrawing = true;
  EXPECT_NO_THROW(D.Composition.Print(QStringLiteral("Сбой")));
  EXPECT_NO_THROW(D.Composition.Print(QStringLiteral("Сбой"), D.Extent, 1, 1, muUnknown));
  // One continuation per failed job shows that both print functions got as far as drawing.
  EXPECT_EQ(ContinuationsFreed, 2);
  // The printer is fit for the next job.
  D.ThrowWhileDrawing = false;
  // Whatever the failed jobs left behind is removed, so that the file found below must come from
  // the new job.
  QFile::remove(FileName);
  D.Composition.Print(QStringLiteral("Снова"));
  EXPECT_TRUE(QFile::exists(FileName));
}

// ---------------------------------------------------------------------------
// A layered composition: its pages and layers fill the drawing steps

TEST(LayeredCompositionDrawingTest, OnePassAndSmoothPaintsShowTheLayers) {
  testing::TSampleComposition S = testing::MakeSampleComposition();
  // Four pixels per unit over the 30 x 30 units of the three squares.
  for (bool Smooth : {false, true}) {
    QImage Image = Canvas(120, 120, Qt::yellow);
    QPainter P(&Image);
    S.Composition->Paint(&P, TRect{0, 0, 120, 120}, {0, 30}, 4, 1, 1, muUnknown, Smooth, 4);
    P.end();
    SCOPED_TRACE(Smooth ? "smooth" : "one pass");
    // At 4 pixels per unit the red square takes the 40 x 40 pixels at the bottom left; this check
    // and the next are its opposite corners.
    EXPECT_EQ(Image.pixelColor(0, 80), QColor(Qt::red));
    EXPECT_EQ(Image.pixelColor(39, 119), QColor(Qt::red));
    EXPECT_EQ(Image.pixelColor(80, 80), QColor(Qt::green));
    EXPECT_EQ(Image.pixelColor(39, 39), QColor(Qt::blue));
    // No square covers the middle. Smooth tiles bring the composition's white background, while a
    // one-pass paint leaves the canvas as it was.
    EXPECT_EQ(Image.pixelColor(60, 60), Smooth ? QColor(Qt::white) : QColor(Qt::yellow));
  }
  // One draw for each mode: 120 x 120 pixels fit into a single tile, so smoothing doesn't add any.
  EXPECT_EQ(S.A->DrawCount, 2);
  EXPECT_EQ(S.B->DrawCount, 2);
}

TEST(LayeredCompositionDrawingTest, PreviewAndWholeExtentOfTheLayers) {
  testing::TSampleComposition S = testing::MakeSampleComposition();
  std::unique_ptr<QImage> Preview = S.Composition->CreatePreviewPicture();
  ASSERT_NE(Preview, nullptr);
  // 30 units over 256 pixels: red at the bottom left, blue at the top left.
  EXPECT_EQ(Preview->pixelColor(40, 220), QColor(Qt::red));
  EXPECT_EQ(Preview->pixelColor(40, 40), QColor(Qt::blue));
  EXPECT_EQ(Preview->pixelColor(210, 220), QColor(Qt::green));
  // About 8.5 pixels per unit, so this is near flat (24.6, 25.3), where no square lies.
  EXPECT_EQ(Preview->pixelColor(210, 40), QColor(Qt::white));

  QImage Image = Canvas(60, 60, Qt::yellow);
  QPainter P(&Image);
  // Scale 60 / 30 = 2, so pixel (10, 50) is flat (5, 5) in the red square and (50, 50) is flat
  // (25, 5) in the green one.
  S.Composition->PaintAll(&P, TRect{0, 0, 60, 60}, 1, 1, muUnknown);
  P.end();
  EXPECT_EQ(Image.pixelColor(10, 50), QColor(Qt::red));
  EXPECT_EQ(Image.pixelColor(50, 50), QColor(Qt::green));
  EXPECT_EQ(Image.pixelColor(10, 10), QColor(Qt::blue));
}

}  // namespace
}  // namespace tavex
