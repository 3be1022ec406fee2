// Drawing a vector layer of 1e5 random polylines of 10 vertices into a
// 1920 x 1080 image without antialiasing, against bare QPainter::drawPolyline
// of the same device paths: the whole extent, a view of 1% of it (QPainter
// drawing every path clipped to the image), and the layer's time-sliced
// drawing (a slice ends every 64 figures); every side answers a hash of the
// image bytes, so the pictures are checked to be the same. Last, the layer's
// rectangle query against the R-tree's own search on the same figures
// (10,000 windows; both answer the number of hits).
//
// The map window at 1920 x 1080 showing the same composition: a full
// redraw (the content dropped, drawn to the end, the window painted)
// against the layer's own drawing into an image, so the row shows what the
// window adds; both answer the hash of the drawn picture.
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "bench_transformator.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_page.h"
#include "framework/mapwindow/layered_container.h"
#include "core/colours/colours.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"

namespace tavex {
namespace {

using bench::Pair;
using bench::TBenchTransformator;

struct TMap {
  std::unique_ptr<TVectorComposition> Composition;
  TShapeFileLayer* Layer = nullptr;
  int W = 1920, H = 1080;
  TModelRect Extent;
};

TMap& Map() {
  static TMap M = [] {
    TMap M;
    StartRenderers();
    const int N = bench::Size(100000, 2000);
    M.W = bench::Size(1920, 480);
    M.H = bench::Size(1080, 270);
    M.Composition = std::make_unique<TVectorComposition>();
    M.Layer = NewLayer<TShapeFileLayer>(M.Composition->ActivePage(), M.Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(3, false);
    std::mt19937 Rng(5);
    std::uniform_real_distribution<double> Pos(0, 100000), Step(-150, 150);
    for (int i = 0; i < N; ++i) {
      TModelPointDynArray Points;
      double X = Pos(Rng), Y = Pos(Rng);
      for (int j = 0; j < 10; ++j) {
        Points.push_back({X, Y});
        X += Step(Rng), Y += Step(Rng);
      }
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))->SetAllPoints(Points);
    }
    M.Layer->SetShapeFile(std::move(File));
    M.Extent = M.Layer->GetFullModelExtent();
    return M;
  }();
  return M;
}

TModelRect OnePercentView() {
  const TModelRect& E = Map().Extent;
  const double W = (E.Xmax - E.Xmin) / 10, H = (E.Ymax - E.Ymin) / 10;
  const double X = (E.Xmin + E.Xmax) / 2, Y = (E.Ymin + E.Ymax) / 2;
  return ModelRect(X, Y, X + W, Y + H);
}

// One image for every drawing, filled white before each: the timed bodies
// pay for painting, not for allocating.
QImage& NewImage() {
  static QImage I(Map().W, Map().H, QImage::Format_RGB32);
  I.fill(Qt::white);
  return I;
}

size_t Hash(const QImage& I) { return qHashBits(I.constBits(), size_t(I.sizeInBytes())); }

// The layer's drawing; TimeOverTick 0 ends a slice every 64 figures.
size_t DrawLayer(const TModelRect& View, uint32_t TimeOverTick, bool Answer = true) {
  TBenchTransformator T(View, Map().W, Map().H);
  QImage& I = NewImage();
  QPainter P(&I);
  int32_t Figure = TCompositionLayerUpdateContentData::kNotStarted, Kind = Figure, Renderer = Figure;
  bool Finished = false;
  while (!Finished)
    Map().Layer->UpdateContentFigures(&P, nullptr, &T, TimeOverTick, false, false, Figure, Kind, Renderer, Finished);
  P.end();
  return Answer ? Hash(I) : 0;
}

// The device paths of every figure for a view, made once.
std::shared_ptr<std::vector<std::vector<QPoint>>> DevicePaths(const TModelRect& View) {
  TBenchTransformator T(View, Map().W, Map().H);
  auto Paths = std::make_shared<std::vector<std::vector<QPoint>>>();
  const TFigureListRef All = Map().Layer->GetAllFigures();
  for (TFigure* F : *All.get())
    for (const auto& Part : static_cast<TShapeMultipart*>(F)->Points()) {
      std::vector<QPoint>& Path = Paths->emplace_back();
      for (const TPoint& D : T.PointsModelToDevice(Part)) Path.emplace_back(D.X, D.Y);
    }
  return Paths;
}

size_t DrawPaths(const std::vector<std::vector<QPoint>>& Paths, bool Answer = true) {
  QImage& I = NewImage();
  QPainter P(&I);
  P.setPen(QPen(Qt::blue, 1));
  for (const auto& Path : Paths) P.drawPolyline(Path.data(), int(Path.size()));
  P.end();
  return Answer ? Hash(I) : 0;
}

void RegisterPaint(const std::string& Name, TModelRect (*View)(), uint32_t TimeOverTick) {
  auto Paths = std::make_shared<std::shared_ptr<std::vector<std::vector<QPoint>>>>();
  auto GetPaths = [Paths, View]() -> const std::vector<std::vector<QPoint>>& {
    if (!*Paths) *Paths = DevicePaths(View());
    return **Paths;
  };
  Pair<size_t>(
      Name, "qpainter_polyline", [View, TimeOverTick] { return DrawLayer(View(), TimeOverTick); },
      [GetPaths] { return DrawPaths(GetPaths()); },
      [View, TimeOverTick](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(DrawLayer(View(), TimeOverTick, false));
      },
      [GetPaths](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(DrawPaths(GetPaths(), false));
      });
}

TModelRect FullView() { return Map().Extent; }

std::vector<TModelRect> QueryWindows() {
  std::mt19937 Rng(9);
  std::uniform_real_distribution<double> Pos(0, 100000), Size(0, 2000);
  std::vector<TModelRect> W(size_t(bench::Size(10000, 200)));
  for (auto& R : W) {
    const double X = Pos(Rng), Y = Pos(Rng);
    R = ModelRect(X, Y, X + Size(Rng), Y + Size(Rng));
  }
  return W;
}

int64_t LayerQueries(const std::vector<TModelRect>& Windows) {
  int64_t Hits = 0;
  TFigureArray Found;
  for (const TModelRect& R : Windows) {
    Map().Layer->GetFiguresAtRect(R, Found);
    Hits += int64_t(Found.size());
  }
  return Hits;
}

int64_t TreeQueries(TFiguresRectTree& Tree, const std::vector<TModelRect>& Windows) {
  int64_t Hits = 0;
  std::vector<void*> Found;
  for (const TModelRect& R : Windows) {
    Found.clear();
    Tree.RegionSearch(R, Found, rrmIntersect);
    Hits += int64_t(Found.size());
  }
  return Hits;
}

void RegisterQueries() {
  auto Windows = std::make_shared<std::vector<TModelRect>>(QueryWindows());
  auto Tree = std::make_shared<std::unique_ptr<TFiguresRectTree>>();
  auto GetTree = [Tree]() -> TFiguresRectTree& {
    if (!*Tree) {
      *Tree = std::make_unique<TFiguresRectTree>();
      const TFigureListRef All = Map().Layer->GetAllFigures();
      for (TFigure* F : *All.get()) (*Tree)->Insert(F);
    }
    return **Tree;
  };
  tavex::bench::Goal("figures_at_rect", 1.2);
  Pair<int64_t>(
      "figures_at_rect", "rtree_search", [Windows] { return LayerQueries(*Windows); },
      [Windows, GetTree] { return TreeQueries(GetTree(), *Windows); },
      [Windows](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(LayerQueries(*Windows));
      },
      [Windows, GetTree](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TreeQueries(GetTree(), *Windows));
      });
}

