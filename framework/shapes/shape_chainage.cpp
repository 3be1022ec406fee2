/*
 * Converts between points in the plane and measures along a multipart line, and fills in or
 * interpolates the measures themselves. Two lookups serve the conversions: LocateM finds the
 * vertex at or after a measure and relies on measures that rise along the parts, while SegmentOfM
 * tests one segment after another and accepts either direction. Offsets are positive to the right
 * of the line in both conversions, so that they undo each other. The free functions do the work,
 * and the TShapeMultipartM methods at the end pass their calls on to them.
 */
#include "framework/shapes/shape_chainage.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/angles/directions.h"
#include "core/geometry/ellipses.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/snapping.h"

namespace tavex {

namespace {

// A very large but finite number: it marks a missing value and also serves as the starting value
// in searches for a minimum.
constexpr double ChainageUndefined = 1.7e308;

// chVertex: a vertex already carries the measure. chInside: the measure falls between the found
// vertex and the one before it.
enum TChainageHit { chNone, chInside, chVertex };

// Steps 1-4 of locating a measure: its part and point, and whether a vertex
// already carries it.
TChainageHit LocateM(const TShapeMultipart& Shape, double M, int32_t& PartIndex, int32_t& PointIndex) {
  PartIndex = PointIndex = -1;
  // The negated comparison also turns away a NaN measure, for which a plain M < first would be
  // false.
  if (Shape.PointNumber() <= 1 || M > Shape.LastM() || !(M >= Shape.GetPointM(0, 0))) return chNone;
  const int32_t parts = Shape.PartNumber();
  int32_t part = parts - 1;
  for (int32_t p = 0; p < parts; ++p) {
    const int32_t n = Shape.GetPartPointNumber(p);
    // Takes the first part whose last measure reaches M. With parts 0 to 100 and 150 to 200, M =
    // 120 selects the second.
    if (n > 0 && Shape.GetPointM(p, n - 1) >= M) {
      part = p;
      break;
    }
  }
  const int32_t n = Shape.GetPartPointNumber(part);
  // M lies in the gap between two parts, like 120 in the example above, so no segment holds it.
  if (n == 0 || M < Shape.GetPointM(part, 0)) return chNone;
  int32_t point = n - 1;
  // Finds the first vertex whose measure is not below M. For measures 0, 50, 100 and M = 70 that
  // is vertex 2, so M lies between vertices 1 and 2.
  for (int32_t i = 0; i + 1 < n; ++i)
    if (Shape.GetPointM(part, i) >= M) {
      point = i;
      break;
    }
  PartIndex = part;
  PointIndex = point;
  return SameValue(Shape.GetPointM(part, point), M) ? chVertex : chInside;
}

// The segment (lo, hi) of the first part whose measures hold M.
bool SegmentOfM(const TShapeMultipart& Shape, double M, int32_t& Part, int32_t& Lo, int32_t& Hi, double& T) {
  for (int32_t p = 0; p < Shape.PartNumber(); ++p)
    for (int32_t j = 0; j + 1 < Shape.GetPartPointNumber(p); ++j) {
      const double m0 = Shape.GetPointM(p, j), m1 = Shape.GetPointM(p, j + 1);
      // Orders the two ends by measure, so a line measured backwards works too. With measures 100
      // and 0 and M = 25, Lo is the second vertex and T is 0.25.
      const int32_t lo = m0 < m1 ? j : j + 1;
      const int32_t hi = lo == j ? j + 1 : j;
      const double mlo = Shape.GetPointM(p, lo), mhi = Shape.GetPointM(p, hi);
      // Both ends count as inside. A measure that falls on a shared vertex is therefore given to
      // the earlier segment.
      if (mlo <= M && M <= mhi) {
        Part = p;
        Lo = lo;
        Hi = hi;
        // Equal measures at both ends: the lower end.
        T = mhi > mlo ? (M - mlo) / (mhi - mlo) : 0;
        return true;
      }
    }
  return false;
}

}  // namespace

double GetStartPicket(const TShapeMultipart& Shape) { return Shape.GetPointM(0, 0); }

double GetObjectLength(const TShapeMultipart& Shape) { return Shape.Length(false); }

// Looks first for the nearest perpendicular foot on a segment, then for an inner vertex that is
// nearer still. The second pass is needed on the outer side of a bend, where a point may have no
// foot on either adjoining segment.
bool PointModelToPicket(const TShapeMultipart& Shape, const TModelPoint& ModelPoint, TPicketPoint& PicketPoint) {
  bool result = false;
  double picket = 0, offset = ChainageUndefined;
  const TModelPointDynMatrix& points = Shape.Points();
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    const TModelPointDynArray& row = points[size_t(p)];
    for (size_t j = 0; j + 1 < row.size(); ++j) {
      const double dx = row[j + 1].X - row[j].X, dy = row[j + 1].Y - row[j].Y;
      const double length = std::hypot(dx, dy);
      // A repeated vertex makes a segment without direction, and the divisions below need a length
      // above zero.
      if (!(length > 0)) continue;
      const double px = ModelPoint.X - row[j].X, py = ModelPoint.Y - row[j].Y;
      const double along = (px * dx + py * dy) / length;
      // The foot falls outside this segment. Points beyond the ends of the line are not projected
      // onto its extension.
      if (along < 0 || along > length) continue;
      const double lateral = (dx * py - dy * px) / length;  // positive on the left
      if (std::fabs(lateral) < std::fabs(offset)) {
        // The sign is turned round so that right is positive. For the segment (0, 0) to (10, 0)
        // and the point (4, 3), along is 4, lateral is 3 and the offset becomes -3.
        offset = -lateral;
        // The distance is added to the start measure as it is, which takes the measures to grow by
        // one per model unit. MByPosition interpolates between the end measures instead.
        picket = Shape.GetPointM(p, int32_t(j)) + along;
        result = true;
      }
    }
  }
  int32_t bestPart = 0, bestPoint = 0;
  double bestDistance = ChainageUndefined;
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    const TModelPointDynArray& row = points[size_t(p)];
    // A part of one or two points has no inner vertex.
    if (row.size() <= 2) continue;
    for (size_t j = 0; j < row.size(); ++j) {
      const double d = ModelDistance(row[j], ModelPoint);
      if (d < bestDistance) {
        bestDistance = d;
        bestPart = p;
        bestPoint = int32_t(j);
      }
    }
  }
  if (bestDistance < ChainageUndefined) {
    const TModelPointDynArray& row = points[size_t(bestPart)];
    // End vertices are not accepted here, and an inner vertex wins only if it is nearer than the
    // best foot.
    if (bestPoint >= 1 && bestPoint <= int32_t(row.size()) - 2 && std::fabs(offset) > bestDistance) {
      const int32_t s = ClockwiseSign(row[size_t(bestPoint) - 1], row[size_t(bestPoint)], ModelPoint);
      offset = -s * bestDistance;
      picket = Shape.GetPointM(bestPart, bestPoint);
      result = true;
    }
  }
  PicketPoint = result ? TPicketPoint{picket, offset} : TPicketPoint{0, ChainageUndefined};
  return result;
}

