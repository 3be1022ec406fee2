#include "host/window/host_feature_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPolygonF>
#include <QTransform>
#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/colours/colours.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_page.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/features.h"

namespace tavex::host {
namespace {

// A host layer of a line, an area and switches in three states, shown by
// the framework's map window through the host's layer.
class HostFeatureLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    Layer = MakeComObject<THostLayer>("Сеть", 5, 1);
    Layer->AddFieldDef({QStringLiteral("_State"), 11});
    Layer->AddFieldDef({QStringLiteral("_COLOR"), 3});
    Line = Layer->AddFeature(5, TGeometryType::Polyline, {QPointF(0, 0), QPointF(100, 0)});
    Area = Layer->AddFeature(7, TGeometryType::Polygon,
                             {QPointF(0, 60), QPointF(0, 100), QPointF(40, 100), QPointF(40, 60), QPointF(0, 60)});
    On = Layer->AddFeature(1, TGeometryType::Point, {QPointF(60, 80)});
    On->SetValueOf(QStringLiteral("_State"), TVariant(true));
    Off = Layer->AddFeature(1, TGeometryType::Point, {QPointF(80, 80)});
    Off->SetValueOf(QStringLiteral("_State"), TVariant(false));
    // A symbol on the line: drawn over it, picked before it.
    OnLine = Layer->AddFeature(1, TGeometryType::Point, {QPointF(50, 0)});
    OnLine->SetValueOf(QStringLiteral("_COLOR"), TVariant(int32_t(0x00FF00)));  // green, as 0x00BBGGRR
    Composition = std::make_unique<TVectorComposition>();
    Figures = NewLayer<THostFeatureLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Figures->Bind(Layer, QColor(30, 90, 200));
  }
  void TearDown() override {
    Composition.reset();
    StopRenderers();
  }
  // The window's picture of the whole map, drawn to the end.
  QImage Draw(TCustomContainer& Window) {
    Window.RefreshContent(true, false);
    bool Finished = false;
    for (int Guard = 0; !Finished && Guard < 100000; ++Guard) Window.UpdateContent(kDrawNoTimeLimit, Finished);
    EXPECT_TRUE(Finished);
    return Window.Content()->convertToFormat(QImage::Format_RGB32);
  }
  QPoint Pixel(TCustomContainer& Window, QPointF At) {
    const TPoint P = Window.CurrentTransformator(Figures)->PointModelToDevice(TModelPoint{At.x(), At.y()});
    return {P.X, P.Y};
  }
  ComPtr<THostLayer> Layer;
  ComPtr<THostFeature> Line, Area, On, Off, OnLine;
  std::unique_ptr<TVectorComposition> Composition;
  THostFeatureLayer* Figures = nullptr;
};

