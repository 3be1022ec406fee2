#include "framework/coordinates/fill_bands.h"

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

void TFillBands::Edge(QPointF A, QPointF B) {
  if (!std::isfinite(A.x()) || !std::isfinite(A.y()) || !std::isfinite(B.x()) || !std::isfinite(B.y())) return;
  // The bands whose rows (and a pixel more, for antialiasing) the edge reaches.
  const double low = std::min(A.y(), B.y()) - 1, high = std::max(A.y(), B.y()) + 1;
  if (high < FTop || low > FTop + FCount * FHeight) return;
  const int k0 = int(std::clamp(std::floor((low - FTop) / FHeight), 0.0, double(FCount - 1)));
  const int k1 = int(std::clamp(std::floor((high - FTop) / FHeight), 0.0, double(FCount - 1)));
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

void FillRingsInBands(QPainter& P, const std::vector<QPolygonF>& Rings, Qt::FillRule Rule, const QBrush& Brush,
                      const std::function<bool()>& Going) {
  if (Brush.style() == Qt::NoBrush) return;
  int64_t edges = 0;
  for (const QPolygonF& ring : Rings) edges += ring.size();
  const QPaintDevice* device = P.device();
  if (edges <= FillBandEdges || !device || device->width() <= 0 || device->height() <= 0) {
    QPainterPath path;
    path.setFillRule(Rule);
    for (const QPolygonF& ring : Rings) {
      path.addPolygon(ring);
      path.closeSubpath();
    }
    P.fillPath(path, Brush);
    return;
  }
  const QTransform toDevice = P.combinedTransform();
  std::vector<QPolygonF> onDevice;
  onDevice.reserve(Rings.size());
  for (const QPolygonF& ring : Rings)
    if (ring.size() >= 3) onDevice.push_back(toDevice.map(ring));
  // Edges reaching over many bands are held by each: the bands are fewer
  // where that would hold more than twice the edges.
  const QRectF view(0, 0, device->width(), device->height());
  int count = FillBandCount(edges);
  const double rows = std::max(1.0, std::ceil(view.height() / count));
  int64_t held = 0;
  for (const QPolygonF& ring : onDevice)
    for (qsizetype i = 0; i < ring.size(); ++i) {
      const double a = ring[i].y(), b = ring[i + 1 < ring.size() ? i + 1 : 0].y();
      const double low = std::clamp(std::min(a, b), 0.0, view.height()), high = std::clamp(std::max(a, b), 0.0, view.height());
      if (std::isfinite(low) && std::isfinite(high)) held += 2 + int64_t((high - low) / rows);
    }
  if (held > 2 * edges) count = std::max(2, int(count * 2 * edges / held));
  TFillBands bands(view, count);
  for (const QPolygonF& ring : onDevice) {
    for (qsizetype i = 0; i < ring.size(); ++i) bands.Edge(ring[i], ring[i + 1 < ring.size() ? i + 1 : 0]);
    bands.EndRing();
  }
  for (int k = 0; k < bands.Count(); ++k) {
    if (Going && !Going()) break;
    bands.Fill(P, k, Brush, Rule);
  }
}

namespace {

template <class TPt>
void PolygonInParts(QPainter& P, const TPt* Points, int Count, Qt::FillRule Rule) {
  if (Count <= 0) return;
  if (Count <= StrokeRunSegments) {
    P.drawPolygon(Points, Count, Rule);
    return;
  }
  QPolygonF ring;
  ring.reserve(Count);
  for (int i = 0; i < Count; ++i) ring << QPointF(Points[i]);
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
