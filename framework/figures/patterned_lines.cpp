/*
 * Draws dashed polylines, arrow lines and Bezier paths through QPainter in integer points. A
 * dashed line takes its lengths from the pen style or from the caller; each part is walked edge by
 * edge, and the walk drops the end points of dashes into a buffer that draws them in pairs with a
 * solid pen. Lines without a usable pattern go to a plain stroke instead. The Bezier functions
 * collect a path first and then stroke or fill it by mode.
 */
#include "framework/figures/patterned_lines.h"

#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/path_parts.h"
#include "framework/coordinates/stroke_runs.h"

#include <QLine>
#include <QTransform>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavex {

namespace {

// The part as it is: a closed part as an unfilled polygon.
void DrawPlain(QPainter& DC, const QPoint* Points, int32_t Count, bool Closed) {
  if (Count < 2) return;
  if (Closed) {
    // Only the outline is wanted, so the brush is off while the polygon is stroked and put back
    // for the caller.
    const QBrush old = DC.brush();
    DC.setBrush(Qt::NoBrush);
    StrokePolylineInRuns(DC, Points, Count, true);
    DC.setBrush(old);
  } else {
    StrokePolylineInRuns(DC, Points, Count, false);
  }
}

// The strokes of one walk: point pairs, drawn 64 at a time, each batch
// counted before (a unit a stroke, and its pixels on the device) when the
// window counts the figure's work; past its limit the walk stops.
class TStrokeBuffer {
 public:
  explicit TStrokeBuffer(QPainter& DC)
      : FDC(DC), FWork(CurrentFigureWork()), FToDevice(DC.combinedTransform()), FView(DeviceView(DC)) {
    // The view grows by the pen width plus 2 on each side, with width 1 as the least: a pen of 5
    // gives 7.
    const double reach = std::max(DC.pen().widthF(), 1.0) + 2;
    FView.adjust(-reach, -reach, reach, reach);
    // The square root of the determinant is the mean scale to the device. A pen 0.5 wide under a
    // fourfold scale is 2 wide there, so with antialiasing it counts as heavy.
    FHeavy = DC.testRenderHint(QPainter::Antialiasing) && !DC.pen().isCosmetic() &&
             DC.pen().widthF() * std::sqrt(std::abs(FToDevice.determinant())) > 1;
  }
  bool Stopped() const { return FStopped; }
  void Put(double X, double Y) {
    // The capacity is even, so a full buffer holds whole pairs and flushing here never separates a
    // stroke's start from its end.
    if (FCount == kSize) Flush();
    FPoints[FCount++] = QPoint(int(std::lround(X)), int(std::lround(Y)));
  }
  // Must be called after the last Put, since nothing else draws the final batch. A start left
  // without an end is doubled, which makes it a stroke of no length that Flush drops.
  void Finish() {
    if (FCount % 2 == 1) {
      const QPoint last = FPoints[FCount - 1];
      if (FCount == kSize) Flush();
      FPoints[FCount++] = last;
    }
    Flush();
  }

 private:
  static constexpr int kSize = 128;
  // A stroke of no length draws nothing, as on the device.
  void Flush() {
    // Kept pairs are packed to the front of the same array; kept never passes i, so no unread
    // point is overwritten.
    int kept = 0;
    int64_t units = PaintCallWork;
    for (int i = 0; i + 1 < FCount; i += 2) {
      if (FPoints[i] == FPoints[i + 1]) continue;
      if (FWork)
        units += StrokeSegmentWork(FToDevice.map(QPointF(FPoints[i])), FToDevice.map(QPointF(FPoints[i + 1])), FView, FHeavy);
      FPoints[kept++] = FPoints[i];
      FPoints[kept++] = FPoints[i + 1];
    }
    // Emptied before the limit is checked, so that Put still has room after the walk was stopped.
    FCount = 0;
    if (FStopped || (FWork && !FWork->Spend(units))) {
      FStopped = true;
      return;
    }
    if (kept > 0) FDC.drawLines(FPoints, kept / 2);
  }
  QPainter& FDC;
  TFigureWork* FWork;
  QTransform FToDevice;
  QRectF FView;
  bool FHeavy = false;
  bool FStopped = false;
  QPoint FPoints[kSize];
  int FCount = 0;
};

// Mode 0 strokes and fills, 1 strokes, 2 fills; in parts past a few curves.
void DrawBezierMode(QPainter& DC, const QPainterPath& Path, uint8_t Mode) {
  if (Mode == 0) DrawPathInParts(DC, Path);
  else if (Mode == 1) StrokePathInParts(DC, Path, DC.pen());
  else FillPathInParts(DC, Path, DC.brush());
}

}  // namespace