// Finds the point on the line at the measure, then steps sideways by the offset, square to the
// direction there. If either lookup fails, ModelPoint is left as it was. With direction 0 and
// offset 3 the step goes at -90 degrees, to the right.
bool PointPicketToModel(const TShapeMultipart& Shape, const TPicketPoint& PicketPoint, TModelPoint& ModelPoint) {
  TModelPoint position{0, 0};
  double direction = 0;
  if (!PositionByM(Shape, PicketPoint.Picket, position) || !GetDirectionByPicket(Shape, PicketPoint.Picket, direction))
    return false;
  // Offsets to the right of the route are positive, as PointModelToPicket gives them.
  ModelPoint = PolarPoint(position, PicketPoint.Offset, direction - std::numbers::pi / 2);
  return true;
}

// Gives the direction of the segment that holds the measure, or the bisecting direction at a
// vertex. On failure Direction holds ChainageUndefined.
bool GetDirectionByPicket(const TShapeMultipart& Shape, double Picket, double& Direction) {
  Direction = ChainageUndefined;
  int32_t part = -1, point = -1;
  const TChainageHit hit = LocateM(Shape, Picket, part, point);
  if (hit == chNone || part < 0) return false;
  const int32_t n = Shape.GetPartPointNumber(part);
  if (n < 2) return false;
  if (hit == chInside) {
    // point - 1 is a valid index: a measure found at vertex 0 must equal that vertex's own and is
    // reported as chVertex, not chInside.
    Direction = SegmentDirection(Shape.GetPoint(part, point - 1), Shape.GetPoint(part, point), false);
    return true;
  }
  // The bisecting direction: unit vectors added, so that 170° and −170°
  // give 180°, not their arithmetic mean 0°.
  double x = 0, y = 0;
  const TModelPoint p = Shape.GetPoint(part, point);
  const auto add = [&](const TModelPoint& From, const TModelPoint& To) {
    const double length = ModelDistance(From, To);
    // A repeated vertex has no direction to add and would divide by zero.
    if (length > 0) {
      x += (To.X - From.X) / length;
      y += (To.Y - From.Y) / length;
    }
  };
  // At the first and last vertex of a part only one of the two segments exists, and its direction
  // is the result.
  if (point > 0) add(Shape.GetPoint(part, point - 1), p);
  if (point < n - 1) add(p, Shape.GetPoint(part, point + 1));
  if (std::hypot(x, y) < 1e-12) {
    // A reversal: the incoming direction.
    Direction = point > 0 ? SegmentDirection(Shape.GetPoint(part, point - 1), p, false) : 0;
    return true;
  }
  Direction = std::atan2(y, x);
  return true;
}

