/*
 * Draws a patterned line by measuring everything as arc length along the walked points.
 * BuildSegments turns the points into straight segments with running start positions, Draw splits
 * the total length into begin, repeated period and end parts, and DrawPart hands each visible
 * element to DrawElementOnSegment, one call per segment it touches. TDrawLine3 keeps that flow but
 * cuts the figures' lines arithmetically and batches them, so its batches must be flushed at the
 * end. TDrawLine6 runs its own loop, alternating stretches of plain axis with uncut symbols. The
 * painter and DrawRecord.Rotation are shared state that changes from element to element.
 */
#include "framework/fonts/exfont_lines.h"

#include "framework/coordinates/stroke_runs.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace tavex {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// A period shorter than this (also 0 or negative) has no end along a
// segment: its figures are drawn once per segment instead.
constexpr double MinPeriodPixels = 0.1;
// Begin and end figures may hang this many symbol units over the line's
// ends without being cut.
constexpr double OverhangUnits = 12;
// Points per cubic curve when a Bezier chain is walked.
constexpr int BezierSteps = 20;
// A line style's element lines go to Qt this many at a time, whichever
// figures they are of: a line of many elements is never one call.
constexpr size_t LinesPerCall = 1024;

QPointF BezierPoint(const QPointF& P0, const QPointF& P1, const QPointF& P2, const QPointF& P3, double t) {
  const double u = 1 - t;
  return P0 * (u * u * u) + P1 * (3 * u * u * t) + P2 * (3 * u * t * t) + P3 * (t * t * t);
}

QPointF Rounded(const QPointF& P) { return QPointF(std::round(P.x()), std::round(P.y())); }

// Liang-Barsky: the parameter range of A + t (B - A), t in [0, 1], inside R.
bool ClipParams(const QPointF& A, const QPointF& B, const QRectF& R, double& T0, double& T1) {
  T0 = 0;
  T1 = 1;
  const double DX = B.x() - A.x(), DY = B.y() - A.y();
  const double P[4] = {-DX, DX, -DY, DY};
  const double Q[4] = {A.x() - R.left(), R.right() - A.x(), A.y() - R.top(), R.bottom() - A.y()};
  for (int i = 0; i < 4; ++i) {
    if (P[i] == 0) {
      if (Q[i] < 0) return false;
    } else {
      const double T = Q[i] / P[i];
      if (P[i] < 0)
        T0 = std::max(T0, T);
      else
        T1 = std::min(T1, T);
    }
  }
  return T0 <= T1;
}

int PenPixels(double Width, bool Selected) {
  return SaturatedRound(Width + (Selected ? ExSelectionWidth : 0));
}

}  // namespace

// The painter's state is saved here and restored in the destructor, so the painter must outlive
// this object, and other saves made meanwhile must be balanced before it is destroyed. Back takes
// the caller's Mirror flag: mirroring a line means walking its points in reverse, not flipping its
// figures.
TDrawLine::TDrawLine(QPainter* ADC, std::vector<QPoint> APoints, const TLine& ALine, const TExDrawParams& ADrawRecord,
                     bool ASelected, double AViewScale, bool AAllLine, bool AWithLast, int ARadius,
                     const QRect& ALineClipRect)
    : ViewScale(AViewScale),
      DC(ADC),
      FPoints(std::move(APoints)),
      Line(ALine),
      DrawRecord(ADrawRecord),
      Selected(ASelected),
      AllLine(AAllLine),
      WithLast(AWithLast),
      Radius(ARadius),
      Back(ADrawRecord.Mirror) {
  // DrawRecord is this object's own copy. Mirror can be cleared here because Back has already been
  // read from the parameter; Rotation is overwritten for each segment as drawing goes on.
  DrawRecord.Size = 10;
  DrawRecord.Rotation = 0;
  DrawRecord.Mirror = false;
  DC->save();
  DC->setRenderHint(QPainter::Antialiasing, false);
  // The area used for culling comes from the first source at hand: the caller's rectangle, then
  // the painter's clip, then the whole device. If none applies, the rectangle is not set here, and
  // the drawing code tests isEmpty before it clips to it.
  if (!ALineClipRect.isEmpty()) {
    MyClipRect = ALineClipRect;
  } else if (DC->hasClipping()) {
    MyClipRect = DC->clipBoundingRect().toAlignedRect();
  } else if (DC->device()) {
    MyClipRect = QRect(0, 0, DC->device()->width(), DC->device()->height());
  }
  if (Radius <= 0) {
    // Wide enough for the pattern's figures and a selected pen.
    const TSingleRect B = Line.GetBoundsRect();
    const double Extent = std::max({std::fabs(B.Top), std::fabs(B.Bottom), 1.0f});
    Radius = SaturatedRound(Extent * ViewScale) + ExSelectionWidth + 2;
  }
}

