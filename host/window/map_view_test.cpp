// The map views as the main window shows them (the host's own widget and
// the framework's map window), driven through their widgets with real
// mouse and wheel events, and read back through the view's interface (what
// the acceptance tour clicks through).
#include "host/window/host_map_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "framework/mapwindow/container.h"
#include "host/window/main_window.h"

namespace tavex::host {
namespace {

const char* kZoomProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [1000, 500]]},
      {"defId": 1, "geometry": "point", "points": [[700, 100]]}]}]}]})";

// The new main windows show their map in the view of the kind while it lives.
struct TViewKind {
  explicit TViewKind(THostMapViewKind kind) : Old(DefaultMapViewKind()) { DefaultMapViewKind() = kind; }
  ~TViewKind() { DefaultMapViewKind() = Old; }
  THostMapViewKind Old;
};

// The project's map open and shown in a main window that ticks only when told.
struct TShownMap {
  explicit TShownMap(THostMapViewKind kind) : Kind(kind) { Open(); }
  TViewKind Kind;
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project = ParseProject(kZoomProject);
  ComPtr<THostProjectMap> Item = Project->MapItems().front();
  IHostMapView* View = nullptr;
  void Open() {
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Item);
    Window.resize(900, 600);
    Window.show();
    View = Window.MapView();
  }
  QWidget* Widget() const { return View->Widget(); }
  ComPtr<THostMapContainer> Container() const { return Item->HostMap()->Container(); }
  // The model's changes shown, and the picture drawn to the end (the
  // framework's window draws in the background).
  void Settle(bool idle = true) {
    if (idle)
      Window.IdleTick();
    else
      View->ModelChanged();
    if (auto* window = dynamic_cast<TCustomContainer*>(Widget()))
      EXPECT_TRUE(QTest::qWaitFor([&] { return window->ContentUpdated(); }, 60000)) << "the drawing did not end";
    Widget()->repaint();
  }
};

class MapView : public ::testing::TestWithParam<THostMapViewKind> {};

INSTANTIATE_TEST_SUITE_P(Views, MapView, ::testing::Values(THostMapViewKind::Widget, THostMapViewKind::Framework),
                         [](const auto& info) {
                           return std::string(info.param == THostMapViewKind::Widget ? "Widget" : "Framework");
                         });

// A turn of the mouse wheel over the widget, as the window system delivers it.
void Wheel(QWidget* widget, QPointF at, int delta) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// Model points compared to a pixel at the view's scale (the framework's
// window places its view in whole pixels).
void ExpectSamePoint(QPointF a, QPointF b, double unitsPerPixel) {
  EXPECT_NEAR(a.x(), b.x(), unitsPerPixel) << "x";
  EXPECT_NEAR(a.y(), b.y(), unitsPerPixel) << "y";
}

// The wheel zooms in (forwards) and out about the cursor: the model point
// under the cursor stays under it, wherever the cursor is.
TEST_P(MapView, TheWheelZoomsAboutTheModelPointUnderTheCursor) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  struct TCase {
    QPointF At;
    int Delta;
  } cases[] = {{{100, 80}, 120}, {{600, 400}, 120}, {{50, 450}, -120}, {{300, 20}, -120}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1,%2 by %3").arg(c.At.x()).arg(c.At.y()).arg(c.Delta).toStdString());
    const QRectF before = shown.View->VisibleArea();
    const QPointF under = shown.View->WidgetToModel(c.At);
    Wheel(shown.Widget(), c.At, c.Delta);
    const QRectF after = shown.View->VisibleArea();
    if (c.Delta > 0)
      EXPECT_LT(after.width(), before.width() * 0.95) << "no zoom in";
    else
      EXPECT_GT(after.width(), before.width() * 1.05) << "no zoom out";
    EXPECT_NEAR(after.width() / after.height(), before.width() / before.height(), 1e-6);
    ExpectSamePoint(shown.View->WidgetToModel(c.At), under, after.width() / shown.Widget()->width());
  }
}

