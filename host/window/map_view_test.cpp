// The map view as the main window shows it (the framework's map window),
// driven through its widget with real mouse and wheel events, and read back
// through the view's interface (what the acceptance tour clicks through).
#include "host/window/host_map_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QPolygonF>
#include <QScrollBar>
#include <algorithm>
#include <QWheelEvent>
#include <QAction>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <functional>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <utility>

#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "framework/mapwindow/container.h"
#include "host/window/framework_map_view.h"
#include "host/window/main_window.h"
#include "framework/mapwindow/container_test_support.h"
#include "controls/cursors/cursors.h"
#include "host/window/host_units.h"
#include "host/window/map_commands.h"
#include "framework/mapwindow/composition_render.h"

namespace tavex::host {
namespace {

const char* kZoomProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [1000, 500]]},
      {"defId": 1, "geometry": "point", "points": [[700, 100]]}]}]}]})";

// The project's map open and shown in a main window that ticks only when told.
struct TShownMap {
  TShownMap() { Open(); }
  explicit TShownMap(ComPtr<THostProject> project) : Project(std::move(project)) { Open(); }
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
  void Settle() {
    Window.IdleTick();
    if (auto* window = dynamic_cast<TCustomContainer*>(Widget()))
      EXPECT_TRUE(QTest::qWaitFor([&] { return window->ContentUpdated(); }, 60000)) << "the drawing did not end";
    Widget()->repaint();
  }
};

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
TEST(MapView, TheWheelZoomsAboutTheModelPointUnderTheCursor) {
  TShownMap shown;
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

// A drag with the middle button moves the map's picture with the cursor,
// also while the edit tool is on: no figure moves and no undo step is made.
TEST(MapView, TheMiddleButtonPansWithoutEditingInAnyTool) {
  TShownMap shown;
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
TEST(MapView, AfterAZoomTheViewsPixelIsWhereTheFigureIsShownAndClicked) {
  TShownMap shown;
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
TEST(MapView, ThePluginsCentringWinsOverAPanAndTheExtentShowsAllAgain) {
  TShownMap shown;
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
TEST(MapView, APickTakesTheClickedModelPointAndEscCancels) {
  TShownMap shown;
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
TEST(MapView, FlashedFiguresAreDrawnWithAHalo) {
  TShownMap shown;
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

// The work of showing a change, counted in figures drawn: the window draws
// again only the figures near the change, also when the main window's idle
// tick shows it (the toolbars stay as they are, so the view keeps its size).
TEST(MapView, AChangeRedrawsWhatTheViewNeeds) {
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  auto layer = shown.Item->HostMap()->FigureLayers().front();
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 10; ++j) layer->AddFeature(1, TGeometryType::Point, {QPointF(i * 50, j * 50)});
  HostModelChanged();
  shown.Settle();
  const uint64_t before = shown.View->PaintedFigures();
  layer->AllFeatures().back()->SetSelected(true);
  HostModelChanged();
  shown.Settle();
  const uint64_t drawn = shown.View->PaintedFigures() - before;
  EXPECT_GE(drawn, 1u);
  EXPECT_LT(drawn, 202u / 4);
  layer->SetVisible(false);
  HostModelChanged();
  shown.Settle();
  const uint64_t hidden = shown.View->PaintedFigures();
  shown.Widget()->repaint();
  EXPECT_EQ(shown.View->PaintedFigures(), hidden) << "a hidden layer is drawn";
}

// A line coloured piece by piece (a colouring stopped at an open switch on
// it) is drawn so: each piece in its own colour, the rest in the line's.
TEST(MapView, ALinesPiecesAreDrawnInTheirOwnColours) {
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  THostFeature& line = *shown.Item->HostMap()->FigureLayers().front()->AllFeatures().front();
  ComPtr<THostDrawingItem> item = line.HostDrawingItem();
  item->SetColor(0xFF0000);                // blue, as $00BBGGRR
  item->SetPartColor(0.6, 1, 0x0000FF);    // red from 60% of the length on
  HostModelChanged();
  shown.Settle();
  const QImage picture = shown.Widget()->grab().toImage();
  // The colour nearest to pure red or blue about the line's pixel.
  auto seen = [&](QPointF model) {
    const QPoint at = shown.View->ModelToWidget(model).toPoint();
    int red = 0, blue = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QColor c = picture.pixelColor(at + QPoint(dx, dy));
        red = std::max(red, c.red() - c.blue() - c.green());
        blue = std::max(blue, c.blue() - c.red() - c.green());
      }
    return red > 100 ? QStringLiteral("red") : blue > 100 ? QStringLiteral("blue") : QStringLiteral("none");
  };
  EXPECT_EQ(seen({200, 100}), QStringLiteral("blue"));
  EXPECT_EQ(seen({500, 250}), QStringLiteral("blue"));
  EXPECT_EQ(seen({700, 350}), QStringLiteral("red"));
  EXPECT_EQ(seen({950, 475}), QStringLiteral("red"));
}

// The demo map shown; the substation's label reaches far right of its figure.
struct TDemoMap : TShownMap {
  TDemoMap() : TShownMap(LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT))) {}
  THostFeature& Substation() { return *Layer(QStringLiteral("Подстанции")).AllFeatures().front(); }
  THostLayer& Layer(const QString& name) {
    for (const auto& l : Item->HostMap()->FigureLayers())
      if (l->Name() == name) return *l;
    ADD_FAILURE() << name.toStdString();
    return *Item->HostMap()->FigureLayers().front();
  }
  // The window's picture, and the map drawn anew on a picture of its size
  // (no cache of the window's).
  std::pair<QImage, QImage> ShownAndFresh() {
    Settle();
    QImage shown = Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto* window = dynamic_cast<TCustomContainer*>(Widget());
    const TFlatRect extent = window->VisibleFlatExtent();
    TFlatPoint origin{extent.Xmin, extent.Ymax};
    QImage fresh(shown.size(), QImage::Format_RGB32);
    fresh.fill(Qt::white);
    {
      QPainter painter(&fresh);
      DrawCompositionImage(&painter, fresh.width(), fresh.height(), window, false, origin,
                           fresh.width() / (extent.Xmax - extent.Xmin), false, false, false, 4);
    }
    return {shown, fresh};
  }
  // The room of the substation's label: where the window drew it, and a
  // few pixels about it.
  QRect LabelArea() {
    auto* view = dynamic_cast<TFrameworkMapView*>(View);
    THostFeatureLayer* figures = view ? view->FeatureLayerOf(&Layer(QStringLiteral("Подстанции"))) : nullptr;
    if (!figures) return QRect();
    const QRectF label = figures->LabelRectOf(figures->FigureOf(&Substation()));
    return label.toAlignedRect().adjusted(-3, -3, 3, 3) & Widget()->rect();
  }
};

// The dark (text) pixels of the fresh picture in the area that the shown one
// lacks, within a pixel of where they are.
int MissingInk(const QImage& shown, const QImage& fresh, const QRect& area) {
  auto dark = [](const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100;
  };
  int missing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!dark(fresh, x, y)) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = dark(shown, x + dx, y + dy);
      missing += !found;
    }
  return missing;
}

