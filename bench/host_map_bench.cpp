// The host's map on the large demo network (the map of var/demo/demo-large.json:
// 10^5 objects, 1000 lines of 99 supports) in the framework's map window at
// 1920 x 1080, against the host layers' own drawing into an image of the
// same view:
// - start: from the project's text to the map shown, as tavexgis starts
//   with the project (read, added, its map opened, the window made over it
//   and its picture drawn to the end and shown); its goal is 3 s whatever
//   the peer, which draws the whole map once (a step's goal is 100 ms);
// - first paint: the window made over the open map (a figure per feature,
//   the R-tree) until its picture is drawn to the end and shown;
// - zoom step and pan step: a zoom by a quarter (in, then out) or a pan of
//   100 pixels (right, then back) from a view of an eighth of the map's
//   width, until the picture is drawn again and shown; the peer draws the
//   whole view after the step.
// The layers answer whether every figure in their view was drawn; the
// window the same for its first paint, and for a step whether it drew.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "bench_transformator.h"
#include "framework/compositions/composition_page.h"
#include "framework/vectors/vector_composition.h"
#include "host/demo/demo_network.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/feature_style.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"

namespace tavex {
namespace {

using bench::Pair;
using bench::TBenchTransformator;
using namespace tavex::host;

struct TLargeMap {
  QByteArray Text;  // the project, as its file holds it
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  ComPtr<THostProject> Project;
  int W = 1920, H = 1080;
  // The same host layers in a composition of their own: the peer's drawing.
  std::unique_ptr<TVectorComposition> Composition;
  std::vector<THostFeatureLayer*> Layers;

