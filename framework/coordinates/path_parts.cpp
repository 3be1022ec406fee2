#include "framework/coordinates/path_parts.h"

#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tavex {

int64_t CurveChords(double Across) {
  if (!std::isfinite(Across)) return 512;
  return std::clamp<int64_t>(2 + int64_t(4 * std::sqrt(std::max(Across, 0.0))), 1, 512);
}

namespace {

// Qt flattens a filled curve, and the outline of a wide solid pen, to a
// quarter of a device pixel (a path mapped to twice the device's size and
// flattened to half a pixel is that); a thin or dashed pen's line to half
// a pixel. Flattened so, a fill and a thin or dashed line are Qt's pixels.
constexpr double FlattenScale = 2;
double StrokeFlattenScale(const QPen& Pen, const QTransform& ToDevice) {
  const double scale = std::sqrt(std::abs(ToDevice.determinant()));
  const bool thin = Pen.isCosmetic() || Pen.widthF() * scale <= 1;
  return thin || Pen.style() != Qt::SolidLine ? 1 : FlattenScale;
}
// Qt makes a chord and it is mapped back in about 70 ns: two count a unit.
constexpr int64_t ChordsPerUnit = 2;

struct TPathMeasure {
  int64_t Chords = 0;  // the points its flattening makes at most
  int Fit = 0;         // the elements whose flattening fits half the room
  QRectF Device;       // the control points' bounds on the device
};

int64_t FlattenWork(int Elements, int64_t Chords) { return Elements + Chords / ChordsPerUnit; }

TPathMeasure Measure(const QPainterPath& Path, const QTransform& ToDevice, int64_t Room) {
  TPathMeasure m;
  const int n = Path.elementCount();
  double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
  auto take = [&](const QPainterPath::Element& E) {
    const QPointF d = ToDevice.map(QPointF(E.x, E.y));
    left = std::min(left, d.x()), right = std::max(right, d.x());
    top = std::min(top, d.y()), bottom = std::max(bottom, d.y());
    return d;
  };
  QPointF last;
  m.Fit = n;
  bool fits = true;
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element& e = Path.elementAt(i);
    const QPointF d = take(e);
    if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
      const QPointF c2 = take(Path.elementAt(i + 1)), end = take(Path.elementAt(i + 2));
      const double x0 = std::min({last.x(), d.x(), c2.x(), end.x()}), x1 = std::max({last.x(), d.x(), c2.x(), end.x()});
      const double y0 = std::min({last.y(), d.y(), c2.y(), end.y()}), y1 = std::max({last.y(), d.y(), c2.y(), end.y()});
      m.Chords += CurveChords(FlattenScale * std::max(x1 - x0, y1 - y0));
      last = end;
      i += 2;
    } else {
      m.Chords += 1;
      last = d;
    }
    if (fits && 2 * FlattenWork(i + 1, m.Chords) > Room / 2) {
      m.Fit = i + 1 - (e.type == QPainterPath::CurveToElement ? 3 : 1);
      fits = false;
    }
  }
  if (n > 0) m.Device = QRectF(QPointF(left, top), QPointF(right, bottom));
  return m;
}

// The first Count elements of Path.
QPainterPath Prefix(const QPainterPath& Path, int Count) {
  QPainterPath part;
  for (int i = 0; i < Count; ++i) {
    const QPainterPath::Element& e = Path.elementAt(i);
    if (e.type == QPainterPath::MoveToElement) part.moveTo(e.x, e.y);
    else if (e.type == QPainterPath::LineToElement) part.lineTo(e.x, e.y);
    else if (e.type == QPainterPath::CurveToElement && i + 2 < Count) {
      const QPainterPath::Element &c2 = Path.elementAt(i + 1), &end = Path.elementAt(i + 2);
      part.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
      i += 2;
    }
  }
  return part;
}

enum TPathCall { pcDraw, pcFill, pcStroke };

