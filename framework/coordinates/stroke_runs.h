#pragma once
// Strokes a line of many device points a run of segments at a time. Qt
// strokes a polyline's outline at once, and the crossing segments of one
// outline cost it their count on every scanline (a zigzag of 100,000
// vertices took 0.7 s, 2.6 s antialiased); a dashed pen dashes every
// segment whole, on the device or not. Here each run of RunSegments is one
// call, a run whose bounds (widened by the pen) miss the device is left
// out, a dashed pen's segment is cut to the device first, and the dashes
// keep their phase from run to run and across the cuts. A solid cosmetic
// pen is drawn in runs too (Qt draws its every pixel on the device: 10^5
// segments across the device took 0.63 s, 2.5 s antialiased, in one call);
// a dashed cosmetic one takes the line at once, as Qt alone lays its dashes.
// A wide pen's segment reaching far beyond the device is cut at a margin
// around it. When the window counts a figure's work (figure_work.h), each
// run is counted before it is drawn (a dashed cosmetic line: the part that
// fits), and the line stops at the figure's limit. A short line wholly on
// the device is drawn in one call, charged its bound once; so is a thin
// solid line where no work is counted (Qt clips it to the device itself).

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

class QPaintDevice;
class QPainter;

namespace tavex {

inline constexpr int StrokeRunSegments = 32;

// The part of segment A-B within R, as fractions T0 <= T1 of its length
// (Liang-Barsky); false when none of it is.
bool SegmentInRect(QPointF A, QPointF B, const QRectF& R, double& T0, double& T1);

// What a line's stroke takes from its painter besides the pen: the
// transform to the device and the device's pixels. Asked of the painter
// for each line they cost as much as a short line's drawing; a drawing of
// many figures on one painter takes them once (TStrokeViewScope).
struct TStrokeView {
  explicit TStrokeView(const QPainter& P);
  // Whether it is still P's: the same painter, its transforms unchanged.
  bool Holds(const QPainter& P) const;

  const QPainter* Painter;
  const QPaintDevice* Of;
  QTransform World;
  QRect Window, Viewport;
  bool WorldEnabled, ViewEnabled;
  QTransform ToDevice;
  QRectF Device;  // empty when unknown
  double Scale;   // how the transform scales an area's side
  bool Mapped;
  bool Plain;  // a pen of a pixel stays one on the device
};

// Installs P's view for the lines stroked on this thread while the scope
// lives (the painter active and its device the same throughout); a line on
// another painter, or after the transform changed, asks its own.
class TStrokeViewScope {
 public:
  explicit TStrokeViewScope(const QPainter& P);
  ~TStrokeViewScope();
  TStrokeViewScope(const TStrokeViewScope&) = delete;
  TStrokeViewScope& operator=(const TStrokeViewScope&) = delete;

 private:
  TStrokeView FView;
  const TStrokeView* FPrevious;
};

// Points[0..Count) as a polyline (Closed: back to the first), with the
// painter's pen; the brush is not used.
void StrokePolylineInRuns(QPainter& P, const QPoint* Points, int Count, bool Closed);
void StrokePolylineInRuns(QPainter& P, const QPointF* Points, int Count, bool Closed);

}  // namespace tavex
