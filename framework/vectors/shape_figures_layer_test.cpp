#include "framework/vectors/shape_figures_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <random>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/container.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/vector_composition.h"
#include "platform/system/exception.h"
#include "testing/test_seed.h"

namespace tavex {
namespace shape_figures_layer_test {

std::unique_ptr<TShapeFigure> Line(const TModelPointDynArray& Points) {
  auto L = std::make_unique<TShapePolyline>(nullptr);
  L->SetAllPoints(Points);
  return L;
}
std::unique_ptr<TShapeFigure> Area(double X0, double Y0, double X1, double Y1) {
  auto P = std::make_unique<TShapePolygon>(nullptr);
  P->SetAllPoints(TModelPointDynArray{{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}, {X0, Y0}});
  return P;
}
std::unique_ptr<TShapeFigure> Symbol(double X, double Y) { return TShapePoint::CreateNew({X, Y}); }

bool Meets(const TModelRect& A, const TModelRect& B) {
  return A.Xmin <= B.Xmax && A.Xmax >= B.Xmin && A.Ymin <= B.Ymax && A.Ymax >= B.Ymin;
}

class ShapeFiguresLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TShapeFiguresLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  }
  void TearDown() override {
    Composition.reset();
    StopRenderers();
  }
  std::unique_ptr<TVectorComposition> Composition;
  TShapeFiguresLayer* Layer = nullptr;
};

// Points, lines and areas in one layer are three kinds, listed in drawing
// order (areas, lines, symbols) with their own renderers; other shape types
// are refused.
TEST_F(ShapeFiguresLayer, MixedShapesAreKindsInDrawingOrder) {
  TShapeFigure* S = Layer->AddFigure(Symbol(5, 5));
  TShapeFigure* L = Layer->AddFigure(Line({{0, 0}, {10, 10}}));
  Layer->AddFigure(Line({{0, 10}, {10, 0}}));
  TShapeFigure* A = Layer->AddFigure(Area(0, 0, 10, 10));
  std::vector<int32_t> Kinds;
  Layer->FillDefIDList(Kinds);
  EXPECT_EQ(Kinds, (std::vector<int32_t>{5, 3, 1}));
  EXPECT_EQ(Layer->GetDefIDFigureCount(3), 2);
  EXPECT_EQ(Layer->GetDefIDFigureCount(1), 1);
  EXPECT_EQ(Layer->GetFigureDefId(S), 1);
  EXPECT_EQ(Layer->GetFigureDefId(A), 5);
  EXPECT_EQ(Layer->FindFigure(L, 3), 0);
  EXPECT_EQ(Layer->FindFigure(A, DefIDLayer), 3);
  for (int32_t Kind : Kinds) {
    EXPECT_EQ(Layer->GetRendererCount(Kind), 1);
    EXPECT_NE(Layer->GetRenderer(Kind, 0), Layer->GetRenderer(Kinds.front() == Kind ? 3 : 5, 0));
  }
  TFigureArray Found;
  Layer->GetFiguresAtRect(ModelRect(-1, -1, 11, 11), Found);
  ASSERT_EQ(Found.size(), 4u);
  EXPECT_EQ(Found.front(), A);
  EXPECT_EQ(Found[1], L);
  EXPECT_EQ(Found.back(), S);
  auto Multi = std::make_unique<TShapeMultipoint>(nullptr);
  EXPECT_THROW(Layer->AddFigure(std::move(Multi)), Exception);
  EXPECT_EQ(Layer->GetAllFigures().Count(), 4);
}

// Figures added together are added as one by one: in order, each kind on
// top of its own. One the layer cannot hold raises and the ones before it
// stay.
TEST_F(ShapeFiguresLayer, FiguresAddedTogetherAreAddedInTurn) {
  std::vector<std::unique_ptr<TShapeFigure>> Batch;
  Batch.push_back(Symbol(5, 5));
  Batch.push_back(Line({{0, 0}, {10, 10}}));
  Batch.push_back(Area(0, 0, 10, 10));
  Batch.push_back(Line({{0, 10}, {10, 0}}));
  std::vector<TShapeFigure*> Made;
  for (const auto& F : Batch) Made.push_back(F.get());
  Layer->AddFigures(std::move(Batch));
  TFigureArray Found;
  Layer->GetFiguresAtRect(ModelRect(-1, -1, 11, 11), Found);
  EXPECT_EQ(Found, (TFigureArray{Made[2], Made[1], Made[3], Made[0]}));
  EXPECT_EQ(Layer->FindFigure(Made[3], DefIDLayer), 3);

  std::vector<std::unique_ptr<TShapeFigure>> Faulty;
  Faulty.push_back(Symbol(20, 20));
  Faulty.push_back(std::make_unique<TShapeMultipoint>(nullptr));
  Faulty.push_back(Symbol(30, 30));
  TShapeFigure* Before = Faulty.front().get();
  EXPECT_THROW(Layer->AddFigures(std::move(Faulty)), Exception);
  EXPECT_EQ(Layer->GetAllFigures().Count(), 5);
  Layer->GetFiguresAtRect(ModelRect(19, 19, 31, 31), Found);
  EXPECT_EQ(Found, (TFigureArray{Before}));
}