// The host's own view zooms by a quarter per notch of the wheel.
TEST(MapViewWidget, ANotchZoomsByAQuarter) {
  TShownMap shown(THostMapViewKind::Widget);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  for (const auto& [delta, factor] : {std::pair{120, 1.25}, {240, 1.25 * 1.25}, {-360, 0.8 * 0.8 * 0.8}}) {
    const QRectF before = shown.View->VisibleArea();
    Wheel(shown.Widget(), QPointF(200, 100), delta);
    EXPECT_NEAR(before.width() / shown.View->VisibleArea().width(), factor, 1e-9) << delta;
  }
}

// A drag with the middle button moves the map's picture with the cursor,
// also while the edit tool is on: no figure moves and no undo step is made.
TEST_P(MapView, TheMiddleButtonPansWithoutEditingInAnyTool) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  shown.Container()->SetEditTool(true);
  auto line = shown.Item->HostMap()->FigureLayers().front()->AllFeatures().front();
  const QVector<QPointF> placed = line->Points();
  // From a point on the line, where a left drag would move it.
  const QPoint from = shown.View->ModelToWidget(QPointF(500, 250)).toPoint();
  const QPoint by(-70, 45);
  const QRectF before = shown.View->VisibleArea();
  const QPointF under = shown.View->WidgetToModel(from);
  // The moves and the release come while the press is being handled: the
  // framework's window pans in a loop of its own until the release.
  bool released = false;
  QTimer::singleShot(0, shown.Widget(), [&] {
    for (int step = 1; step <= 5; ++step) {
      const QPointF at(from + by * step / 5);
      QMouseEvent move(QEvent::MouseMove, at, shown.Widget()->mapToGlobal(at), Qt::NoButton, Qt::MiddleButton,
                       Qt::NoModifier);
      QApplication::sendEvent(shown.Widget(), &move);
    }
    QTest::mouseRelease(shown.Widget(), Qt::MiddleButton, Qt::NoModifier, from + by);
    released = true;
  });
  QTest::mousePress(shown.Widget(), Qt::MiddleButton, Qt::NoModifier, from);
  ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 60000));
  const QRectF after = shown.View->VisibleArea();
  EXPECT_NEAR(after.width(), before.width(), 1e-9) << "a pan does not zoom";
  ExpectSamePoint(shown.View->WidgetToModel(from + by), under, after.width() / shown.Widget()->width());
  EXPECT_EQ(line->Points(), placed);
  EXPECT_FALSE(shown.Item->HostMap()->CanUndo());
}

// After the user zoomed in and panned, the view's pixel of a model point is
// where the picture shows the figure and where a click takes it: a click
// in a plug-in's mode is the container's current point in model
// coordinates, which is what the plug-in's tools are given.
TEST_P(MapView, AfterAZoomTheViewsPixelIsWhereTheFigureIsShownAndClicked) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  const QPointF symbol(700, 100);
  shown.View->ZoomAt(shown.View->ModelToWidget(QPointF(600, 200)), 1.5625);
  shown.View->PanBy(QPointF(-40, 25));
  shown.Settle();
  const QPoint pixel = shown.View->ModelToWidget(symbol).toPoint();
  ASSERT_TRUE(shown.Widget()->rect().contains(pixel));
  const QImage picture = shown.Widget()->grab().toImage();
  const QColor background = picture.pixelColor(2, 2);
  EXPECT_NE(picture.pixelColor(pixel), background) << "nothing is drawn where the view says the symbol is";

  auto map = shown.Item->HostMap();
  ComPtr<ICustomMapMode> mode = map->AddMode(QStringLiteral("Tool"));
  shown.Container()->SetCurrentMode(mode.get());
  QTest::mouseClick(shown.Widget(), Qt::LeftButton, Qt::NoModifier, pixel);
  ComPtr<IModelPoint> current = shown.Container()->CurrentPoint();
  ASSERT_TRUE(current);
  const double unit = shown.View->VisibleArea().width() / shown.Widget()->width();
  ExpectSamePoint(QPointF(current->X(), current->Y()), symbol, 2 * unit);
  // The container converts the pixels the plug-in is given as the view does.
  ExpectSamePoint(shown.Container()->PixelToModel(pixel.x(), pixel.y()), symbol, 2 * unit);
}