// Returns true when a vertex was added or, with CheckOnly, could be. If a vertex already carries M
// the result is false, yet the indices are still set to it; if M is not on the line they are not
// touched.
bool InsertPointInsideByM(TShapeMultipart& Shape, double M, bool CheckOnly, int32_t* PartIndex, int32_t* PointIndex) {
  int32_t part = -1, point = -1;
  const TChainageHit hit = LocateM(Shape, M, part, point);
  if (hit == chNone) return false;
  if (PartIndex) *PartIndex = part;
  if (PointIndex) *PointIndex = point;
  if (hit == chVertex) return false;
  if (!CheckOnly) Shape.InsertPointM(part, point, {0, 0}, M);
  return true;
}

bool MByPosition(const TShapeMultipart& Shape, const TModelPoint& Position, double& M) {
  TModelPoint snapped{0, 0};
  bool onSegment = false;
  int32_t part = -1, index = -1, next = -1;
  if (!SnapToPolylines(Position, Shape.Points(), false, ChainageUndefined, snapped, nullptr, nullptr, nullptr, nullptr,
                       &onSegment, &part, &index, &next) ||
      part < 0 || index < 0)
    return false;
  const double m0 = Shape.GetPointM(part, index);
  // The nearest place is a vertex, whose own measure is the answer.
  if (!onSegment || next < 0) {
    M = m0;
    return true;
  }
  const TModelPoint a = Shape.GetPoint(part, index), b = Shape.GetPoint(part, next);
  const double length = ModelDistance(a, b);
  // Shares out the measure difference by distance. With measures 100 and 200 on a segment of
  // length 50, a snapped point 10 from its start gives 120. A segment without length gives the
  // measure of its start.
  M = length > 0 ? m0 + (Shape.GetPointM(part, next) - m0) * ModelDistance(snapped, a) / length : m0;
  return true;
}

