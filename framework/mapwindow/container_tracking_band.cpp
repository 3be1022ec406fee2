// The map window's geometry input on screen: the rubber band of the running
// inputs, continuing a polyline and picking an adjust point.

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "core/colours/colours.h"
#include "framework/coordinates/device_view.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_tracking_internal.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_outlines.h"
#include "framework/shapes/shape_reshaping.h"

namespace tavex {

namespace track_impl = container_tracking_impl;

namespace container_tracking_impl {

// Thins a line to what can show in View: of each run of points beyond one common side, only the
// first and last stay. The segments left out lie wholly beyond that side, so neither the line nor
// a filled polygon changes inside View. An empty View turns the thinning off.
std::vector<QPoint> BandInView(const std::vector<QPoint>& Line, const QRect& View) {
  if (View.isEmpty()) return Line;
  // Two pixels clear of View: a pen of one pixel or a fill reaches no
  // further than its points.
  const QRect near = View.adjusted(-2, -2, 2, 2);
  auto sides = [&near](const QPoint& P) {
    // One bit per side: 1 left, 2 right, 4 above, 8 below, and 0 for a point inside. A point
    // beyond the upper left corner has 1 | 4 = 5.
    return unsigned(P.x() < near.left()) | unsigned(P.x() > near.right()) << 1 | unsigned(P.y() < near.top()) << 2 |
           unsigned(P.y() > near.bottom()) << 3;
  };
  std::vector<QPoint> kept;
  // The result is usually far shorter than a long line, so the space taken up front is capped; the
  // vector still grows if needed.
  kept.reserve(std::min<size_t>(Line.size(), 4096));
  for (size_t i = 0; i < Line.size();) {
    // The sides shared by the whole run so far. Codes 5, 1, 1, 0 share 1 over the first three
    // points and nothing with the fourth, so the run ends there: points 0 and 2 stay and point 1
    // is dropped.
    unsigned common = sides(Line[i]);
    size_t end = i + 1;
    if (common)
      for (; end < Line.size(); ++end) {
        const unsigned both = common & sides(Line[end]);
        if (!both) break;
        common = both;
      }
    // Both ends stay, so the segments joining the run to its neighbours keep their exact course. A
    // run of one point is added once.
    kept.push_back(Line[i]);
    if (end - 1 > i) kept.push_back(Line[end - 1]);
    i = end;
  }
  return kept;
}

}  // namespace container_tracking_impl

// --- Editing helpers

void TCustomContainer::ContinueInputPolyline(TShapeMultipart* Polyline, const TModelPoint* Pos) {
  // Extends an existing polyline by a new input that starts at the end nearest Pos, or at the end
  // of the last part when Pos is null or no end is found.
  if (!Polyline || Polyline->PartNumber() < 1) return;
  int32_t part = -1;
  int32_t point = -1;
  bool atFront = false;
  if (Pos && Polyline->FindNearestPolylineEndPoint(*Pos, std::numeric_limits<double>::max(), part, point)) {
    atFront = point == 0;
  } else {
    part = Polyline->PartNumber() - 1;
    point = Polyline->GetPartPointNumber(part) - 1;
  }
  // A part without points gives an index of −1, and there is nothing to continue from.
  if (part < 0 || point < 0) return;
  TCoordinateTransformator* transformator = TrackTransformator(nullptr);
  const TModelPoint startModel = Polyline->GetPoint(part, point);
  TFlatPoint start = transformator ? transformator->PointModelToFlat(startModel) : startModel;

  // The start is the input's first point and stays for it.
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  FTrackState->Clear();
  // If AddTrackPoint does not take the start, it is stored directly, because the code below counts
  // on it being point 0.
  if (!AddTrackPoint(start)) *FTrackState->AddPoint() = start;
  FTrackState->SetKeepPointsBeforeNextTrack(true);
  FTracking = false;

  StatusMessage(QStringLiteral(
      "Укажите новые точки полилинии. Завершение - правая кнопка. Используйте $i1Alt$iw для привязки к узлам"));
  std::unique_ptr<TShapeMultipart> tracked;
  try {
    // The returned shape only tells whether the input succeeded; the new points themselves are
    // read from FTrackState further down.
    tracked = TrackModelPolyline(3, nullptr);
  } catch (...) {
    StatusMessage(QString());
    // Switched off on failure and on success alike, or the next input would begin with the points
    // of this one.
    FTrackState->SetKeepPointsBeforeNextTrack(false);
    throw;
  }
  StatusMessage(QString());
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  if (!tracked) return;
  tracked.reset();

  TModelPointDynArray added;
  // Starts at 1, since point 0 is the polyline's own end and would be doubled.
  for (int32_t i = 1; i < TrackedCount(); ++i) {
    const TFlatPoint p = FTrackState->GetPoint(i);
    added.push_back(transformator ? transformator->PointFlatToModel(p) : p);
  }
  // Leaves before BeginUpdate, so an input without new points opens no update on the shape.
  if (added.empty()) return;
  Polyline->BeginUpdate(QStringLiteral("Ручной ввод точек полилинии"));
  try {
    for (const TModelPoint& p : added) {
      // The input runs outwards from the end, so at the front each point goes before the previous
      // one: adding A and then B to a line starting with P gives B, A, P.
      if (atFront)
        Polyline->InsertPoint(part, 0, p);
      else
        Polyline->InsertPoint(part, Polyline->GetPartPointNumber(part), p);
    }
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, even when an insertion throws.
    Polyline->EndUpdate();
    throw;
  }
  Polyline->EndUpdate();
}

int32_t TCustomContainer::FindNearestAdjustPoint(void* Layer, const TAdjustPointDynArray& AdjustPoints,
                                                 bool OnlySelectable, const TModelPoint& ModelPos) {
  // Finds the nearest point first and checks the tolerance only for that one. Returns its index in
  // AdjustPoints, or −1 if none qualifies or the nearest is too far away. Of equally near points
  // the first wins.
  int32_t best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < AdjustPoints.size(); ++i) {
    const TAdjustPoint& p = AdjustPoints[i];
    // Skipped points do not compete at all, so a hidden point cannot mask a visible one slightly
    // further away.
    if (p.PointType == atHidden || (OnlySelectable && !p.Selectable)) continue;
    const double d = track_impl::Distance(p.Position, ModelPos);
    if (d < bestDistance) {
      bestDistance = d;
      best = int32_t(i);
    }
  }
  if (best < 0) return -1;
  TCoordinateTransformator* transformator = TrackTransformator(Layer);
  // The distance is in model units, so the pixel tolerance is converted to them. Without a
  // transformator it is divided by the view scale: 6 pixels at 2 pixels per unit would be 3 units.
  const double tolerance = transformator ? transformator->DeltaModelPixels(ModelPos)
                                         : TCoordinateTransformator::DeltaDevicePixels() / FViewScale;
  return bestDistance < tolerance ? best : -1;
}