TDrawLine::~TDrawLine() { DC->restore(); }

// Returns the points in drawing order, with curves flattened. For a Bezier chain the closing point
// is added before flattening, because it is the last curve's end point: 6 closed points become 7,
// which make two curves. For a polyline it is added after the reversal, so a reversed closed line
// still ends at the point it starts from.
std::vector<QPointF> TDrawLine::WalkPoints() const {
  std::vector<QPointF> P;
  P.reserve(FPoints.size() + 1);
  for (const QPoint& Q : FPoints) P.emplace_back(Q);
  if (FIsBezier && P.size() >= 4) {
    if (Closed) P.push_back(P.front());
    std::vector<QPointF> Flat;
    Flat.reserve(P.size() / 3 * BezierSteps + 4);
    Flat.push_back(P[0]);
    size_t i = 0;
    for (; i + 3 < P.size(); i += 3)
      for (int k = 1; k <= BezierSteps; ++k)
        Flat.push_back(Rounded(BezierPoint(P[i], P[i + 1], P[i + 2], P[i + 3], double(k) / BezierSteps)));
    // The loop leaves i at the last curve's end point, which is already in Flat, so the increment
    // steps over it. Points too few to form another curve are joined by straight lines: with 8
    // points, i stops at 6 and only P[7] is added.
    for (++i; i < P.size(); ++i) Flat.push_back(P[i]);
    P = std::move(Flat);
    if (Back) std::reverse(P.begin(), P.end());
    return P;
  }
  if (Back) std::reverse(P.begin(), P.end());
  if (Closed && P.size() > 1) P.push_back(P.front());
  return P;
}

// Start is the arc length at which a segment begins, so (0,0), (30,0), (30,40) give segments
// starting at 0 and 30 and a total of 70. Start never decreases, and the searches in DrawAxis and
// TDrawLine6::Draw depend on that. With fewer than two points the list stays empty and the Draw
// methods return at once.
void TDrawLine::BuildSegments() {
  FSegments.clear();
  FTotal = 0;
  const std::vector<QPointF> P = WalkPoints();
  if (P.size() < 2) return;
  FSegments.reserve(P.size() - 1);
  double Cos = 1, Sin = 0;
  for (size_t i = 0; i + 1 < P.size(); ++i) {
    TSegment S;
    S.A = P[i];
    S.B = P[i + 1];
    S.Start = FTotal;
    const double DX = S.B.x() - S.A.x(), DY = S.B.y() - S.A.y();
    S.Length = std::hypot(DX, DY);
    // A segment too short to have a direction keeps the previous one.
    if (S.Length > 0.01) {
      Cos = DX / S.Length;
      Sin = DY / S.Length;
    }
    S.Cos = Cos;
    S.Sin = Sin;
    FTotal += S.Length;
    FSegments.push_back(S);
  }
  const int Grow = SaturatedRound(Radius * ViewScale) + 1;
  SelfClipRect = MyClipRect.adjusted(-Grow, -Grow, Grow, Grow);
}

bool TDrawLine::SegmentVisible(const TSegment& S) const {
  double T0, T1;
  return ClipParams(S.A, S.B, QRectF(SelfClipRect), T0, T1);
}

// Arc may lie outside the segment, in which case the point is extrapolated along its direction.
// Elements that began before a corner need this: one starting at arc 25 on a segment starting at
// 30 gets its origin 5 pixels behind the corner.
QPointF TDrawLine::PointAt(const TSegment& S, double Arc) const {
  const double D = Arc - S.Start;
  return QPointF(S.A.x() + D * S.Cos, S.A.y() + D * S.Sin);
}

