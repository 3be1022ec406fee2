/*
 * Draws the active map and turns mouse, wheel and key events into zooms, pans, picks, figure moves
 * and plug-in clicks. UpdateView joins the two sides: from FZoom, FCentre and the map's extent it
 * works out the model rectangle to show and gives it to the map's container, whose pixel
 * conversions the painting and the mouse handlers then use. A new zoom or centre therefore reaches
 * the container on the next UpdateView. Pick, pan and drag are states kept in fields between
 * events, and a press considers them in that order. A pick also holds its caller in a local event
 * loop until EndPick.
 */
#include "host/window/map_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "host/model/application.h"
#include "host/window/feature_style.h"

namespace tavex::host {

namespace {
// A figure's outline in the painter's pen, unfilled; a point as a circle.
void DrawOutline(QPainter& p, const THostMapContainer& container, TGeometryType type, const QVector<QPointF>& points,
                 double pointRadius) {
  QPolygonF poly;
  for (const QPointF& pt : points) poly << container.ModelToPixel(pt);
  // A figure without points has no poly[0] for the circle below.
  if (poly.isEmpty()) return;
  p.setBrush(Qt::NoBrush);
  if (type == TGeometryType::Point)
    p.drawEllipse(poly[0], pointRadius, pointRadius);
  else if (type == TGeometryType::Polygon)
    p.drawPolygon(poly);
  else
    p.drawPolyline(poly);
}

}  // namespace

TMapView::TMapView(THostApplication* app, QWidget* parent) : QWidget(parent), FApp(app) {
  setAutoFillBackground(false);
  setMinimumSize(200, 150);
  // Focus by click or Tab, so that Esc reaches keyPressEvent during a pick or a drag.
  setFocusPolicy(Qt::StrongFocus);
}

// A pick in progress ends cancelled.
TMapView::~TMapView() { EndPick(false); }

// Blocks its caller while events go on being handled, and leaves Point as it was on a cancel. A
// second pick during the first is refused, as is one on a hidden view, where no click could end
// it.
bool TMapView::PickPoint(QPointF& Point) {
  if (FPickLoop || !isVisible()) return false;
  // A modal window of the plug-in (its catalogue) would keep the clicks
  // from the map: the main window is modal itself while the user picks.
  QWidget* top = window();
  QWidget* modal = QApplication::activeModalWidget();
  const bool lift = modal && modal != top && top->windowModality() == Qt::NonModal;
  if (lift) {
    // Qt applies a new modality only when the window is shown again, hence the hide and show
    // around it, here and when it is put back.
    top->hide();
    top->setWindowModality(Qt::ApplicationModal);
    top->show();
  }
  setCursor(Qt::CrossCursor);
  setFocus();
  QEventLoop loop;
  // A non-null FPickLoop is what marks a pick in progress for the event handlers. It points to a
  // local, so it must be cleared before this method returns, unless the view itself is gone.
  FPickLoop = &loop;
  FPicked = false;
  QPointer<TMapView> alive(this);
  loop.exec();
  // The view can be destroyed inside the loop: its destructor quits the loop, and no member may be
  // touched from here on.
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
  // The loop ends only once control is back in it; PickPoint then reads the two fields set above.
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

// Works the view out anew on each call. For a map of 1000 x 500 in a widget of 800 x 560 the
// margin is 100, the extent 1200 x 700, and upp the larger of 1.5 and 1.25, so the whole map fits:
// the view is 1200 x 840 model units at zoom 1.
bool TMapView::UpdateView() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return false;
  const auto& map = editor->HostMap();
  auto container = map->Container();
  // Another map keeps no zoom or centre of the one shown before.
  if (FShownMap != map.get()) {
    // Kept for comparison only, never dereferenced.
    FShownMap = map.get();
    FZoom = 1;
    FHasCentre = false;
    FSeenContainerCentre = false;
  }
  QRectF extent = map->Extent();
  // A margin of a tenth around the figures, and the widget's aspect ratio.
  const double mx = std::max(extent.width(), extent.height()) * 0.1 + 1e-9;
  extent.adjust(-mx, -mx, mx, mx);
  const double upp =
      std::max(extent.width() / std::max(1, width()), extent.height() / std::max(1, height())) / FZoom;
  // A centre the plug-in set (CenterAt, ShowFeature) since the last look
  // moves the view there; otherwise the user's pans hold.
  if (container->HasCentre() && (!FSeenContainerCentre || container->Centre() != FContainerCentre)) {
    FSeenContainerCentre = true;
    FContainerCentre = container->Centre();
    FCentre = FContainerCentre;
    FHasCentre = true;
  }
  // Without a set centre the view follows the middle of the extent, also when the figures change
  // it.
  const QPointF c = FHasCentre ? FCentre : extent.center();
  const QRectF view(c.x() - upp * width() / 2, c.y() - upp * height() / 2, upp * width(), upp * height());
  container->SetView(view, width(), height());
  // The map shown here takes its prompts and picks from this view.
  QPointer<TMapView> self(this);
  // The callbacks hold a QPointer, so a container that outlives this view gets false or silence
  // rather than a call into a dead widget.
  container->OnPickPoint = [self](QPointF& Point) { return self && self->PickPoint(Point); };
  container->OnStatusMessage = [self](const QString& Text) {
    if (self && self->FApp->OnStatus) self->FApp->OnStatus(Text);
  };
  return true;
}

QPointF TMapView::ModelToWidget(const QPointF& model) {
  if (!UpdateView()) return model;
  return FApp->HostActiveEditor()->HostMap()->Container()->ModelToPixel(model);
}

QPointF TMapView::WidgetToModel(const QPointF& pixel) {
  if (!UpdateView()) return pixel;
  auto container = FApp->HostActiveEditor()->HostMap()->Container();
  const QRectF view = container->ViewArea();
  const double upp = container->ScreenToMapDistance(1);
  // Model y grows up, so the rectangle's bottom() is its largest y and lies at pixel row 0. With a
  // view at (-100, -170) of 1200 x 840 and upp 1.5, pixel (0, 0) is (-100, 670) and pixel (400,
  // 280) is (500, 250).
  return {view.left() + pixel.x() * upp, view.bottom() - pixel.y() * upp};
}

QRectF TMapView::VisibleArea() {
  if (!UpdateView()) return {};
  return FApp->HostActiveEditor()->HostMap()->Container()->ViewArea();
}

void TMapView::ZoomAt(const QPointF& pixel, double factor) {
  if (factor <= 0 || !UpdateView()) return;
  const QPointF fixed = WidgetToModel(pixel);
  // The scale after the zoom, taken from the present view. In a view 800 pixels wide from x = -100
  // at 1.5 units per pixel, pixel 600 is model x 800; a factor of 1.25 gives 1.2 units, and the
  // centre 800 - 1.2 * 200 = 560 leaves 800 under pixel 600.
  const double upp = FApp->HostActiveEditor()->HostMap()->Container()->ScreenToMapDistance(1) / factor;
  FZoom *= factor;
  // The centre that keeps the model point under the pixel (model y grows up).
  FCentre = QPointF(fixed.x() - upp * (pixel.x() - width() / 2.0), fixed.y() + upp * (pixel.y() - height() / 2.0));
  FHasCentre = true;
  update();
}

void TMapView::PanBy(const QPointF& pixels) {
  if (!UpdateView()) return;
  const double upp = FApp->HostActiveEditor()->HostMap()->Container()->ScreenToMapDistance(1);
  // Taken from the view and not from FCentre, which means nothing until FHasCentre is set.
  const QPointF centre = FApp->HostActiveEditor()->HostMap()->Container()->ViewArea().center();
  // The centre goes against the drag so that the picture goes with it: 10 pixels right at 1.5
  // units per pixel takes 15 off x, 10 pixels down adds 15 to y.
  FCentre = QPointF(centre.x() - pixels.x() * upp, centre.y() + pixels.y() * upp);
  FHasCentre = true;
  update();
}

void TMapView::ZoomToExtent() {
  // This call also takes in a centre the plug-in has just set; otherwise the next UpdateView would
  // find it new and undo the reset below.
  if (!UpdateView()) return;
  FZoom = 1;
  FHasCentre = false;
  update();
}

void TMapView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  // A purely horizontal turn has no y delta and is left to the base class.
  if (steps == 0 || !FApp->HostActiveEditor()) return QWidget::wheelEvent(event);
  // A notch (120) zooms by a quarter, in or out.
  ZoomAt(event->position(), std::pow(1.25, steps / 120.0));
  event->accept();
}

void TMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Gives the container the new pixel size at once, without waiting for the paint.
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
    // The halo has to come before the figures. It is 9 pixels wide against their 2 or 3, so its
    // edges stay visible on both sides of a line.
    p.setPen(QPen(QColor(255, 170, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    DrawOutline(p, *container, f->Geometry(), f->Points(), 9);
  }
  int layerIndex = 0;
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    // The index also counts hidden layers, so hiding one does not change the colours of those
    // after it.
    const QColor base = LayerBaseColor(layerIndex++);
    if (!layer->Visible()) continue;
    for (const auto& f : layer->AllFeatures()) {
      QPolygonF poly;
      for (const QPointF& pt : f->Points()) poly << container->ModelToPixel(pt);
      ++FPainted;
      const THostFeatureStyle style = FeatureStyle(*layer, f.get(), base);
      const QColor color = style.Selected ? SelectedFigureColor() : style.Color;
      p.setPen(QPen(color, style.Selected ? 3 : 2));
      switch (f->Geometry()) {
        case TGeometryType::Point: {
          // Off is hollow, unknown grey, error crossed.
          const int32_t state = style.State;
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
      if (!style.Text.isEmpty()) {
        p.setPen(Qt::black);
        // A point's bounding rectangle has no size, so its text starts 6 pixels right of and 4
        // above its centre.
        p.drawText(poly.boundingRect().topRight() + QPointF(6, -4), style.Text);
      }
      if (style.Marked) {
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
    // The model is unchanged until the release, so the figure is still drawn at its old place as
    // well.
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
  // A pick takes the press whatever the button, before panning, the edit tool or the plug-in's
  // mode can see it.
  if (FPickLoop) {
    EndPick(event->button() == Qt::LeftButton, container->PixelToModel(at.x(), at.y()));
    return;
  }
  // The middle button pans in any mode, as in other GIS programs.
  if (event->button() == Qt::MiddleButton) {
    FPanning = true;
    FPanFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  container->SetCurrentPoint(container->PixelToModel(at.x(), at.y()));
  // While the edit tool is on, the plug-in's mode gets no presses, even those that hit no figure.
  if (container->EditTool()) {
    if (event->button() == Qt::LeftButton && StartDrag(container->PixelToModel(at.x(), at.y()))) update();
    return;
  }
  if (!container->CurrentHostMode()) return;
  const int32_t button = event->button() == Qt::LeftButton ? 0 : event->button() == Qt::RightButton ? 1 : 2;
  // The modifiers are added as bits: Shift with Ctrl gives 5.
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
  // Starting from the tolerance, only a vertex within 5 pixels of the press can be grabbed; of
  // equally near ones the later wins. If none is, -1 stays and the whole figure moves.
  double nearest = tolerance;
  for (int i = 0; i < best->Points().size(); ++i)
    if (const double d = QLineF(best->Points()[i], At).length(); d <= nearest) {
      nearest = d;
      FDragVertex = i;
    }
  // Equal ends mean no shift yet, which is how EndDrag tells a click from a drag.
  FDragFrom = FDragTo = At;
  return true;
}

// Applies the whole shift since the press to the figure's unchanged points, so steps do not add up
// rounding. Both the preview and the final edit use it, so the figure is moved to where it was
// shown.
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
  // Must come before FDragged is cleared, since DraggedPoints reads it.
  const QVector<QPointF> points = DraggedPoints();
  // The drag is over before the map is edited, so a failed edit leaves none behind, and the local
  // reference holds the figure meanwhile.
  ComPtr<THostFeature> dragged = std::exchange(FDragged, nullptr);
  auto editor = FApp->HostActiveEditor();
  // A click without a move selects only.
  if (Apply && editor && FDragTo != FDragFrom) {
    try {
      editor->HostMap()->MoveFeature(dragged, points);
      if (OnMapEdited) OnMapEdited();
    } catch (const Exception& e) {
      if (FApp->OnStatus) FApp->OnStatus(e.Message());
    }
  }
  update();
}

void TMapView::mouseMoveEvent(QMouseEvent* event) {
  if (FPanning) {
    PanBy(event->position() - FPanFrom);
    // Each move pans by the step since the last one, so the start moves along.
    FPanFrom = event->position();
    return;
  }
  auto editor = FApp->HostActiveEditor();
  if (!FDragged || !editor) return QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  FDragTo = editor->HostMap()->Container()->PixelToModel(at.x(), at.y());
  update();
}

void TMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (FPanning && event->button() == Qt::MiddleButton) {
    PanBy(event->position() - FPanFrom);
    FPanning = false;
    unsetCursor();
    return;
  }
  if (!FDragged || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  auto editor = FApp->HostActiveEditor();
  if (editor) {
    const QPoint at = event->position().toPoint();
    // The place of the release counts, even if no move event came for it.
    FDragTo = editor->HostMap()->Container()->PixelToModel(at.x(), at.y());
  }
  EndDrag(true);
}

}  // namespace tavex::host