// The substation's label is whole after what draws part of the map again:
// a figure dragged under it, the whole map shown, the figures recoloured.
// What the window shows of it is what a fresh drawing shows.
TEST(MapView, TheSubstationsLabelIsWholeAfterPartsOfTheMapAreDrawnAgain) {
  TDemoMap demo;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo.Window));
  demo.Settle();
  ASSERT_FALSE(demo.Substation().ValueOf(QStringLiteral("_Text")).ToString().isEmpty());
  QTemporaryDir dir;
  // One after another, as the user did them: a cut label stays cut.
  const struct {
    const char* Name;
    std::function<QImage()> Act;  // what shows the map after it
  } actions[] = {
      {"a line dragged under the label",
       [&] {
         THostFeature& line = *demo.Layer(QStringLiteral("Линии")).AllFeatures().front();
         QVector<QPointF> points = line.Points();
         points[1] += QPointF(0, 14);
         line.SetPoints(points);
         demo.Window.IdleTick();
         return QImage();
       }},
      {"the figures recoloured",
       [&] {
         for (const char* name : {"Линии", "Коммутационные аппараты"})
           for (const auto& f : demo.Layer(QString::fromUtf8(name)).AllFeatures())
             if (auto item = f->HostDrawingItem()) item->SetColor(0x0000C0);
         HostModelChanged();
         demo.Window.IdleTick();
         return QImage();
       }},
      {"the whole map",
       [&] {
         auto* whole = demo.Window.findChild<QAction*>(QStringLiteral("ZoomToExtentTool"));
         EXPECT_TRUE(whole);
         if (whole) whole->trigger();
         return QImage();
       }},
      {"the map exported",
       [&] {
         const QString file = dir.filePath(QStringLiteral("map.png"));
         ExportMapView(*dynamic_cast<TCustomContainer*>(demo.Widget()), TMapExportFormat::Png, file);
         return QImage(file).convertToFormat(QImage::Format_RGB32);
       }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.Name);
    const QImage output = a.Act();
    auto [shown, fresh] = demo.ShownAndFresh();
    if (!output.isNull()) shown = output;
    const QRect area = demo.LabelArea();
    ASSERT_FALSE(area.isEmpty());
    QImage blank(fresh.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_GT(MissingInk(blank, fresh, area), 100) << "no label drawn";
    EXPECT_LE(MissingInk(shown, fresh, area), 3) << "the label is not drawn whole";
  }
}

