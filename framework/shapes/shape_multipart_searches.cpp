/*
 * Finds the vertex, segment, part or line end of a multipart shape nearest to a point, deletes
 * what was found, and computes the longest segment and the angles at the vertices. Nearest-element
 * queries other than the line end pass through CustomDistanceTo, which picks the geometry routine
 * for a mode and reports the element's indices; the callers apply their own distance limit.
 * Deletion is left to DeletePoint and DeletePart once the indices are known.
 */
#include "framework/shapes/shape_multiparts.h"

#include <numbers>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"
#include "framework/figures/snap_collector.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Searches

double TShapeMultipart::CustomDistanceTo(const TModelPoint& Point, TMultipartDistanceMode DistanceMode,
                                         int32_t* NearestPart, int32_t* NearestRib, bool* NearestIsVertex,
                                         double InsideDistance) const {
  // The default mode follows the shape: polygons count their inside, contours are closed lines,
  // the rest are open lines.
  if (DistanceMode == mdmDefault)
    DistanceMode = FPolyType == ptPolygon ? mdmPolygon : FPolyType == ptContour ? mdmContour : mdmPolyline;
  TNearestElement nearest;
  double d = UndefinedValue;
  switch (DistanceMode) {
    case mdmPoints:
      if (PointNumber() > 0) {
        d = NearestVertexInMatrix(Point, FPoints, nearest.Part, nearest.Index);
        nearest.IsVertex = nearest.Part >= 0;
      }
      break;
    case mdmPolyline:
      d = DistanceToPolylines(Point, FPoints, true, &nearest);
      break;
    case mdmContour:
      d = DistanceToContours(Point, FPoints, true, &nearest);
      break;
    case mdmPolygon:
      d = DistanceToPolygons(Point, FPoints, InsideDistance, &nearest);
      break;
    default:
      // An unknown mode leaves the output arguments untouched, unlike the others, which write them
      // even for an empty shape.
      return UndefinedValue;
  }
  if (NearestPart) *NearestPart = nearest.Part;
  if (NearestRib) *NearestRib = nearest.Index;
  if (NearestIsVertex) *NearestIsVertex = nearest.IsVertex;
  return d;
}

double TShapeMultipart::DistanceTo(TModelPoint& Point, double InsideDistance) {
  // Polylines to their open parts, polygons (contours too) with their inside.
  return CustomDistanceTo(Point, IsPolygon() ? mdmPolygon : mdmPolyline, nullptr, nullptr, nullptr, InsideDistance);
}

bool TShapeMultipart::FindNearestPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                       int32_t& PointIndex) const {
  const double d = CustomDistanceTo(Point, mdmPoints, &PartIndex, &PointIndex, nullptr, 0);
  // The indices stay set when the vertex is too far away, so the caller may use them only on true.
  return PartIndex >= 0 && d <= MaxDistance;
}

bool TShapeMultipart::FindNearestSegment(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                         int32_t& SegmentIndex) const {
  // Segments of polygons are searched as closed lines, so the closing segment counts and the
  // inside plays no part.
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &PartIndex, &SegmentIndex, nullptr, 0);
  return PartIndex >= 0 && SegmentIndex >= 0 && d <= MaxDistance;
}

bool TShapeMultipart::FindNearestPart(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex) const {
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &PartIndex, nullptr, nullptr, 0);
  if (PartIndex >= 0 && d < MaxDistance) return true;
  // No line is near enough, so the part around the point is taken, provided it is the only one.
  // Inside both an outer contour and its hole the count is 2, and the search fails with PartIndex
  // -1.
  int32_t inside = -1, count = 0;
  for (size_t p = 0; p < FPoints.size(); ++p)
    if (PointInPolygonArray(Point, FPoints[p])) {
      inside = int32_t(p);
      ++count;
    }
  PartIndex = count == 1 ? inside : -1;
  return count == 1;
}

bool TShapeMultipart::FindNearestPolylineEndPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                                  int32_t& PointIndex) const {
  if (BaseShapeType() != 3)
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полилиний"));
  PartIndex = PointIndex = -1;
  // UndefinedValue has to exceed real distances for the first candidate to win; at equal distance
  // the earlier one stays.
  double best = UndefinedValue;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const TModelPointDynArray& row = FPoints[p];
    if (row.empty()) continue;
    auto consider = [&](size_t i) {
      const double d = ModelDistance(Point, row[i]);
      if (d <= MaxDistance && d < best) {
        best = d;
        PartIndex = int32_t(p);
        PointIndex = int32_t(i);
      }
    };
    consider(0);
    if (row.size() >= 2) consider(row.size() - 1);
  }
  return PartIndex >= 0;
}

