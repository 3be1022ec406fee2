/*
 * Checks the shapefile layer without a window and then through a real one. The plain fixture
 * builds a composition with one layer and fills it from shapefiles made in memory, so rectangle
 * searches can be held against a full scan and snap points against known vertices. The window
 * fixture adds a container on the same composition and judges drawing by pixel counts, by the
 * layer's running count of drawn figures and by the pending update rectangle. Random data comes
 * from fixed seeds, so a failure repeats from run to run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "framework/compositions/composition_page.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "testing/peer_tools.h"

namespace tavex::vectortest {

namespace shape_vector_layer_test {

// Calls UpdateContent until it reports the end, giving every call the same Limit. The cap of
// 100000 calls turns a drawing that never finishes into a failure instead of a hang. ASSERT_TRUE
// leaves only this helper, so the calling test still runs on after such a failure.
void DrawToTheEnd(TCustomContainer& Window, uint32_t Limit = kDrawNoTimeLimit) {
  bool Finished = false;
  for (int Guard = 0; !Finished && Guard < 100000; ++Guard) Window.UpdateContent(Limit, Finished);
  ASSERT_TRUE(Finished);
}

// Alpha is masked off and the rest must match exactly, so a pixel blended with the background at a
// line's edge is not counted.
int CountColour(const QImage& Image, QRgb Colour) {
  int Count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF)) ++Count;
  return Count;
}

class ShapeVectorLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TShapeFileLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  }
  void TearDown() override {
    // The composition goes while the renderers still run, the reverse of SetUp. Layer is a plain
    // pointer the fixture never deletes, so nothing may use it from here on.
    Composition.reset();
    StopRenderers();
  }
  // Count random polylines of 10 vertices in a 1000 x 1000 square.
  void FillRandom(int Count) {
    auto File = TShapeFile::CreateInMemory(3, false);
    QRandomGenerator Random(17);
    for (int i = 0; i < Count; ++i) {
      TModelPointDynArray Points;
      double X = Random.bounded(1000.0), Y = Random.bounded(1000.0);
      for (int j = 0; j < 10; ++j) {
        Points.push_back({X, Y});
        // Each step lies in [-10, 10), so nine steps carry a figure at most 90 from its start on
        // either axis. It may therefore leave the square: a start at X = 5 can reach about -85.
        X += Random.bounded(20.0) - 10, Y += Random.bounded(20.0) - 10;
      }
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))->SetAllPoints(Points);
    }
    Layer->SetShapeFile(std::move(File));
  }
  // The figures whose bounds meet R, in file order, by a scan of them all.
  TFigureArray ScanAtRect(const TModelRect& R) const {
    // Bounds are compared as closed intervals, so figures that only touch R's edge count as met.
    // Comparing whole arrays with this result checks the order as well as the members.
    TFigureArray Met;
    const TFigureListRef All = Layer->GetAllFigures();
    for (TFigure* F : *All.get()) {
      const TModelRect B = F->Bounds();
      if (B.Xmin <= R.Xmax && B.Xmax >= R.Xmin && B.Ymin <= R.Ymax && B.Ymax >= R.Ymin) Met.push_back(F);
    }
    return Met;
  }
  std::unique_ptr<TVectorComposition> Composition;
  TShapeFileLayer* Layer = nullptr;
};

TEST_F(ShapeVectorLayer, FiguresAtRectEqualABruteForceScan) {
  FillRandom(10000);
  const TFigureListRef All = Layer->GetAllFigures();
  ASSERT_EQ(All.Count(), 10000);
  // The cases are an inner window, a corner reaching outside the square, the full square, a place
  // no figure can reach and a rectangle of no size. Every first vertex lies in the full square, so
  // that one meets all 10000 figures.
  const TModelRect Rects[] = {ModelRect(100, 100, 200, 300), ModelRect(-50, -50, 0.5, 0.5),
                              ModelRect(0, 0, 1000, 1000), ModelRect(2000, 2000, 3000, 3000),
                              ModelRect(500, 500, 500, 500)};
  for (const TModelRect& R : Rects) {
    TFigureArray Found;
    Layer->GetFiguresAtRect(R, Found);
    EXPECT_EQ(Found, ScanAtRect(R));
  }
}

// A file whose order follows the ground puts a window's hits in runs of
// near places, one that runs against it in runs the other way: either way
// the hits come in file order.
TEST_F(ShapeVectorLayer, FiguresAtRectComeInFileOrderWhateverTheFileFollows) {
  for (const bool Backwards : {false, true}) {
    auto File = TShapeFile::CreateInMemory(3, false);
    for (int k = 0; k < 10000; ++k) {
      // Figures stand on a grid of 100 columns, 10 apart: i = 234 gives column 34, row 2, a line
      // from (340, 20) to (352, 32). Being 12 long, each overlaps its neighbours. Backwards puts i
      // = 9999, at (990, 990), first in the file.
      const int i = Backwards ? 9999 - k : k;
      const double X = (i % 100) * 10, Y = (i / 100) * 10;
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
          ->SetAllPoints(TModelPointDynArray{{X, Y}, {X + 12, Y + 12}});
    }
    Layer->SetShapeFile(std::move(File));
    QRandomGenerator Random(3);
    // From a few hits a window to more than a hundred.
    const double Sizes[] = {5, 35, 75, 150};
    for (int w = 0; w < 400; ++w) {
      // Away from the grid's edge these sizes meet 1 to 4, 16 to 25, 64 to 81 and 256 to 289
      // figures. Together they cover both ways GetFiguresAtRect orders its hits, by rank up to 64
      // and by sorting above, and the change between them.
      const double Size = Sizes[w % 4];
      const double X = Random.bounded(1000.0), Y = Random.bounded(1000.0);
      const TModelRect R = ModelRect(X, Y, X + Size, Y + Size);
      TFigureArray Found;
      Layer->GetFiguresAtRect(R, Found);
      ASSERT_EQ(Found, ScanAtRect(R)) << "backwards " << Backwards << ", window " << w;
    }
  }
}

TEST_F(ShapeVectorLayer, AdjustAndSnapPointsComeFromTheShapes) {
  auto File = TShapeFile::CreateInMemory(3, false);
  static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
      ->SetAllPoints(TModelPointDynArray{{0, 0}, {10, 0}, {10, 5}});
  Layer->SetShapeFile(std::move(File));
  TFigure* F = Layer->GetDefIDFigure(0, 0);
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(Layer->GetAdjustPointCount(F), F->GetAdjustPointCount());
  EXPECT_EQ(Layer->GetSnapPointCount(F), 3);
  EXPECT_EQ(Layer->GetSnapPoint(F, 2).Y, 5);
  ASSERT_EQ(Layer->GetSnapSegmentCount(F), 2);
  EXPECT_EQ(Layer->GetSnapSegment(F, 1).A.X, 10);
  // The point is 0.5 from the first segment, within the Delta of 1. The search takes it by
  // non-const reference, so it needs a named variable; the empty filter lets every figure through.
  TModelPoint Near{5, 0.5};
  EXPECT_EQ(Layer->GetFigureAtPoint(Near, 1, nullptr, nullptr), F);
}

class ShapeVectorWindow : public ShapeVectorLayer {
 protected:
  void SetUp() override {
    ShapeVectorLayer::SetUp();
    Window = std::make_unique<TCustomContainer>();
    Window->SetColor(clWhite);
    Window->setGeometry(0, 0, 320, 240);
    Window->show();
    QCoreApplication::processEvents();
    Window->SetComposition(Composition.get());
  }
  void TearDown() override {
    // The window holds a bare pointer to the composition, so it must let go and be destroyed
    // before the base TearDown frees it.
    Window->SetComposition(nullptr);
    Window.reset();
    ShapeVectorLayer::TearDown();
  }
  std::unique_ptr<TCustomContainer> Window;
};

TEST_F(ShapeVectorWindow, AShapefileMadeByOgr2ogrIsDrawn) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  QTemporaryDir Dir;
  const QString Json = Dir.filePath(QStringLiteral("lines.geojson"));
  {
    // The inner scope closes the file, which flushes the text to disk before ogr2ogr reads it.
    QFile F(Json);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"name":"a"},"geometry":{"type":"LineString","coordinates":[[0,0],[100,0],[100,100]]}},
      {"type":"Feature","properties":{"name":"b"},"geometry":{"type":"MultiLineString","coordinates":[[[0,100],[50,50]],[[60,40],[90,10]]]}}]})");
  }
  const QString Shp = Dir.filePath(QStringLiteral("lines.shp"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), Shp, Json}), 0);
  Layer->SetShapeFile(TShapeFile::CreateFromFile(Shp));
  // A MultiLineString stays one figure with two parts, hence two figures and not three.
  ASSERT_EQ(Layer->GetDefIDFigureCount(0), 2);

  Window->ZoomToAll(asNone);
  Window->RefreshContent(true, false);
  DrawToTheEnd(*Window);
  const QImage Image = Window->Content()->convertToFormat(QImage::Format_RGB32);
  Image.save(Dir.filePath(QStringLiteral("vector_shapefile_window.png")));
  // The base renderer draws lines in blue; the two figures' five segments
  // give a few hundred pixels.
  EXPECT_GT(CountColour(Image, qRgb(0, 0, 255)), 200);
  EXPECT_EQ(Layer->DrawnFigures, 2u);
}

TEST_F(ShapeVectorWindow, OnlyTheFiguresInViewAreDrawnAndSlicesResume) {
  FillRandom(3000);
  Window->ZoomToAll(asNone);
  Window->RefreshContent(true, false);
  DrawToTheEnd(*Window);
  const QImage Whole = Window->Content()->copy();
  EXPECT_EQ(Layer->DrawnFigures, 3000u);

  // In slices that end at once, the same picture as in one pass.
  TCoordinateTransformator* T = Window->CurrentTransformator(Layer);
  ASSERT_NE(T, nullptr);
  auto Draw = [&](uint32_t Limit, int& Calls) {
    QImage Image(320, 240, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    // These three live outside the loop because they carry the place to resume from call to call.
    // kNotStarted makes the first call gather the figures in view; later calls with the same view
    // reuse that list.
    int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
    bool Finished = false;
    for (Calls = 0; !Finished && Calls < 10000; ++Calls)
      Layer->UpdateContentFigures(&P, nullptr, T, Limit, false, false, Figure, Kind, Renderer, Finished);
    EXPECT_TRUE(Finished);
    return Image;
  };
  int OnePass = 0, Sliced = 0;
  const QImage Once = Draw(kDrawNoTimeLimit, OnePass);
  const QImage InSlices = Draw(0, Sliced);
  EXPECT_EQ(OnePass, 1);
  EXPECT_GT(Sliced, 10);
  // A figure skipped where one slice ends and the next begins would show here as a difference.
  EXPECT_TRUE(Once == InSlices);
  EXPECT_GT(CountColour(Once, qRgb(0, 0, 255)), 1000);

  // A view of a small part asks for the figures there only.
  TFlatPoint Centre{500, 500};
  Window->ZoomToPoint(Window->ViewScale() * 20, 1, Centre, asNone);
  // The count runs on from drawing to drawing, so it is cleared to measure the zoomed view alone.
  Layer->DrawnFigures = 0;
  Window->RefreshContent(true, false);
  DrawToTheEnd(*Window);
  EXPECT_GT(Layer->DrawnFigures, 0u);
  EXPECT_LT(Layer->DrawnFigures, 300u);
}

TEST_F(ShapeVectorWindow, AFigureIsRedrawnInItsBoundsGrownByAPixel) {
  auto File = TShapeFile::CreateInMemory(3, false);
  static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
      ->SetAllPoints(TModelPointDynArray{{0, 0}, {100, 50}});
  static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
      ->SetAllPoints(TModelPointDynArray{{20, 10}, {40, 30}});
  Layer->SetShapeFile(std::move(File));
  Window->ZoomToAll(asNone);
  Window->RefreshContent(true, false);
  DrawToTheEnd(*Window);
  // Settles what the first drawing left, so the pending rectangle below comes from the single
  // figure's refresh.
  Window->ValidateContent();
  // The second figure lies inside the first one's bounds, so refreshing too much would give a
  // larger rectangle.
  TFigure* F = Layer->GetDefIDFigure(0, 1);
  TRect Expected = Window->CurrentTransformator(Layer)->SimpleRectModelToDevice(F->Bounds());
  // The margin is added after the conversion, so it is one device pixel at any scale.
  Expected.Left -= 1, Expected.Top -= 1, Expected.Right += 1, Expected.Bottom += 1;
  Layer->RefreshImageForFigure(F);
  const TRect Pending = Window->PendingUpdateRect();
  EXPECT_EQ(Pending.Left, Expected.Left);
  EXPECT_EQ(Pending.Top, Expected.Top);
  EXPECT_EQ(Pending.Right, Expected.Right);
  EXPECT_EQ(Pending.Bottom, Expected.Bottom);
}

}  // namespace shape_vector_layer_test
}  // namespace tavex::vectortest