// Each feature is a figure of its shape's kind, and the figures follow the
// features: a moved feature is found at its new place only, with both
// places reported for redrawing; selection and the layer's visibility
// follow too; an unchanged layer reports nothing.
TEST_F(HostFeatureLayer, FiguresFollowTheFeatures) {
  EXPECT_EQ(Figures->GetDefIDFigureCount(1), 3);
  EXPECT_EQ(Figures->GetDefIDFigureCount(3), 1);
  EXPECT_EQ(Figures->GetDefIDFigureCount(5), 1);
  TModelPoint OnTheLine{50, 0};
  EXPECT_EQ(Figures->FeatureOf(Figures->GetFigureAtPoint(OnTheLine, 1, nullptr, nullptr)), OnLine.get());
  EXPECT_FALSE(Figures->Sync());

  Line->SetPoints({QPointF(0, 200), QPointF(100, 200)});
  std::vector<TModelRect> Changed;
  EXPECT_TRUE(Figures->Sync(&Changed));
  ASSERT_EQ(Changed.size(), 2u);
  EXPECT_DOUBLE_EQ(Changed[0].Ymax, 0);
  EXPECT_DOUBLE_EQ(Changed[1].Ymin, 200);
  TModelPoint Old{20, 0}, New{20, 200};
  EXPECT_EQ(Figures->GetFigureAtPoint(Old, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(Figures->FeatureOf(Figures->GetFigureAtPoint(New, 1, nullptr, nullptr)), Line.get());

  Off->SetSelected(true);
  EXPECT_TRUE(Figures->Sync());
  EXPECT_TRUE(Figures->FigureOf(Off.get())->Selected());
  Layer->SetVisible(false);
  EXPECT_TRUE(Figures->Sync());
  EXPECT_FALSE(Figures->Visible());
  EXPECT_FALSE(Figures->Sync());
}

// The framework's window draws the features as the host does: a switch on
// filled, off hollow (white inside), "_COLOR" over the layer's colour, a
// symbol over the line it sits on, a selected figure red.
TEST_F(HostFeatureLayer, TheWindowDrawsColoursStatesAndSelection) {
  TCustomContainer Window;
  Window.SetColor(RGB(200, 200, 200));
  Window.setGeometry(0, 0, 300, 300);
  Window.show();
  Window.SetComposition(Composition.get());
  Window.ZoomToAll(asNone);
  QImage Image = Draw(Window);
  const QColor Base(30, 90, 200);
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(60, 80))), Base) << "a switch on is filled";
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(80, 80))), QColor(Qt::white)) << "a switch off is hollow";
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(90, 90))), QColor(200, 200, 200)) << "the background";
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(50, 0))), QColor(0, 255, 0)) << "the symbol is over the line";
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(20, 0))), Base);

  Line->SetSelected(true);
  ASSERT_TRUE(Figures->Sync());
  Image = Draw(Window);
  EXPECT_EQ(Image.pixelColor(Pixel(Window, QPointF(20, 0))), QColor(230, 0, 0));
  Window.SetComposition(nullptr);
}

// On a raster the switching symbols are copies of a picture drawn once per
// look: they come out as the symbols stroked one by one (a recording
// painter, as a printer's, still strokes them), in every state, selected or
// not, at the size of the screen and of a printer's page.
TEST_F(HostFeatureLayer, SymbolsCopiedOnARasterAreTheStrokedOnes) {
  for (int32_t state : {0, 1, 2, 3}) {
    auto symbol = Layer->AddFeature(1, TGeometryType::Point, {QPointF(20 + 10 * state, 30)});
    symbol->HostDrawingItem()->SetState(state);
    if (state == 2) symbol->SetSelected(true);
  }
  ASSERT_TRUE(Figures->Sync());
  TCustomContainer Window;
  Window.setGeometry(0, 0, 300, 300);
  Window.show();
  Window.SetComposition(Composition.get());
  Window.ZoomToAll(asNone);
  TCoordinateTransformator* main = Window.CurrentTransformator(Figures);
  for (double k : {1.0, 2.5}) {
    TPaintFlatTransformator paint(main);
    paint.Setup(main->DeviceRect(), main->ViewOrigin(), main->ViewScale(), main->ScaleXY(), k, main->FlatUnit());
    TCoordinateTransformator* T = &paint;
    auto draw = [&](QPainter& painter) {
      int32_t figure = TCompositionLayerUpdateContentData::kNotStarted, kind = figure, renderer = figure;
      bool finished = false;
      while (!finished)
        Figures->UpdateContentFigures(&painter, nullptr, T, kDrawNoTimeLimit, false, false, figure, kind, renderer,
                                      finished);
    };
    QImage copied(300, 300, QImage::Format_RGB32), stroked(300, 300, QImage::Format_RGB32);
    copied.fill(Qt::white);
    stroked.fill(Qt::white);
    {
      QPainter painter(&copied);
      draw(painter);
    }
    // The picture's size is the view's: the layer draws what is in it.
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 300, 300));
    {
      QPainter painter(&picture);
      draw(painter);
    }
    {
      QPainter painter(&stroked);
      picture.play(&painter);
    }
    int worst = 0, drawn = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) {
        const QColor a = copied.pixelColor(x, y), b = stroked.pixelColor(x, y);
        worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())});
        drawn += b != QColor(Qt::white);
      }
    EXPECT_GT(drawn, 0) << "at size " << k;
    // A copy is blended once more: its smoothed edge may differ by a few
    // levels, never by a pixel's place.
    EXPECT_LE(worst, 8) << "at size " << k;

  }
  Window.SetComposition(nullptr);
}

}  // namespace
}  // namespace tavex::host