// Even pattern entries are strokes and odd ones gaps. What alternates on screen is the parity of
// the points put, so a pattern of one entry gives strokes and gaps of equal length.
void DrawPatternedPart(QPainter& DC, const QPoint* Points, int32_t Count, const double* Pattern, int32_t PatternHigh,
                       bool BreakAtVertices, double Scale, bool Closed) {
  if (Count < 2) return;
  bool plain = PatternHigh < 0 || !Pattern || Scale <= 0;
  // One entry under about two pixels makes the whole part plain. This also guarantees that the
  // walk below advances at each step; a zero entry could keep it in place forever.
  for (int32_t i = 0; !plain && i <= PatternHigh; ++i)
    if (Pattern[i] * Scale <= 1.99) plain = true;
  if (plain) {
    DrawPlain(DC, Points, Count, Closed);
    return;
  }
  const QPen old = DC.pen();
  QPen solid = old;
  solid.setStyle(Qt::SolidLine);
  // Like the device's own lines, a stroke leaves out its end pixel.
  solid.setCapStyle(Qt::FlatCap);
  DC.setPen(solid);

  TStrokeBuffer strokes(DC);
  int32_t index = -1;
  double rest = 0;
  double x = Points[0].x(), y = Points[0].y();
  strokes.Put(x, y);
  // Gives the unused remainder of the current entry first, without moving index, and only then the
  // next entry, going round to 0 after PatternHigh.
  auto nextLength = [&] {
    if (rest != 0) {
      const double r = rest;
      rest = 0;
      return r;
    }
    index = index + 1 > PatternHigh ? 0 : index + 1;
    return Pattern[index];
  };
  const int32_t segments = Closed ? Count : Count - 1;
  for (int32_t s = 0; s < segments && !strokes.Stopped(); ++s) {
    const QPoint a = Points[s], b = Points[(s + 1) % Count];
    // A stroke cut at the last vertex starts again here, so it bends round the corner as two
    // strokes.
    if (rest > 0 && index % 2 == 0) strokes.Put(x, y);
    if (a == b) continue;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Length is counted along the longer axis, in pixels rather than true distance: on an edge
    // from (0,0) to (10,10) an entry of 5 ends at (5,5).
    const double total = std::max(std::abs(dx), std::abs(dy));
    double walked = 0;
    while (walked < total && !strokes.Stopped()) {
      walked += nextLength() * Scale;
      if (walked <= total) {
        x = a.x() + dx * walked / total;
        y = a.y() + dy * walked / total;
        strokes.Put(x, y);
        continue;
      }
      // Kept in pattern units, because the next edge multiplies by Scale again. With pattern {6},
      // Scale 1 and edges (0,0)-(10,0)-(10,10), the first stroke ends at (6,0), the gap overruns
      // the corner by 2, and the next stroke runs from (10,2) to (10,8).
      rest = (walked - total) / Scale;
      x = b.x();
      y = b.y();
      if (index % 2 == 0) {
        strokes.Put(x, y);
      } else if (BreakAtVertices) {
        strokes.Put(x, y);
        strokes.Put(x, y);
      }
    }
    x = b.x();
    y = b.y();
  }
  // The last batch has to be drawn before the caller's pen returns, as it would otherwise be
  // dashed a second time.
  strokes.Finish();
  DC.setPen(old);
}

void DrawPatternedPolyPolylineDC(QPainter& DC, const QPoint* Points, const int32_t* Counts, int32_t PartCount,
                                 const double* Pattern, int32_t PatternHigh, bool BreakAtVertices, double Scale,
                                 bool Closed) {
  // The pattern starts afresh in each part.
  for (int32_t p = 0; p < PartCount; ++p) {
    DrawPatternedPart(DC, Points, Counts[p], Pattern, PatternHigh, BreakAtVertices, Scale, Closed);
    Points += Counts[p];
  }
}

