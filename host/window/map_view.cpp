#include "host/window/map_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "host/model/application.h"

namespace tavex::host {

namespace {
// Colours of figures: "_COLOR" holds an RGB value as 0x00BBGGRR when set.
QColor FeatureColor(THostFeature* f, const QColor& fallback) {
  const TVariant v = f->ValueOf(QStringLiteral("_COLOR"));
  if (v.IsEmpty() || v.IsNull()) return fallback;
  bool ok = true;
  int32_t c = 0;
  try {
    c = v.ToInteger();
  } catch (const Exception&) {
    ok = false;
  }
  if (!ok || c <= 0) return fallback;
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QColor FromTColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The colour a figure is drawn in: its drawing item's colour, else its
// class of the layer's active renderer, else "_COLOR" or the layer's own.
QColor FigureColor(THostLayer& layer, THostFeature* f, const QColor& base) {
  if (ComPtr<THostDrawingItem> item = f->HostDrawingItem()) {
    if (item->HasColor()) return FromTColor(item->Color());
    if (item->HasListColor()) return FromTColor(item->ColorList(0));
  }
  if (THostRenderer* renderer = layer.ActiveRenderer()) {
    const TVariant v = f->ValueOf(renderer->FieldName());
    int32_t c = 0;
    if (!v.IsEmpty() && !v.IsNull() && renderer->ColorOf(v.ToString(), c)) return FromTColor(c);
  }
  return FeatureColor(f, base);
}

// A figure's outline in the painter's pen, unfilled; a point as a circle.
void DrawOutline(QPainter& p, const THostMapContainer& container, TGeometryType type, const QVector<QPointF>& points,
                 double pointRadius) {
  QPolygonF poly;
  for (const QPointF& pt : points) poly << container.ModelToPixel(pt);
  if (poly.isEmpty()) return;
  p.setBrush(Qt::NoBrush);
  if (type == TGeometryType::Point)
    p.drawEllipse(poly[0], pointRadius, pointRadius);
  else if (type == TGeometryType::Polygon)
    p.drawPolygon(poly);
  else
    p.drawPolyline(poly);
}

const QColor kLayerColors[] = {QColor(30, 90, 200), QColor(200, 60, 40), QColor(20, 140, 60), QColor(140, 60, 160)};
}  // namespace

TMapView::TMapView(THostApplication* app, QWidget* parent) : QWidget(parent), FApp(app) {
  setAutoFillBackground(false);
  setMinimumSize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
}

// A pick in progress ends cancelled.
TMapView::~TMapView() { EndPick(false); }

bool TMapView::PickPoint(QPointF& Point) {
  if (FPickLoop || !isVisible()) return false;
  // A modal window of the plug-in (its catalogue) would keep the clicks
  // from the map: the main window is modal itself while the user picks.
  QWidget* top = window();
  QWidget* modal = QApplication::activeModalWidget();
  const bool lift = modal && modal != top && top->windowModality() == Qt::NonModal;
  if (lift) {
    top->hide();
    top->setWindowModality(Qt::ApplicationModal);
    top->show();
  }
  setCursor(Qt::CrossCursor);
  setFocus();
  QEventLoop loop;
  FPickLoop = &loop;
  FPicked = false;
  QPointer<TMapView> alive(this);
  loop.exec();
  if (!alive) return false;
  FPickLoop = nullptr;
  unsetCursor();
  if (lift) {
    top->hide();
    top->setWindowModality(Qt::NonModal);
    top->show();
    if (modal) modal->activateWindow();
  }
  if (FPicked) Point = FPickedPoint;
  return FPicked;
}

void TMapView::EndPick(bool Picked, const QPointF& Point) {
  if (!FPickLoop) return;
  FPicked = Picked;
  FPickedPoint = Point;
  FPickLoop->quit();
}

void TMapView::keyPressEvent(QKeyEvent* event) {
  if (FPickLoop && event->key() == Qt::Key_Escape) {
    EndPick(false);
    return;
  }
  if (FDragged && event->key() == Qt::Key_Escape) {
    EndDrag(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TMapView::UpdateView() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  QRectF extent = editor->HostMap()->Extent();
  // A margin of a tenth around the figures, and the widget's aspect ratio.
  const double mx = std::max(extent.width(), extent.height()) * 0.1 + 1e-9;
  extent.adjust(-mx, -mx, mx, mx);
  const double upp = std::max(extent.width() / std::max(1, width()), extent.height() / std::max(1, height()));
  auto container = editor->HostMap()->Container();
  // Once something centred the view, it stays on that point.
  const QPointF c = container->HasCentre() ? container->Centre() : extent.center();
  const QRectF view(c.x() - upp * width() / 2, c.y() - upp * height() / 2, upp * width(), upp * height());
  container->SetView(view, width(), height());
  // The map shown here takes its prompts and picks from this view.
  QPointer<TMapView> self(this);
  container->OnPickPoint = [self](QPointF& Point) { return self && self->PickPoint(Point); };
  container->OnStatusMessage = [self](const QString& Text) {
    if (self && self->FApp->OnStatus) self->FApp->OnStatus(Text);
  };
}

void TMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateView();
}

void TMapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(250, 250, 245));
  auto editor = FApp->HostActiveEditor();
  if (!editor) {
    p.setPen(Qt::darkGray);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Нет открытой карты"));
    return;
  }
  UpdateView();
  p.setRenderHint(QPainter::Antialiasing);
  auto container = editor->HostMap()->Container();
  // The figures of the last flash: a wide halo under their own drawing.
  for (const auto& f : container->Flashed()) {
    if (!f->Valid()) continue;
    p.setPen(QPen(QColor(255, 170, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    DrawOutline(p, *container, f->Geometry(), f->Points(), 9);
  }
  int layerIndex = 0;
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    const QColor base = kLayerColors[layerIndex++ % 4];
    if (!layer->Visible()) continue;
    for (const auto& f : layer->AllFeatures()) {
      QPolygonF poly;
      for (const QPointF& pt : f->Points()) poly << container->ModelToPixel(pt);
      const QColor color = f->Selected() ? QColor(230, 0, 0) : FigureColor(*layer, f.get(), base);
      p.setPen(QPen(color, f->Selected() ? 3 : 2));
      switch (f->Geometry()) {
        case TGeometryType::Point: {
          // A switching symbol's state: its display item's, else "_State";
          // off is hollow, unknown grey, error crossed.
          int32_t state = -1;
          ComPtr<THostDrawingItem> item = f->HostDrawingItem();
          if (item && item->HasState()) {
            state = item->State();
          } else {
            const TVariant v = f->ValueOf(QStringLiteral("_State"));
            if (!v.IsEmpty() && !v.IsNull()) state = v.ToBoolean() ? 1 : 0;
          }
          p.setBrush(state == 0 ? QBrush(Qt::white) : state == 2 ? QBrush(Qt::gray) : QBrush(color));
          p.drawEllipse(poly[0], 5, 5);
          if (state == 3) {
            p.drawLine(poly[0] + QPointF(-6, -6), poly[0] + QPointF(6, 6));
            p.drawLine(poly[0] + QPointF(-6, 6), poly[0] + QPointF(6, -6));
          }
          break;
        }
        case TGeometryType::Polyline:
          p.setBrush(Qt::NoBrush);
          p.drawPolyline(poly);
          break;
        case TGeometryType::Polygon:
          p.setBrush(QColor(color.red(), color.green(), color.blue(), 50));
          p.drawPolygon(poly);
          break;
      }
      QString text;
      if (ComPtr<THostDrawingItem> item = f->HostDrawingItem()) text = item->Text();
      if (text.isEmpty()) {
        const TVariant v = f->ValueOf(QStringLiteral("_Text"));
        if (!v.IsEmpty() && !v.IsNull()) text = v.ToString();
      }
      if (!text.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(poly.boundingRect().topRight() + QPointF(6, -4), text);
      }
      if (f->Marked()) {
        p.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(poly.boundingRect().adjusted(-8, -8, 8, 8));
      }
    }
  }
  // The last thing a graph did, in the corner.
  if (!container->GraphRecord().isEmpty()) {
    p.setPen(Qt::darkGray);
    p.drawText(rect().adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom, container->GraphRecord().last());
  }
  // The figure being dragged, where it would go.
  if (FDragged) {
    p.setPen(QPen(QColor(230, 0, 0), 2, Qt::DashLine));
    DrawOutline(p, *container, FDragged->Geometry(), DraggedPoints(), 7);
  }
  // The plug-in paints its hints over the map.
  FApp->Paint(&p);
}

void TMapView::mousePressEvent(QMouseEvent* event) {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  UpdateView();
  // Every click is the container's current point, also without a tool.
  auto container = editor->HostMap()->Container();
  const QPoint at = event->position().toPoint();
  if (FPickLoop) {
    EndPick(event->button() == Qt::LeftButton, container->PixelToModel(at.x(), at.y()));
    return;
  }
  container->SetCurrentPoint(container->PixelToModel(at.x(), at.y()));
  if (container->EditTool()) {
    if (event->button() == Qt::LeftButton && StartDrag(container->PixelToModel(at.x(), at.y()))) update();
    return;
  }
  if (!container->CurrentHostMode()) return;
  const int32_t button = event->button() == Qt::LeftButton ? 0 : event->button() == Qt::RightButton ? 1 : 2;
  int32_t shift = 0;
  if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
  if (event->modifiers() & Qt::AltModifier) shift |= 2;
  if (event->modifiers() & Qt::ControlModifier) shift |= 4;
  const QPoint pos = event->position().toPoint();
  FApp->MouseDown(button, shift, pos.x(), pos.y());
  update();
}

bool TMapView::StartDrag(const QPointF& At) {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return false;
  auto container = editor->HostMap()->Container();
  // Of the figures within a few pixels of the press, the one drawn last:
  // the one on top, as the user sees it.
  const double tolerance = container->ScreenToMapDistance(5);
  ComPtr<THostFeature> best;
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    if (!layer->Visible() || layer->Locked()) continue;
    for (const auto& f : layer->AllFeatures())
      if (f->DistanceTo(At) <= tolerance) best = f;
  }
  container->ResetSelection();
  if (!best) return false;
  best->SetSelected(true);
  FDragged = best;
  FDragVertex = -1;
  double nearest = tolerance;
  for (int i = 0; i < best->Points().size(); ++i)
    if (const double d = QLineF(best->Points()[i], At).length(); d <= nearest) {
      nearest = d;
      FDragVertex = i;
    }
  FDragFrom = FDragTo = At;
  return true;
}

QVector<QPointF> TMapView::DraggedPoints() const {
  QVector<QPointF> points = FDragged ? FDragged->Points() : QVector<QPointF>();
  const QPointF shift = FDragTo - FDragFrom;
  if (FDragVertex >= 0 && FDragVertex < points.size())
    points[FDragVertex] += shift;
  else
    for (QPointF& p : points) p += shift;
  return points;
}

void TMapView::EndDrag(bool Apply) {
  if (!FDragged) return;
  const QVector<QPointF> points = DraggedPoints();
  ComPtr<THostFeature> dragged = std::exchange(FDragged, nullptr);
  auto editor = FApp->HostActiveEditor();
  // A click without a move selects only.
  if (Apply && editor && FDragTo != FDragFrom) {
    try {
      editor->HostMap()->MoveFeature(dragged, points);
      emit MapEdited();
    } catch (const Exception& e) {
      if (FApp->OnStatus) FApp->OnStatus(e.Message());
    }
  }
  update();
}

void TMapView::mouseMoveEvent(QMouseEvent* event) {
  auto editor = FApp->HostActiveEditor();
  if (!FDragged || !editor) return QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  FDragTo = editor->HostMap()->Container()->PixelToModel(at.x(), at.y());
  update();
}

void TMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (!FDragged || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  auto editor = FApp->HostActiveEditor();
  if (editor) {
    const QPoint at = event->position().toPoint();
    FDragTo = editor->HostMap()->Container()->PixelToModel(at.x(), at.y());
  }
  EndDrag(true);
}

}  // namespace tavex::host