// The index follows every add, move and removal: after a random run of
// edits a search by rectangle finds what a scan of every figure finds. The
// run starts from many figures added together (the index packed over
// them) and adds more together on the way.
TEST_F(ShapeFiguresLayer, TheIndexFollowsEveryEdit) {
  testing::TTestSeed Seed;
  std::mt19937 Random(Seed.Value());
  std::uniform_real_distribution<double> Coord(0, 1000), Step(-15, 15);
  std::vector<TShapeFigure*> Live;
  auto RandomPoints = [&] {
    TModelPointDynArray Points{{Coord(Random), Coord(Random)}};
    for (int i = 0; i < 4; ++i) Points.push_back({Points.back().X + Step(Random), Points.back().Y + Step(Random)});
    return Points;
  };
  auto AddTogether = [&](int Count) {
    std::vector<std::unique_ptr<TShapeFigure>> Batch;
    for (int i = 0; i < Count; ++i) {
      Batch.push_back(Random() % 3 == 0 ? Symbol(Coord(Random), Coord(Random)) : Line(RandomPoints()));
      Live.push_back(Batch.back().get());
    }
    Layer->AddFigures(std::move(Batch));
  };
  AddTogether(600);
  for (int Edit = 0; Edit < 4000; ++Edit) {
    if (Edit == 2000) AddTogether(300);
    const int What = Live.size() < 50 ? 0 : int(Random() % 4);
    if (What <= 1) {
      Live.push_back(Random() % 3 == 0 ? Layer->AddFigure(Symbol(Coord(Random), Coord(Random)))
                                       : Layer->AddFigure(Line(RandomPoints())));
    } else {
      const size_t At = Random() % Live.size();
      if (What == 2) {
        Layer->SetFigurePoints(Live[At], RandomPoints());
      } else {
        Layer->RemoveFigure(Live[At]);
        Live.erase(Live.begin() + long(At));
      }
    }
    if (Edit % 500 != 499) continue;
    ASSERT_EQ(Layer->GetAllFigures().Count(), int32_t(Live.size()));
    for (int Search = 0; Search < 20; ++Search) {
      const double X = Coord(Random), Y = Coord(Random), W = Coord(Random) / 4;
      const TModelRect R = ModelRect(X, Y, X + W, Y + W);
      size_t Expected = 0;
      for (TShapeFigure* F : Live) Expected += Meets(F->GetBounds(), R);
      TFigureArray Found;
      Layer->GetFiguresAtRect(R, Found);
      EXPECT_EQ(Found.size(), Expected);
      for (TFigure* F : Found) EXPECT_TRUE(Meets(F->GetBounds(), R));
    }
  }
}

// A pick takes the visible figure drawn on top: a symbol before the line
// under it, the later of two lines, the line once the symbol is hidden,
// nothing beyond the distance asked for.
TEST_F(ShapeFiguresLayer, APickTakesTheVisibleFigureDrawnOnTop) {
  TShapeFigure* S = Layer->AddFigure(Symbol(50, 50));
  TShapeFigure* First = Layer->AddFigure(Line({{0, 0}, {100, 100}}));
  TShapeFigure* Second = Layer->AddFigure(Line({{0, 100}, {100, 0}}));
  Layer->AddFigure(Area(40, 40, 60, 60));
  TModelPoint At{50, 50};
  EXPECT_EQ(Layer->GetFigureAtPoint(At, 1, nullptr, nullptr), S);
  S->SetVisible(false);
  EXPECT_EQ(Layer->GetFigureAtPoint(At, 1, nullptr, nullptr), Second);
  TModelPoint OnFirst{20, 20};
  EXPECT_EQ(Layer->GetFigureAtPoint(OnFirst, 1, nullptr, nullptr), First);
  TModelPoint Away{20, 60};
  EXPECT_EQ(Layer->GetFigureAtPoint(Away, 1, nullptr, nullptr), nullptr);
  // Moved away, the symbol is no longer there even when shown again.
  S->SetVisible(true);
  Layer->SetFigurePoints(S, {{500, 500}});
  EXPECT_EQ(Layer->GetFigureAtPoint(At, 1, nullptr, nullptr), Second);
  TModelPoint Moved{500, 500};
  EXPECT_EQ(Layer->GetFigureAtPoint(Moved, 1, nullptr, nullptr), S);
}

