/*
 * Measures how far a point lies from lines, segments, rectangle borders, vertices and multi-part
 * shapes, and finds the least distance within a point set. The multi-part functions for model
 * points feed their parts to a TSearch, which keeps the nearest vertex or segment and works out
 * the side once, at the end. In signed results for model points a negative value means left.
 * Polygon functions test for the inside first and return the caller's InsideDistance there,
 * otherwise the unsigned distance to the border. UndefinedValue is both the starting bound of the
 * searches and the result when nothing was found.
 */
#include "core/geometry/distances.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/rects.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

// P left of X → Y or on it.
bool LeftOrOn(const TModelPoint& X, const TModelPoint& Y, const TModelPoint& P) {
  return IsClockwiseOrCollinear(X, Y, P);
}

// The unsigned distance to the segment A–B; coordinates so large that the
// arithmetic overflows fall back to the distance to the segment's midpoint.
double UnsignedSegmentDistance(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B) {
  const double bx = B.X - A.X, by = B.Y - A.Y;
  const double px = P.X - A.X, py = P.Y - A.Y;
  const double l = std::hypot(bx, by);
  double d;
  // A segment of no length has no direction to project on, and dividing by l would fail, so A
  // stands for the whole segment.
  if (IsZero(l)) {
    d = std::hypot(px, py);
  } else {
    // The projection of P on the segment, as a length from A. With A (0,0) and B (10,0), P (3,4)
    // gives t = 3 and the perpendicular distance 40 / 10 = 4, while P (13,4) gives t = 13 > 10 and
    // the distance to B, 5.
    const double t = (px * bx + py * by) / l;
    if (t < 0) d = std::hypot(px, py);
    else if (t > l) d = std::hypot(P.X - B.X, P.Y - B.Y);
    else d = std::fabs(px * by - py * bx) / l;
  }
  // An overflow can also make t NaN; both comparisons above are then false and the NaN reaches
  // this check through the last branch.
  if (!std::isfinite(d)) d = ModelDistance(P, MidPoint(A, B));
  return d;
}

// One search over a sequence of parts, keeping the first strictly nearest
// element and the part it belongs to.
class TSearch {
 public:
  explicit TSearch(const TModelPoint& P) : FP(P) {}

  void Vertex(const TModelPoint* V, int32_t Part, int32_t Index) {
    Take(ModelDistance(FP, V[Index]), V, Part, Index, true);
  }
  void Segment(const TModelPoint* V, int32_t Part, int32_t Index, const TModelPoint& A,
               const TModelPoint& B) {
    Take(UnsignedSegmentDistance(FP, A, B), V, Part, Index, false);
  }

  // All vertices go before the segments, so on a tie the vertex is kept and OpenLeft can judge the
  // side from both neighbours.
  void OpenPart(const TModelPoint* V, int32_t Count, int32_t Part) {
    // Must be set before the first Vertex or Segment call, because Take copies it along with the
    // winning element.
    FPartCount = Count;
    for (int32_t k = 0; k < Count; ++k) Vertex(V, Part, k);
    for (int32_t k = 0; k + 1 < Count; ++k) Segment(V, Part, k, V[k], V[k + 1]);
  }

  // Each segment after both of its ends, so that a vertex beats a segment
  // that ends in it: a point beyond the end of a segment takes its side
  // from the vertex, not from the segment's line (which can be the wrong
  // side at a sharp vertex).
  void ClosedPart(const TModelPoint* V, int32_t Count, int32_t Part) {
    FPartCount = Count;
    if (Count > 0) Vertex(V, Part, 0);
    for (int32_t k = 0; k < Count; ++k) {
      if (k + 1 < Count) Vertex(V, Part, k + 1);
      // The last segment runs back to point 0. A part of one point yields a segment of no length,
      // which ties with its vertex and so is not taken.
      Segment(V, Part, k, V[k], V[k + 1 < Count ? k + 1 : 0]);
    }
  }

  bool Found() const { return FNearest.Part >= 0; }