using container_test::TUserScript;

// A press whose moves and release come while the window handles it (the
// framework's modes run loops of their own until the release).
void Drag(QWidget* widget, QPoint from, QPoint to) {
  TUserScript script;
  script.Then([&] {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  });
  script.Then([&] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to); });
  script.Start();
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 60000));
}

QAction* Tool(TMainWindow& window, const char* name) {
  auto* action = window.findChild<QAction*>(QLatin1String(name));
  EXPECT_TRUE(action) << name;
  auto* bar = window.findChild<QToolBar*>(QStringLiteral("HostModes"));
  EXPECT_TRUE(bar && bar->actions().contains(action)) << name << " is not on the mode bar";
  return action;
}

// The mode bar's own tools of the framework's window, clicked and used with
// the mouse: zoom in and out, pan, the whole map, and measuring, whose
// length the status line shows in metres. A tool is the only mode: it
// leaves the plug-in's mode, and the plug-in's mode leaves it.
TEST(MapView, TheModeBarZoomsPansShowsAllAndMeasuresInMetres) {
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  shown.Window.IdleTick();
  ComPtr<ICustomMapMode> mode = shown.Item->HostMap()->AddMode(QStringLiteral("Tool"));
  shown.Container()->SetCurrentMode(mode.get());
  shown.Window.IdleTick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The tool's button on the mode bar as it is now, clicked.
  auto click = [&](QAction* tool) {
    auto* bar = shown.Window.findChild<QToolBar*>(QStringLiteral("HostModes"));
    QWidget* button = bar ? bar->widgetForAction(tool) : nullptr;
    ASSERT_TRUE(button) << tool->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  };
  const QRectF all = shown.View->VisibleArea();

  QAction* zoomIn = Tool(shown.Window, "ZoomInTool");
  ASSERT_TRUE(zoomIn);
  click(zoomIn);
  EXPECT_TRUE(zoomIn->isChecked());
  EXPECT_FALSE(shown.Container()->CurrentHostMode()) << "the plug-in's mode is still on";
  const QPoint at(300, 200);
  Drag(shown.Widget(), at, at);
  EXPECT_LT(shown.View->VisibleArea().width(), all.width() * 0.95) << "a click did not zoom in";

  QAction* zoomOut = Tool(shown.Window, "ZoomOutTool");
  ASSERT_TRUE(zoomOut);
  click(zoomOut);
  EXPECT_FALSE(zoomIn->isChecked());
  const double zoomed = shown.View->VisibleArea().width();
  Drag(shown.Widget(), at, at);
  EXPECT_GT(shown.View->VisibleArea().width(), zoomed * 1.05) << "a click did not zoom out";

  QAction* pan = Tool(shown.Window, "PanTool");
  ASSERT_TRUE(pan);
  click(pan);
  const QPointF grabbed = shown.View->WidgetToModel(at);
  Drag(shown.Widget(), at, at + QPoint(-60, 40));
  const double unit = shown.View->VisibleArea().width() / shown.Widget()->width();
  ExpectSamePoint(shown.View->WidgetToModel(at + QPoint(-60, 40)), grabbed, 2 * unit);

  QAction* whole = Tool(shown.Window, "ZoomToExtentTool");
  ASSERT_TRUE(whole);
  whole->trigger();
  EXPECT_NEAR(shown.View->VisibleArea().width(), all.width(), 1e-6 * all.width());
  EXPECT_NEAR(shown.View->VisibleArea().left(), all.left(), 1e-6 * all.width());

  // Measuring: a press fixes the first point, the pointer's place the end.
  QAction* measure = Tool(shown.Window, "MeasureTool");
  ASSERT_TRUE(measure);
  click(measure);
  const QPoint from = shown.View->ModelToWidget(QPointF(0, 0)).toPoint();
  const QPoint to = shown.View->ModelToWidget(QPointF(1000, 500)).toPoint();
  const double expected = QLineF(shown.View->WidgetToModel(from), shown.View->WidgetToModel(to)).length();
  QString said;
  TUserScript script;
  script.Then([&] { QTest::mouseRelease(shown.Widget(), Qt::LeftButton, Qt::NoModifier, from); })
      .Then([&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), shown.Widget()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown.Widget(), &move);
      })
      .Then([&] {
        said = shown.Window.statusBar()->currentMessage();
        QTest::keyClick(shown.Widget(), Qt::Key_Escape);
      });
  script.Start();
  QTest::mousePress(shown.Widget(), Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 60000));
  const QRegularExpression length(QStringLiteral("^Длина: ([0-9\\s,.\u00a0]+) м"));
  const QRegularExpressionMatch match = length.match(said);
  ASSERT_TRUE(match.hasMatch()) << said.toStdString();
  bool ok = false;
  const double metres = QLocale().toDouble(match.captured(1).trimmed(), &ok);
  ASSERT_TRUE(ok) << said.toStdString();
  EXPECT_NEAR(metres, expected, 0.1) << said.toStdString();
  EXPECT_NEAR(metres, 1118, 20) << "not the line from (0, 0) to (1000, 500)";

  // The plug-in's mode chosen again leaves the window's tool.
  shown.Container()->SetCurrentMode(mode.get());
  shown.Window.IdleTick();
  EXPECT_FALSE(measure->isChecked());
  EXPECT_FALSE(shown.View->ViewToolOn());
}

