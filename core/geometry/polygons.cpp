/*
 * Tests whether a point lies inside a set of rings and computes their signed area, from which
 * orientation follows. Containment runs through CrossRing, which flips one flag shared by all
 * rings; area runs through DoubleTrapezoidSum or, for integer points, the exact sum in
 * IntPartsArea. Parts are walked by a pointer that advances by each count, so the counts must not
 * exceed the data. Bezier input is flattened first and then tested as a polygon.
 */
#include "core/geometry/polygons.h"

#include <cmath>
#include <cstdlib>

#include "core/geometry/bezier.h"
#include "core/geometry/point_arrays.h"

namespace tavex {

namespace {

double XOf(const TDoublePoint& P) { return P.X; }
double YOf(const TDoublePoint& P) { return P.Y; }
double XOf(const TDoublePoint3D& P) { return P.X; }
double YOf(const TDoublePoint3D& P) { return P.Y; }
double XOf(const TPoint& P) { return P.X; }
double YOf(const TPoint& P) { return P.Y; }

// Twice the trapezoid sum of one ring. Y is taken relative to the first
// point: the closing edge makes Σ(Xnext − X) zero, so the sum is unchanged
// while large map coordinates lose far fewer digits.
template <class Point>
double DoubleTrapezoidSum(const Point* Data, int32_t Count) {
  if (Data == nullptr || Count < 3) return 0;
  const double y0 = YOf(Data[0]);
  double sum = 0;
  // For the clockwise square (0, 0), (0, 2), (2, 2), (2, 0) only the top edge adds anything: 2 *
  // (2 + 2) = 8, twice the area of 4.
  for (int32_t i = 0; i < Count; ++i) {
    const Point& a = Data[i];
    const Point& b = Data[i + 1 < Count ? i + 1 : 0];
    sum += (XOf(b) - XOf(a)) * ((YOf(b) - y0) + (YOf(a) - y0));
  }
  return sum;
}

template <class Point>
double PartsTrapezoidSum(const Point* Data, const int32_t* Parts, int32_t PartsCount) {
  if (Data == nullptr || Parts == nullptr) return 0;
  double sum = 0;
  const Point* part = Data;
  for (int32_t k = 0; k < PartsCount; ++k) {
    // A negative count is read as 0, so the pointer never moves backwards. Parts of one or two
    // points add nothing but still advance it.
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    sum += DoubleTrapezoidSum(part, n);
    part += n;
  }
  return sum / 2;
}

// Absolute applies to the finished total, after holes have cancelled: an outer ring of 16 and a
// hole of -4 give 12, where absolute values per ring would give 20.
double Finish(double Area, bool Absolute) { return Absolute ? std::fabs(Area) : Area; }

// Flips Inside for every edge of the ring that the ray toward −X crosses;
// false when the arithmetic failed.
template <class Point>
bool CrossRing(double PX, double PY, const Point* Ring, int32_t Count, bool& Inside) {
  if (Count < 3) return true;
  for (int32_t i = 0; i < Count; ++i) {
    const Point& a = Ring[i];
    const Point& b = Ring[i + 1 < Count ? i + 1 : 0];
    const double ax = XOf(a), ay = YOf(a), bx = XOf(b), by = YOf(b);
    // An end exactly at PY counts as above, so a vertex where the ring passes through that height
    // flips once, not twice.
    if ((ay >= PY) == (by >= PY)) continue;
    // Written as a negation so that a NaN difference is skipped too.
    if (!(std::fabs(ay - by) > 1e-12)) continue;
    // In the square from (0, 0) to (2, 2) with P = (1, 1), the left edge gives x = 0 and flips,
    // the right edge gives x = 2 and does not, so P is inside.
    const double x = ax + (PY - ay) * (bx - ax) / (by - ay);
    if (std::isnan(x)) return false;
    if (x < PX) Inside = !Inside;
  }
  return true;
}

template <class Point>
bool InParts(double PX, double PY, const Point* Data, const int32_t* Parts, int32_t PartsCount) {
  if (Data == nullptr || Parts == nullptr || std::isnan(PX) || std::isnan(PY)) return false;
  bool inside = false;
  const Point* part = Data;
  for (int32_t k = 0; k < PartsCount; ++k) {
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    // One failed ring settles the whole answer, since the parity can no longer be known.
    if (!CrossRing(PX, PY, part, n, inside)) return false;
    part += n;
  }
  return inside;
}

}  // namespace

bool PointInPolygonParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                         int32_t PartsCount) {
  return InParts(P.X, P.Y, Data, Parts, PartsCount);
}

bool PointInPolygon(const TModelPoint& P, const TModelPoint* Data, int32_t Count) {
  return PointInPolygonParts(P, Data, &Count, 1);
}

bool PointInPolygonArray(const TModelPoint& P, const TModelPointDynArray& Data) {
  return PointInPolygon(P, Data.data(), int32_t(Data.size()));
}