// The plug-in's centring moves the view the user panned; zooming to the
// extent shows the whole map again as it was first shown.
TEST_P(MapView, ThePluginsCentringWinsOverAPanAndTheExtentShowsAllAgain) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  const QRectF first = shown.View->VisibleArea();
  Wheel(shown.Widget(), QPointF(100, 100), 240);
  shown.View->PanBy(QPointF(30, 30));
  shown.Container()->CenterAt(700, 100);
  shown.Window.IdleTick();
  const QRectF centred = shown.View->VisibleArea();
  const double unit = centred.width() / shown.Widget()->width();
  ExpectSamePoint(centred.center(), QPointF(700, 100), unit);
  EXPECT_LT(centred.width(), first.width()) << "centring keeps the zoom";
  shown.View->ZoomToExtent();
  const QRectF all = shown.View->VisibleArea();
  EXPECT_NEAR(all.left(), first.left(), 1e-6 * first.width());
  EXPECT_NEAR(all.top(), first.top(), 1e-6 * first.width());
  EXPECT_NEAR(all.width(), first.width(), 1e-6 * first.width());
}

// The plug-in's pick of a point: the next click on the map gives the model
// point under it; Esc cancels.
TEST_P(MapView, APickTakesTheClickedModelPointAndEscCancels) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  // A liveness bound only: an input no click reaches ends cancelled.
  const uint32_t limit = std::exchange(TCustomContainer::TrackingTimeLimit(), 60000u);
  const QPointF at(700, 100);
  const QPoint pixel = shown.View->ModelToWidget(at).toPoint();
  QTimer::singleShot(0, shown.Widget(), [&] { QTest::mouseClick(shown.Widget(), Qt::LeftButton, Qt::NoModifier, pixel); });
  ComPtr<IModelPoint> picked = shown.Container()->PickPoint();
  ASSERT_TRUE(picked);
  ExpectSamePoint(QPointF(picked->X(), picked->Y()), at, 2 * shown.View->VisibleArea().width() / shown.Widget()->width());
  QTimer::singleShot(0, shown.Widget(), [&] { QTest::keyClick(shown.Widget(), Qt::Key_Escape); });
  EXPECT_FALSE(shown.Container()->PickPoint());
  TCustomContainer::TrackingTimeLimit() = limit;
}

// The figures of a graph's flash are drawn with a halo over the map.
TEST_P(MapView, FlashedFiguresAreDrawnWithAHalo) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  auto halo = [&] {
    shown.Settle();
    const QImage picture = shown.Widget()->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == qRgb(255, 170, 0);
    return count;
  };
  EXPECT_EQ(halo(), 0);
  shown.Container()->SetFlashed({shown.Item->HostMap()->FigureLayers().front()->AllFeatures().front()});
  HostModelChanged();
  EXPECT_GT(halo(), 500) << "the flashed line has no halo";
}

// The work of showing a change, counted in figures drawn: the host's own
// widget draws every figure of the visible layers on each paint; the
// framework's window draws again only the figures near the change.
TEST_P(MapView, AChangeRedrawsWhatTheViewNeeds) {
  TShownMap shown(GetParam());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  auto layer = shown.Item->HostMap()->FigureLayers().front();
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 10; ++j) layer->AddFeature(1, TGeometryType::Point, {QPointF(i * 50, j * 50)});
  HostModelChanged();
  shown.Settle();
  const uint64_t before = shown.View->PaintedFigures();
  // The view told of the change alone (the main window's idle tick also
  // rebuilds its toolbars, which may resize the view).
  layer->AllFeatures().back()->SetSelected(true);
  shown.Settle(false);
  const uint64_t drawn = shown.View->PaintedFigures() - before;
  if (GetParam() == THostMapViewKind::Widget) {
    EXPECT_GE(drawn, 202u);
  } else {
    EXPECT_GE(drawn, 1u);
    EXPECT_LT(drawn, 202u / 4);
  }
  layer->SetVisible(false);
  HostModelChanged();
  shown.Settle();
  const uint64_t hidden = shown.View->PaintedFigures();
  shown.Widget()->repaint();
  EXPECT_EQ(shown.View->PaintedFigures(), hidden) << "a hidden layer is drawn";
}

}  // namespace
}  // namespace tavex::host