  // The sign of the polyline search: true when P is on the left.
  bool OpenLeft() const {
    const TModelPoint* v = FPartData;
    const int32_t i = FNearest.Index, n = FCount;
    // The last vertex has no following segment, so the one that ends in it decides. Vertex 0
    // passes both vertex tests and is judged by segment 0 below.
    if (FNearest.IsVertex && i > 0 && i == n - 1) return LeftOrOn(v[i - 1], v[i], FP);
    if (FNearest.IsVertex && i > 0) return VertexSide(FP, v[i - 1], v[i], v[i + 1]);
    // A single point has no side; the distance stays positive.
    if (n < 2) return false;
    return LeftOrOn(v[i], v[i + 1], FP);
  }

  // The sign of the contour search, neighbours taken around the ring.
  bool ClosedLeft() const {
    const TModelPoint* v = FPartData;
    const int32_t i = FNearest.Index, n = FCount;
    if (n < 2) return false;
    const TModelPoint& next = v[(i + 1) % n];
    // Adding n before the modulo keeps the index of the previous point from going negative at i =
    // 0, where it becomes n - 1.
    if (FNearest.IsVertex) return VertexSide(FP, v[(i + n - 1) % n], v[i], next);
    return LeftOrOn(v[i], next, FP);
  }

  // Copies out the nearest element and applies the sign. It is called after all the parts have
  // been searched; when no element was taken, FPartData is still null, so the side tests must not
  // run and the undefined distance is returned as it is.
  double Result(bool Signed, bool Closed, TNearestElement* Nearest) const {
    if (Nearest != nullptr) *Nearest = FNearest;
    if (!Signed || !Found()) return FBest;
    return (Closed ? ClosedLeft() : OpenLeft()) ? -FBest : FBest;
  }

 private:
  void Take(double D, const TModelPoint* V, int32_t Part, int32_t Index, bool IsVertex) {
    // The strict comparison lets the first of several equal distances win, on which the order of
    // calls in OpenPart and ClosedPart relies. Written as a negation, it also rejects a NaN
    // distance.
    if (!(D < FBest)) return;
    FBest = D;
    FNearest = {Part, Index, IsVertex};
    // Only the pointer is kept, so the caller's points must stay in place until Result has worked
    // out the side.
    FPartData = V;
    FCount = FPartCount;
  }

  TModelPoint FP;
  double FBest = UndefinedValue;
  TNearestElement FNearest;
  const TModelPoint* FPartData = nullptr;  // the part of the nearest element
  int32_t FCount = 0;                      // and its number of points
  int32_t FPartCount = 0;                  // points of the part being searched
};

// Calls Fn with the points, count and number of each part. The parts lie one after another in
// Data, so their counts together must not exceed the points it holds.
template <class Visit>
void ForEachPart(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount, Visit Fn) {
  if (Data == nullptr || Parts == nullptr) return;
  for (int32_t k = 0; k < PartsCount; ++k) {
    // A negative count is taken as an empty part, which keeps Data from moving backwards; the part
    // still uses up its number k.
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    Fn(Data, n, k);
    Data += n;
  }
}

// The same walk as ForEachPart for a matrix, where each row is a part and the row number becomes
// the part number.
template <class Visit>
void ForEachRow(const TModelPointDynMatrix& Matrix, Visit Fn) {
  for (size_t k = 0; k < Matrix.size(); ++k) Fn(Matrix[k].data(), int32_t(Matrix[k].size()), int32_t(k));
}

double PolylineSearch(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                      int32_t PartsCount, bool Unsigned, TNearestElement* Nearest) {
  TSearch s(P);
  ForEachPart(Data, Parts, PartsCount,
              [&](const TModelPoint* v, int32_t n, int32_t k) { s.OpenPart(v, n, k); });
  return s.Result(!Unsigned, false, Nearest);
}

double ContourSearch(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                     int32_t PartsCount, bool Unsigned, TNearestElement* Nearest) {
  TSearch s(P);
  ForEachPart(Data, Parts, PartsCount,
              [&](const TModelPoint* v, int32_t n, int32_t k) { s.ClosedPart(v, n, k); });
  return s.Result(!Unsigned, true, Nearest);
}