bool PointInPolygons(const TModelPoint& P, const TModelPointDynMatrix& Matrix) {
  // Rows go straight to CrossRing, so the NaN test of InParts is repeated here. The flag carries
  // over between rows, so a hole counts whichever way it is drawn.
  if (std::isnan(P.X) || std::isnan(P.Y)) return false;
  bool inside = false;
  for (const auto& row : Matrix) {
    if (!CrossRing(P.X, P.Y, row.data(), int32_t(row.size()), inside)) return false;
  }
  return inside;
}

bool IntPointInPolygonParts(const TPoint& P, const TPoint* Data, const int32_t* Parts,
                            int32_t PartsCount) {
  return InParts(double(P.X), double(P.Y), Data, Parts, PartsCount);
}

bool PointInBezierParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                        int32_t PartsCount) {
  if (Data == nullptr || Parts == nullptr) return false;
  TModelPointDynArray flat;
  TIntegerDynArray flatParts;
  try {
    BezierPartsToPolyline(Data, Parts, PartsCount, flat, flatParts, 0, 0, true);
  } catch (const std::exception&) {
    // A std::exception from the flattening is answered as outside and not passed on.
    return false;
  }
  return PointInPolygonParts(P, flat.data(), flatParts.data(), int32_t(flatParts.size()));
}

bool PointInBezierMatrix(const TModelPoint& P, const TModelPointDynMatrix& Matrix) {
  TModelPointDynArray data;
  TIntegerDynArray parts;
  ModelPointMatrixToParts(Matrix, data, parts);
  return PointInBezierParts(P, data.data(), parts.data(), int32_t(parts.size()));
}

double PartsArea(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount, bool Absolute) {
  return Finish(PartsTrapezoidSum(Data, Parts, PartsCount), Absolute);
}

double RingArea(const TModelPoint* Data, int32_t Count, bool Absolute) {
  return Finish(DoubleTrapezoidSum(Data, Count) / 2, Absolute);
}

double RingAreaArray(const TModelPointDynArray& Data, bool Absolute) {
  return RingArea(Data.data(), int32_t(Data.size()), Absolute);
}

double PartsArea3D(const TDoublePoint3D* Data, const int32_t* Parts, int32_t PartsCount,
                   bool Absolute) {
  return Finish(PartsTrapezoidSum(Data, Parts, PartsCount), Absolute);
}

double RingArea3D(const TDoublePoint3D* Data, int32_t Count, bool Absolute) {
  return Finish(DoubleTrapezoidSum(Data, Count) / 2, Absolute);
}

double PolygonsArea(const TModelPointDynMatrix& Matrix, bool Absolute) {
  double sum = 0;
  for (const auto& row : Matrix) sum += DoubleTrapezoidSum(row.data(), int32_t(row.size()));
  return Finish(sum / 2, Absolute);
}

double IntPartsArea(const TPoint* Data, const int32_t* Parts, int32_t PartsCount, bool Absolute) {
  if (Data == nullptr || Parts == nullptr) return 0;
  // Exact for any 32-bit coordinates: a term reaches 2^64, past int64_t.
  __int128 sum = 0;
  const TPoint* part = Data;
  for (int32_t k = 0; k < PartsCount; ++k) {
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    for (int32_t i = 0; n >= 3 && i < n; ++i) {
      const TPoint& a = part[i];
      const TPoint& b = part[i + 1 < n ? i + 1 : 0];
      // Widening comes before the subtraction and addition, which could overflow in 32 bits; the
      // product is then formed in 128 bits.
      sum += __int128(int64_t(b.X) - a.X) * (int64_t(b.Y) + a.Y);
    }
    part += n;
  }
  // Halving in double keeps the fraction: the triangle (0, 0), (0, 1), (1, 0) sums to 1 and gives
  // 0.5.
  return Finish(double(sum) / 2, Absolute);
}

// A null ring or one of fewer than three points sums to 0 and so answers true.
bool IsClockwiseRing(const TModelPoint* Data, int32_t Count) {
  return DoubleTrapezoidSum(Data, Count) >= 0;
}

bool IsClockwiseRingHigh(const TModelPoint* Data, int32_t High) {
  return IsClockwiseRing(Data, High + 1);
}

// The area must stay signed here, or the orientation would be lost. Rows add up, so the larger
// total decides.
bool IsClockwisePolygons(const TModelPointDynMatrix& Matrix) {
  return PolygonsArea(Matrix, false) >= 0;
}

// With A = (0, 0) and B = (0, 1), P = (1, 0) sums to 1 and answers true, while P = (-1, 0) sums to
// -1 and answers false.
bool IsClockwiseTriangle(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P) {
  const TModelPoint ring[3] = {A, B, P};
  return IsClockwiseRing(ring, 3);
}

// The integer sum is exact, so three points on one line give precisely 0 and answer true.
bool IsClockwiseIntTriangle(const TPoint& A, const TPoint& B, const TPoint& P) {
  const TPoint ring[3] = {A, B, P};
  const int32_t n = 3;
  return IntPartsArea(ring, &n, 1, false) >= 0;
}

}  // namespace tavex