// In a map window, a refresh draws each figure in view once; a view of a
// small part draws only the figures there; sliced drawing ends with the
// same picture as one pass.
TEST_F(ShapeFiguresLayer, AWindowDrawsTheFiguresInViewOnly) {
  TCustomContainer Window;
  Window.setGeometry(0, 0, 320, 240);
  Window.show();
  Window.SetComposition(Composition.get());
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      Layer->AddFigure(Symbol(i * 10, j * 10));
      Layer->AddFigure(Line({{i * 10.0, j * 10.0}, {i * 10.0 + 5, j * 10.0 + 5}}));
    }
  auto DrawToTheEnd = [&](uint32_t Limit) {
    bool Finished = false;
    for (int Calls = 0; !Finished && Calls < 100000; ++Calls) Window.UpdateContent(Limit, Finished);
    EXPECT_TRUE(Finished);
  };
  Window.ZoomToAll(asNone);
  Window.RefreshContent(true, false);
  DrawToTheEnd(kDrawNoTimeLimit);
  EXPECT_EQ(Layer->DrawnFigures(), 1800u);

  // In slices that end at once, the same picture as in one pass, each
  // figure drawn once.
  TCoordinateTransformator* T = Window.CurrentTransformator(Layer);
  ASSERT_NE(T, nullptr);
  auto Draw = [&](uint32_t Limit, int& Calls) {
    QImage Image(320, 240, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
    bool Finished = false;
    for (Calls = 0; !Finished && Calls < 10000; ++Calls)
      Layer->UpdateContentFigures(&P, nullptr, T, Limit, false, false, Figure, Kind, Renderer, Finished);
    EXPECT_TRUE(Finished);
    return Image;
  };
  int OnePass = 0, Sliced = 0;
  uint64_t Before = Layer->DrawnFigures();
  const QImage Once = Draw(kDrawNoTimeLimit, OnePass);
  EXPECT_EQ(Layer->DrawnFigures() - Before, 1800u);
  Before = Layer->DrawnFigures();
  const QImage InSlices = Draw(0, Sliced);
  EXPECT_EQ(Layer->DrawnFigures() - Before, 1800u);
  EXPECT_EQ(OnePass, 1);
  EXPECT_GT(Sliced, 10);
  EXPECT_TRUE(Once == InSlices);

  TFlatPoint Centre{150, 150};
  Window.ZoomToPoint(Window.ViewScale() * 20, 1, Centre, asNone);
  Before = Layer->DrawnFigures();
  Window.RefreshContent(true, false);
  DrawToTheEnd(kDrawNoTimeLimit);
  EXPECT_GT(Layer->DrawnFigures() - Before, 0u);
  EXPECT_LT(Layer->DrawnFigures() - Before, 60u);
  Window.SetComposition(nullptr);
}

// A figure past its limit of work is drawn in part, the figures after it
// still are, and the window says once a drawing that a figure was cut: a
// line and an area of many edges crossing the window's rows.
TEST_F(ShapeFiguresLayer, AFigurePastItsWorkIsDrawnInPartAndTheWindowSaysSo) {
  TCustomContainer Window;
  Window.setGeometry(0, 0, 320, 240);
  Window.show();
  Window.SetComposition(Composition.get());
  QStringList Status;
  Window.OnStatusMessage = [&](TCustomContainer*, const QString& M) { Status << M; };
  auto DrawToTheEnd = [&] {
    Window.RefreshContent(true, false);
    bool Finished = false;
    for (int Calls = 0; !Finished && Calls < 1000; ++Calls) Window.UpdateContent(kDrawNoTimeLimit, Finished);
    EXPECT_TRUE(Finished);
    return Window.Content()->copy(0, 0, 320, 240);
  };
  auto Inked = [](const QImage& I, int X, int Y) { return I.pixel(X, Y) != I.pixel(0, 0); };
  // The small line alone, then with a large figure drawn before it.
  auto Small = [] { return Line({{0, -10}, {1000, 1000}}); };
  Layer->AddFigure(Small());
  Window.ZoomToAll(asNone);
  const QImage Alone = DrawToTheEnd();
  EXPECT_TRUE(Status.isEmpty());
  TModelPointDynArray Zigzag, Comb;
  for (int i = 0; i < 80000; ++i) Zigzag.push_back({i % 2 ? 0.0 : 1000.0, i * 1000.0 / 80000});
  for (int i = 0; i < 20000; ++i) Comb.push_back({i * 1000.0 / 20000, i % 2 ? 0.0 : 1000.0});
  Comb.push_back({1000, -10});
  Comb.push_back({0, -10});
  Comb.push_back(Comb.front());
  for (int Shape = 0; Shape < 2; ++Shape) {
    SCOPED_TRACE(Shape == 0 ? "a line" : "an area");
    Layer->ClearFigures();
    if (Shape == 0) {
      Layer->AddFigure(Line(Zigzag));
    } else {
      auto Area = std::make_unique<TShapePolygon>(nullptr);
      Area->SetAllPoints(Comb);
      Layer->AddFigure(std::move(Area));
    }
    Layer->AddFigure(Small());
    Status.clear();
    const QImage Both = DrawToTheEnd();
    EXPECT_EQ(Window.FigureWork().Cut(), 1);
    ASSERT_EQ(Status.size(), 1);
    EXPECT_EQ(Status.front(), TCustomContainer::PartlyDrawnMessage(1));
    int Missed = 0, Ink = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        Missed += Inked(Alone, x, y) && !Inked(Both, x, y);
        Ink += Inked(Both, x, y);
      }
    EXPECT_EQ(Missed, 0) << "the figure after the cut one was not drawn";
    EXPECT_LT(Ink, 320 * 240 * 9 / 10) << "the large figure was drawn whole";
  }
  Window.SetComposition(nullptr);
}