// The corners must be given in order around the rectangle, since each is joined to the next and
// the last to the first. The order does not need a set direction, as the distances are unsigned.
double RectSidesDistance(const TModelPoint& P, const TModelPoint (&Corners)[4]) {
  double d = UndefinedValue;
  for (int i = 0; i < 4; ++i) d = std::fmin(d, UnsignedSegmentDistance(P, Corners[i], Corners[(i + 1) % 4]));
  return d;
}

}  // namespace

// Tells whether P, whose nearest element is the vertex B, lies left of the path A, B, C. One
// segment's line is not enough at a sharp turn: with A (0,0), B (10,0), C (0,1) and P (11,0.5), P
// is left of A → B but right of B → C, and so it is outside the narrow wedge and on the right.
bool VertexSide(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                const TModelPoint& C) {
  // Where the path turns left or runs straight, the left side is the overlap of the two
  // half-planes; where it turns right, it is their union.
  if (LeftOrOn(A, B, C)) return LeftOrOn(A, B, P) && LeftOrOn(B, C, P);
  return LeftOrOn(A, B, P) || LeftOrOn(B, C, P);
}

// ---------------------------------------------------------------------------
// Point to line and segment

double DistanceToLine(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                      bool Unsigned) {
  const double bx = B.X - A.X, by = B.Y - A.Y;
  const double l = std::hypot(bx, by);
  if (IsZero(l)) return ModelDistance(P, A);
  // The cross product over the length, negative on the left: A (0,0), B (10,0) and P (3,4) give
  // (3·0 − 4·10) / 10 = −4.
  double d = ((P.X - A.X) * by - (P.Y - A.Y) * bx) / l;
  // The fallback distance carries no side, so it comes out positive even when a signed result was
  // asked for.
  if (!std::isfinite(d)) d = ModelDistance(P, MidPoint(A, B));
  return Unsigned ? std::fabs(d) : d;
}

double PlanDistanceToLine3D(const TDoublePoint3D& P, const TDoublePoint3D& A,
                            const TDoublePoint3D& B, bool Unsigned) {
  // The sign, the coinciding ends and the overflow are all handled by DistanceToLine on the
  // converted points.
  return DistanceToLine(Point3DToModelPoint(P), Point3DToModelPoint(A), Point3DToModelPoint(B),
                        Unsigned);
}

double IntDistanceToLine(const TPoint& P, const TPoint& A, const TPoint& B, bool Unsigned) {
  if (IntPointsEqual(A, B)) return IntPointDistance(P, A);
  // Converting before the subtraction avoids integer overflow for points that are far apart.
  const double bx = double(B.X) - A.X, by = double(B.Y) - A.Y;
  // The terms are in the opposite order to DistanceToLine, so the sign is reversed: A (0,0), B
  // (10,0) and P (3,4) give +4 here and −4 there.
  const double d = (bx * (double(P.Y) - A.Y) - by * (double(P.X) - A.X)) / std::hypot(bx, by);
  return Unsigned ? std::fabs(d) : d;
}

double DistanceToSegment(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                         bool Unsigned) {
  // The distance is to the segment, but the sign below comes from the triangle of A, B and P, also
  // when P lies beyond an end.
  const double d = UnsignedSegmentDistance(P, A, B);
  if (Unsigned) return d;
  // The trapezoid sum of the triangle A, B, P is negative when P is left.
  return IsClockwiseTriangle(A, B, P) ? d : -d;
}

double DistanceToModelSegment(const TModelPoint& P, const TModelSegment& S, bool Unsigned) {
  return DistanceToSegment(P, S.A, S.B, Unsigned);
}

double IntDistanceToSegment(const TPoint& P, const TPoint& A, const TPoint& B, bool Unsigned) {
  double d;
  // Equal points can be compared exactly in integers, so no tolerance is needed here.
  if (IntPointsEqual(A, B)) {
    d = IntPointDistance(P, A);
  } else {
    d = UnsignedSegmentDistance(IntPointToDoublePoint(P), IntPointToDoublePoint(A),
                                IntPointToDoublePoint(B));
  }
  if (Unsigned) return d;
  // Here a clockwise triangle gives the negative sign, whereas DistanceToSegment negates when the
  // triangle is not clockwise. The two must not be merged without keeping that difference.
  return IsClockwiseIntTriangle(A, B, P) ? -d : d;
}

