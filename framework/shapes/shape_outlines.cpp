/*
 * Builds outline shapes from simple input: ellipses, rectangles, circles, buffers around points
 * and polylines, and convex and star hulls. For a polyline buffer, BufferPolyline first thins the
 * vertices, then OutlineJoin adds the left and right offsets at each one, and the two sides are
 * stitched into one ring with round caps or into two loops for a closed line. BufferPolylines does
 * this part by part, and MakeWindingBuffer unites the result with the source polygon. Results are
 * new shapes owned by the caller; the circle and buffer builders answer null when the distance is
 * not positive.
 */
#include "framework/shapes/shape_outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/intersections.h"
#include "core/geometry/points.h"
#include "core/geometry/shells.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/shapes/shape_points.h"

namespace tavex {

namespace {

constexpr double OutlinePi = std::numbers::pi;

TModelPoint OutlineOffset(const TModelPoint& P, double Angle, double Distance) {
  return {P.X + Distance * std::cos(Angle), P.Y + Distance * std::sin(Angle)};
}

// The angle from A to B in (−π, π].
double OutlineTurn(double A, double B) {
  // The remainder lies in [−π, π], so both ends can occur for a half turn, and the next line folds
  // −π onto π. From 3 to −3 the difference of −6 becomes about 0.283, the short way round.
  double d = std::remainder(B - A, 2 * OutlinePi);
  if (d <= -OutlinePi) d += 2 * OutlinePi;
  return d;
}

TModelPoint OutlineMinus(const TModelPoint& A, const TModelPoint& B) { return {A.X - B.X, A.Y - B.Y}; }
double OutlineDot(const TModelPoint& A, const TModelPoint& B) { return A.X * B.X + A.Y * B.Y; }

std::unique_ptr<TShapePolygon> OutlineRing(const TModelPointDynArray& Ring) {
  auto result = std::make_unique<TShapePolygon>(nullptr);
  result->SetAllPoints(TModelPointDynMatrix{Ring});
  return result;
}

}  // namespace

std::unique_ptr<TShapeMultipart> CreateEllipseShape(int32_t N, uint8_t TypeCode, IFigureEvents* AEvents,
                                                    double CenterX, double CenterY, double RadiusX,
                                                    double RadiusY) {
  std::unique_ptr<TShapeMultipart> shape = CreateShapeMultipart(TypeCode, AEvents);
  // A count below 1 selects 90 points, which also keeps the division by N valid.
  if (N < 1) N = 90;
  // A polyline has to repeat its first point to look closed, while a polygon ring is stored
  // without the repetition.
  const int32_t count = ShapeTypeIsPolyline(TypeCode) ? N + 1 : N;
  TModelPointDynArray points;
  points.reserve(size_t(count));
  for (int32_t k = 0; k < count; ++k) {
    // The negative sign makes the points run clockwise from the rightmost one. Taking k modulo N
    // gives the closing point exactly the first angle, so the two match bit for bit. With N = 4
    // the order is right, bottom, left, top.
    const double a = -2 * OutlinePi * (k % N) / N;
    points.push_back({CenterX + RadiusX * std::cos(a), CenterY + RadiusY * std::sin(a)});
  }
  shape->SetAllPoints(TModelPointDynMatrix{points});
  return shape;
}

std::unique_ptr<TShapeMultipart> CreateRectShape(const TModelRect& Rect, int32_t N, uint8_t TypeCode,
                                                 IFigureEvents* AEvents) {
  std::unique_ptr<TShapeMultipart> shape = CreateShapeMultipart(TypeCode, AEvents);
  // N is the number of extra points inside each side, so a side has N + 1 steps; a negative N
  // counts as 0 and gives the bare corners.
  const int32_t r = std::max(N, 0) + 1;
  TModelPointDynArray points;
  const double x1 = Rect.Xmin, x2 = Rect.Xmax, y1 = Rect.Ymin, y2 = Rect.Ymax;
  // The sides run clockwise from the upper left corner. Each loop stops before its end corner,
  // which the next one adds, so no corner is doubled. With N = 1 there are eight points.
  for (int32_t s = 0; s < r; ++s) points.push_back({x1 + (x2 - x1) * s / r, y2});
  for (int32_t s = 0; s < r; ++s) points.push_back({x2, y2 + (y1 - y2) * s / r});
  for (int32_t s = 0; s < r; ++s) points.push_back({x2 + (x1 - x2) * s / r, y1});
  for (int32_t s = 0; s < r; ++s) points.push_back({x1, y1 + (y2 - y1) * s / r});
  if (ShapeTypeIsPolyline(TypeCode)) points.push_back(points.front());
  shape->SetAllPoints(TModelPointDynMatrix{points});
  return shape;
}

std::unique_ptr<TShapePolygon> CreateCirclePolygon(const TModelPoint& Center, int32_t SegmentCount,
                                                   TBufferApproximationMode Mode, double Radius) {
  // Written as a negation so that NaN is refused along with zero and negative radii.
  if (!(Radius > 0)) return nullptr;
  const int32_t n = std::clamp(SegmentCount, 3, 256);
  double r = Radius;
  // Moves the vertices out until the edges touch the circle. For n = 4 and radius 1 the vertex
  // radius is about 1.414.
  if (Mode == bamExternal) r = Radius / std::cos(OutlinePi / n);
  // The vertex radius whose polygon has the circle's area: n/2 R² sin(2π/n) = π r².
  if (Mode == bamEqualArea) r = Radius * std::sqrt(2 * OutlinePi / (n * std::sin(2 * OutlinePi / n)));
  TModelPointDynArray ring;
  ring.reserve(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    const double a = 2 * OutlinePi * k / n;
    // Sine for X and cosine for Y start the ring at the top and run clockwise.
    ring.push_back({Center.X + r * std::sin(a), Center.Y + r * std::cos(a)});
  }
  return OutlineRing(ring);
}

namespace {

// The offsets of the vertex Current between Previous and Next: points on
// the left and the right of travel, an arc on the outer side of a turn and
// the meeting point of the offset lines (or both offset ends when the lines
// meet beyond the segments) on the inner side.
void OutlineJoin(const TModelPoint& Previous, const TModelPoint& Current, const TModelPoint& Next,
                 int32_t SegmentCount, double D, TModelPointDynArray& Left, TModelPointDynArray& Right) {
  const double in = std::atan2(Current.Y - Previous.Y, Current.X - Previous.X);
  const double out = std::atan2(Next.Y - Current.Y, Next.X - Current.X);
  const TModelPoint vin = OutlineMinus(Current, Previous), vout = OutlineMinus(Next, Current);
  // Both segments must have a length above zero, or this divides by zero; BufferPolyline drops
  // vertices that nearly coincide before it calls here.
  const double cosine = OutlineDot(vin, vout) / (std::hypot(vin.X, vin.Y) * std::hypot(vout.X, vout.Y));
  // Rounding can push the cosine slightly past 1, where acos would give NaN.
  const double w = std::acos(std::clamp(cosine, -1.0, 1.0));
  // The number of points between the arc's ends grows with the turn: for a right angle and a
  // SegmentCount of 8 it is 4, so the arc has six points.
  const int32_t e = int32_t(std::lround(w / OutlinePi * SegmentCount));
  // The line is nearly straight here, so one point on each side along the mean normal is enough,
  // and no arc or line intersection is needed.
  if (w < OutlinePi * 1e-5) {
    const TModelPoint n{(-std::sin(in) - std::sin(out)) / 2 * D, (std::cos(in) + std::cos(out)) / 2 * D};
    Left.push_back({Current.X + n.X, Current.Y + n.Y});
    Right.push_back({Current.X - n.X, Current.Y - n.Y});
    return;
  }
  const bool rightTurn = vin.X * vout.Y - vin.Y * vout.X < 0;
  const double side = rightTurn ? OutlinePi / 2 : -OutlinePi / 2;
  double sweep = OutlineTurn(in, out);
  // On a full reversal the sign of the turn is down to rounding. It is tied to the side chosen
  // above, so that the arc goes round the tip ahead and not back across the segment.
  if (std::fabs(sweep) >= OutlinePi - 1e-12) sweep = rightTurn ? -OutlinePi : OutlinePi;
  TModelPointDynArray& outer = rightTurn ? Left : Right;
  TModelPointDynArray& inner = rightTurn ? Right : Left;
  for (int32_t s = 0; s <= e + 1; ++s) outer.push_back(OutlineOffset(Current, in + side + sweep * s / (e + 1), D));
  const TModelPoint i1 = OutlineOffset(Previous, in - side, D), i2 = OutlineOffset(Current, in - side, D);
  const TModelPoint o1 = OutlineOffset(Current, out - side, D), o2 = OutlineOffset(Next, out - side, D);
  TModelPoint x{0, 0};
  const bool met = TryLinesIntersection(i1, i2, o1, o2, x);
  // The meeting point counts if it is not before the start of the incoming offset segment nor past
  // the end of the outgoing one. From (0, 0) over (10, 0) to (10, 10) with D = 1, the inner point
  // is (9, 1).
  if (met && OutlineDot(OutlineMinus(x, i1), vin) >= 0 && OutlineDot(OutlineMinus(x, o1), vout) <= OutlineDot(vout, vout)) {
    inner.push_back(x);
    // Added twice, so that the inner side gains two points in either branch.
    inner.push_back(x);
  } else {
    inner.push_back(i2);
    inner.push_back(o1);
  }
}

}  // namespace

std::unique_ptr<TShapePolygon> BufferPolyline(const TModelPointDynArray& Points, bool Closed,
                                              int32_t SegmentCount, double Distance) {
  if (Points.empty() || !(Distance > 0)) return nullptr;
  const double d = Distance;
  std::vector<TModelPoint> p{Points[0]};
  // For a closed line one more position leads back to the first vertex through the modulo below.
  const size_t positions = Points.size() + (Closed ? 1 : 0);
  for (size_t i = 1; i < positions; ++i) {
    const TModelPoint& q = Points[i % Points.size()];
    // The distance is taken to the last vertex kept, so a run of tiny steps still adds up to a new
    // vertex. With a distance of 10, anything nearer than 0.01 is dropped.
    if (ModelDistance(q, p.back()) >= d / 1000) p.push_back(q);
  }
  // A single point, or a line that collapsed to one, becomes a circle around it.
  if (p.size() < 2) return CreateCirclePolygon(Points[0], SegmentCount, bamEqualArea, Distance);

  TModelPointDynArray left, right;
  // Four entries are three vertices and the closing one, which is removed again below. A closed
  // line with fewer is treated as an open one running there and back, with caps.
  if (Closed && p.size() >= 4) {
    // A ring joins at its first vertex like at any other: two loops, one
    // on each side. End caps meeting there would cover the corner twice,
    // and an even-odd reading of the buffer would cut it out.
    p.pop_back();
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) OutlineJoin(p[(i + n - 1) % n], p[i], p[(i + 1) % n], SegmentCount, d, left, right);
    auto result = std::make_unique<TShapePolygon>(nullptr);
    // The right side is reversed, so the two loops run in opposite directions.
    result->SetAllPoints(TModelPointDynMatrix{left, TModelPointDynArray(right.rbegin(), right.rend())});
    return result;
  }
  for (size_t i = 1; i + 1 < p.size(); ++i) OutlineJoin(p[i - 1], p[i], p[i + 1], SegmentCount, d, left, right);
  // Each cap takes half of SegmentCount as steps, and at least one, in which case the end is cut
  // off straight.
  const int32_t j = std::max(std::max(SegmentCount, 0) / 2, 1);
  const double first = std::atan2(p[1].Y - p[0].Y, p[1].X - p[0].X);
  const size_t m = p.size();
  const double last = std::atan2(p[m - 1].Y - p[m - 2].Y, p[m - 1].X - p[m - 2].X);
  TModelPointDynArray ring;
  // The order of the four pieces forms the ring: the first cap goes from right to left behind the
  // start, the left side follows the line, the second cap goes from left to right ahead of the
  // end, and the reversed right side leads back.
  for (int32_t s = 0; s <= j; ++s) ring.push_back(OutlineOffset(p.front(), first - OutlinePi / 2 - OutlinePi * s / j, d));
  ring.insert(ring.end(), left.begin(), left.end());
  for (int32_t s = 0; s <= j; ++s) ring.push_back(OutlineOffset(p.back(), last + OutlinePi / 2 - OutlinePi * s / j, d));
  ring.insert(ring.end(), right.rbegin(), right.rend());
  return OutlineRing(ring);
}