// The window over the whole extent, its view as TBenchTransformator's; it
// goes before the application does.
std::unique_ptr<TLayeredContainer> TheWindow;

TLayeredContainer& Window() {
  if (!TheWindow) {
    auto W = std::make_unique<TLayeredContainer>();
    W->SetColor(clWhite);
    W->resize(Map().W, Map().H);
    W->SetComposition(Map().Composition.get());
    W->show();
    const TBenchTransformator T(Map().Extent, Map().W, Map().H);
    W->SetViewScale(T.ViewScale());
    W->SetViewOrigin(T.ViewOrigin());
    TheWindow = std::move(W);
  }
  return *TheWindow;
}

size_t RedrawWindow(bool Answer = true) {
  TLayeredContainer& W = Window();
  W.RefreshContent(true, false);
  W.UpdateContentAll();
  W.repaint();
  // The content image may be larger than the window: the part shown.
  return Answer ? Hash(W.Content()->copy(0, 0, Map().W, Map().H).convertToFormat(QImage::Format_RGB32)) : 0;
}

void RegisterWindow() {
  Pair<size_t>(
      "map_window_full_redraw", "layer_into_image", [] { return RedrawWindow(); },
      [] { return DrawLayer(FullView(), kDrawNoTimeLimit); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(RedrawWindow(false));
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(DrawLayer(FullView(), kDrawNoTimeLimit, false));
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  // Images, painters and the map window: the offscreen platform serves them.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  tavex::RegisterPaint("full_extent_paint", &tavex::FullView, tavex::kDrawNoTimeLimit);
  tavex::RegisterPaint("one_percent_view_paint", &tavex::OnePercentView, tavex::kDrawNoTimeLimit);
  tavex::RegisterPaint("sliced_full_extent_paint", &tavex::FullView, 0);
  tavex::RegisterQueries();
  tavex::RegisterWindow();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavex::TheWindow.reset();
  return 0;
}
