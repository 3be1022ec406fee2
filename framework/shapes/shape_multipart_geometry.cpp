// Measuring, crossing and containment queries, snapping and the contour
// repairs of multipart shapes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/bezier.h"
#include "core/geometry/intersections.h"
#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "core/geometry/snapping.h"
#include "core/product/keyboard.h"
#include "framework/figures/geometric_net.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

namespace {

QString GeometryPartIndexText() { return QStringLiteral("Недопустимый номер контура"); }

// The segments of a row: n − 1 open, n closed (with the closing one last);
// none for fewer than two points.
size_t SegmentCount(const TModelPointDynArray& Row, bool Closed) {
  if (Row.size() < 2) return 0;
  // A closed row of two points counts two segments, out and back over the same line, while an open
  // one counts one. Callers find a segment's end at (i + 1) % size, which wraps for closed rows
  // only.
  return Closed ? Row.size() : Row.size() - 1;
}

// Owns the flat point and part arrays, so that the raw pointers handed to PartsCrossParts stay
// valid for as long as the struct lives.
struct TFlatParts {
  TModelPointDynArray Data;
  TIntegerDynArray Parts;
};

TFlatParts Flatten(const TModelPointDynMatrix& Matrix) {
  TFlatParts f;
  ModelPointMatrixToParts(Matrix, f.Data, f.Parts);
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Measuring

double TShapeMultipart::PolylineLength(bool AsBeziers) const {
  // Both readings work on the same stored points; with AsBeziers they are taken as control points
  // instead of vertices, and nothing is converted or cached.
  return AsBeziers ? BezierPathsLength(FPoints) : PolylinesLength(FPoints);
}

double TShapeMultipart::PolygonPerimeter(bool AsBeziers) const {
  return AsBeziers ? ClosedBezierPathsLength(FPoints) : PolygonsPerimeter(FPoints);
}

double TShapeMultipart::PartPolylineLength(int32_t PartIndex, bool AsBeziers) const {
  // Checked here because the row is then indexed without any bounds check of its own.
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw EShapeError(GeometryPartIndexText());
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  // The namespace has to be spelled out, since the member of the same name hides the free function
  // inside the class.
  return AsBeziers ? BezierPathLength(row) : ::tavex::PolylineLength(row);
}

double TShapeMultipart::PartPolygonPerimeter(int32_t PartIndex, bool AsBeziers) const {
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw EShapeError(GeometryPartIndexText());
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  if (AsBeziers) return ClosedBezierPathLength(row);
  // A contour of no points or one has no sides, so it measures 0 without reaching RingPerimeter.
  return row.size() < 2 ? 0 : RingPerimeter(row.data(), int32_t(row.size()));
}

// Gives the area whatever direction the contours were drawn in. Only the straight reading is
// cached, under kCacheArea, so code that writes FPoints directly must clear that bit, as
// SnapPointToAngle does; the Bezier reading is computed afresh on each call.
double TShapeMultipart::PolygonSquare(bool AsBeziers) {
  if (AsBeziers) return std::fabs(ClosedBezierPathsArea(FPoints, false));
  if (IsCacheValid(kCacheArea)) return FPolygonSquare;
  // The contours put in order on a copy: outer ones one way, holes the
  // other, crossings resolved, so the signed sum is the even-odd area.
  TShapePolygon ordered(nullptr);
  // The copy has a null sink, so putting it in order is not recorded as an edit of this shape,
  // whose own contours keep their order and direction. A 2 by 2 ring around a 1 by 1 ring sums to
  // 4 - 1 or to -4 + 1, and the absolute value is 3 either way.
  ordered.SetAllPoints(FPoints);
  if (ordered.PointNumber() > 0) ordered.PolygonSimplify(true, false);
  FPolygonSquare = std::fabs(PolygonsArea(ordered.Points(), false));
  ValidateCache(kCacheArea);
  return FPolygonSquare;
}

double TShapeMultipart::Diameter() const { return MinPointDistanceMatrix(FPoints); }

double TShapeMultipart::AverageAngle() const { return PrincipalDirection(FPoints, IsPolygon()); }

// Adds up the lengths before the nearest place on the contours and divides by the whole length. On
// (0,0), (10,0), (10,10) the position (10,5) is nearest to segment 1, so 10 + 5 over 20 gives
// 0.75. Ratio is left untouched when the answer is false.
bool TShapeMultipart::RatioByPosition(const TModelPoint& Position, double& Ratio) const {
  if (!IsPolyline()) return false;
  TNearestElement nearest;
  DistanceToPolylines(Position, FPoints, true, &nearest);
  if (nearest.Part < 0 || nearest.Index < 0) return false;
  const TModelPointDynArray& row = FPoints[size_t(nearest.Part)];
  double along = 0;
  for (int32_t p = 0; p < nearest.Part; ++p) along += ::tavex::PolylineLength(FPoints[size_t(p)]);
  // Index names either the nearest vertex or the start of the nearest segment, and in both cases
  // the segments before it are the ones to add.
  for (int32_t k = 0; k < nearest.Index; ++k) along += ModelDistance(row[size_t(k)], row[size_t(k) + 1]);
  // A nearest vertex is already reached by the sums above; only a place within a segment needs the
  // stretch from the segment's start to the foot.
  if (!nearest.IsVertex && size_t(nearest.Index) + 1 < row.size()) {
    TModelPoint foot{0, 0};
    NearestPointOnSegment(Position, row[size_t(nearest.Index)], row[size_t(nearest.Index) + 1], UndefinedValue,
                          nullptr, foot);
    along += ModelDistance(row[size_t(nearest.Index)], foot);
  }
  const double total = PolylineLength(false);
  // A shape whose points all coincide has no length to divide by and answers 0, still with true.
  Ratio = total > 0 ? along / total : 0;
  return true;
}

// The inverse of RatioByPosition, with all parts taken as one run in their stored order. LookAt
// receives a point further along the same segment, from which the caller can derive the direction
// of travel.
bool TShapeMultipart::PositionByRatio(double Ratio, TModelPoint& Position, TModelPoint& LookAt) const {
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(Ratio >= 0 && Ratio <= 1)) return false;
  const double target = Ratio * PolylineLength(false);
  // The last segment of positive length takes what rounding leaves over.
  int32_t lastPart = -1;
  size_t lastSegment = 0;
  for (size_t p = 0; p < FPoints.size(); ++p)
    for (size_t k = 0; k + 1 < FPoints[p].size(); ++k)
      if (ModelDistance(FPoints[p][k], FPoints[p][k + 1]) > 0) {
        // Overwritten by each later segment that has length, so it ends at the last one. Without
        // it, a total that differs from the running sum by rounding could let Ratio 1 run past the
        // end and answer false.
        lastPart = int32_t(p);
        lastSegment = k;
      }
  double walked = 0;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const TModelPointDynArray& row = FPoints[p];
    for (size_t k = 0; k + 1 < row.size(); ++k) {
      const TModelPoint a = row[k], b = row[k + 1];
      const double d = ModelDistance(a, b);
      // Points that repeat would divide by zero below and give no direction to look in.
      if (d <= 0) continue;
      if (walked + d >= target || (int32_t(p) == lastPart && k == lastSegment)) {
        const double t = (target - walked) / d;
        Position = {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
        // One segment length beyond b, so it differs from Position even at the segment's end. For
        // a = (0,0), b = (10,0) and a target of 5, Position is (5,0) and LookAt is (20,0).
        LookAt = {2 * b.X - a.X, 2 * b.Y - a.Y};
        return true;
      }
      walked += d;
    }
  }
  return false;
}

double TShapeMultipart::GetSegmentLength(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  if (row.size() < 2) throw EShapeError(InvalidPointIndexText());
  // The modulo makes the last point's segment run back to point 0, for polylines as well as
  // polygons.
  return ModelDistance(row[size_t(PointIndex)], row[(size_t(PointIndex) + 1) % row.size()]);
}

// Keeps the start point and the direction and moves only the end point, so the segment that
// follows changes too. For the last point the end is point 0.
void TShapeMultipart::SetSegmentLength(int32_t PartIndex, int32_t PointIndex, double Length) {
  const double direction = GetSegmentDirection(PartIndex, PointIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  const int32_t next = int32_t((size_t(PointIndex) + 1) % row.size());
  // The new place is worked out from row before SetPoint runs, so the reference is not read after
  // the edit.
  SetPoint(PartIndex, next, PolarPointD(row[size_t(PointIndex)], direction, Length));
}

double TShapeMultipart::GetSegmentDirection(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  if (row.size() < 2) throw EShapeError(InvalidPointIndexText());
  return NormalizeSignedRadians(
      SegmentDirection(row[size_t(PointIndex)], row[(size_t(PointIndex) + 1) % row.size()], true));
}

// The counterpart of SetSegmentLength: the length is read first, then the end point is swung
// around the start point at that distance.
void TShapeMultipart::SetSegmentDirection(int32_t PartIndex, int32_t PointIndex, double Direction) {
  const double length = GetSegmentLength(PartIndex, PointIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  const int32_t next = int32_t((size_t(PointIndex) + 1) % row.size());
  SetPoint(PartIndex, next, PolarPointD(row[size_t(PointIndex)], Direction, length));
}

// The change of direction at a vertex, positive to the left: coming in along +X and leaving along
// +Y gives pi/2 - 0. The first point of a polyline has no segment before it, so its outgoing
// direction is returned instead.
double TShapeMultipart::GetPointTurnAngle(int32_t PartIndex, int32_t PointIndex) const {
  const double out = GetSegmentDirection(PartIndex, PointIndex);
  if (FPolyType == ptPolyline && PointIndex == 0) return out;
  const int32_t n = GetPartPointNumber(PartIndex);
  return NormalizeSignedRadians(out - GetSegmentDirection(PartIndex, (PointIndex + n - 1) % n));
}

void TShapeMultipart::SetPointTurnAngle(int32_t PartIndex, int32_t PointIndex, double Angle) {
  CheckPoint(PartIndex, PointIndex);
  const int32_t n = GetPartPointNumber(PartIndex);
  // Mirrors GetPointTurnAngle, where the first point of a polyline stands for a direction and not
  // for a turn; this also works with two points.
  if (FPolyType == ptPolyline && PointIndex == 0) {
    SetSegmentDirection(PartIndex, 0, Angle);
    return;
  }
  // With two points the segments before and after a vertex join the same pair, so turning one
  // would turn the other with it.
  if (n < 3) throw EShapeError(InvalidPointIndexText());
  SetSegmentDirection(PartIndex, PointIndex, GetSegmentDirection(PartIndex, (PointIndex + n - 1) % n) + Angle);
}

// ---------------------------------------------------------------------------
// Crossings and containment

void TShapeMultipart::FindIntersections(const TShapeMultipart* Poly, const TPolyCrossFoundProc& CrossFound,
                                        bool ReversePoly) const {
  if (!Poly || !CrossFound) return;
  // If the bounds do not meet, no pair of segments can, which saves the pairwise loops below.
  if (!ModelRectsIntersect(PolylinesBounds(FPoints), PolylinesBounds(Poly->FPoints), true)) return;
  const bool closedA = IsPolygon(), closedB = Poly->IsPolygon();
  for (const TModelPointDynArray& a : FPoints)
    for (const TModelPointDynArray& b : Poly->FPoints)
      for (size_t i = 0; i < SegmentCount(a, closedA); ++i)
        for (size_t j = 0; j < SegmentCount(b, closedB); ++j) {
          const TModelPoint& b1 = b[j];
          const TModelPoint& b2 = b[(j + 1) % b.size()];
          TModelPoint cross{0, 0};
          if (!SegmentsIntersection(a[i], a[(i + 1) % a.size()], b1, b2, cross)) continue;
          // The angle reported is the normal of Poly's segment, a quarter turn to the left of its
          // direction. ReversePoly flips it by adding pi without normalizing, so the result may
          // leave the range of -pi to pi.
          double angle = SegmentDirection(b1, b2, true) + std::numbers::pi / 2;
          if (ReversePoly) angle += std::numbers::pi;
          CrossFound(cross, angle);
        }
}

void TShapeMultipart::FindLineIntersections(const TModelPoint& LineA, const TModelPoint& LineB,
                                            const TSegmentCrossFoundProc& CrossFound, bool LineIsSegment) const {
  if (!CrossFound) return;
  // The bounds test holds only for a segment; an unlimited line can cross the shape far away from
  // LineA and LineB.
  if (LineIsSegment && !ModelRectsIntersect(ModelRectOfCorners(LineA, LineB), PolylinesBounds(FPoints), true)) return;
  const bool closed = IsPolygon();
  const double dx = LineB.X - LineA.X, dy = LineB.Y - LineA.Y;
  // The cross product is positive left of the directed line and negative right of it. Values next
  // to zero become exactly 0, so that a vertex on the line is returned as it stands and not as an
  // interpolated point.
  auto side = [&](const TModelPoint& P) {
    const double c = dx * (P.Y - LineA.Y) - dy * (P.X - LineA.X);
    return std::fabs(c) <= 1e-12 ? 0.0 : c;
  };
  for (const TModelPointDynArray& row : FPoints)
    for (size_t i = 0; i < SegmentCount(row, closed); ++i) {
      const TModelPoint& p = row[i];
      const TModelPoint& q = row[(i + 1) % row.size()];
      TModelPoint cross{0, 0};
      if (LineIsSegment) {
        if (SegmentsIntersection(LineA, LineB, p, q, cross)) CrossFound(cross);
        continue;
      }
      const double sp = side(p), sq = side(q);
      // Equal signs mean both ends lie on one side. A zero passes, so a vertex on the line is
      // reported once for each segment that meets there, and a segment lying along the line
      // reports its start.
      if (sp * sq > 0) continue;
      if (sp == 0)
        cross = p;
      else if (sq == 0)
        cross = q;
      else {
        // The signs differ here, so the divisor cannot be 0. For the line Y = 5 directed from X =
        // -5 to 20 and the side (10,10) to (10,0), sp is 125 and sq is -125, so t is 0.5 and the
        // crossing is (10,5).
        const double t = sp / (sp - sq);
        cross = {p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t};
      }
      CrossFound(cross);
    }
}

bool TShapeMultipart::FindNearestLineIntersection(const TModelPoint& Source, const TModelPoint& LineA,
                                                  const TModelPoint& LineB, TModelPoint& Intersection,
                                                  bool LineIsSegment) const {
  bool found = false;
  double best = UndefinedValue;
  FindLineIntersections(
      LineA, LineB,
      [&](const TModelPoint& Cross) {
        const double d = ModelDistance(Source, Cross);
        // The first crossing is taken whatever its distance, and of equally near ones the last
        // wins. With no crossing, Intersection keeps what the caller had in it.
        if (!found || d <= best) {
          best = d;
          Intersection = Cross;
          found = true;
        }
      },
      LineIsSegment);
  return found;
}

bool TShapeMultipart::IntersectsMultipart(const TShapeMultipart* Other) const {
  if (!Other) return false;
  const TFlatParts a = Flatten(FPoints), b = Flatten(Other->FPoints);
  return PartsCrossParts(a.Data.data(), a.Parts.data(), int32_t(a.Parts.size()), IsPolygon(), b.Data.data(),
                         b.Parts.data(), int32_t(b.Parts.size()), Other->IsPolygon());
}

void TShapeMultipart::FindMinAnglePoint(const TModelPoint& Source, double BaseDirection, int32_t& PartIndex,
                                        int32_t& PointIndex, bool& BackDirection, bool SearchBackDirection) const {
  // These stay at -1 when the shape has no points, which is how the caller learns that nothing was
  // found.
  PartIndex = PointIndex = -1;
  BackDirection = false;
  double best = UndefinedValue;
  for (size_t p = 0; p < FPoints.size(); ++p)
    for (size_t k = 0; k < FPoints[p].size(); ++k) {
      const double a =
          std::fabs(NormalizeSignedRadians(SegmentDirection(Source, FPoints[p][k], true) - BaseDirection));
      if (a < best) {
        best = a;
        PartIndex = int32_t(p);
        PointIndex = int32_t(k);
        BackDirection = false;
      }
      // Measures how far the point lies from the exact opposite of BaseDirection. A point 153.4
      // degrees off is 26.6 degrees off the way back and beats one that is 45 degrees off either
      // way.
      if (SearchBackDirection && std::numbers::pi - a < best) {
        best = std::numbers::pi - a;
        PartIndex = int32_t(p);
        PointIndex = int32_t(k);
        BackDirection = true;
      }
    }
}

bool TShapeMultipart::IsPointInsidePolygon(const TModelPoint& Point, bool AsBeziers) const {
  return AsBeziers ? PointInBezierMatrix(Point, FPoints) : PointInPolygons(Point, FPoints);
}

double TShapeMultipart::DistanceToPoly(const TModelPoint& Point, TPolyType APolyType, double InsideDistance,
                                       bool AsBeziers, bool AbsValue) const {
  if (!AsBeziers) return DistanceToPolyMatrix(Point, APolyType, FPoints, AbsValue, InsideDistance);
  TModelPointDynMatrix flat;
  for (const TModelPointDynArray& row : FPoints) {
    TModelPointDynArray out;
    // Distances are measured on straight segments, so the curves are flattened first. Closing
    // follows the APolyType asked for and not the shape's own type, the same as in the straight
    // branch.
    BezierToPolyline(row.data(), int32_t(row.size()), out, 0.1, 100000, APolyType != ptPolyline);
    flat.push_back(std::move(out));
  }
  return DistanceToPolyMatrix(Point, APolyType, flat, AbsValue, InsideDistance);
}

namespace {

TModelPoint SnapOnto(const TModelPointDynMatrix& Points, const TDoubleDynMatrix* Ms, const TDoubleDynMatrix* Zs,
                     bool Closed, const TModelPoint& P, double Delta, double* M, double* Z) {
  // A zero Delta answers UndefinedPoint and leaves M and Z alone, while a failed snap answers P
  // itself with both set to 0; callers have to tell the two apart.
  if (Delta == 0) return UndefinedPoint;
  TModelPoint r = P;
  double m = 0, z = 0;
  if (!SnapToPolylines(P, Points, Closed, Delta, r, Ms, Zs, &m, &z)) {
    if (M) *M = 0;
    if (Z) *Z = 0;
    return P;
  }
  // Written only if the shape carries measures; otherwise a successful snap leaves the caller's
  // value as it was.
  if (M && Ms) *M = m;
  if (Z && Zs) *Z = z;
  return r;
}

}  // namespace

TModelPoint TShapeMultipart::SnapPointToPolyline(const TModelPoint& P, double Delta, double* M, double* Z) const {
  return SnapOnto(FPoints, PMs(), PZs(), false, P, Delta, M, Z);
}

TModelPoint TShapeMultipart::SnapPointToPolygon(const TModelPoint& P, double Delta, double* M, double* Z) const {
  return SnapOnto(FPoints, PMs(), PZs(), true, P, Delta, M, Z);
}

void TShapeMultipart::SnapToAngle(int32_t PartIndex, int32_t PointIndex, int32_t SnapDegrees, bool AllowBack) {
  // The modifier is tested only here, so code that needs the snap regardless of the keyboard calls
  // SnapPointToAngle.
  if (!IsCtrlDown(false)) return;
  SnapPointToAngle(PartIndex, PointIndex, SnapDegrees, AllowBack);
}

void TShapeMultipart::SnapPointToAngle(int32_t PartIndex, int32_t PointIndex, int32_t SnapDegrees,
                                       bool AllowBack) {
  if (SnapDegrees <= 0 || PartIndex < 0 || PartIndex >= PartNumber()) return;
  TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  const int32_t n = int32_t(row.size());
  if (n < 2 || PointIndex < 0 || PointIndex >= n) return;
  const TModelPoint point = row[size_t(PointIndex)];
  // The point turns around its predecessor, or around point 1 if it is point 0. Polygons are not
  // treated as closed here, so point 0 does not look at the last point.
  const TModelPoint neighbour = row[size_t(PointIndex > 0 ? PointIndex - 1 : 1)];
  const double radius = ModelDistance(point, neighbour);
  // Here no segment leads into the neighbour, so angles are counted from the +X axis instead.
  const bool fromX = PointIndex == 1 || (PointIndex == 0 && n == 2);
  double base = 0;
  if (!fromX) {
    const TModelPoint before = PointIndex > 0 ? row[size_t(PointIndex - 2)] : row[2];
    base = SegmentDirection(before, neighbour, true);
  }
  TModelPoint chosen = PolarPointD(neighbour, base, radius);
  // From the axis, a candidate has to come nearer than the radius to replace the +X direction
  // chosen at the start; otherwise the first candidate is always accepted.
  double best = fromX ? radius : UndefinedValue;
  for (int32_t degrees = 0; degrees < 360; degrees += SnapDegrees) {
    const double turn = degrees * std::numbers::pi / 180;
    // Half a turn would lay the segment back over the one before it. Counted from the axis there
    // is no such segment, so 180 degrees stays allowed.
    if (!fromX && !AllowBack && std::fabs(turn - std::numbers::pi) < 0.001) continue;
    const TModelPoint candidate = PolarPointD(neighbour, base + turn, radius);
    const double d = ModelDistance(candidate, point);
    if (d < best) {
      best = d;
      chosen = candidate;
    }
  }
  if (!std::isfinite(chosen.X) || !std::isfinite(chosen.Y)) return;
  row[size_t(PointIndex)] = chosen;
  // The point was written straight into the row, past the setter, so the bounds and the area
  // computed from the old place are dropped by hand.
  InvalidateCache(kCacheBounds);
  InvalidateCache(kCacheArea);
}

// ---------------------------------------------------------------------------
// Tests

bool TShapeMultipart::HasPartCountLess(int32_t ThresholdNumber) const {
  return std::any_of(FPoints.begin(), FPoints.end(),
                     [&](const auto& Row) { return int32_t(Row.size()) < ThresholdNumber; });
}

bool TShapeMultipart::HasPartCountMore(int32_t ThresholdNumber) const {
  return std::any_of(FPoints.begin(), FPoints.end(),
                     [&](const auto& Row) { return int32_t(Row.size()) > ThresholdNumber; });
}

bool TShapeMultipart::HasRibShorter(double ThresholdLength) const {
  const bool polygon = BaseShapeType() == 5;
  for (const TModelPointDynArray& row : FPoints) {
    const size_t n = row.size();
    for (size_t k = 0; k + 1 < n; ++k)
      if (ModelDistance(row[k], row[k + 1]) < ThresholdLength) return true;
    // In a ring of two points the closing side is the one already measured, hence more than two.
    if (polygon && n > 2 && ModelDistance(row[n - 1], row[0]) < ThresholdLength) return true;
  }
  return false;
}

bool TShapeMultipart::HasAngleLess(double ThresholdAngle) const {
  if (ThresholdAngle < 0) return false;
  const bool polygon = BaseShapeType() == 5;
  for (const TModelPointDynArray& row : FPoints) {
    const size_t n = row.size();
    if (n < 3) continue;
    auto angleAt = [&](size_t A, size_t B, size_t C) {
      // The sign tells only the side of the turn. A straight run measures pi and a full reversal
      // 0, so small values mean sharp corners.
      return std::fabs(NormalizeSignedRadians(AngleBetween(row[A], row[B], row[C], 0)));
    };
    for (size_t k = 1; k + 1 < n; ++k)
      if (angleAt(k - 1, k, k + 1) < ThresholdAngle) return true;
    // The loop above leaves out the corners at the last and the first point, which exist only when
    // the ring closes.
    if (polygon && (angleAt(n - 2, n - 1, 0) < ThresholdAngle || angleAt(n - 1, 0, 1) < ThresholdAngle)) return true;
  }
  return false;
}

bool TShapeMultipart::IsSelfCross(bool TouchAsCross) const { return SelfIntersects(FPoints, IsPolygon(), TouchAsCross); }

bool TShapeMultipart::HasCoincidentPoints(double Precision) const {
  return Precision >= 0 && MinPointDistanceMatrix(FPoints) <= Precision;
}

// ---------------------------------------------------------------------------
// Restructuring

bool TShapeMultipart::PolygonSimplify(bool ForceOrder, bool RemoveExcessPoints) {
  CheckNotReadOnly();
  // An empty shape has nothing to put in order; the answer simply follows ForceOrder and the net
  // is never built.
  if (PointNumber() == 0) return ForceOrder;
  TGeometricNet net(1);
  net.SetPrecisionByBounds(PolylinesBounds(FPoints));
  net.InsertContours(FPoints, PMs(), PZs(), 0, true);
  net.ProceedStack();
  net.BuildTopology();
  if (RemoveExcessPoints) net.RemoveSuperfluousNodes();
  // Up to here only the net has been changed. A shape that needs no work returns false with its
  // points untouched and no undo step opened, and PolygonBreak relies on that answer.
  if (!net.Complex() && !ForceOrder) return false;
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  net.ExtractPolygon(points, PMs() ? &ms : nullptr, PZs() ? &zs : nullptr, -1, true);
  // Opened only once the new contours are ready, so that points, measures and heights change
  // together and are undone in one step.
  TUpdateBracket bracket(this, QStringLiteral("Упрощение структуры полигона"));
  SetAllPointsMZ(points, PMs() ? ms : TDoubleDynMatrix(), PZs() ? zs : TDoubleDynMatrix());
  return true;
}

void TShapeMultipart::PolygonBreak(std::vector<std::unique_ptr<TShapeMultipart>>& Parts) const {
  Parts.clear();
  auto self = const_cast<TShapeMultipart*>(this);
  // All simplifying below happens on this clone; the source is only read.
  std::unique_ptr<TShapeMultipart> clone(static_cast<TShapeMultipart*>(self->Clone(false)));
  // One simple contour is its own piece; one that crosses or touches itself
  // is broken like several (a figure of eight gives two polygons).
  if (PartNumber() == 1 && !clone->PolygonSimplify(false, true)) {
    Parts.push_back(std::move(clone));
    return;
  }
  if (PartNumber() != 1) clone->PolygonSimplify(true, true);
  const TModelPointDynMatrix& rings = clone->Points();
  const int32_t count = int32_t(rings.size());
  // The first ring that holds a probe of each ring is its container.
  std::vector<int32_t> container(size_t(count), -1);
  for (int32_t i = 0; i < count; ++i) {
    const TModelPointDynArray& ring = rings[size_t(i)];
    if (ring.size() < 3) continue;
    // The middle of a side is probed because rings may touch at a vertex, where inside and outside
    // cannot be told apart.
    const TModelPoint probe{(ring[0].X + ring[1].X) / 2, (ring[0].Y + ring[1].Y) / 2};
    for (int32_t j = 0; j < count; ++j) {
      if (j == i || rings[size_t(j)].size() < 3) continue;
      if (PointInPolygonArray(probe, rings[size_t(j)])) {
        container[size_t(i)] = j;
        break;
      }
    }
  }
  auto rootOf = [&](int32_t I) {
    // A ring of fewer than three points goes with ring 0 when that is a ring.
    if (rings[size_t(I)].size() < 3 && rings[0].size() >= 3 && I != 0) I = 0;
    // Climbs from container to container up to the outermost ring. The step limit ends the walk
    // even if two rings should name each other.
    for (int32_t steps = 0; container[size_t(I)] >= 0 && steps < count; ++steps) I = container[size_t(I)];
    return I;
  };
  std::vector<std::unique_ptr<TShapeMultipart>> byRoot(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t root = rootOf(i);
    std::unique_ptr<TShapeMultipart>& target = byRoot[size_t(root)];
    if (!target) {
      // Of the source's class, so measures and heights are carried.
      target.reset(static_cast<TShapeMultipart*>(clone->CloneEmpty(nullptr)));
      target->FPolyType = clone->FPolyType;
      target->SetPartNumber(0);
    }
    TDoubleDynArray ms, zs;
    // AddPart receives coordinates only, so the measures and heights are fetched here and set on
    // the new part afterwards.
    clone->GetPartMs(i, ms);
    clone->GetPartZs(i, zs);
    target->AddPart(rings[size_t(i)]);
    const int32_t part = target->PartNumber() - 1;
    if (target->PMs()) target->SetPartMs(part, ms);
    if (target->PZs()) target->SetPartZs(part, zs);
  }
  for (auto& polygon : byRoot)
    if (polygon) Parts.push_back(std::move(polygon));
}

// Keeps the first Length units of a part. A part that is not longer stays as it is, and a Length
// of 0 or less removes its points but not the part.
void TShapeMultipart::ShortenPart(int32_t PartIndex, double Length) {
  CheckPart(PartIndex);
  if (Length <= 0) {
    SetPartPointNumber(PartIndex, 0);
    return;
  }
  // A copy, because the part is resized below while the old coordinates are still needed.
  const TModelPointDynArray row = FPoints[size_t(PartIndex)];
  if (row.size() < 2) return;
  double walked = 0;
  for (size_t k = 0; k + 1 < row.size(); ++k) {
    const double d = ModelDistance(row[k], row[k + 1]);
    if (Length < walked + d) {
      const double t = std::fabs(d) <= 1e-12 ? 0 : (Length - walked) / d;
      CheckNotReadOnly();
      TUpdateBracket bracket(this, QStringLiteral("Укорачивание контура фигуры"));
      // Keeps points 0 to k + 1 and then pulls the last one back to the cut. For (0,0), (4,0),
      // (10,0) and Length 5 the cut falls in segment 1 with t = 1/6, and point 2 moves to (5,0).
      SetPartPointNumber(PartIndex, int32_t(k) + 2);
      // Through the setter, so that undo puts the point back too.
      SetPoint(PartIndex, int32_t(k) + 1,
               {row[k].X + (row[k + 1].X - row[k].X) * t, row[k].Y + (row[k + 1].Y - row[k].Y) * t});
      return;
    }
    walked += d;
  }
}

void TShapeMultipart::PolylineCarve(int32_t PartIndex, int32_t PointIndex, const TModelPoint& CutPoint,
                                    double CarveGap) {
  CheckPart(PartIndex);
  const TModelPointDynArray row = FPoints[size_t(PartIndex)];
  const int32_t n = int32_t(row.size());
  if (PointIndex < 0 || PointIndex > n - 2) throw EShapeError(InvalidPointIndexText());
  CheckNotReadOnly();
  const auto k = size_t(PointIndex);
  TModelPoint c{0, 0};
  // The cut is centred on the foot of CutPoint on the chosen segment, so CutPoint itself need not
  // lie on the line.
  NearestPointOnSegment(CutPoint, row[k], row[k + 1], UndefinedValue, nullptr, c);
  const int32_t after = n - PointIndex - 1;
  // Path lengths from the part's start to the foot and from the foot to its end. For (0,0), (4,0),
  // (10,0) cut at (6,1) they are 6 and 4, and a gap of 2 leaves pieces of length 5 and 3.
  double before = ModelDistance(row[k], c), afterLength = ModelDistance(c, row[k + 1]);
  for (size_t i = 0; i < k; ++i) before += ModelDistance(row[i], row[i + 1]);
  for (size_t i = k + 1; i + 1 < row.size(); ++i) afterLength += ModelDistance(row[i], row[i + 1]);
  const double g = CarveGap / 2;
  TUpdateBracket bracket(this, QStringLiteral("Вырезание участка контура фигуры"));
  auto keepFirst = [&](int32_t Part) {
    SetPartPointNumber(Part, PointIndex + 2);
    SetPoint(Part, PointIndex + 1, c);
    ShortenPart(Part, before - g);
  };
  auto keepSecond = [&](int32_t Part) {
    // ShortenPart trims only at the end, so the part is turned round to bring the cut to its end,
    // and turned back to restore its direction.
    InvertPartPointOrder(Part);
    SetPartPointNumber(Part, after + 1);
    SetPoint(Part, after, c);
    ShortenPart(Part, afterLength - g);
    InvertPartPointOrder(Part);
  };
  // A piece no longer than half the gap vanishes whole; this also keeps the lengths given to
  // ShortenPart above 0, where it would empty the part instead.
  const bool first = before > g, second = afterLength > g;
  if (first && second) {
    // The second part is filled completely before either piece is trimmed, since its measures and
    // heights are read from the part that keepFirst is about to cut.
    InsertPart(PartIndex + 1);
    SetPartPoints(PartIndex + 1, row);
    TDoubleDynArray values;
    if (PMs()) {
      GetPartMs(PartIndex, values);
      SetPartMs(PartIndex + 1, values);
    }
    if (PZs()) {
      GetPartZs(PartIndex, values);
      SetPartZs(PartIndex + 1, values);
    }
    keepFirst(PartIndex);
    keepSecond(PartIndex + 1);
  } else if (second) {
    keepSecond(PartIndex);
  } else if (first) {
    keepFirst(PartIndex);
  } else {
    DeletePart(PartIndex);
  }
}

}  // namespace tavex
