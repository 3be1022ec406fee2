#pragma once
// Fills rings of many edges a horizontal band of the device at a time. Qt
// fills a path's edges at once, each crossing edge counted on every
// scanline (an antialiased zigzag of 10^6 vertices took 3.6 s in one call);
// here each band is one call, of the edges that reach its rows, clipped to
// them. The edges are Qt's own, never cut (a cut point moved by a 64th of
// a pixel turns a nearly level edge by many pixels); a run of edges that
// stays above or below the band is one edge between its ends, on the same
// side, crossing none of the band's rows, so either fill rule gives the
// same pixels in the band as the whole fill. Edges wholly above or below
// the device are never taken.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QBrush;
class QPainter;

namespace tavex {

// Rings of at most this many edges are filled in one call.
inline constexpr int64_t FillBandEdges = 4096;

// Bands for Edges edges: two at least, 64 at most.
int FillBandCount(int64_t Edges);

// Gathers rings, given edge by edge in device points, for the bands of View.
class TFillBands {
 public:
  TFillBands(const QRectF& View, int Bands);
  void Edge(QPointF A, QPointF B);
  // The first and last band Edge puts A-B into (first > last: none).
  std::pair<int, int> Reach(QPointF A, QPointF B) const;
  // The ring given since the last EndRing is complete.
  void EndRing();
  int Count() const { return FCount; }
  const std::vector<QPolygonF>& Band(int Band) const { return FParts[size_t(Band)]; }
  // The band's rows on the device.
  QRect Rows(int Band) const;
  // Fills the band's rings, clipped to its rows, with the painter's world
  // transform set aside.
  void Fill(QPainter& P, int Band, const QBrush& Brush, Qt::FillRule Rule) const;

 private:
  double FTop, FHeight, FLeft, FRight;
  int FCount;
  std::vector<std::vector<QPolygonF>> FParts;
  std::vector<QPolygonF> FRings;
};

// Fills the rings (in the painter's coordinates) with Brush and no pen, a
// band at a time when they have more than FillBandEdges edges; the bands
// hold no more than about twice the edges between them. Rings reaching far
// beyond the device are cut to a margin around it first (the cuts lie
// outside it). When the window counts a figure's work (figure_work.h),
// each call is counted before it is made and the fill stops at the limit.
// Going, when given, is asked before each band; false leaves the rest out.
void FillRingsInBands(QPainter& P, const std::vector<QPolygonF>& Rings, Qt::FillRule Rule, const QBrush& Brush,
                      const std::function<bool()>& Going = {});

// A polygon as QPainter::drawPolygon draws it, with the painter's brush and
// pen: one call for a few points (StrokeRunSegments at most), else its area
// in bands and its outline in runs (stroke_runs.h).
void DrawPolygonInParts(QPainter& P, const QPoint* Points, int Count, Qt::FillRule Rule = Qt::OddEvenFill);
void DrawPolygonInParts(QPainter& P, const QPointF* Points, int Count, Qt::FillRule Rule = Qt::OddEvenFill);

}  // namespace tavex