bool TShapeMultipart::DeleteNearestPoint(const TModelPoint& Point, double MaxDistance) {
  CheckNotReadOnly();
  int32_t part = -1, point = -1;
  if (!FindNearestPoint(Point, MaxDistance, part, point)) return false;
  DeletePoint(part, point);
  return true;
}

bool TShapeMultipart::DeleteNearestPart(const TModelPoint& Point, double MaxDistance) {
  CheckNotReadOnly();
  int32_t part = -1;
  if (!FindNearestPart(Point, MaxDistance, part)) return false;
  DeletePart(part);
  return true;
}

void TShapeMultipart::DeleteLastPoint() {
  int32_t part = -1, point = -1;
  // The plain index runs through all parts: with parts of 3 and 4 points, 6 becomes part 1, point
  // 3.
  PlainIndexToIndices(PointNumber() - 1, part, point);
  DeletePoint(part, point);
}

bool TShapeMultipart::LargestSegment(int32_t& PartIndex, int32_t& SegmentIndex) const {
  PartIndex = SegmentIndex = -1;
  const bool closed = BaseShapeType() != 3;
  // Below zero, so that a segment of length 0 still counts as found. Squared lengths are compared,
  // which keeps the order without a root.
  double best = -1;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const TModelPointDynArray& row = FPoints[p];
    const size_t n = row.size();
    if (n < 2) continue;
    // A closed part of three points has three segments, the last returning to point 0; an open one
    // has two.
    const size_t segments = closed ? n : n - 1;
    for (size_t k = 0; k < segments; ++k) {
      const TModelPoint a = row[k], b = row[(k + 1) % n];
      const double d = (b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y);
      if (d > best) {
        best = d;
        PartIndex = int32_t(p);
        SegmentIndex = int32_t(k);
      }
    }
  }
  return PartIndex >= 0;
}

void TShapeMultipart::GetPartPointAngles(int32_t PartIndex, TPointAnglesDynArray& PartPointAngles) const {
  CheckPart(PartIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  const size_t n = row.size();
  PartPointAngles.assign(n, TPointAngles{});
  if (n == 0) return;
  if (n == 1) {
    PartPointAngles[0].BisectorDirection = -std::numbers::pi / 2;
    return;
  }
  auto dir = [&](size_t A, size_t B) { return SegmentDirection(row[A % n], row[B % n], true); };
  auto inner = [&](size_t K) {
    TPointAngles& a = PartPointAngles[K];
    // Adding n before taking 1 keeps the unsigned index from wrapping at K = 0: with n = 4 it
    // gives 3, the last vertex.
    a.InputSegmentDirection = dir(K + n - 1, K);
    a.OutputSegmentDirection = dir(K, K + 1);
    a.Rotation = NormalizeSignedRadians(a.InputSegmentDirection - a.OutputSegmentDirection);
    a.BisectorDirection = BisectorDirection(row[(K + n - 1) % n], row[K], row[(K + 1) % n], 2);
  };
  // In a closed part each vertex has two neighbours. Two points are handled as an open line, since
  // there and back is the same segment.
  if (FPolyType != ptPolyline && n != 2) {
    for (size_t k = 0; k < n; ++k) inner(k);
    return;
  }
  for (size_t k = 1; k + 1 < n; ++k) inner(k);
  const double first = dir(0, 1), last = dir(n - 2, n - 1);
  // An end has one segment, used as both input and output, hence no rotation; the bisector is the
  // direction less a right angle.
  PartPointAngles[0] = {first, first, 0, first - std::numbers::pi / 2};
  PartPointAngles[n - 1] = {last, last, 0, last - std::numbers::pi / 2};
}

void TShapeMultipart::GetPointAngles(TPointAnglesDynMatrix& PointAngles) const {
  PointAngles.assign(FPoints.size(), {});
  for (size_t p = 0; p < FPoints.size(); ++p) GetPartPointAngles(int32_t(p), PointAngles[p]);
}

}  // namespace tavex