// --- The rubber band

void TCustomContainer::DrawTrackStates(QPainter* Canvas) {
  if (!Canvas) return;
  // Suspended inputs stay visible, the most recently suspended drawn first, and the running one is
  // drawn after them.
  for (auto it = FTrackStack.rbegin(); it != FTrackStack.rend(); ++it) DrawTrackState(it->get(), Canvas);
  if (FTracking) DrawTrackState(FTrackState.get(), Canvas);
}

void TCustomContainer::DrawMultipointMarker(QPainter* Canvas, int32_t X, int32_t Y) {
  // Reaches a pixels left and up of the centre and b − 1 right and down, so box(2, 3) covers X − 2
  // to X + 2, five pixels with the point in the middle.
  auto box = [&](int32_t a, int32_t b) { return QRect(QPoint(X - a, Y - a), QPoint(X + b - 1, Y + b - 1)); };
  auto triangle = [&](int32_t top, int32_t side, int32_t bottom) {
    const QPoint points[3] = {QPoint(X, Y - top), QPoint(X - side, Y + bottom), QPoint(X + side, Y + bottom)};
    Canvas->drawPolygon(points, 3);
  };
  switch (FMultipointTracker) {
    case mtCircle1: Canvas->drawEllipse(box(2, 3)); break;
    case mtCircle2: Canvas->drawEllipse(box(3, 4)); break;
    case mtCircle3: Canvas->drawEllipse(box(4, 5)); break;
    case mtSquare1: Canvas->drawRect(box(2, 3)); break;
    case mtSquare2: Canvas->drawRect(box(3, 4)); break;
    case mtSquare3: Canvas->drawRect(box(4, 5)); break;
    case mtTriangle1: triangle(3, 3, 2); break;
    case mtTriangle2: triangle(4, 4, 3); break;
    case mtTriangle3: triangle(5, 5, 4); break;
    case mtNone: break;
  }
}