// The length of the cross product of the unit direction and the vector from A to P. The result has
// no sign. With A (0,0,0), B (0,0,2) and P (3,4,7) the product is (4, −3, 0) and the distance 5.
double SpaceDistanceToLine3D(const TDoublePoint3D& P, const TDoublePoint3D& A,
                             const TDoublePoint3D& B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y, dz = B.Z - A.Z;
  const double l = std::hypot(std::hypot(dx, dy), dz);
  if (IsZero(l)) return Distance3D(P, A);
  // Scaling to a unit direction first makes a later division by l unnecessary and keeps a long
  // line from inflating the products.
  const double ux = dx / l, uy = dy / l, uz = dz / l;
  const double wx = P.X - A.X, wy = P.Y - A.Y, wz = P.Z - A.Z;
  const double d = std::hypot(std::hypot(wy * uz - wz * uy, wz * ux - wx * uz), wx * uy - wy * ux);
  if (std::isfinite(d)) return d;
  const TDoublePoint3D m{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2};
  return Distance3D(P, m);
}

// ---------------------------------------------------------------------------
// Point to rectangle border

double ModelRectDistanceTo(const TModelPoint& P, const TModelRect& R, double InsideDistance) {
  // The sides alone would give a positive distance for a point inside as well, so the inside has
  // to be settled first.
  if (PointInModelRect(P, R)) return InsideDistance;
  // Top, right, bottom, left.
  const TModelPoint corners[4] = {
      {R.Xmin, R.Ymax}, {R.Xmax, R.Ymax}, {R.Xmax, R.Ymin}, {R.Xmin, R.Ymin}};
  return RectSidesDistance(P, corners);
}

double FlatRectDistanceTo(const TFlatPoint& P, const TFlatRect& R, double InsideDistance) {
  return ModelRectDistanceTo(P, R, InsideDistance);
}

double IntRectDistanceTo(const TModelPoint& P, const TRect& R, double InsideDistance) {
  if (PointInIntRect(P, R)) return InsideDistance;
  const double l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  const TModelPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  return RectSidesDistance(P, corners);
}

// ---------------------------------------------------------------------------
// Nearest vertex

double NearestVertex(const TModelPoint& P, const TModelPoint* Data, int32_t High, int32_t& Index) {
  // Index stays −1 when no vertex was taken: for null data, for High = −1, or when each distance
  // is NaN or not below UndefinedValue.
  Index = -1;
  double best = UndefinedValue;
  for (int32_t i = 0; Data != nullptr && i <= High; ++i) {
    const double d = ModelDistance(P, Data[i]);
    if (d < best) {
      best = d;
      Index = i;
    }
  }
  return best;
}