// Measuring areas from the mode bar: a square's corners clicked, the
// pointer on the last one, and the status line gives its area in square
// metres.
TEST(MapView, TheModeBarMeasuresAnAreaInSquareMetres) {
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  shown.Window.IdleTick();
  QAction* square = Tool(shown.Window, "MeasureSquareTool");
  ASSERT_TRUE(square);
  auto* bar = shown.Window.findChild<QToolBar*>(QStringLiteral("HostModes"));
  ASSERT_TRUE(bar && bar->widgetForAction(square));
  QTest::mouseClick(bar->widgetForAction(square), Qt::LeftButton);
  ASSERT_TRUE(square->isChecked());
  // A square of 200 m side in the middle of the map (away from the edges,
  // where the window would scroll), its corners at whole pixels.
  auto pixel = [&](double x, double y) { return shown.View->ModelToWidget(QPointF(x, y)).toPoint(); };
  const QPoint a = pixel(400, 150), b = pixel(600, 150), c = pixel(600, 350), d = pixel(400, 350);
  const QPolygonF corners({shown.View->WidgetToModel(a), shown.View->WidgetToModel(b), shown.View->WidgetToModel(c),
                           shown.View->WidgetToModel(d)});
  double expected = 0;
  for (int i = 0; i < 4; ++i) {
    const QPointF p = corners[i], q = corners[(i + 1) % 4];
    expected += p.x() * q.y() - q.x() * p.y();
  }
  expected = std::abs(expected) / 2;
  QString said;
  // The pointer goes to each corner before the click there, as a hand moves it.
  auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), shown.Widget()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(shown.Widget(), &move);
  };
  TUserScript script;
  script.Then([&] { QTest::mouseRelease(shown.Widget(), Qt::LeftButton, Qt::NoModifier, a); })
      .Then([&] { moveTo(b); })
      .Then([&] { QTest::mouseClick(shown.Widget(), Qt::LeftButton, Qt::NoModifier, b); })
      .Then([&] { moveTo(c); })
      .Then([&] { QTest::mouseClick(shown.Widget(), Qt::LeftButton, Qt::NoModifier, c); })
      .Then([&] {
        // The pointer comes to the last corner as a hand moves it: in steps.
        for (const QPoint at : {(c + d) / 2, d}) {
          QMouseEvent move(QEvent::MouseMove, QPointF(at), shown.Widget()->mapToGlobal(QPointF(at)), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(shown.Widget(), &move);
        }
      })
      .Then([&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(d), shown.Widget()->mapToGlobal(QPointF(d)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown.Widget(), &move);
      })
      .Then([&] {
        said = shown.Window.statusBar()->currentMessage();
        QTest::keyClick(shown.Widget(), Qt::Key_Escape);
      });
  script.Start();
  QTest::mousePress(shown.Widget(), Qt::LeftButton, Qt::NoModifier, a);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 60000));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Площадь: ([0-9\\s,.\u00a0]+) м²")).match(said);
  ASSERT_TRUE(match.hasMatch()) << said.toStdString();
  bool ok = false;
  const double metres = QLocale().toDouble(match.captured(1).remove(QRegularExpression(QStringLiteral("\\s"))), &ok);
  ASSERT_TRUE(ok) << said.toStdString();
  EXPECT_NEAR(metres, expected, 1) << said.toStdString();
  EXPECT_NEAR(metres, 40000, 2000) << "not the square of 200 m";
}