// Each heavy figure may do up to its limit of work: the slice asks the
// clock after any run of figures that did much work, not only every 64
// figures, so ten heavy lines end a slice whose time is over after the
// first, as ten light ones end it at the 64th. And past the limit of the
// whole drawing the rest is left out.
uint32_t FakeNow = 0;
uint32_t FakeClock() { return FakeNow; }

TEST_F(ShapeFiguresLayer, ASliceAsksTheClockAfterHeavyFiguresAndTheWholeDrawingHasALimit) {
  TCustomContainer Window;
  Window.setGeometry(0, 0, 320, 240);
  Window.SetComposition(Composition.get());
  // Lines crossing the view from side to side many times: heavy.
  for (int f = 0; f < 10; ++f) {
    TModelPointDynArray Zigzag;
    for (int i = 0; i < 3000; ++i) Zigzag.push_back({i % 2 ? 0.0 : 1000.0, i * 1000.0 / 3000 + f});
    Layer->AddFigure(Line(Zigzag));
  }
  Window.ZoomToAll(asNone);
  TCoordinateTransformator* T = Window.CurrentTransformator(Layer);
  ASSERT_NE(T, nullptr);
  const TDrawClock Before = SetDrawClock(&FakeClock);
  FakeNow = 1000;
  QImage Image(320, 240, QImage::Format_RGB32);
  QPainter P(&Image);
  auto Slice = [&](int32_t& Figure, int32_t& Kind, int32_t& Renderer) {
    bool Finished = false;
    // The slice's time is over from the start.
    Layer->UpdateContentFigures(&P, nullptr, T, FakeNow - 1, false, false, Figure, Kind, Renderer, Finished);
    return Finished;
  };
  {
    TFigureWork Work;
    const TFigureWorkScope Scope(&Work);
    int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
    const uint64_t Drawn = Layer->DrawnFigures();
    EXPECT_FALSE(Slice(Figure, Kind, Renderer));
    EXPECT_EQ(Layer->DrawnFigures() - Drawn, 1u) << "the slice went on after a heavy figure";
    EXPECT_GE(Work.Total(), ClockWork);
  }
  {
    // A limit of the whole a little over one figure's work: the second is
    // cut and the rest left out, in one pass.
    TFigureWork Probe;
    {
      const TFigureWorkScope Scope(&Probe);
      int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
      bool Finished = false;
      Layer->UpdateContentFigures(&P, nullptr, T, kDrawNoTimeLimit, false, false, Figure, Kind, Renderer, Finished);
      ASSERT_TRUE(Finished);
    }
    TFigureWork Work(FigureWorkLimit, Probe.Total() / 10 * 3 / 2);
    const TFigureWorkScope Scope(&Work);
    int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
    bool Finished = false;
    Layer->UpdateContentFigures(&P, nullptr, T, kDrawNoTimeLimit, false, false, Figure, Kind, Renderer, Finished);
    EXPECT_TRUE(Finished);
    EXPECT_TRUE(Work.WholeStopped());
    EXPECT_EQ(Work.Cut(), 1);
    EXPECT_LE(Work.Total(), Work.WholeLimit());
  }
  SetDrawClock(Before);
  Window.SetComposition(nullptr);
}

}  // namespace shape_figures_layer_test
}  // namespace tavex