// Degrees in the range 0 to 360, counter-clockwise as seen on screen. Sin is negated because
// device Y grows downwards: a segment going straight up has Sin = -1 and gives 90.
float TDrawLine::SegmentRotation(const TSegment& S) const {
  double A = std::atan2(-S.Sin, S.Cos) * 180 / std::numbers::pi;
  if (A < 0) A += 360;
  // A tiny negative angle plus 360 can round to exactly 360, so the upper bound is tested as well.
  if (A >= 360) A -= 360;
  return float(A);
}

// Draws Count elements of length Len, the first at arc First, limited to arcs Lo to Hi. An element
// that spans a corner is drawn once for each segment it touches, each time with the same
// ElementStart but only that segment's From to To. With a corner at 30, an element from 25 to 35
// gives 25 to 30 on one segment and 30 to 35 on the next.
void TDrawLine::DrawPart(const TFigures& Figures, TPart Part, double First, double Len, size_t Count, double Lo,
                         double Hi) {
  if (Figures.Count() == 0 || Count == 0 || !(Len > 0)) return;
  const double PartEnd = Count == 1 ? First + Len : First + double(Count) * Len;
  const double Grow = 2 * std::round(Len) + 1 + Radius;
  const QRectF Visible = QRectF(MyClipRect).adjusted(-Grow, -Grow, Grow, Grow);
  for (size_t i = 0; i < FSegments.size(); ++i) {
    const TSegment& S = FSegments[i];
    const double SegEnd = S.Start + S.Length;
    double From = std::max({S.Start, First, Lo});
    double To = std::min({SegEnd, PartEnd, Hi});
    // Begin and end parts may reach past the line's ends on its first and last segments.
    if (Part == pBegin && i == 0) From = std::max(First, Lo);
    if (Part == pEnd && i + 1 == FSegments.size()) To = std::min(PartEnd, Hi);
    if (To <= From || !SegmentVisible(S)) continue;
    // Only the stretch of the segment near the drawing area gets elements:
    // the phase is a formula, so skipped stretches cost nothing.
    double T0 = 0, T1 = 1;
    if (S.Length > 0 && Count > 1) {
      if (!ClipParams(S.A, S.B, Visible, T0, T1)) continue;
      // One extra element length on each side keeps elements that begin out of view but reach into
      // it.
      From = std::max(From, S.Start + T0 * S.Length - Len);
      To = std::min(To, S.Start + T1 * S.Length + Len);
      if (To <= From) continue;
    }
    // Index of the element that contains From. With First 5, Len 10 and From 37 it is floor(3.2) =
    // 3, the element starting at 35. The phase therefore stays the same however much of the
    // segment was skipped.
    const size_t KFirst = Count == 1 ? 0 : size_t(std::max(0.0, std::floor((From - First) / Len)));
    for (size_t k = KFirst; k < Count; ++k) {
      const double ES = First + double(k) * Len;
      if (ES >= To) break;
      const double EF = std::max(From, ES), ET = std::min(To, ES + Len);
      if (ET <= EF) continue;
      DrawElementOnSegment(Figures, S, i, ES, EF, ET, Part);
    }
  }
}