namespace tavex::host {
namespace {

// Labels at the whole map's extent: a network border round everything
// (its label starts at the picture's right edge) and many lines in rows
// closer together than a label is high, as the large demo network lays
// them out. Every label drawn lies whole inside the picture, each by its
// own figure and none over another; the border's label is drawn.
// Keeping labels off a line costs a unit for each cell of the labels' walk
// its segments enter in sight: a comb running up and down the view enters
// each cell of its column, many more of them at a printer's resolution;
// a line out of sight enters none.
TEST(HostFeatureLabels, ALinesLabelCellsAreItsWork) {
  QPolygonF comb, far;
  for (int i = 0; i < 1000; ++i) {
    comb << QPointF(i * 0.9, i % 2 ? 0 : 600);
    far << QPointF(5000 + i * 0.9, i % 2 ? 0 : 600);
  }
  const QRectF screen(0, 0, 900, 600);
  const int64_t onScreen = HostLabelCellWork(screen, comb);
  EXPECT_GE(onScreen, 999 * (600 / 64));
  EXPECT_EQ(HostLabelCellWork(screen, far), 0);
  // The same page at 600 dots an inch in place of 96.
  const double dots = 600.0 / 96;
  const int64_t printed = HostLabelCellWork(QRectF(0, 0, 900 * dots, 600 * dots), QTransform::fromScale(dots, dots).map(comb));
  EXPECT_GE(printed, 999 * int64_t(600 * dots / 64));
  EXPECT_GT(printed, 5 * onScreen);
}

TEST(HostFeatureLabels, AtTheWholeExtentLabelsStayInsideThePictureAndApart) {
  StartRenderers();
  auto layer = MakeComObject<THostLayer>("Сеть", 5, 1);
  layer->AddFieldDef({QStringLiteral("_Text"), 2, 60});
  auto border = layer->AddFeature(1, TGeometryType::Polyline,
                                  {QPointF(-100, -100), QPointF(35300, -100), QPointF(35300, 1960), QPointF(-100, 1960),
                                   QPointF(-100, -100)});
  border->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("Районные электрические сети")));
  for (int i = 1; i <= 1000; ++i) {
    const double x0 = ((i - 1) % 32) * 1100.0, y = ((i - 1) / 32) * 60.0;
    auto line = layer->AddFeature(5, TGeometryType::Polyline, {QPointF(x0, y), QPointF(x0 + 1000, y)});
    line->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("ВЛ-10 кВ Л-%1").arg(i)));
  }
  auto composition = std::make_unique<TVectorComposition>();
  auto* figures = NewLayer<THostFeatureLayer>(composition->ActivePage(), composition->ActivePage()->Layers());
  figures->Bind(layer, QColor(30, 90, 200));
  TCustomContainer window;
  window.setGeometry(0, 0, 900, 600);
  window.show();
  window.SetComposition(composition.get());
  window.ZoomToAll(asNone);
  window.RefreshContent(true, false);
  bool finished = false;
  for (int guard = 0; !finished && guard < 100000; ++guard) window.UpdateContent(kDrawNoTimeLimit, finished);
  ASSERT_TRUE(finished);
  // The window, not the larger image behind it (its sides are rounded up).
  const QRectF picture(window.rect());
  ASSERT_GT(window.Content()->width(), window.width());

  std::vector<QRectF> drawn;
  for (const auto& feature : layer->AllFeatures()) {
    const QRectF label = figures->LabelRectOf(figures->FigureOf(feature.get()));
    if (label.isEmpty()) continue;
    EXPECT_TRUE(picture.contains(label)) << feature->ValueOf(QStringLiteral("_Text")).ToString().toStdString();
    drawn.push_back(label);
  }
  EXPECT_FALSE(figures->LabelRectOf(figures->FigureOf(border.get())).isEmpty()) << "the border's label is left out";
  // The rows are a pixel or two apart here: a line's label would stand by
  // its neighbours as near as by its own line, and is left out.
  EXPECT_GE(drawn.size(), 1u);
  size_t overlapping = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j) overlapping += drawn[i].intersects(drawn[j]) ? 1 : 0;
  EXPECT_EQ(overlapping, 0u) << "of " << drawn.size() << " labels";
  window.SetComposition(nullptr);
  composition.reset();
  StopRenderers();
}