  TLargeMap() {
    const int lines = bench::Size(1000, 8), perLine = bench::Size(99, 9);
    W = bench::Size(1920, 480);
    H = bench::Size(1080, 270);
    QJsonObject project{{"format", "TavexGIS project"}, {"version", 1}, {"caption", "Большая сеть"}};
    project.insert("items", QJsonArray{QJsonDocument::fromJson(LargeDemoMapItem(lines, perLine)).object()});
    Text = QJsonDocument(project).toJson(QJsonDocument::Compact);
    Project = ParseProject(Text);
    App->AddProject(Project, false);
    App->OpenMap(Project->MapItems().front());
    Composition = std::make_unique<TVectorComposition>();
    TCompositionPage* page = Composition->ActivePage();
    // Listed as the window lists them: the host's last layer first, on top.
    const auto layers = App->HostActiveEditor()->HostMap()->FigureLayers();
    for (size_t i = layers.size(); i-- > 0;) {
      auto* figures = NewLayer<THostFeatureLayer>(page, page->Layers());
      figures->Bind(layers[i], LayerBaseColor(int(i)));
      Layers.push_back(figures);
    }
  }
};

TLargeMap& Map() {
  static TLargeMap map;
  return map;
}

// Figures of the host layers whose bounds meet the view.
size_t FiguresIn(const QRectF& View) {
  size_t count = 0;
  TFigureArray found;
  for (THostFeatureLayer* layer : Map().Layers) {
    layer->GetFiguresAtRect(ModelRect(View.left(), View.top(), View.right(), View.bottom()), found);
    count += found.size();
  }
  return count;
}

uint64_t Drawn() {
  uint64_t drawn = 0;
  for (THostFeatureLayer* layer : Map().Layers) drawn += layer->DrawnFigures();
  return drawn;
}

// The layers' own drawing of the view into an image.
bool DrawLayers(const QRectF& View) {
  static QImage image;
  if (image.width() != Map().W) image = QImage(Map().W, Map().H, QImage::Format_RGB32);
  image.fill(Qt::white);
  TBenchTransformator transformator(ModelRect(View.left(), View.top(), View.right(), View.bottom()), Map().W, Map().H);
  const uint64_t before = Drawn();
  QPainter painter(&image);
  for (THostFeatureLayer* layer : Map().Layers) {
    int32_t figure = TCompositionLayerUpdateContentData::kNotStarted, kind = figure, renderer = figure;
    bool finished = false;
    while (!finished)
      layer->UpdateContentFigures(&painter, nullptr, &transformator, kDrawNoTimeLimit, false, false, figure, kind,
                                  renderer, finished);
  }
  painter.end();
  return Drawn() - before >= FiguresIn(View);
}

// The window's picture drawn to the end and shown.
void Settle(TFrameworkMapView& view) {
  while (!view.ContentUpdated()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  view.repaint();
}

std::unique_ptr<TFrameworkMapView> NewView() {
  auto view = std::make_unique<TFrameworkMapView>(Map().App.get());
  view->resize(Map().W, Map().H);
  view->show();
  return view;
}

bool FirstPaint() {
  auto view = NewView();
  Settle(*view);
  return view->PaintedFigures() >= FiguresIn(view->VisibleArea());
}

// The host's start with the project: read, opened, shown.
bool Start() {
  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  ComPtr<THostProject> project = ParseProject(Map().Text);
  app->AddProject(project, false);
  app->OpenMap(project->MapItems().front());
  bool complete = false;
  {
    TFrameworkMapView view(app.get());
    view.resize(Map().W, Map().H);
    view.show();
    Settle(view);
    complete = view.PaintedFigures() >= FiguresIn(view.VisibleArea());
  }
  app->Close();
  return complete;
}

// The area the window shows first: the whole map, fitted.
QRectF FittedArea() {
  static const QRectF area = NewView()->VisibleArea();
  return area;
}

// The window the steps are taken in, shown at an eighth of the map's width
// about its centre, and that area.
std::unique_ptr<TFrameworkMapView> TheZoomedView;
QRectF TheZoomedArea;

TFrameworkMapView& ZoomedView() {
  if (!TheZoomedView) {
    TheZoomedView = NewView();
    Settle(*TheZoomedView);
    TheZoomedView->ZoomAt(QPointF(Map().W / 2.0, Map().H / 2.0), 8);
    Settle(*TheZoomedView);
    TheZoomedArea = TheZoomedView->VisibleArea();
  }
  return *TheZoomedView;
}

// One step and its repaint; steps alternate so that the view comes back.
// The window may draw only what a step uncovered: it answers whether it drew.
bool Step(bool zoom) {
  static int count = 0;
  TFrameworkMapView& view = ZoomedView();
  const bool back = count++ % 2 != 0;
  const uint64_t before = view.PaintedFigures();
  if (zoom)
    view.ZoomAt(QPointF(Map().W / 3.0, Map().H / 3.0), back ? 0.8 : 1.25);
  else
    view.PanBy(QPointF(back ? -100 : 100, 0));
  Settle(view);
  return view.PaintedFigures() > before;
}

// The area of the first step from the zoomed view.
QRectF SteppedArea(bool zoom) {
  ZoomedView();
  const QRectF area = TheZoomedArea;
  const double unit = area.width() / Map().W;
  if (!zoom) return area.translated(-100 * unit, 0);
  const QPointF fixed(area.left() + Map().W / 3.0 * unit, area.bottom() - Map().H / 3.0 * unit);
  return QRectF(fixed.x() - (fixed.x() - area.left()) / 1.25, fixed.y() - (fixed.y() - area.top()) / 1.25,
                area.width() / 1.25, area.height() / 1.25);
}

void Register() {
  Pair<bool>(
      "host_map_start", "layer_into_image", [] { return Start(); }, [] { return DrawLayers(FittedArea()); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(Start());
      },
      [](benchmark::State& State) {
        const QRectF area = FittedArea();
        for (auto _ : State) benchmark::DoNotOptimize(DrawLayers(area));
      });
  bench::TimeGoal("host_map_start", 3000);
  Pair<bool>(
      "host_map_first_paint", "layer_into_image", [] { return FirstPaint(); },
      [] { return DrawLayers(FittedArea()); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(FirstPaint());
      },
      [](benchmark::State& State) {
        const QRectF area = FittedArea();
        for (auto _ : State) benchmark::DoNotOptimize(DrawLayers(area));
      });
  // A step the user takes repaints within a tenth of a second.
  bench::TimeGoal("host_map_zoom_step", 100);
  bench::TimeGoal("host_map_pan_step", 100);
  for (bool zoom : {true, false})
    Pair<bool>(
        zoom ? "host_map_zoom_step" : "host_map_pan_step", "layer_into_image", [zoom] { return Step(zoom); },
        [zoom] { return DrawLayers(SteppedArea(zoom)); },
        [zoom](benchmark::State& State) {
          for (auto _ : State) benchmark::DoNotOptimize(Step(zoom));
        },
        [zoom](benchmark::State& State) {
          const QRectF area = SteppedArea(zoom);
          for (auto _ : State) benchmark::DoNotOptimize(DrawLayers(area));
        });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  tavex::host::RegisterHostFeatureRenderer();
  tavex::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavex::TheZoomedView.reset();
  return 0;
}