void PathInParts(QPainter& P, const QPainterPath& Path, const QBrush& Brush, const QPen& Pen, TPathCall Call) {
  const bool fill = Brush.style() != Qt::NoBrush, stroke = Pen.style() != Qt::NoPen;
  if (Path.isEmpty() || (!fill && !stroke)) return;
  const QTransform toDevice = P.combinedTransform();
  TFigureWork* const work = CurrentFigureWork();
  const int64_t room = work ? work->Room() : std::numeric_limits<int64_t>::max();
  const TPathMeasure m = Measure(Path, toDevice, room);
  const QRectF view = DeviceView(P);
  if (Path.elementCount() <= PathPartElements && m.Device.width() <= SmallPathPixels &&
      m.Device.height() <= SmallPathPixels) {
    if (work) {
      // Its chords, each on every scanline it may cross, and its pixels.
      const double reach = stroke ? std::max(Pen.widthF(), 1.0) + 2 : 1;
      const QRectF on = m.Device.adjusted(-reach, -reach, reach, reach) & view;
      const double w = std::max(0.0, on.width()), h = std::max(0.0, on.height());
      if (!work->Spend(PaintCallWork + m.Chords * (1 + int64_t(h)) + int64_t(w * h / 256))) return;
    }
    if (Call == pcDraw) P.drawPath(Path);
    else if (Call == pcFill) P.fillPath(Path, Brush);
    else P.strokePath(Path, Pen);
    return;
  }
  // Flattened as Qt would, counted before by the chords it can make (for
  // an area and its outline both when they differ); when that does not
  // fit, the outline's first part is stroked and the area left out.
  const bool whole = !work || 2 * FlattenWork(Path.elementCount(), m.Chords) <= room;
  if (!whole && m.Fit <= 1) {
    work->Spend(room + 1);
    return;
  }
  const QPainterPath part = whole ? Path : Prefix(Path, m.Fit);
  if (work) work->Spend(whole ? 2 * FlattenWork(part.elementCount(), m.Chords) : room / 2);
  // The subpaths flattened to 1 / (2 Scale) of a device pixel, in the
  // painter's coordinates.
  auto flatten = [&](double Scale) {
    const QTransform flat = toDevice * QTransform::fromScale(Scale, Scale);
    bool invertible = false;
    const QTransform back = flat.inverted(&invertible);
    std::vector<QPolygonF> rings;
    if (invertible)
      for (const QPolygonF& polygon : part.toSubpathPolygons(flat)) rings.push_back(back.map(polygon));
    return rings;
  };
  std::vector<QPolygonF> rings;
  if (fill && whole) {
    rings = flatten(FlattenScale);
    FillRingsInBands(P, rings, Path.fillRule(), Brush);
  }
  if (stroke) {
    const double scale = StrokeFlattenScale(Pen, toDevice);
    if (rings.empty() || scale != FlattenScale) rings = flatten(scale);
    const QPen pen = P.pen();
    P.setPen(Pen);
    for (const QPolygonF& ring : rings) {
      if (work && work->Stopped()) break;
      const int n = int(ring.size());
      if (n < 2) continue;
      // A subpath back at its start is closed: joined there, not capped.
      const bool closed = n > 2 && ring.front() == ring.back();
      StrokePolylineInRuns(P, ring.constData(), closed ? n - 1 : n, closed);
    }
    P.setPen(pen);
  }
  if (!whole) work->Spend(room + 1);
}

}  // namespace

void DrawPathInParts(QPainter& P, const QPainterPath& Path) { PathInParts(P, Path, P.brush(), P.pen(), pcDraw); }

void FillPathInParts(QPainter& P, const QPainterPath& Path, const QBrush& Brush) {
  PathInParts(P, Path, Brush, QPen(Qt::NoPen), pcFill);
}

void StrokePathInParts(QPainter& P, const QPainterPath& Path, const QPen& Pen) {
  PathInParts(P, Path, QBrush(), Pen, pcStroke);
}

}  // namespace tavex