// A label is drawn over every layer's figures: a switch's label inside an
// area of another layer (whose fill tints whatever is under it) is drawn in
// pure black, whichever of the two layers is drawn first.
TEST(HostFeatureLabels, LabelsAreDrawnOverEveryLayersFigures) {
  StartRenderers();
  for (const bool areaFirst : {false, true}) {
    SCOPED_TRACE(areaFirst ? "the area's layer first" : "the switch's layer first");
    auto switches = MakeComObject<THostLayer>("Коммутаторы", 1, 1);
    switches->AddFieldDef({QStringLiteral("_Text"), 2, 60});
    auto sw = switches->AddFeature(1, TGeometryType::Point, {QPointF(0, 0)});
    sw->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("ШШШШ ММММ")));
    auto areas = MakeComObject<THostLayer>("Границы", 7, 1);
    areas->AddFeature(7, TGeometryType::Polygon,
                      {QPointF(-1000, -1000), QPointF(-1000, 1000), QPointF(1000, 1000), QPointF(1000, -1000),
                       QPointF(-1000, -1000)});
    auto composition = std::make_unique<TVectorComposition>();
    TCompositionPage* page = composition->ActivePage();
    auto* first = NewLayer<THostFeatureLayer>(page, page->Layers());
    auto* second = NewLayer<THostFeatureLayer>(page, page->Layers());
    first->Bind(areaFirst ? areas : switches, QColor(200, 30, 30));
    second->Bind(areaFirst ? switches : areas, QColor(200, 30, 30));
    THostFeatureLayer* labelled = areaFirst ? second : first;
    TCustomContainer window;
    window.setGeometry(0, 0, 400, 300);
    window.show();
    window.SetComposition(composition.get());
    window.ZoomToAll(asNone);
    window.RefreshContent(true, false);
    bool finished = false;
    for (int guard = 0; !finished && guard < 100000; ++guard) window.UpdateContent(kDrawNoTimeLimit, finished);
    ASSERT_TRUE(finished);
    const QRect label = labelled->LabelRectOf(labelled->FigureOf(sw.get())).toAlignedRect();
    ASSERT_FALSE(label.isEmpty()) << "the label is left out";
    const QImage image = window.Content()->convertToFormat(QImage::Format_RGB32);
    int black = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
      for (int x = label.left(); x <= label.right(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 20) << "the area's fill is drawn over the label";
    window.SetComposition(nullptr);
  }
  StopRenderers();
}