void DrawPatternedPolyPolyline(QPainter& Canvas, const QPoint* Points, const int32_t* Counts, bool Closed,
                               int32_t PartCount) {
  const QPen pen = Canvas.pen();
  // A pen of width 0 or 1 gives 2, just above the 1.99 limit under which DrawPatternedPart draws
  // plain.
  const double u = 2.0 * std::max(1, pen.width());
  std::vector<double> pattern;
  switch (pen.style()) {
    case Qt::DashLine: pattern = {3 * u}; break;
    case Qt::DotLine: pattern = {u}; break;
    case Qt::DashDotLine: pattern = {3 * u, u, u, u}; break;
    case Qt::DashDotDotLine: pattern = {3 * u, u, u, u, u, u}; break;
    default:
      for (int32_t p = 0; p < PartCount; ++p) {
        DrawPlain(Canvas, Points, Counts[p], Closed);
        Points += Counts[p];
      }
      return;
  }
  DrawPatternedPolyPolylineDC(Canvas, Points, Counts, PartCount, pattern.data(), int32_t(pattern.size()) - 1, false,
                              1, Closed);
}

void DrawPatternedPolyline(QPainter& Canvas, const QPoint* Points, int32_t Count, bool Closed) {
  DrawPatternedPolyPolyline(Canvas, Points, &Count, Closed, 1);
}

// Each wing ends 6 Sizes behind the tip and 2 Sizes to the side. For a line from (0,0) to (20,0)
// with Size 1 they are (14,-2) and (14,2). Lines of length 8 or less get no head, which also keeps
// the division from meeting a zero length.
void DrawArrowLine(QPainter& Canvas, const QPoint& P1, const QPoint& P2, bool Filled, double Size, bool BothEnds) {
  const QPoint line[2] = {P1, P2};
  DrawPatternedPolyline(Canvas, line, 2, false);
  const double lx = P2.x() - P1.x(), ly = P2.y() - P1.y();
  const double length = std::hypot(lx, ly);
  if (length <= 8) return;
  const double dx = lx / length * Size, dy = ly / length * Size;
  auto head = [&](const QPoint& E, double A) {
    QPoint wing[2];
    const double xy[2][2] = {{-6, 2}, {-6, -2}};
    for (int k = 0; k < 2; ++k) {
      const double X = xy[k][0], Y = xy[k][1];
      wing[k] = QPoint(int(std::lround(E.x() + A * X * dx + Y * dy)), int(std::lround(E.y() + A * X * dy - Y * dx)));
    }
    if (Filled) {
      Canvas.setBrush(QBrush(Canvas.pen().color(), Qt::SolidPattern));
      const QPoint triangle[3] = {wing[0], E, wing[1]};
      Canvas.drawPolygon(triangle, 3);
    } else {
      for (const QPoint& w : wing) {
        const QPoint l[2] = {w, E};
        DrawPatternedPolyline(Canvas, l, 2, false);
      }
    }
  };
  head(P2, 1);
  if (BothEnds) head(P1, -1);
}

// Takes one start point and three more per curve, so Count is 4, 7, 10 and so on; otherwise
// nothing is drawn and the result is false.
bool DrawBezierPath(QPainter& DC, const QPoint* Points, int32_t Count, uint8_t Mode) {
  if (!Points || Count < 4 || (Count - 1) % 3 != 0) return false;
  QPainterPath path(Points[0]);
  for (int32_t i = 1; i + 2 < Count; i += 3) path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
  path.closeSubpath();
  DrawBezierMode(DC, path, Mode);
  return true;
}

QPainterPath PolyBezierPath(const QPoint* Points, const int32_t* Counts, int32_t PartCount, bool& Ok) {
  QPainterPath path;
  Ok = Points && Counts;
  for (int32_t p = 0; Ok && p < PartCount; ++p) {
    const int32_t c = Counts[p];
    if (c < 1) {
      Ok = false;
      break;
    }
    // The part and its first point again: c + 1 points, index c the first.
    auto at = [&](int32_t i) { return QPointF(Points[i % c]); };
    path.moveTo(at(0));
    // Whole curves come first and straight lines use up the rest. With 7 points, two curves end at
    // index 6 and a line returns to the first point; with 6, the second curve itself ends there;
    // with 5, one curve is followed by two lines.
    const int32_t bezierEnd = 3 * (c / 3);
    int32_t i = 1;
    for (; i + 2 <= bezierEnd; i += 3) path.cubicTo(at(i), at(i + 1), at(i + 2));
    for (; i <= c; ++i) path.lineTo(at(i));
    path.closeSubpath();
    Points += c;
  }
  return path;
}

// When a part has a count below 1, the parts before it are still drawn, though the result is
// false.
bool DrawPolyBezierPath(QPainter& DC, const QPoint* Points, const int32_t* Counts, uint8_t Mode, int32_t PartCount) {
  bool ok = false;
  const QPainterPath path = PolyBezierPath(Points, Counts, PartCount, ok);
  DrawBezierMode(DC, path, Mode);
  return ok;
}

}  // namespace tavex