// Interpolates between the two ends of the segment found by SegmentOfM. If the measure is nowhere
// on the line, the outputs keep their values.
bool PositionByM(const TShapeMultipart& Shape, double M, TModelPoint& Position, TModelPoint* LookAt) {
  int32_t part, lo, hi;
  double t;
  if (!SegmentOfM(Shape, M, part, lo, hi, t)) return false;
  const TModelPoint a = Shape.GetPoint(part, lo), b = Shape.GetPoint(part, hi);
  Position = {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
  // A point one segment length beyond the end with the larger measure: for (0, 0) to (10, 0) it is
  // (20, 0). It lies ahead in the direction of growing measures, even if the vertices run the
  // other way.
  if (LookAt) *LookAt = {2 * b.X - a.X, 2 * b.Y - a.Y};
  return true;
}

// Uses the same lookup as PositionByM, so for one M both take the same segment and fraction, and
// their results can be joined in Position3DByM.
bool ZByM(const TShapeMultipart& Shape, double M, double& Z, double* LookAtZ) {
  int32_t part, lo, hi;
  double t;
  if (!SegmentOfM(Shape, M, part, lo, hi, t)) return false;
  const double a = Shape.GetPointZ(part, lo), b = Shape.GetPointZ(part, hi);
  Z = a + (b - a) * t;
  if (LookAtZ) *LookAtZ = 2 * b - a;
  return true;
}

bool Position3DByM(const TShapeMultipart& Shape, double M, TDoublePoint3D& Position, TDoublePoint3D* LookAt) {
  TModelPoint at{0, 0}, ahead{0, 0};
  double z = 0, aheadZ = 0;
  if (!PositionByM(Shape, M, at, &ahead) || !ZByM(Shape, M, z, &aheadZ)) return false;
  Position = {at.X, at.Y, z};
  if (LookAt) *LookAt = {ahead.X, ahead.Y, aheadZ};
  return true;
}

// Adds to Ms without clearing it, and the result tells whether Ms holds anything at all. Pass an
// empty vector to learn whether this call found something. Measures come in the order the
// crossings are reported, not sorted.
bool FindIntersectionMs(const TShapeMultipart& Shape, const TShapeMultipart& Poly, std::vector<double>& Ms) {
  Shape.FindIntersections(&Poly, [&](const TModelPoint& Cross, double) {
    TPicketPoint picket{0, 0};
    if (PointModelToPicket(Shape, Cross, picket)) Ms.push_back(picket.Picket);
  }, false);
  return !Ms.empty();
}

// As with FindIntersectionMs, Ms is added to and not cleared.
bool FindLineIntersectionMs(const TShapeMultipart& Shape, const TModelPoint& LineA, const TModelPoint& LineB,
                            std::vector<double>& Ms, bool LineIsSegment) {
  Shape.FindLineIntersections(LineA, LineB, [&](const TModelPoint& Cross) {
    TPicketPoint picket{0, 0};
    if (PointModelToPicket(Shape, Cross, picket)) Ms.push_back(picket.Picket);
  }, LineIsSegment);
  return !Ms.empty();
}

void InterpolateMsAlongPart3D(int32_t Count, const TModelPoint* Points, const double* Zs, double* Ms, double EndValue,
                              double StartValue) {
  if (Count <= 0) return;
  const auto step = [&](int32_t i) {
    return Distance3D({Points[i - 1].X, Points[i - 1].Y, Zs[i - 1]}, {Points[i].X, Points[i].Y, Zs[i]});
  };
  double length = 0;
  for (int32_t i = 1; i < Count; ++i) length += step(i);
  // The start is written after the end, so a single point receives StartValue.
  Ms[Count - 1] = EndValue;
  Ms[0] = StartValue;
  // With all points in one place, or a length that is NaN, there is nothing to share out: every
  // vertex gets StartValue, the last one included.
  if (!(length > 0)) {
    for (int32_t i = 0; i < Count; ++i) Ms[i] = StartValue;
    return;
  }
  double walked = 0;
  // Only the vertices between the ends are computed, which keeps the end values free of rounding.
  // With vertices at distances 0, 30 and 100 and values from 0 to 200, the middle one gets 60.
  for (int32_t i = 1; i + 1 < Count; ++i) {
    walked += step(i);
    Ms[i] = StartValue + (EndValue - StartValue) * walked / length;
  }
}

// Sets each vertex's measure to the distance in space walked from the start of its part. Counting
// begins again at 0 in each part.
void PolylineCalculateMsByPicket3D(TShapeMultipart& Shape) {
  TUpdateBracket bracket(&Shape, QStringLiteral("Расчет меры по расстоянию от начала полилинии"));
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    double m = 0;
    // Written ahead of the loop, so a part of a single point gets its measure too.
    Shape.SetPointM(p, 0, 0);
    for (int32_t j = 0; j + 1 < Shape.GetPartPointNumber(p); ++j) {
      const TModelPoint a = Shape.GetPoint(p, j), b = Shape.GetPoint(p, j + 1);
      m += Distance3D({a.X, a.Y, Shape.GetPointZ(p, j)}, {b.X, b.Y, Shape.GetPointZ(p, j + 1)});
      Shape.SetPointM(p, j + 1, m);
    }
  }
}

// The plane counterpart of InterpolateMsAlongPart3D, with the same rules for a single point and
// for zero length.
void InterpolateMsAlongPart(int32_t Count, const TModelPoint* Points, double* Ms, double EndValue, double StartValue) {
  if (Count <= 0) return;
  const double length = PolylinePointsLength(Points, Count);
  Ms[Count - 1] = EndValue;
  Ms[0] = StartValue;
  if (!(length > 0)) {
    for (int32_t i = 0; i < Count; ++i) Ms[i] = StartValue;
    return;
  }
  double walked = 0;
  for (int32_t i = 1; i + 1 < Count; ++i) {
    walked += ModelDistance(Points[i - 1], Points[i]);
    Ms[i] = StartValue + (EndValue - StartValue) * walked / length;
  }
}