// The view moved by wheel steps (zoomed in and out, panned with Shift and
// Shift+Alt), each picture drawn in the window's small slices as its timer
// draws it: after every step each label drawn lies whole inside the window,
// none over another, and over the figures of every layer (an area of a
// layer above the lines tints whatever it is drawn over, so a label's
// glyphs stay pure black only when drawn after it).
TEST(HostFeatureLabels, AfterWheelStepsLabelsStayWholeInsideTheWindowAndOverEveryLayer) {
  StartRenderers();
  auto lines = MakeComObject<THostLayer>("Сеть", 5, 1);
  lines->AddFieldDef({QStringLiteral("_Text"), 2, 60});
  for (int i = 1; i <= 400; ++i) {
    const double x0 = ((i - 1) % 16) * 1100.0, y = ((i - 1) / 16) * 160.0;
    auto line = lines->AddFeature(5, TGeometryType::Polyline, {QPointF(x0, y), QPointF(x0 + 1000, y)});
    line->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("ВЛ-10 кВ Л-%1").arg(i)));
  }
  auto areas = MakeComObject<THostLayer>("Границы", 7, 1);
  areas->AddFeature(7, TGeometryType::Polygon,
                    {QPointF(-5000, -5000), QPointF(-5000, 9000), QPointF(23000, 9000), QPointF(23000, -5000),
                     QPointF(-5000, -5000)});
  auto composition = std::make_unique<TVectorComposition>();
  TCompositionPage* page = composition->ActivePage();
  // The lines' layer first, drawn under the areas'.
  auto* figures = NewLayer<THostFeatureLayer>(page, page->Layers());
  auto* above = NewLayer<THostFeatureLayer>(page, page->Layers());
  figures->Bind(lines, QColor(30, 90, 200));
  above->Bind(areas, QColor(200, 30, 30));
  TCustomContainer window;
  window.setGeometry(0, 0, 900, 600);
  window.show();
  window.SetComposition(composition.get());
  window.ZoomToAll(asNone);
  window.ZoomInCenter(nullptr, asNone, true);
  auto drawInSlices = [&] {
    bool finished = false;
    for (int guard = 0; !finished && guard < 200000; ++guard) {
      QCoreApplication::processEvents();
      window.UpdateContent(0, finished);
    }
    return finished;
  };
  window.RefreshContent(true, false);
  ASSERT_TRUE(drawInSlices());
  const struct {
    const char* Name;
    int Delta;
    Qt::KeyboardModifiers Mods;
  } steps[] = {{"in", 120, Qt::NoModifier},       {"in", 120, Qt::NoModifier},         {"in", 120, Qt::NoModifier},
               {"pan down", -120, Qt::ShiftModifier}, {"pan up", 120, Qt::ShiftModifier},
               {"pan right", -120, Qt::ShiftModifier | Qt::AltModifier},
               {"pan left", 120, Qt::ShiftModifier | Qt::AltModifier}, {"out", -120, Qt::NoModifier},
               {"pan down", -120, Qt::ShiftModifier}, {"out", -120, Qt::NoModifier}};
  const QRectF picture(window.rect());
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++step << " (" << s.Name << ")");
    const QPoint at(610, 370);
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, s.Delta), Qt::NoButton, s.Mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    ASSERT_TRUE(drawInSlices());
    const QImage image = window.Content()->convertToFormat(QImage::Format_RGB32);
    std::vector<QRectF> drawn;
    QStringList problems;
    for (const auto& feature : lines->AllFeatures()) {
      const QRectF label = figures->LabelRectOf(figures->FigureOf(feature.get()));
      if (label.isEmpty()) continue;
      const QString name = feature->ValueOf(QStringLiteral("_Text")).ToString();
      if (!picture.contains(label)) problems << name + QStringLiteral(": за краем окна");
      const QRect r = label.toAlignedRect() & image.rect();
      int black = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
      if (black < 15) problems << name + QStringLiteral(": закрыта фигурами (%1 чёрных точек)").arg(black);
      drawn.push_back(label);
    }
    // Zoomed out, a row's lines are a few pixels apart and a label would
    // stand over its neighbour too: left out then.
    EXPECT_GE(drawn.size(), 1u);
    size_t overlapping = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j) overlapping += drawn[i].intersects(drawn[j]) ? 1 : 0;
    EXPECT_EQ(overlapping, 0u) << "of " << drawn.size() << " labels";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  }

  // Figures selected one by one: each time only the changed places are
  // drawn again, as the host's map view asks (the figure's bounds with room
  // for its label). The picture is then the one the whole window drawn anew
  // gives: no label is left cut at the edge of a part drawn again.
  const auto all = lines->AllFeatures();
  int selected = 0;
  for (size_t i = 0; i < all.size() && selected < 12; ++i) {
    THostFeature* feature = all[i].get();
    const QRectF label = figures->LabelRectOf(figures->FigureOf(feature));
    if (label.isEmpty()) continue;
    ++selected;
    SCOPED_TRACE(feature->ValueOf(QStringLiteral("_Text")).ToString().toStdString());
    feature->SetSelected(!feature->Selected());
    std::vector<TModelRect> changed;
    figures->Sync(&changed);
    for (const TModelRect& r : changed) {
      const TPoint a = window.FlatToDevice(TFlatPoint{r.Xmin, r.Ymax});
      const TPoint b = window.FlatToDevice(TFlatPoint{r.Xmax, r.Ymin});
      window.RefreshContent(TRect{std::min(a.X, b.X) - kHostFigureSlack, std::min(a.Y, b.Y) - kHostFigureSlack,
                                  std::max(a.X, b.X) + figures->LabelReach(), std::max(a.Y, b.Y) + kHostFigureSlack},
                            true, false);
    }
    ASSERT_TRUE(drawInSlices());
    const QImage parts = window.Content()->copy(window.rect());
    window.RefreshContent(true, false);
    ASSERT_TRUE(drawInSlices());
    const QImage whole = window.Content()->copy(window.rect());
    int differ = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differ += parts.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels differ from the window drawn anew";
    if (differ) {
      parts.save(QStringLiteral("/tmp/nu6b_parts.png"));
      whole.save(QStringLiteral("/tmp/nu6b_whole.png"));
      break;
    }
  }
  EXPECT_GE(selected, 2);
  window.SetComposition(nullptr);
  composition.reset();
  StopRenderers();
}

