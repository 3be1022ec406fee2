#include "framework/coordinates/fill_bands.h"

#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/stroke_runs.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tavex {

int FillBandCount(int64_t Edges) { return int(std::clamp<int64_t>(Edges / FillBandEdges, 2, 64)); }

TFillBands::TFillBands(const QRectF& View, int Bands) {
  FCount = std::max(Bands, 1);
  FTop = std::floor(View.top());
  FLeft = std::floor(View.left());
  FRight = std::ceil(View.right());
  FHeight = std::max(1.0, std::ceil((std::ceil(View.bottom()) - FTop) / FCount));
  FParts.resize(size_t(FCount));
  FRings.resize(size_t(FCount));
}

QRect TFillBands::Rows(int Band) const {
  return QRect(int(FLeft), int(FTop + Band * FHeight), int(FRight - FLeft), int(FHeight));
}

std::pair<int, int> TFillBands::Reach(QPointF A, QPointF B) const {
  if (!std::isfinite(A.x()) || !std::isfinite(A.y()) || !std::isfinite(B.x()) || !std::isfinite(B.y())) return {1, 0};
  // The bands whose rows (and a pixel more, for antialiasing) the edge reaches.
  const double low = std::min(A.y(), B.y()) - 1, high = std::max(A.y(), B.y()) + 1;
  if (high < FTop || low > FTop + FCount * FHeight) return {1, 0};
  const int k0 = int(std::clamp(std::floor((low - FTop) / FHeight), 0.0, double(FCount - 1)));
  const int k1 = int(std::clamp(std::floor((high - FTop) / FHeight), 0.0, double(FCount - 1)));
  return {k0, k1};
}

void TFillBands::Edge(QPointF A, QPointF B) {
  const auto [k0, k1] = Reach(A, B);
  for (int k = k0; k <= k1; ++k) {
    QPolygonF& ring = FRings[size_t(k)];
    if (ring.isEmpty() || ring.back() != A) ring << A;
    ring << B;
  }
}

void TFillBands::EndRing() {
  for (QPolygonF& ring : FRings) {
    if (ring.size() >= 3) FParts[size_t(&ring - FRings.data())].push_back(std::move(ring));
    ring.clear();
  }
}