std::unique_ptr<TShapePolygon> BufferPolylines(const TModelPointDynMatrix& Parts, bool Closed,
                                               int32_t SegmentCount, double Distance) {
  if (Parts.empty() || !(Distance > 0)) return nullptr;
  if (Parts.size() == 1) return BufferPolyline(Parts[0], Closed, SegmentCount, Distance);
  TModelPointDynMatrix rings;
  for (const TModelPointDynArray& part : Parts) {
    std::unique_ptr<TShapePolygon> buffer = BufferPolyline(part, Closed, SegmentCount, Distance);
    // An empty part has no buffer and is skipped. The rings are collected side by side, and
    // overlapping buffers are not merged here.
    if (buffer) rings.insert(rings.end(), buffer->Points().begin(), buffer->Points().end());
  }
  auto result = std::make_unique<TShapePolygon>(nullptr);
  result->SetAllPoints(rings);
  return result;
}

std::unique_ptr<TShapePolygon> ConvexHullPolygon(int32_t Count, const TModelPoint* Points) {
  TModelPointDynArray hull;
  int32_t hullCount = 0;
  TModelPoint* data = nullptr;
  ConvexHull(Count, Points, hullCount, data, DynArrayShellAllocator, &hull);
  // The vector is cut to the number of points reported, and a negative number counts as none.
  hull.resize(size_t(std::max(hullCount, 0)));
  return OutlineRing(hull);
}