// A line's label beside a branch that starts on the line (a T): at the
// line's middle the branch is as near the place above as the line itself,
// so that place is not the line's (a tie goes to neither), the place below
// is crossed by the branch, and the label stands above and right of the
// middle, off the branch's end. With the branch starting a pixel below the
// line the place above is the line's. Each place is pinned to the pixel.
TEST(HostFeatureLabels, ALabelByABranchStartingOnItsLineTakesThePlaceNoOtherLineIsAsNearTo) {
  StartRenderers();
  const QString text = QStringLiteral("ВЛ-10 кВ Ф-1");
  const struct {
    const char* Name;
    double BranchTop;  // model units below the line (y grows up in the model)
    int Side;          // 0 above the middle, 2 above and right of it
  } cases[] = {{"the branch starts on the line", 0, 2}, {"the branch starts below the line", -4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto layer = MakeComObject<THostLayer>("Сеть", 5, 1);
    layer->AddFieldDef({QStringLiteral("_Text"), 2, 60});
    auto line = layer->AddFeature(5, TGeometryType::Polyline, {QPointF(0, 0), QPointF(400, 0)});
    line->SetValueOf(QStringLiteral("_Text"), TVariant(text));
    layer->AddFeature(5, TGeometryType::Polyline, {QPointF(200, c.BranchTop), QPointF(200, -200)});
    auto composition = std::make_unique<TVectorComposition>();
    auto* figures = NewLayer<THostFeatureLayer>(composition->ActivePage(), composition->ActivePage()->Layers());
    figures->Bind(layer, QColor(30, 90, 200));
    TCustomContainer window;
    window.setGeometry(0, 0, 600, 400);
    window.show();
    window.SetComposition(composition.get());
    window.ZoomToAll(asNone);
    window.RefreshContent(true, false);
    bool finished = false;
    for (int guard = 0; !finished && guard < 100000; ++guard) window.UpdateContent(kDrawNoTimeLimit, finished);
    ASSERT_TRUE(finished);
    TCoordinateTransformator* T = window.CurrentTransformator(figures);
    auto device = [&](double x, double y) {
      const TPoint p = T->PointModelToDevice(TModelPoint{x, y});
      return QPointF(p.X, p.Y);
    };
    const QPointF a = device(0, 0), b = device(400, 0), top = device(200, c.BranchTop);
    ASSERT_EQ(a.y(), b.y());
    ASSERT_GT(device(200, -200).y(), a.y()) << "the branch goes down from the line";
    const QPointF middle = a + (b - a) * 0.5;
    // The branch's end lies under the place above the middle, on the line
    // or a pixel or more below it.
    const QSizeF size = HostLabelRect(QRectF(), text).size();
    ASSERT_LT(std::abs(top.x() - middle.x()), size.width() / 2 - 1);
    ASSERT_TRUE(c.BranchTop == 0 ? top.y() == a.y() : top.y() >= a.y() + 1);
    const double gap = 4;
    const QRectF expected = c.Side == 0 ? QRectF(middle + QPointF(-size.width() / 2, -gap - size.height()), size)
                                        : QRectF(middle + QPointF(gap, -gap - size.height()), size);
    EXPECT_EQ(figures->LabelRectOf(figures->FigureOf(line.get())), expected);
    window.SetComposition(nullptr);
  }
  StopRenderers();
}

}  // namespace
}  // namespace tavex::host