double NearestVertexInMatrix(const TModelPoint& P, const TModelPointDynMatrix& Matrix,
                             int32_t& Part, int32_t& Index) {
  Part = -1;
  Index = -1;
  double best = UndefinedValue;
  for (size_t r = 0; r < Matrix.size(); ++r) {
    int32_t i;
    // High is the last index and not the count, so an empty row passes −1 and is skipped.
    // NearestVertex sets i before anything else, which is why it needs no initial value.
    const double d = NearestVertex(P, Matrix[r].data(), int32_t(Matrix[r].size()) - 1, i);
    if (d < best) {
      best = d;
      Part = int32_t(r);
      Index = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------
// Point to multi-part geometry

double DistanceToPolylineParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                               int32_t PartsCount, bool Unsigned, TNearestElement* Nearest) {
  return PolylineSearch(P, Data, Parts, PartsCount, Unsigned, Nearest);
}

double DistanceToPolyline(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                          bool Unsigned, TNearestElement* Nearest) {
  // The address of Count serves as a parts array with one entry, so the nearest element reports
  // part 0.
  return PolylineSearch(P, Data, &Count, 1, Unsigned, Nearest);
}

double DistanceToPolylineHigh(const TModelPoint& P, const TModelPoint* Data, int32_t High,
                              bool Unsigned, TNearestElement* Nearest) {
  return DistanceToPolyline(P, Data, High + 1, Unsigned, Nearest);
}

double DistanceToPolylines(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Unsigned,
                           TNearestElement* Nearest) {
  TSearch s(P);
  ForEachRow(Matrix, [&](const TModelPoint* v, int32_t n, int32_t k) { s.OpenPart(v, n, k); });
  return s.Result(!Unsigned, false, Nearest);
}

double DistanceToContourParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                              int32_t PartsCount, bool Unsigned, TNearestElement* Nearest) {
  return ContourSearch(P, Data, Parts, PartsCount, Unsigned, Nearest);
}

double DistanceToContour(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                         bool Unsigned, TNearestElement* Nearest) {
  return ContourSearch(P, Data, &Count, 1, Unsigned, Nearest);
}

double DistanceToContours(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Unsigned,
                          TNearestElement* Nearest) {
  TSearch s(P);
  ForEachRow(Matrix, [&](const TModelPoint* v, int32_t n, int32_t k) { s.ClosedPart(v, n, k); });
  return s.Result(!Unsigned, true, Nearest);
}

double DistanceToPolygonParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                              int32_t PartsCount, double InsideDistance,
                              TNearestElement* Nearest) {
  if (PointInPolygonParts(P, Data, Parts, PartsCount)) {
    // Resets what the caller may have left there from an earlier search: a point inside has no
    // nearest element.
    if (Nearest != nullptr) *Nearest = {};
    return InsideDistance;
  }
  // Unsigned, because a point that gets here is outside and the side would depend only on the
  // direction in which the contour was drawn.
  return ContourSearch(P, Data, Parts, PartsCount, true, Nearest);
}

double DistanceToPolygon(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                         double InsideDistance, TNearestElement* Nearest) {
  return DistanceToPolygonParts(P, Data, &Count, 1, InsideDistance, Nearest);
}

double DistanceToPolygonHigh(const TModelPoint& P, const TModelPoint* Data, int32_t High,
                             double InsideDistance, TNearestElement* Nearest) {
  return DistanceToPolygon(P, Data, High + 1, InsideDistance, Nearest);
}

double DistanceToPolygons(const TModelPoint& P, const TModelPointDynMatrix& Matrix,
                          double InsideDistance, TNearestElement* Nearest) {
  if (PointInPolygons(P, Matrix)) {
    if (Nearest != nullptr) *Nearest = {};
    return InsideDistance;
  }
  return DistanceToContours(P, Matrix, true, Nearest);
}

double DistanceToPoly(const TModelPoint& P, TPolyType PolyType, const TModelPoint* Data,
                      int32_t Count, bool Unsigned, double InsideDistance,
                      TNearestElement* Nearest) {
  return DistanceToPolyParts(P, PolyType, Data, &Count, 1, Unsigned, InsideDistance, Nearest);
}

double DistanceToPolyParts(const TModelPoint& P, TPolyType PolyType, const TModelPoint* Data,
                           const int32_t* Parts, int32_t PartsCount, bool Unsigned,
                           double InsideDistance, TNearestElement* Nearest) {
  // Unsigned has no effect on polygons, and InsideDistance is used by them alone. A type other
  // than polygon or contour is measured as an open polyline.
  switch (PolyType) {
    case ptPolygon:
      return DistanceToPolygonParts(P, Data, Parts, PartsCount, InsideDistance, Nearest);
    case ptContour:
      return DistanceToContourParts(P, Data, Parts, PartsCount, Unsigned, Nearest);
    default:
      return DistanceToPolylineParts(P, Data, Parts, PartsCount, Unsigned, Nearest);
  }
}

double DistanceToPolyMatrix(const TModelPoint& P, TPolyType PolyType,
                            const TModelPointDynMatrix& Matrix, bool Unsigned,
                            double InsideDistance, TNearestElement* Nearest) {
  switch (PolyType) {
    case ptPolygon:
      return DistanceToPolygons(P, Matrix, InsideDistance, Nearest);
    case ptContour:
      return DistanceToContours(P, Matrix, Unsigned, Nearest);
    default:
      return DistanceToPolylines(P, Matrix, Unsigned, Nearest);
  }
}