// A plug-in's mode shows the host cursor it names over the map, and its key
// pressed in the map window chooses it (the framework's cursors loaded as
// tavexgis loads them).
TEST(MapView, APluginModesCursorShowsAndItsKeyChoosesIt) {
  StartHostUnits();
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  struct TCase {
    const char* Name;
    int32_t Cursor, Key;
  } cases[] = {{"OVPower_QuickInfo", 127, Qt::Key_I}, {"OVPower_Data", 123, Qt::Key_W},
               {"OVPower_Commutation", 121, Qt::Key_K}};
  std::vector<ComPtr<ICustomMapMode>> modes;
  for (const TCase& c : cases) {
    ComPtr<ICustomMapMode> mode = shown.Item->HostMap()->AddMode(QString::fromLatin1(c.Name));
    mode->SetCaption(QString::fromLatin1(c.Name));
    mode->SetCursor(c.Cursor);
    mode->SetKeyCode(c.Key);
    modes.push_back(mode);
  }
  shown.Window.IdleTick();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(ScreenCursorEntry(c.Cursor).Picture.isNull()) << "the named cursor is not loaded";
    shown.Widget()->setFocus();
    QTest::keyClick(shown.Widget(), Qt::Key(c.Key));
    EXPECT_EQ(shown.Container()->CurrentHostMode().get(), modes[i].get()) << "the key did not choose the mode";
    QTest::mouseMove(shown.Widget(), QPoint(300 + int(i), 200));
    EXPECT_EQ(shown.Widget()->cursor().pixmap().toImage(), ScreenCursor(c.Cursor).pixmap().toImage());
  }
  // With Ctrl the key is not the mode's.
  QTest::keyClick(shown.Widget(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(shown.Container()->CurrentHostMode().get(), modes.back().get());
}

// FlashFeature called for several features in one go (as the plug-in
// flashes what it found) is one flash of all of them in the window.
TEST(MapView, FeaturesFlashedInOneCallFlashTogether) {
  TShownMap shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Window));
  auto* view = dynamic_cast<TFrameworkMapView*>(shown.View);
  ASSERT_TRUE(view);
  auto layer = shown.Item->HostMap()->FigureLayers().front();
  for (const auto& feature : layer->AllFeatures()) shown.Container()->FlashFeature(layer.get(), feature.get());
  shown.Container()->FlashFeature(layer.get(), layer->AllFeatures().front().get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->FlashBatches() > 0; }, 60000));
  QApplication::processEvents();
  EXPECT_EQ(view->FlashBatches(), 1u);
  EXPECT_EQ(view->LastFlashFigures(), layer->AllFeatures().size());
}

// The layers are drawn first to last: a switched-off symbol of a later layer
// is hollow over the line of an earlier one it stands on.
TEST(MapView, SymbolsOfALaterLayerAreDrawnOverLinesOfAnEarlierOne) {
  const char* project = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [1000, 0]]},
      {"defId": 5, "geometry": "polyline", "points": [[0, 500], [1000, 500]]}]},
    {"name": "S", "kind": 5, "seqId": 2, "fields": [{"name": "_State", "type": 1}], "features": [
      {"defId": 1, "geometry": "point", "points": [[500, 0]], "values": {"_State": 0}}]}]}]})";
  const ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TMainWindow window{app.get()};
  window.SetIdleInterval(0);
  auto p = ParseProject(project);
  app->AddProject(p, false);
  app->OpenMap(p->MapItems().front());
  window.resize(900, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.IdleTick();
  auto* view = dynamic_cast<TCustomContainer*>(window.MapView()->Widget());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->ContentUpdated(); }, 60000));
  view->repaint();
  const QImage image = view->grab().toImage();
  const QPoint at = window.MapView()->ModelToWidget(QPointF(500, 0)).toPoint();
  EXPECT_EQ(QColor(image.pixel(at)), QColor(Qt::white));
}

}  // namespace
}  // namespace tavex::host

