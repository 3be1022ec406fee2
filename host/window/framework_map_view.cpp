#include "host/window/framework_map_view.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

#include "core/colours/colours.h"
#include "framework/compositions/composition_page.h"
#include "framework/mapwindow/track_state.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/feature_style.h"
#include "host/window/host_feature_layer.h"

namespace tavex::host {

TFrameworkMapView::TFrameworkMapView(THostApplication* app, QWidget* parent) : TVectorContainer(parent), FApp(app) {
  setMinimumSize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(RGB(250, 250, 245));
  // The map's extent is its figures' (flat coordinates are the model's).
  OnGetFullExtent = [this](QObject*, TFlatRect& Extent) {
    bool first = true;
    for (THostFeatureLayer* layer : FLayers) {
      const TModelRect r = layer->GetFullModelExtent();
      if (r.Xmin > r.Xmax || r.Ymin > r.Ymax) continue;
      if (first) {
        Extent = FlatRect(r.Xmin, r.Ymin, r.Xmax, r.Ymax);
        first = false;
      } else {
        Extent = FlatRect(std::min(Extent.Xmin, r.Xmin), std::min(Extent.Ymin, r.Ymin), std::max(Extent.Xmax, r.Xmax),
                          std::max(Extent.Ymax, r.Ymax));
      }
    }
  };
  // Over the window's picture: the figures of the last flash as a wide
  // halo, the last thing a graph did in the corner, then the plug-in's hints.
  OnAfterPaint = [this](TCustomContainer*) {
    auto editor = FApp->HostActiveEditor();
    if (!editor) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto container = editor->HostMap()->Container();
    painter.setPen(QPen(QColor(255, 170, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const TFlatRect v = VisibleFlatExtent();
    const double upp = UnitsPerPixel();
    for (const auto& f : container->Flashed()) {
      if (!f->Valid() || f->Points().isEmpty()) continue;
      QPolygonF poly;
      for (const QPointF& pt : f->Points()) poly << QPointF((pt.x() - v.Xmin) / upp, (v.Ymax - pt.y()) / upp);
      if (f->Geometry() == TGeometryType::Point)
        painter.drawEllipse(poly[0], 9, 9);
      else if (f->Geometry() == TGeometryType::Polygon)
        painter.drawPolygon(poly);
      else
        painter.drawPolyline(poly);
    }
    if (!container->GraphRecord().isEmpty()) {
      painter.setPen(Qt::darkGray);
      painter.drawText(rect().adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom, container->GraphRecord().last());
    }
    FApp->Paint(&painter);
  };
  FollowModel();
}

TFrameworkMapView::~TFrameworkMapView() {
  SetComposition(nullptr);
  FLayers.clear();
  FComposition.reset();
}

uint64_t TFrameworkMapView::PaintedFigures() const {
  uint64_t drawn = FDrawnBefore;
  for (THostFeatureLayer* layer : FLayers) drawn += layer->DrawnFigures();
  return drawn;
}

void TFrameworkMapView::Rebuild() {
  for (THostFeatureLayer* layer : FLayers) FDrawnBefore += layer->DrawnFigures();
  SetComposition(nullptr);
  FLayers.clear();
  FComposition.reset();
  FSeenContainerCentre = false;
  auto editor = FApp->HostActiveEditor();
  FShownMap = editor ? editor->HostMap().get() : nullptr;
  if (!editor) {
    RefreshContent(true, false);
    return;
  }
  FComposition = std::make_unique<TVectorComposition>();
  TCompositionPage* page = FComposition->ActivePage();
  int index = 0;
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    auto* figures = NewLayer<THostFeatureLayer>(page, page->Layers());
    figures->Bind(layer, LayerBaseColor(index++));
    FLayers.push_back(figures);
  }
  SetComposition(FComposition.get());
  FNavigated = false;
  Fit();
}

THostFeatureLayer* TFrameworkMapView::FeatureLayerOf(const THostLayer* layer) const {
  for (THostFeatureLayer* figures : FLayers)
    if (figures->HostLayer() == layer) return figures;
  return nullptr;
}

void TFrameworkMapView::Fit() {
  FFitting = true;
  try {
    ZoomToAll(asNone);
  } catch (...) {
    FFitting = false;
    throw;
  }
  FFitting = false;
  TellContainerView();
}

void TFrameworkMapView::FollowModel() {
  auto editor = FApp->HostActiveEditor();
  const void* map = editor ? editor->HostMap().get() : nullptr;
  // Another map, or layers added or taken away: the composition anew.
  bool same = map == FShownMap && map;
  if (same) {
    const auto layers = editor->HostMap()->FigureLayers();
    same = layers.size() == FLayers.size();
    for (size_t i = 0; same && i < layers.size(); ++i) same = FLayers[i]->HostLayer() == layers[i].get();
  }
  if (!same) {
    Rebuild();
    return;
  }
  std::vector<TModelRect> changed;
  for (THostFeatureLayer* layer : FLayers) layer->Sync(&changed);
  // Only the places that changed are drawn again, with room for the
  // symbols, texts and marks drawn around a figure.
  for (const TModelRect& r : changed) {
    if (r.Xmin > r.Xmax || r.Ymin > r.Ymax) continue;
    const TPoint a = FlatToDevice(TFlatPoint{r.Xmin, r.Ymax});
    const TPoint b = FlatToDevice(TFlatPoint{r.Xmax, r.Ymin});
    const int slack = 40;
    RefreshContent(TRect{std::min(a.X, b.X) - slack, std::min(a.Y, b.Y) - slack, std::max(a.X, b.X) + slack,
                         std::max(a.Y, b.Y) + slack},
                   true, false);
  }
  // A centre the plug-in set (CenterAt, ShowFeature) since the last look
  // moves the view there.
  auto container = editor->HostMap()->Container();
  if (container->HasCentre() && (!FSeenContainerCentre || container->Centre() != FContainerCentre)) {
    FSeenContainerCentre = true;
    FContainerCentre = container->Centre();
    TFlatPoint centre{FContainerCentre.x(), FContainerCentre.y()};
    ZoomToPoint(ViewScale(), ScaleXY(), centre, asNone);
  }
  TellContainerView();
  update();
}

void TFrameworkMapView::ModelChanged() { FollowModel(); }

void TFrameworkMapView::ShowActiveMap() {
  auto editor = FApp->HostActiveEditor();
  if ((editor ? editor->HostMap().get() : nullptr) != FShownMap) Rebuild();
}

double TFrameworkMapView::UnitsPerPixel() const {
  const TFlatRect v = VisibleFlatExtent();
  return width() > 0 ? (v.Xmax - v.Xmin) / width() : 1;
}

void TFrameworkMapView::TellContainerView() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  auto container = editor->HostMap()->Container();
  const TFlatRect v = VisibleFlatExtent();
  container->SetView(QRectF(v.Xmin, v.Ymin, v.Xmax - v.Xmin, v.Ymax - v.Ymin), width(), height());
  QPointer<TFrameworkMapView> self(this);
  container->OnStatusMessage = [self](const QString& Text) {
    if (self && self->FApp->OnStatus) self->FApp->OnStatus(Text);
  };
  // The plug-in's pick of one point is the window's input of a point: a
  // click gives it, Esc cancels.
  container->OnPickPoint = [self](QPointF& Point) {
    if (!self || !self->isVisible() || self->Tracking()) return false;
    self->setFocus();
    try {
      const TModelPoint picked = self->TrackModelPoint(nullptr);
      Point = QPointF(picked.X, picked.Y);
      return true;
    } catch (const EAbort&) {
      return false;
    }
  };
}

void TFrameworkMapView::ViewChanged() {
  if (!FFitting) FNavigated = true;
  TVectorContainer::ViewChanged();
  TellContainerView();
}

void TFrameworkMapView::resizeEvent(QResizeEvent* event) {
  TVectorContainer::resizeEvent(event);
  // Until the user or the plug-in moved the view, it shows the whole map.
  if (!FNavigated && FComposition)
    Fit();
  else
    TellContainerView();
}

QPointF TFrameworkMapView::ModelToWidget(const QPointF& model) {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  const double upp = UnitsPerPixel();
  return {(model.x() - v.Xmin) / upp, (v.Ymax - model.y()) / upp};
}

QPointF TFrameworkMapView::WidgetToModel(const QPointF& pixel) {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  const double upp = UnitsPerPixel();
  return {v.Xmin + pixel.x() * upp, v.Ymax - pixel.y() * upp};
}

QRectF TFrameworkMapView::VisibleArea() {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  return QRectF(v.Xmin, v.Ymin, v.Xmax - v.Xmin, v.Ymax - v.Ymin);
}

void TFrameworkMapView::ZoomAt(const QPointF& pixel, double factor) {
  if (factor <= 0) return;
  ShowActiveMap();
  const QPointF fixed = WidgetToModel(pixel);
  const double upp = UnitsPerPixel() / factor;
  TFlatPoint centre{fixed.x() + (width() / 2.0 - pixel.x()) * upp, fixed.y() - (height() / 2.0 - pixel.y()) * upp};
  ZoomToPoint(ViewScale() * factor, ScaleXY(), centre, asNone);
}

void TFrameworkMapView::PanBy(const QPointF& pixels) {
  ShowActiveMap();
  const double upp = UnitsPerPixel();
  const TFlatPoint c = VisibleFlatCenter();
  TFlatPoint centre{c.X - pixels.x() * upp, c.Y + pixels.y() * upp};
  ZoomToPoint(ViewScale(), ScaleXY(), centre, asNone);
}

void TFrameworkMapView::ZoomToExtent() {
  ShowActiveMap();
  Fit();
  FNavigated = false;
}

void TFrameworkMapView::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  auto editor = FApp->HostActiveEditor();
  if (editor) {
    auto container = editor->HostMap()->Container();
    TellContainerView();
    container->SetCurrentPoint(WidgetToModel(QPointF(X, Y)));
    if (container->CurrentHostMode() && Button != Qt::MiddleButton) {
      const int32_t button = Button == Qt::LeftButton ? 0 : Button == Qt::RightButton ? 1 : 2;
      int32_t shift = 0;
      if (Shift.Contains(ssShift)) shift |= 1;
      if (Shift.Contains(ssAlt)) shift |= 2;
      if (Shift.Contains(ssCtrl)) shift |= 4;
      FApp->MouseDown(button, shift, X, Y);
      update();
      return;
    }
  }
  TVectorContainer::MouseDown(Button, Shift, X, Y);
}

}  // namespace tavex::host