// Measures by plan distance from the start of each part; heights play no role.
void PolylineCalculateMsByPicket(TShapeMultipart& Shape) {
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    double m = 0;
    Shape.SetPointM(p, 0, 0);
    for (int32_t j = 0; j + 1 < Shape.GetPartPointNumber(p); ++j) {
      m += ModelDistance(Shape.GetPoint(p, j), Shape.GetPoint(p, j + 1));
      Shape.SetPointM(p, j + 1, m);
    }
  }
}

namespace {

// One part's measures interpolated by the 2D or the 3D distance walked.
void InterpolatePartMs(const TShapeMultipart& Shape, int32_t Part, bool Use3D, int32_t First, int32_t Count,
                       TDoubleDynArray& Ms, const TDoubleDynArray& Zs) {
  // Points into the shape's own storage, so the shape must not change while it is in use. The
  // results go to the separate array Ms, which the callers write back afterwards.
  const TModelPoint* points = Shape.Points()[size_t(Part)].data() + First;
  // Both end values are read out first, because the interpolation writes over the whole range,
  // ends included.
  const double end = Ms[size_t(First + Count - 1)], start = Ms[size_t(First)];
  if (Use3D) {
    InterpolateMsAlongPart3D(Count, points, Zs.data() + First, Ms.data() + First, end, start);
  } else {
    InterpolateMsAlongPart(Count, points, Ms.data() + First, end, start);
  }
}

void InterpolateMsByEnds(TShapeMultipart& Shape, bool Use3D) {
  TUpdateBracket bracket(&Shape, QStringLiteral("Расчет меры по концевым точкам"));
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    const int32_t n = Shape.GetPartPointNumber(p);
    // This has to come before InterpolatePartMs, which for n = 0 would compute the index -1.
    if (n == 0) Shape.GetPointM(p, 0);  // the index error of an empty part
    TDoubleDynArray ms, zs;
    Shape.GetPartMs(p, ms);
    if (Use3D) Shape.GetPartZs(p, zs);
    InterpolatePartMs(Shape, p, Use3D, 0, n, ms, zs);
    Shape.SetPartMs(p, ms);
  }
}

// Treats nonzero measures as known and fills the zeros between two of them. With evenly spaced
// vertices, 0, 10, 0, 0, 40, 0 becomes 0, 10, 20, 30, 40, 0: zeros before the first and after the
// last known value stay. A vertex whose true measure is zero also counts as unknown.
void InterpolateMsByNonzeros(TShapeMultipart& Shape, bool Use3D) {
  TUpdateBracket bracket(&Shape, QStringLiteral("Расчет меры по ненулевым точкам"));
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    TDoubleDynArray ms, zs;
    Shape.GetPartMs(p, ms);
    if (Use3D) Shape.GetPartZs(p, zs);
    int32_t a = -1;
    bool changed = false;
    for (int32_t b = 0; b < int32_t(ms.size()); ++b) {
      if (IsZero(ms[size_t(b)])) continue;
      if (a >= 0) {
        InterpolatePartMs(Shape, p, Use3D, a, b - a + 1, ms, zs);
        changed = true;
      }
      // The known vertex that closes one run opens the next.
      a = b;
    }
    // Parts with fewer than two known measures are not written back.
    if (changed) Shape.SetPartMs(p, ms);
  }
}

}  // namespace

void PolylineInterpolateMsByEnds(TShapeMultipart& Shape) { InterpolateMsByEnds(Shape, false); }
void PolylineInterpolateMsByEnds3D(TShapeMultipart& Shape) { InterpolateMsByEnds(Shape, true); }
void PolylineInterpolateMsByNonzeros(TShapeMultipart& Shape) { InterpolateMsByNonzeros(Shape, false); }
void PolylineInterpolateMsByNonzeros3D(TShapeMultipart& Shape) { InterpolateMsByNonzeros(Shape, true); }

void PolylineClearMs(TShapeMultipart& Shape) {
  TUpdateBracket bracket(&Shape, QStringLiteral("Обнуление меры"));
  for (int32_t p = 0; p < Shape.PartNumber(); ++p)
    Shape.SetPartMs(p, TDoubleDynArray(size_t(Shape.GetPartPointNumber(p)), 0.0));
}