namespace tavex::host {
namespace {

// How far a widget's rectangle is from a polyline (0 when they touch).
double RectToLine(const QRectF& r, const QPolygonF& line) {
  auto toSegment = [](QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + d * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
  };
  double best = 1e18;
  const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
  for (int i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    if (r.contains(a) || r.contains(b)) return 0;
    for (int c = 0; c < 4; ++c) {
      if (QLineF(a, b).intersects(QLineF(corners[c], corners[(c + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
        return 0;
      best = std::min({best, toSegment(corners[c], a, b), toSegment(a, corners[c], corners[(c + 1) % 4]),
                       toSegment(b, corners[c], corners[(c + 1) % 4])});
    }
  }
  return best;
}

// The demo map in the README's picture (1000x700), as shown and after wheel
// steps in: every label drawn stands nearer its own line (or area's
// outline) than any other line of the map, whole inside the map left of
// and above its scroll bars, none over another, and its text is in the
// window's picture.
TEST(MapView, DemoLabelsStandByTheirOwnLinesInsideTheMapAndApart) {
  TDemoMap demo;
  demo.Window.resize(1000, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo.Window));
  auto* view = dynamic_cast<TFrameworkMapView*>(demo.View);
  ASSERT_TRUE(view);
  for (int step = 0; step <= 4; ++step) {
    SCOPED_TRACE(::testing::Message() << step << " wheel steps in");
    if (step > 0) Wheel(demo.Widget(), QPointF(demo.Widget()->rect().center()), 120);
    demo.Settle();
    const QImage shown = demo.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRectF map(demo.Widget()->rect());
    for (QScrollBar* bar : demo.Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
      if (bar->isHidden()) continue;
      if (bar->orientation() == Qt::Vertical) map.setRight(std::min(map.right(), qreal(bar->x())));
      else map.setBottom(std::min(map.bottom(), qreal(bar->y())));
    }
    struct TShown {
      QString Text;
      QRectF Rect;
      const THostFeature* Feature;
    };
    std::vector<TShown> labels;
    std::vector<std::pair<const THostFeature*, QPolygonF>> lines;
    for (const auto& layer : demo.Item->HostMap()->FigureLayers()) {
      THostFeatureLayer* figures = view->FeatureLayerOf(layer.get());
      if (!figures) continue;
      for (const auto& feature : layer->AllFeatures()) {
        if (feature->Geometry() != TGeometryType::Point) {
          QPolygonF line;
          for (const QPointF& p : feature->Points()) line << demo.View->ModelToWidget(p);
          lines.emplace_back(feature.get(), line);
        }
        const QRectF label = figures->LabelRectOf(figures->FigureOf(feature.get()));
        if (!label.isEmpty())
          labels.push_back({feature->ValueOf(QStringLiteral("_Text")).ToString(), label, feature.get()});
      }
    }
    EXPECT_GE(labels.size(), 3u);
    // The whole map: the network border's label is shown, left of the
    // scroll bar.
    if (step == 0)
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const TShown& l) {
        return l.Text.startsWith(QStringLiteral("Районные электрические с"));
      })) << "the border's label is left out";
    QStringList problems;
    for (size_t i = 0; i < labels.size(); ++i) {
      const TShown& l = labels[i];
      if (!map.contains(l.Rect)) problems << l.Text + QStringLiteral(": не внутри карты");
      for (size_t j = i + 1; j < labels.size(); ++j)
        if (l.Rect.intersects(labels[j].Rect)) problems << l.Text + QStringLiteral(" поверх ") + labels[j].Text;
      int dark = 0;
      const QRect r = l.Rect.toAlignedRect() & shown.rect();
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) dark += qGray(shown.pixel(x, y)) < 60;
      if (dark < 10) problems << l.Text + QStringLiteral(": текста нет на экране");
      if (l.Feature->Geometry() == TGeometryType::Point) continue;
      double own = 1e18, other = 1e18;
      QString nearest;
      for (const auto& [feature, line] : lines) {
        const double d = RectToLine(l.Rect, line);
        if (feature == l.Feature) own = std::min(own, d);
        else if (d < other) {
          other = d;
          nearest = feature->ValueOf(QStringLiteral("_Text")).ToString();
        }
      }
      if (!(own < other))
        problems << l.Text + QStringLiteral(": до своей линии %1, до \"%2\" %3").arg(own).arg(nearest).arg(other);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace tavex::host