void TCustomContainer::DrawTrackState(TTrackState* State, QPainter* Canvas) {
  const TTrackFigure figure = State->Figure();
  const int32_t count = State->Count();
  // The other figures start from a stored point and have nothing to show before it.
  if (count == 0 && figure != tfPoint && figure != tfMultipoint && figure != tfFixedRectangle) return;
  const TFlatPoint prev = State->TrackPrevPos();
  constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
  const TPoint p = track_impl::IsUndefined(prev) ? TPoint{kFar, kFar} : FlatToDevice(prev);
  // One transformator for all the points: FlatToDevice makes one a call.
  const TPaintFlatTransformator toDevice(FViewOrigin, FViewScale, UsedScaleXY(), FSizeFactor, muUnknown);
  std::vector<QPoint> points;
  points.reserve(size_t(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    const TPoint d = toDevice.PointFlatToDevice(State->GetPoint(i));
    points.emplace_back(d.X, d.Y);
  }
  const QPoint cursor(p.X, p.Y);
  // Without stored points the figure collapses onto the cursor, so front() is not called on an
  // empty vector.
  const QPoint first = points.empty() ? cursor : points.front();

  Canvas->save();
  // Black drawn in this mode inverts what lies beneath, so the band shows on light and dark
  // content alike. It also means that drawing the same pixels twice undoes the first drawing.
  Canvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  Canvas->setRenderHint(QPainter::Antialiasing, false);

  // The brush.
  bool solidFrame = false;
  if (track_impl::IsFillFigure(figure)) {
    Canvas->setBrush(ToQColor(clGray));
  } else if (figure == tfSelectRectangle) {
    // The fill depends on whether the cursor is left of the first corner, so the user sees the
    // drag direction. The callback may then replace the colour and ask for a solid frame.
    TColor fill = p.X < first.x() ? TColor(0xC0FFC0) : TColor(0xFFE0C0);
    if (State->SelectRectangleModeCallback()) State->SelectRectangleModeCallback()(fill, solidFrame);
    if (fill == track_impl::kNoFillColor)
      Canvas->setBrush(Qt::NoBrush);
    else
      Canvas->setBrush(ToQColor(fill));
  } else {
    Canvas->setBrush(Qt::NoBrush);
  }

  // The pen.
  QPen pen(Qt::black, 0);
  // A cosmetic pen stays one pixel wide whatever the painter's transformation.
  pen.setCosmetic(true);
  // A filled polygon with a single point is still just a line to the cursor, so it must be caught
  // before the fill figures below, whose missing pen would leave it invisible.
  if (figure == tfPoint || figure == tfMultipoint || figure == tfPolyline || figure == tfPolygon ||
      (figure == tfFillPolygon && count == 1)) {
    pen.setStyle(Qt::SolidLine);
  } else if (track_impl::IsFillFigure(figure)) {
    pen.setStyle(Qt::NoPen);
  } else if ((figure == tfSelectRectangle || figure == tfSelectCircle) && count == 1 && solidFrame &&
             p.X >= first.x()) {
    // The solid frame applies only while the cursor is not left of the first corner; dragging the
    // other way gives the dotted one.
    pen.setStyle(Qt::SolidLine);
  } else {
    pen.setStyle(Qt::DotLine);
  }
  Canvas->setPen(pen);

  // Normalized, because a drag to the left or upwards would give a negative width or height.
  const QRect dragRect = QRect(first, cursor).normalized();
  // The points to the cursor, those far beyond the view left out (a dotted
  // line keeps them all, for its dots' phase).
  const QRect view = pen.style() == Qt::DotLine ? QRect() : DeviceInPainter(*Canvas).toAlignedRect();
  auto band = [&](const std::vector<QPoint>& Points) {
    std::vector<QPoint> line = Points;
    line.push_back(cursor);
    return track_impl::BandInView(line, view);
  };
  auto circleAroundFirst = [&] {
    // The radius is the pixel distance from the first point to the cursor: an offset of (3, 4)
    // gives 5.
    const int r = int(std::lround(std::hypot(double(cursor.x() - first.x()), double(cursor.y() - first.y()))));
    Canvas->drawEllipse(first, r, r);
  };
  switch (figure) {
    case tfPoint:
      // In doubles: a point far off the device is clamped to the int range.
      Canvas->drawEllipse(QRectF(double(p.X) - 2, double(p.Y) - 2, 5, 5));
      break;
    case tfMultipoint:
      for (const QPoint& q : points) DrawMultipointMarker(Canvas, q.x(), q.y());
      break;
    case tfFillRectangle:
      Canvas->drawRect(dragRect);
      break;
    case tfFixedRectangle: {
      const TFlatPoint size = State->TrackFixedRectSize();
      // The size is in flat units and is scaled to pixels, with the vertical ratio applied to the
      // height only. The rectangle is centred on the cursor, as TrackMoving expects when it snaps
      // the centre.
      const int w = int(std::lround(size.X * FViewScale));
      const int h = int(std::lround(size.Y * FViewScale * UsedScaleXY()));
      Canvas->drawRect(QRect(p.X - w / 2, p.Y - h / 2, w, h));
      break;
    }
    case tfCircle:
    case tfSelectCircle:
    case tfFillCircle:
      circleAroundFirst();
      break;
    case tfEllipse:
    case tfFillEllipse:
      Canvas->drawEllipse(dragRect);
      break;
    case tfLine:
    case tfPolyline: {
      std::vector<QPoint> line = band(points);
      Canvas->drawPolyline(line.data(), int(line.size()));
      break;
    }
    case tfPolygon: {
      std::vector<QPoint> line = band(points);
      // One point and the cursor make only a line. The stored points are counted here, not the
      // thinned line, whose length depends on the view.
      if (points.size() >= 2)
        Canvas->drawPolygon(line.data(), int(line.size()));
      else
        Canvas->drawPolyline(line.data(), int(line.size()));
      break;
    }
    case tfFillPolygon: {
      std::vector<QPoint> line = band(points);
      if (points.size() == 1)
        Canvas->drawLine(first, cursor);
      else
        Canvas->drawPolygon(line.data(), int(line.size()));
      break;
    }
    case tfRectangle:
    case tfSelectRectangle:
    case tfZoomRectangle: {
      Canvas->drawRect(dragRect);
      // At zero width all the dividing lines would fall on one column and cancel one another in
      // the inverting mode.
      if (cursor.x() != first.x()) {
        const int n = State->RectangleLineCountX();
        for (int k = 1; k <= n; ++k) {
          // Divides the width into n + 1 equal parts: with n = 2 and a width of 90 the lines stand
          // 30 and 60 pixels from the first corner. The difference is signed, so this also works
          // for a drag to the left.
          const int x = first.x() + int(std::lround(double(cursor.x() - first.x()) * k / (n + 1)));
          Canvas->drawLine(x, first.y(), x, cursor.y());
        }
      }
      if (cursor.y() != first.y()) {
        const int n = State->RectangleLineCountY();
        for (int k = 1; k <= n; ++k) {
          const int y = first.y() + int(std::lround(double(cursor.y() - first.y()) * k / (n + 1)));
          Canvas->drawLine(first.x(), y, cursor.x(), y);
        }
      }
      if (figure == tfZoomRectangle) {
        // A second, solid frame three pixels wide is laid over the dotted one to set the zoom
        // rectangle apart.
        QPen thick(Qt::black, 3);
        Canvas->setPen(thick);
        Canvas->setBrush(Qt::NoBrush);
        Canvas->drawRect(dragRect);
      }
      break;
    }
    case tfNone:
      break;
  }
  // Gives back the caller's pen, brush and composition mode; left inverting, it would spoil
  // whatever is painted next.
  Canvas->restore();
}

}  // namespace tavex