// Draws the whole element but clips it to a strip along the segment, from From to To and Radius to
// either side. That is how an element is cut at corners and at the limits of its part. The clip
// and any translation are undone by the restore at the end.
void TDrawLine::DrawElementOnSegment(const TFigures& Figures, const TSegment& S, size_t SegIndex, double ElementStart,
                                     double From, double To, TPart Part) {
  const double Over = OverhangUnits * ViewScale;
  double F = From, T = To;
  // The strip is lengthened only at the outer ends of the line, where no neighbouring segment or
  // part would be overdrawn. At ViewScale 2 the overhang is 24 pixels.
  if (Part == pBegin && SegIndex == 0 && From <= S.Start) F = std::min(From, S.Start) - Over;
  if (Part == pEnd && SegIndex + 1 == FSegments.size() && To >= S.Start + S.Length)
    T = std::max(To, S.Start + S.Length) + Over;
  const QPointF P1 = PointAt(S, F), P2 = PointAt(S, T);
  const QPointF N(-S.Sin * Radius, S.Cos * Radius);
  QPainterPath Strip;
  Strip.moveTo(P1 + N);
  Strip.lineTo(P1 - N);
  Strip.lineTo(P2 - N);
  Strip.lineTo(P2 + N);
  Strip.closeSubpath();
  const QPointF O = PointAt(S, ElementStart);
  const int OX = SaturatedRound(O.x()), OY = SaturatedRound(O.y());
  DrawRecord.Rotation = SegmentRotation(S);
  DC->save();
  DC->setClipPath(Strip, DC->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // Where more than two periods fit, the figures are turned to the segment
  // once and each element is a translated copy.
  if (Part == pPeriod && S.Length > 2 * Line.PeriodLength * ViewScale) {
    // The prepared figures hold the rotation of one segment, so DrawRecord.Rotation must be set
    // before Prepare. DrawPart goes through the elements segment by segment, so one preparation
    // serves a whole run of them.
    if (FPreparedSegment != SegIndex) {
      FPrepared.Prepare(Figures, DrawRecord, Selected, ViewScale);
      FPreparedSegment = SegIndex;
    }
    DC->translate(OX, OY);
    FPrepared.Draw(DC, DrawRecord, Selected);
  } else {
    for (int i = 0; i < Figures.Count(); ++i)
      if (Figures.Items(i)->FigureKind != fkContact)
        DrawExFigure(DC, OX, OY, *Figures.Items(i), DrawRecord, Selected, ViewScale, -1);
  }
  DC->restore();
}

// Begin and end parts are drawn only where AllLine and WithLast allow them; the periods fill what
// lies between.
void TDrawLine::Draw() {
  BuildSegments();
  if (FSegments.empty()) return;
  if (!MyClipRect.isEmpty() && !DC->hasClipping()) DC->setClipRect(MyClipRect);
  const double L = FTotal;
  const double B = AllLine && Line.BeginLength > 0 ? Line.BeginLength * ViewScale : 0;
  const double E = WithLast && Line.EndLength > 0 ? Line.EndLength * ViewScale : 0;
  const double EndStart = E > 0 ? std::max(L - E, 0.0) : L;
  if (B > 0) DrawPart(Line.BeginFigures, pBegin, 0, B, 1, -Infinity, E > 0 ? Infinity : L);
  // Where the begin part reaches the start of the end part, neither periods nor end figures are
  // drawn. With L 100, B 60 and E 50 the end would start at 50, so only the begin part appears.
  if (E > 0 && B >= EndStart) return;
  // Without a begin part the first period starts a tenth of a pixel in.
  const double S = B > 0 ? B : 0.1;
  const double P = Line.PeriodLength * ViewScale;
  if (EndStart > S) {
    if (P >= MinPeriodPixels) {
      // Rounding up lets the last period be a partial one, which DrawPart cuts at EndStart. A
      // length of 100 with period 30 gives ceil(99.9 / 30) = 4 elements, the last cut at 100. The
      // cap keeps the conversion to size_t within range.
      const double N = std::ceil((EndStart - S) / P);
      const size_t Count = N > 0 ? size_t(std::min(N, 1e15)) : 0;
      DrawPart(Line.PeriodFigures, pPeriod, S, P, Count, S, EndStart);
    } else {
      for (size_t i = 0; i < FSegments.size(); ++i) {
        const TSegment& Sg = FSegments[i];
        const double From = std::max(Sg.Start, S), To = std::min(Sg.Start + Sg.Length, EndStart);
        if (To > From && SegmentVisible(Sg)) DrawElementOnSegment(Line.PeriodFigures, Sg, i, From, From, To, pPeriod);
      }
    }
  }
  if (E > 0) DrawPart(Line.EndFigures, pEnd, L - E, E, 1, std::max(L - E, B), Infinity);
}

// Cuts the figures' lines by calculation instead of setting a clip path for each element, so that
// lines from many elements can be collected and drawn together. At the line's outer ends the
// interval is unbounded, and figures there overhang uncut.
void TDrawLine3::DrawElementOnSegment(const TFigures& Figures, const TSegment& S, size_t SegIndex,
                                      double ElementStart, double From, double To, TPart Part) {
  // The element's own X interval (pixels) that belongs to this segment.
  double U0 = From - ElementStart, U1 = To - ElementStart;
  if (Part == pBegin && SegIndex == 0 && From <= S.Start) U0 = -Infinity;
  if (Part == pEnd && SegIndex + 1 == FSegments.size() && To >= S.Start + S.Length) U1 = Infinity;
  const QPointF O = PointAt(S, ElementStart);
  const int OX = SaturatedRound(O.x()), OY = SaturatedRound(O.y());
  const float Rotation = SegmentRotation(S);
  DrawRecord.Rotation = Rotation;
  auto Device = [&](double X, double Y) {
    int32_t DX, DY;
    SymbolPointToDevice(false, DX, DY, OX, OY, Rotation, 1.0, X, Y);
    return QPoint(DX, DY);
  };
  size_t FigureIndex = 0;
  int Reach = 2;  // the figure's pen about its lines, and a pixel or two
  // A piece of a figure line in element pixels, cut to [U0, U1] in X; one
  // off the device draws nothing and is left out.
  auto Piece = [&](double X1, double Y1, double X2, double Y2) {
    if (X1 > X2) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
    }
    // The ends are in X order by now, so this rejects pieces wholly outside the interval. A
    // vertical piece is either kept whole or dropped, and skips the interpolation below, which
    // would divide by zero. Cutting (0,0)-(10,5) at U1 = 4 ends it at (4,2).
    if (X2 < U0 || X1 > U1) return;
    double A1 = X1, B1 = Y1, A2 = X2, B2 = Y2;
    if (X2 > X1) {
      if (A1 < U0) {
        B1 = Y1 + (Y2 - Y1) * (U0 - X1) / (X2 - X1);
        A1 = U0;
      }
      if (A2 > U1) {
        B2 = Y1 + (Y2 - Y1) * (U1 - X1) / (X2 - X1);
        A2 = U1;
      }
    }
    const QPoint P1 = Device(A1, B1), P2 = Device(A2, B2);
    if (P1 == P2) {
      // In this raster mode drawing a pixel a second time restores what was there before, so a
      // piece that shrinks to one pixel is left out rather than risk undoing a neighbour's pixel.
      if (DC->compositionMode() != QPainter::RasterOp_NotSourceXorDestination) {
        DC->setPen(*FPens[FigureIndex]);
        DC->drawPoint(P1);
      }
    } else if (MyClipRect.isEmpty() ||
               QRect(P1, P2).normalized().adjusted(-Reach, -Reach, Reach, Reach).intersects(MyClipRect)) {
      FBatches[FigureIndex].emplace_back(P1, P2);
      if (++FBatched >= LinesPerCall) Flush();
    }
  };
  const double K = ViewScale;
  // Pens are made once per figure list; the painter's state comes back in
  // the destructor, so no per-element save is needed.
  if (FPensFor != &Figures) {
    Flush();
    FPensFor = &Figures;
    FBatches.assign(size_t(Figures.Count()), {});
    FPens.assign(size_t(Figures.Count()), std::nullopt);
    for (int i = 0; i < Figures.Count(); ++i) {
      const TExFontFigure& F = *Figures.Items(i);
      TColor Color;
      bool Dotted;
      if (ExFigureColor(F, DrawRecord, Selected, Color, Dotted))
        FPens[size_t(i)] = QPen(ToQColor(ColorToRGB(Color)), std::max(PenPixels(F.PenWidth * ViewScale, Selected), 0),
                                Dotted ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    DC->setBrush(Qt::NoBrush);
  }
  for (int i = 0; i < Figures.Count(); ++i) {
    const TExFontFigure& F = *Figures.Items(i);
    if (F.FigureKind == fkPoint || F.FigureKind == fkContact) {
      const TSinglePoint& P = static_cast<const TPointFigure&>(F).Pos;
      // A point is not cut: it is drawn whole if its X lies within the interval.
      if (P.x * K >= U0 && P.x * K <= U1) DrawExFigure(DC, OX, OY, F, DrawRecord, Selected, ViewScale, -1);
      continue;
    }
    if (!FPens[size_t(i)]) continue;
    FigureIndex = size_t(i);
    Reach = FPens[size_t(i)]->width() / 2 + 2;
    switch (F.FigureKind) {
      case fkLine: {
        const auto& L = static_cast<const TLineFigure&>(F);
        Piece(L.Pos[0].x * K, L.Pos[0].y * K, L.Pos[1].x * K, L.Pos[1].y * K);
        break;
      }
      case fkRectangle: {
        const auto& L = static_cast<const TLineFigure&>(F);
        const double X1 = L.Pos[0].x * K, Y1 = L.Pos[0].y * K, X2 = L.Pos[1].x * K, Y2 = L.Pos[1].y * K;
        Piece(X1, Y1, X2, Y1);
        Piece(X2, Y1, X2, Y2);
        Piece(X2, Y2, X1, Y2);
        Piece(X1, Y2, X1, Y1);
        break;
      }
      case fkPolyline: {
        const auto& L = static_cast<const TPolyLineFigure&>(F);
        for (size_t j = 0; j + 1 < L.Points.size(); ++j)
          Piece(L.Points[j].x * K, L.Points[j].y * K, L.Points[j + 1].x * K, L.Points[j + 1].y * K);
        break;
      }
      default:
        break;  // not a lines-only figure
    }
  }
}

void TDrawLine3::Draw() {
  TDrawLine::Draw();
  // Sends out the last lines, which may be fewer than LinesPerCall. Without this the tail of the
  // line would be missing.
  Flush();
}

void TDrawLine3::Flush() {
  for (size_t i = 0; i < FBatches.size(); ++i)
    if (!FBatches[i].empty() && FPens[i]) {
      DC->setPen(*FPens[i]);
      DC->drawLines(FBatches[i].data(), int(FBatches[i].size()));
      FBatches[i].clear();
    }
  FBatched = 0;
}

// Strokes the arc range From to To as one polyline that follows the corners, so they get the pen's
// round joins. Ranges under a tenth of a pixel, negative ones included, draw nothing, which lets
// callers pass clamped ends unchecked.
void TDrawLine6::DrawAxis(double From, double To) {
  if (To - From < 0.1 || FSegments.empty()) return;
  QPolygonF Path;
  // Segments are in arc order: start at the one holding From.
  auto First = std::upper_bound(FSegments.begin(), FSegments.end(), From,
                                [](double V, const TSegment& S) { return V < S.Start; });
  // upper_bound finds the first segment that starts after From, and the one before it holds From.
  // With starts 0, 30 and 70 and From 40, it finds 70 and steps back to 30.
  if (First != FSegments.begin()) --First;
  for (auto It = First; It != FSegments.end(); ++It) {
    const TSegment& S = *It;
    const double SEnd = S.Start + S.Length;
    if (S.Start > To) break;
    if (SEnd < From) continue;
    if (Path.isEmpty()) Path << PointAt(S, std::max(From, S.Start));
    Path << PointAt(S, std::min(To, SEnd));
  }
  if (Path.size() < 2) return;
  QPolygon Device;
  Device.reserve(Path.size());
  for (const QPointF& P : Path) Device << QPoint(SaturatedRound(P.x()), SaturatedRound(P.y()));
  DC->save();
  DC->setPen(QPen(ToQColor(ColorToRGB(Selected ? GetExSelectionColor() : TColor(DrawRecord.Colors[0]))),
                  std::max(PenPixels(LineWidth * ViewScale, Selected), 0), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
  StrokePolylineInRuns(*DC, Device.constData(), int(Device.size()), false);
  DC->restore();
}

// Unlike the base version, this one draws symbols whole, turned to the segment under their centre,
// and leaves gaps in the axis around them.
void TDrawLine6::Draw() {
  BuildSegments();
  if (FSegments.empty()) return;
  if (!MyClipRect.isEmpty() && !DC->hasClipping()) DC->setClipRect(MyClipRect);
  const double L = FTotal;
  const double E = WithLast && Line.EndLength > 0 ? Line.EndLength * ViewScale : 0;
  const double EndStart = std::max(L - E, 0.0);
  const double B = AllLine && Line.BeginLength >= 1 ? Line.BeginLength * ViewScale : 0;
  if (B > 0) DrawPart(Line.BeginFigures, pBegin, 0, B, 1, -Infinity, Infinity);
  const double DlinEmpty = Line.EmptyDlin * ViewScale / 2;
  double DlinOs = ViewScale * (Line.PeriodLength - Line.EmptyDlin) / 2;
  // The sum is half a period in pixels. Written as a negated comparison, the test also catches
  // NaN, and it guarantees that the loop below advances by at least half a pixel each time.
  if (!(DlinEmpty + DlinOs >= 0.25)) {
    // Too fine to show: the axis alone.
    LineWidth = 1.0;
    DrawAxis(0, L);
    return;
  }
  double Pos = B;
  if (Pos < EndStart) {
    // The line opens with half an axis piece, after which DlinOs is doubled to the full length.
    // With PeriodLength 20, EmptyDlin 8 and scale 1, the axis runs 0 to 6, a symbol sits at 10,
    // the axis runs 14 to 26, and the next symbol is at 30.
    DrawAxis(Pos, std::min(Pos + DlinOs, EndStart));
    Pos += DlinOs;
    DlinOs *= 2;
    Pos += DlinEmpty;
    const double Period = 2 * DlinEmpty + DlinOs;  // at least 0.5 px here
    const double Grow = 2 * std::round(Period) + 1 + Radius;
    const QRectF Visible = QRectF(MyClipRect).adjusted(-Grow, -Grow, Grow, Grow);
    size_t Seg = 0, VisSeg = size_t(-1);
    bool VisOk = false;
    double VisFrom = 0, VisTo = 0;
    while (Pos < EndStart) {
      while (Seg + 1 < FSegments.size() && FSegments[Seg].Start + FSegments[Seg].Length <= Pos) ++Seg;
      const TSegment& S = FSegments[Seg];
      if (Seg != VisSeg) {
        VisSeg = Seg;
        double T0, T1;
        VisOk = S.Length > 0 && ClipParams(S.A, S.B, Visible, T0, T1);
        VisFrom = VisOk ? S.Start + T0 * S.Length : 0;
        VisTo = VisOk ? S.Start + T1 * S.Length : 0;
      }
      // Whole periods out of view are passed over in one step.
      double Target = -Infinity;
      if (!VisOk || Pos > VisTo + Period)
        Target = S.Start + S.Length;
      else if (Pos < VisFrom - 2 * Period)
        Target = VisFrom - Period;
      // Only whole periods are skipped, which keeps the symbols in phase, and one is held back so
      // that the target is not overshot. With Period 20, Pos 30 and Target 1000, Skip is 48 - 1 =
      // 47 and Pos becomes 970. An infinite negative Target never skips.
      const double Skip = std::floor((Target - Pos) / Period) - 1;
      if (Skip >= 1) {
        Pos += Skip * Period;
        continue;
      }
      const QPointF At = PointAt(S, Pos);
      if (Visible.contains(At) && SegmentVisible(S)) {
        DrawRecord.Rotation = SegmentRotation(S);
        for (int i = 0; i < Line.PeriodFigures.Count(); ++i)
          DrawExFigure(DC, SaturatedRound(At.x()), SaturatedRound(At.y()), *Line.PeriodFigures.Items(i), DrawRecord,
                       Selected, ViewScale, -1);
      }
      Pos += DlinEmpty;
      DrawAxis(Pos, std::min(Pos + DlinOs, EndStart));
      Pos += DlinOs + DlinEmpty;
    }
  }
  if (Line.EndLength >= 1 && WithLast) {
    size_t Seg = 0;
    while (Seg + 1 < FSegments.size() && FSegments[Seg].Start + FSegments[Seg].Length <= EndStart) ++Seg;
    const QPointF At = PointAt(FSegments[Seg], EndStart);
    const QPointF Last = FSegments.back().B;
    const double DX = Last.x() - At.x(), DY = Last.y() - At.y();
    // End figures point from the start of the end part straight to the line's last point, even
    // across a corner. On (0,0), (30,0), (30,40) with E 50 they sit at (20,0) and aim at (30,40),
    // about 284 degrees. If the two points nearly coincide there is no direction, and the
    // segment's own rotation is used.
    double A = std::hypot(DX, DY) > 0.01 ? std::atan2(-DY, DX) * 180 / std::numbers::pi
                                         : double(SegmentRotation(FSegments[Seg]));
    if (A < 0) A += 360;
    DrawRecord.Rotation = float(A);
    for (int i = 0; i < Line.EndFigures.Count(); ++i)
      DrawExFigure(DC, SaturatedRound(At.x()), SaturatedRound(At.y()), *Line.EndFigures.Items(i), DrawRecord,
                   Selected, ViewScale, -1);
  }
}

}  // namespace tavex