double IntDistanceToPolygonParts(const TPoint& P, const TPoint* Data, const int32_t* Parts,
                                 int32_t PartsCount, double InsideDistance,
                                 TNearestElement* Nearest) {
  // Local, so that Nearest is written once at the end on each path; for a point inside it keeps
  // its default value, as in DistanceToPolygonParts.
  TNearestElement nearest;
  double best = UndefinedValue;
  if (IntPointInPolygonParts(P, Data, Parts, PartsCount)) {
    best = InsideDistance;
  } else if (Data != nullptr && Parts != nullptr) {
    const TPoint* v = Data;
    for (int32_t k = 0; k < PartsCount; ++k) {
      const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
      // Captures k, v and best by reference and takes a vertex only when strictly nearer, the rule
      // TSearch::Take follows.
      auto vertex = [&](int32_t i) {
        const double d = IntPointDistance(P, v[i]);
        if (d < best) {
          best = d;
          nearest = {k, i, true};
        }
      };
      // Each segment after both of its ends, as in the contour search.
      if (n > 0) vertex(0);
      for (int32_t i = 0; i < n; ++i) {
        if (i + 1 < n) vertex(i + 1);
        const double d = IntDistanceToSegment(P, v[i], v[i + 1 < n ? i + 1 : 0], true);
        if (d < best) {
          best = d;
          nearest = {k, i, false};
        }
      }
      // Moves on to the next part, and so must run after the loop that still indexes v from the
      // start of this one.
      v += n;
    }
  }
  if (Nearest != nullptr) *Nearest = nearest;
  return best;
}

// ---------------------------------------------------------------------------
// Least distance between points: a sweep in X keeping the points within the
// best distance so far, ordered by Y.

double MinPointDistance(const TModelPoint* Data, int32_t Count) {
  if (Data == nullptr || Count < 2) return UndefinedValue;
  TModelPointDynArray points;
  points.reserve(size_t(Count));
  // NaN coordinates are left out because they compare false with everything, which would break the
  // ordering that std::sort and the set require.
  for (int32_t i = 0; i < Count; ++i) {
    if (!std::isnan(Data[i].X) && !std::isnan(Data[i].Y)) points.push_back(Data[i]);
  }
  std::sort(points.begin(), points.end(),
            [](const TModelPoint& a, const TModelPoint& b) { return a.X < b.X; });
  double best = UndefinedValue;
  // The index makes points of equal Y distinct entries and lets the sweep erase exactly the point
  // that falls behind.
  std::set<std::pair<double, size_t>> strip;  // (Y, index) of the points near the sweep line
  size_t left = 0;
  // Once two points coincide the distance is 0 and cannot get smaller, so the sweep stops.
  for (size_t i = 0; i < points.size() && best > 0; ++i) {
    const TModelPoint& p = points[i];
    // Points further back in X than best cannot improve it, nor can they for later points, as X
    // only grows. For (0,0), (3,4), (10,0), (10,1) the first pair gives 5; at X = 10 both are
    // dropped, since 10 and 7 exceed 5, and the last pair then gives 1.
    while (left < i && p.X - points[left].X > best) {
      strip.erase({points[left].Y, left});
      ++left;
    }
    // Only Y within best of p can matter. The upper limit is read again at each step and tightens
    // as best shrinks, while the start stays where the older best put it, which merely checks a
    // few more points.
    for (auto it = strip.lower_bound({p.Y - best, 0}); it != strip.end() && it->first <= p.Y + best;
         ++it) {
      best = std::fmin(best, ModelDistance(p, points[it->second]));
    }
    // Inserted after the search, so that a point is not measured against itself.
    strip.insert({p.Y, i});
  }
  return best;
}

double MinPointDistanceArray(const TModelPointDynArray& Data) {
  return MinPointDistance(Data.data(), int32_t(Data.size()));
}

double MinPointDistanceMatrix(const TModelPointDynMatrix& Matrix) {
  TModelPointDynArray all;
  // The rows are joined into one set, so the least distance may be between points of different
  // rows.
  for (const auto& row : Matrix) all.insert(all.end(), row.begin(), row.end());
  return MinPointDistanceArray(all);
}

}  // namespace tavex