// Reads the part as a profile, with the measure as abscissa and Z as ordinate, and derives the
// curvature radius and slope from three neighbouring vertices. A NaN height means that the vertex
// has none, and results that cannot be found stay NaN.
void GetProfileRadiusAndTangent(const TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex, double& Radius,
                                double& Tangent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Radius = Tangent = nan;
  const int32_t n = Shape.GetPartPointNumber(PartIndex);
  const int32_t last = n - 1;
  // Two points or fewer cannot bend: the radius is reported as ChainageUndefined and the slope as
  // 0.
  if (n <= 2) {
    Radius = ChainageUndefined;
    Tangent = 0;
    return;
  }
  const auto m = [&](int32_t i) { return Shape.GetPointM(PartIndex, i); };
  const auto z = [&](int32_t i) { return Shape.GetPointZ(PartIndex, i); };
  const auto slope = [&](int32_t i, int32_t k) {
    // Equal measures make a vertical step, for which NaN is returned instead of a division by
    // zero.
    return SameValue(m(k), m(i)) ? nan : (z(k) - z(i)) / (m(k) - m(i));
  };
  // The circle through the window around I: radius signed (negative on a
  // crest) and the slope at the middle point; chord slope for points in line.
  const auto circle = [&](int32_t I, double& R, double* T) {
    double cx, cy, r;
    // A missing height leaves R and T as they were.
    if (std::isnan(z(I - 1)) || std::isnan(z(I)) || std::isnan(z(I + 1))) return;
    if (!CircleByThreePoints(cx, cy, r, m(I - 1), z(I - 1), m(I), z(I), m(I + 1), z(I + 1)) || !std::isfinite(r)) {
      R = nan;
      if (T) *T = slope(I - 1, I);
      return;
    }
    // The centre below the profile is a crest.
    R = cy < z(I) ? -r : r;
    // The tangent is square to the radius. With the centre at (0, 0) and the point at (3, 4), R is
    // -5 and the slope is -0.75.
    if (T) *T = std::tan(std::atan2(z(I) - cy, m(I) - cx) + std::numbers::pi / 2);
  };
  // Moves an end vertex inwards so that i - 1 and i + 1 both exist. With n of at least 3 the upper
  // limit is never below 1, as std::clamp requires.
  int32_t i = std::clamp(PointIndex, 1, last - 1);
  if (std::isnan(z(i)) || (std::isnan(z(i - 1)) && std::isnan(z(i + 1)))) return;
  if (!std::isnan(z(i - 1)) && !std::isnan(z(i + 1))) {
    circle(i, Radius, &Tangent);
    return;
  }
  // With a height on one side only, the slope is that of the chord on that side, and the window
  // for the radius moves one vertex the same way.
  Tangent = std::isnan(z(i - 1)) ? slope(i, i + 1) : slope(i - 1, i);
  if (std::isnan(z(i - 1))) ++i;
  else if (std::isnan(z(i + 1))) --i;
  // The moved window may run off the part, in which case Radius stays NaN. The null pointer keeps
  // the slope already found.
  if (i >= 1 && i <= last - 1) circle(i, Radius, nullptr);
  // At an end vertex the slope is that of the end chord, and NaN if one of its heights is missing.
  if (PointIndex == 0) Tangent = slope(0, 1);
  if (PointIndex == last) Tangent = slope(last - 1, last);
}

// ---------------------------------------------------------------------------
// The chainage interface of measured shapes

double TShapeMultipartM::GetStartPicket() { return tavex::GetStartPicket(*this); }
// Without the tavex:: prefix the name lookup would stop at the method itself and not reach the
// free function.
double TShapeMultipartM::GetObjectLength() { return tavex::GetObjectLength(*this); }

bool TShapeMultipartM::PointPicketToModel(TPicketPoint& PicketPoint, TModelPoint& ModelPoint) {
  return tavex::PointPicketToModel(*this, PicketPoint, ModelPoint);
}

bool TShapeMultipartM::PointModelToPicket(TModelPoint& ModelPoint, TPicketPoint& PicketPoint) {
  return tavex::PointModelToPicket(*this, ModelPoint, PicketPoint);
}

bool TShapeMultipartM::GetDirectionByPicket(double Picket, double& Direction) {
  return tavex::GetDirectionByPicket(*this, Picket, Direction);
}

bool TShapeMultipartM::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters because obj is untyped: the stored address must be that of the IPicketObject
  // base, which can differ from this. Other identifiers are left to the base class.
  if (iid == IPicketObject::IID) {
    *obj = static_cast<IPicketObject*>(this);
    return true;
  }
  return TShapeMultipart::GetInterface(iid, obj);
}

}  // namespace tavex