std::unique_ptr<TShapePolygon> StarHullPolygon(int32_t Count, const TModelPoint* Points) {
  TModelPointDynArray shell;
  int32_t shellCount = 0;
  TModelPoint* data = nullptr;
  AngularShell(nullptr, Count, Points, shellCount, data, DynArrayShellAllocator, &shell);
  shell.resize(size_t(std::max(shellCount, 0)));
  return OutlineRing(shell);
}

namespace {

TModelPointDynArray OutlineVertices(const TShapeFigure& Shape) {
  TModelPointDynArray points;
  for (int32_t i = 0; i < Shape.VertexCount(); ++i) points.push_back(Shape.Vertex(i));
  return points;
}

}  // namespace

std::unique_ptr<TShapePolygon> TShapeFigure::ConvexHull(bool) const {
  const TModelPointDynArray points = OutlineVertices(*this);
  // Inside this member the name ConvexHull means the method itself, so the geometry function is
  // reached through the free helper.
  return ConvexHullPolygon(int32_t(points.size()), points.data());
}

std::unique_ptr<TShapePolygon> TShapeFigure::StarHull(bool) const {
  const TModelPointDynArray points = OutlineVertices(*this);
  return StarHullPolygon(int32_t(points.size()), points.data());
}

std::unique_ptr<TShapePolygon> TShapePoint::MakeBuffer(double Distance, int32_t SegmentCount,
                                                       TBufferApproximationMode ApproximationMode) const {
  return CreateCirclePolygon(Position(), SegmentCount, ApproximationMode, Distance);
}

std::unique_ptr<TShapeMultipart> MakeWindingBuffer(const TShapeMultipart* Shape, double Distance,
                                                   int32_t SegmentCount) {
  if (!Shape) return nullptr;
  const bool polygon = Shape->IsPolygon();
  // A polygon is buffered as closed lines, which gives bands along its rings and leaves its
  // interior uncovered.
  std::unique_ptr<TShapeMultipart> buffer = BufferPolylines(Shape->Points(), polygon, SegmentCount, Distance);
  if (!polygon || !buffer) return buffer;
  // The union with the shape fills that interior. Lines need no such step, and their buffer was
  // returned above as it is.
  return PolygonOr(Shape, buffer.get());
}

}  // namespace tavex