void TFillBands::Fill(QPainter& P, int Band, const QBrush& Brush, Qt::FillRule Rule) const {
  const std::vector<QPolygonF>& rings = this->Band(Band);
  if (rings.empty()) return;
  QPainterPath path;
  path.setFillRule(Rule);
  for (const QPolygonF& ring : rings) {
    path.addPolygon(ring);
    path.closeSubpath();
  }
  // A patterned brush stays where the painter's coordinates put it.
  QBrush brush = Brush;
  brush.setTransform(Brush.transform() * P.worldTransform());
  P.save();
  P.setWorldTransform(QTransform());
  P.setClipRect(Rows(Band), P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  P.fillPath(path, brush);
  P.restore();
}

namespace {

// Rings reaching farther than FillFarReach beyond the device are cut at
// FillClipMargin around it: Qt's antialiased fill walks an edge's whole
// length (an area of a curve a million pixels across, flattened to 514
// edges, took 1.0 s in one call). A cut point rounded by Qt to a 64th of a
// pixel turns a nearly level edge a little, so rings nearer are left whole.
constexpr double FillFarReach = 32768;
constexpr double FillClipMargin = 1024;

// The part of Ring within R (Sutherland and Hodgman): what lies outside a
// side is taken along that side, outside the device, so each point within
// R keeps its winding number and either fill rule gives the same pixels.
QPolygonF ClipRing(const QPolygonF& Ring, const QRectF& R) {
  QPolygonF ring = Ring, out;
  for (int side = 0; side < 4 && !ring.isEmpty(); ++side) {
    auto inside = [&](QPointF A) {
      return side == 0 ? A.x() >= R.left() : side == 1 ? A.x() <= R.right() : side == 2 ? A.y() >= R.top() : A.y() <= R.bottom();
    };
    auto cut = [&](QPointF A, QPointF B) {
      const bool vertical = side < 2;
      const double at = side == 0 ? R.left() : side == 1 ? R.right() : side == 2 ? R.top() : R.bottom();
      const double t = vertical ? (at - A.x()) / (B.x() - A.x()) : (at - A.y()) / (B.y() - A.y());
      return vertical ? QPointF(at, A.y() + (B.y() - A.y()) * t) : QPointF(A.x() + (B.x() - A.x()) * t, at);
    };
    out.clear();
    for (qsizetype i = 0; i < ring.size(); ++i) {
      const QPointF a = ring[i], b = ring[i + 1 < ring.size() ? i + 1 : 0];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out << a;
      if (ia != ib) out << cut(a, b);
    }
    std::swap(ring, out);
  }
  return ring;
}

}  // namespace

void FillRingsInBands(QPainter& P, const std::vector<QPolygonF>& Rings, Qt::FillRule Rule, const QBrush& Brush,
                      const std::function<bool()>& Going) {
  if (Brush.style() == Qt::NoBrush) return;
  int64_t edges = 0;
  for (const QPolygonF& ring : Rings) edges += ring.size();
  TFigureWork* const work = CurrentFigureWork();
  const QTransform toDevice = P.combinedTransform();
  const QRectF view = DeviceView(P);
  const bool hasDevice = !view.isEmpty();
  const bool antialiased = P.testRenderHint(QPainter::Antialiasing);
  const QRectF near = view.adjusted(-FillClipMargin, -FillClipMargin, FillClipMargin, FillClipMargin);
  const QRectF reach = view.adjusted(-FillFarReach, -FillFarReach, FillFarReach, FillFarReach);
  bool far = false;
  for (qsizetype i = 0; hasDevice && !far && i < qsizetype(Rings.size()); ++i)
    far = !reach.contains(toDevice.mapRect(Rings[size_t(i)].boundingRect()));
  if (!hasDevice || (edges <= FillBandEdges && !far)) {
    if (work && hasDevice) {
      // Counted before: its edges, the scanlines they cross and the pixels.
      int64_t units = PaintCallWork;
      QRectF bounds;
      for (const QPolygonF& ring : Rings) {
        const QPolygonF on = toDevice.map(ring);
        units += RingFillWork(on, view, antialiased);
        bounds |= on.boundingRect();
      }
      bounds &= view;
      units += int64_t(std::max(0.0, bounds.width()) * std::max(0.0, bounds.height()) / 256);
      if (!work->Spend(units)) return;
    }
    QPainterPath path;
    path.setFillRule(Rule);
    for (const QPolygonF& ring : Rings) {
      path.addPolygon(ring);
      path.closeSubpath();
    }
    P.fillPath(path, Brush);
    return;
  }
  // Mapping the edges to the device and measuring the bands they reach are
  // work too, counted before they are done: a unit an edge.
  if (work && !work->Spend(edges)) return;
  std::vector<QPolygonF> onDevice;
  onDevice.reserve(Rings.size());
  for (const QPolygonF& ring : Rings)
    if (ring.size() >= 3) onDevice.push_back(far ? ClipRing(toDevice.map(ring), near) : toDevice.map(ring));
  if (far) {
    edges = 0;
    for (const QPolygonF& ring : onDevice) edges += ring.size();
  }
  // Edges reaching over many bands are held by each: the bands are fewer
  // where that would hold more than twice the edges.
  int count = edges <= FillBandEdges ? 1 : FillBandCount(edges);
  const double rows = std::max(1.0, std::ceil(view.height() / count));
  int64_t held = 0;
  for (const QPolygonF& ring : onDevice)
    for (qsizetype i = 0; i < ring.size(); ++i) {
      const double a = ring[i].y(), b = ring[i + 1 < ring.size() ? i + 1 : 0].y();
      const double low = std::clamp(std::min(a, b), 0.0, view.height()), high = std::clamp(std::max(a, b), 0.0, view.height());
      if (std::isfinite(low) && std::isfinite(high)) held += 2 + int64_t((high - low) / rows);
    }
  if (count > 1 && held > 2 * edges) count = std::max(2, int(count * 2 * edges / held));
  TFillBands bands(view, count);
  if (work) {
    // Dealing is a unit for each band an edge goes into, counted before: a
    // ring running up and down the view holds each edge in every band. The
    // first band's fill counts four for each of its edges at least: when
    // that passes the room left, the fill is refused before any dealing.
    std::vector<int64_t> starts(size_t(count) + 1);
    for (const QPolygonF& ring : onDevice)
      for (qsizetype i = 0; i < ring.size(); ++i) {
        const auto [k0, k1] = bands.Reach(ring[i], ring[i + 1 < ring.size() ? i + 1 : 0]);
        if (k0 > k1) continue;
        ++starts[size_t(k0)];
        --starts[size_t(k1) + 1];
      }
    held = 0;
    int64_t first = 0;
    int64_t in = 0;
    for (int k = 0; k < count; ++k) {
      in += starts[size_t(k)];
      held += in;
      if (!first) first = in;
    }
    if (!work->Spend(held)) return;
    if (first && work->Room() < PaintCallWork + 4 * first) {
      work->Spend(PaintCallWork + 4 * first);
      return;
    }
  }
  for (const QPolygonF& ring : onDevice) {
    for (qsizetype i = 0; i < ring.size(); ++i) bands.Edge(ring[i], ring[i + 1 < ring.size() ? i + 1 : 0]);
    bands.EndRing();
  }
  for (int k = 0; k < bands.Count(); ++k) {
    if (Going && !Going()) break;
    if (work && !bands.Band(k).empty()) {
      // Each band counted before it is filled, as a whole fill would be.
      const QRectF rows = bands.Rows(k);
      int64_t units = PaintCallWork + int64_t(rows.width() * rows.height() / 256);
      for (const QPolygonF& ring : bands.Band(k)) units += RingFillWork(ring, rows, antialiased);
      if (!work->Spend(units)) break;
    }
    bands.Fill(P, k, Brush, Rule);
  }
}

namespace {

template <class TPt>
void PolygonInParts(QPainter& P, const TPt* Points, int Count, Qt::FillRule Rule) {
  if (Count <= 0) return;
  if (Count <= StrokeRunSegments) {
    if (TFigureWork* work = CurrentFigureWork()) {
      // Its area and outline counted before.
      QPolygonF ring;
      for (int i = 0; i < Count; ++i) ring << QPointF(Points[i]);
      ring = P.combinedTransform().map(ring);
      const QRectF view = DeviceView(P);
      const bool antialiased = P.testRenderHint(QPainter::Antialiasing);
      int64_t units = PaintCallWork + RingFillWork(ring, view, antialiased);
      for (int i = 0; i < Count; ++i)
        units += StrokeSegmentWork(ring[i], ring[i + 1 < Count ? i + 1 : 0], view, antialiased && !P.pen().isCosmetic());
      const QRectF bounds = ring.boundingRect() & view;
      units += int64_t(std::max(0.0, bounds.width()) * std::max(0.0, bounds.height()) / 256);
      if (!work->Spend(units)) return;
    }
    P.drawPolygon(Points, Count, Rule);
    return;
  }
  // Written in place: a ring may have millions of vertices.
  QPolygonF ring(Count);
  std::copy(Points, Points + Count, ring.data());
  FillRingsInBands(P, {ring}, Rule, P.brush());
  StrokePolylineInRuns(P, Points, Count, true);
}

}  // namespace

void DrawPolygonInParts(QPainter& P, const QPoint* Points, int Count, Qt::FillRule Rule) {
  PolygonInParts(P, Points, Count, Rule);
}

void DrawPolygonInParts(QPainter& P, const QPointF* Points, int Count, Qt::FillRule Rule) {
  PolygonInParts(P, Points, Count, Rule);
}

}  // namespace tavex
