/*
 * Measures polylines and rings given as raw arrays, as one array split by part sizes, or as
 * matrices of rows. The length and perimeter functions choose the open or closed form and pass the
 * points to PartLength or PartLength3D, directly or through helpers that walk the parts or rows.
 * The longest-segment functions share the search in LongestSegment, and the bounds in doubles
 * share DoubleBounds. No state is kept between calls, and absent or too few points give a zero,
 * false or empty result instead of an error.
 */
#include "core/geometry/polylines.h"

#include <cmath>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"

namespace tavex {

namespace {

// Fewer than two points have no segment, so a lone point measures 0 even when closed. A closed
// part of two points counts its segment twice, there and back: (0, 0), (0, 2) gives 4.
double PartLength(const TModelPoint* Data, int32_t Count, bool Closed) {
  if (Data == nullptr || Count < 2) return 0;
  double sum = 0;
  for (int32_t i = 1; i < Count; ++i) sum += ModelDistance(Data[i - 1], Data[i]);
  if (Closed) sum += ModelDistance(Data[Count - 1], Data[0]);
  return sum;
}

// Heights runs parallel to Data and must hold Count values too, as both are read with the same
// index.
double PartLength3D(const TModelPoint* Data, const double* Heights, int32_t Count, bool Closed) {
  if (Data == nullptr || Heights == nullptr || Count < 2) return 0;
  auto at = [&](int32_t i) { return ModelPointTo3D(Data[i], Heights[i]); };
  double sum = 0;
  for (int32_t i = 1; i < Count; ++i) sum += Distance3D(at(i - 1), at(i));
  if (Closed) sum += Distance3D(at(Count - 1), at(0));
  return sum;
}

double SumParts(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount, bool Closed) {
  if (Data == nullptr || Parts == nullptr) return 0;
  double sum = 0;
  for (int32_t k = 0; k < PartsCount; ++k) {
    // A negative size counts as 0, so the data pointer never steps backwards.
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    sum += PartLength(Data, n, Closed);
    // The step is taken even for a part too short to have a length, since its points still occupy
    // the array. Sizes 3, 1, 2 make the parts start at points 0, 3 and 4.
    Data += n;
  }
  return sum;
}

double SumParts3D(const TModelPoint* Data, const double* Heights, const int32_t* Parts,
                  int32_t PartsCount, bool Closed) {
  if (Data == nullptr || Heights == nullptr || Parts == nullptr) return 0;
  double sum = 0;
  for (int32_t k = 0; k < PartsCount; ++k) {
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    sum += PartLength3D(Data, Heights, n, Closed);
    Data += n;
    // Heights must advance together with Data, or later parts would be measured with the heights
    // of earlier ones.
    Heights += n;
  }
  return sum;
}

double SumRows3D(const TModelPointDynMatrix& Matrix, const TDoubleDynMatrix& Heights,
                 bool Closed) {
  if (Matrix.size() != Heights.size()) return 0;
  double sum = 0;
  for (size_t r = 0; r < Matrix.size(); ++r) {
    // A row and its heights are read with one count, so a row of unequal sizes is left out before
    // either array is indexed; the other rows still add up.
    if (Matrix[r].size() != Heights[r].size()) continue;
    sum += PartLength3D(Matrix[r].data(), Heights[r].data(), int32_t(Matrix[r].size()), Closed);
  }
  return sum;
}

// Comparing squares orders segments as their lengths do and spares a square root for each one.
double SquaredLength(const TModelPoint& A, const TModelPoint& B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  return dx * dx + dy * dy;
}

// The point type is a parameter, but the model, flat and double points passed in here are all the
// same struct, so one instance serves the three.
template <class Point>
TDoubleRect DoubleBounds(const Point* Data, int32_t Count) {
  if (Data == nullptr || Count <= 0) return EmptyModelRect;
  // Starting from the first point makes a single point give a rectangle of zero size, not an empty
  // one.
  TDoubleRect r = DoubleRect(Data[0].X, Data[0].Y, Data[0].X, Data[0].Y);
  for (int32_t i = 1; i < Count; ++i) {
    const Point& p = Data[i];
    if (p.X < r.Xmin) r.Xmin = p.X;
    if (p.X > r.Xmax) r.Xmax = p.X;
    if (p.Y < r.Ymin) r.Ymin = p.Y;
    if (p.Y > r.Ymax) r.Ymax = p.Y;
  }
  return r;
}

}  // namespace

double PolylinePointsLength(const TModelPoint* Data, int32_t Count) {
  return PartLength(Data, Count, false);
}

double PolylineLength(const TModelPointDynArray& Data) {
  return PartLength(Data.data(), int32_t(Data.size()), false);
}

double PartsLength(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount) {
  return SumParts(Data, Parts, PartsCount, false);
}

double PolylinesLength(const TModelPointDynMatrix& Matrix) {
  double sum = 0;
  for (const auto& row : Matrix) sum += PartLength(row.data(), int32_t(row.size()), false);
  return sum;
}

double PartsPerimeter(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount) {
  return SumParts(Data, Parts, PartsCount, true);
}

double RingPerimeter(const TModelPoint* Data, int32_t Count) {
  return PartLength(Data, Count, true);
}

// High is the index of the last point, so High = 2 measures three points and High = −1 measures
// none.
double RingPerimeterHigh(const TModelPoint* Data, int32_t High) {
  return RingPerimeter(Data, High + 1);
}

double PolygonsPerimeter(const TModelPointDynMatrix& Matrix) {
  double sum = 0;
  for (const auto& row : Matrix) sum += PartLength(row.data(), int32_t(row.size()), true);
  return sum;
}

double PolylineLength3D(const TModelPointDynArray& Data, const TDoubleDynArray& Heights) {
  // PartLength3D takes a single count for both arrays, so unequal sizes have to be turned away
  // here.
  if (Data.size() != Heights.size()) return 0;
  return PartLength3D(Data.data(), Heights.data(), int32_t(Data.size()), false);
}

double PolylinesLength3D(const TModelPointDynMatrix& Matrix, const TDoubleDynMatrix& Heights) {
  return SumRows3D(Matrix, Heights, false);
}

double PartsLength3D(const TModelPoint* Data, const double* Heights, const int32_t* Parts,
                     int32_t PartsCount) {
  return SumParts3D(Data, Heights, Parts, PartsCount, false);
}

double PolygonsPerimeter3D(const TModelPointDynMatrix& Matrix, const TDoubleDynMatrix& Heights) {
  return SumRows3D(Matrix, Heights, true);
}

double PartsPerimeter3D(const TModelPoint* Data, const double* Heights, const int32_t* Parts,
                        int32_t PartsCount) {
  return SumParts3D(Data, Heights, Parts, PartsCount, true);
}

double RingPerimeter3D(const TModelPoint* Data, const double* Heights, int32_t Count) {
  return PartLength3D(Data, Heights, Count, true);
}

double MaxSegmentLength(const TModelPointDynMatrix& Matrix, bool Closed) {
  int32_t part, index;
  // The search sets both indices before it returns, and they are usable as subscripts only when it
  // returns true.
  if (!LongestSegment(Matrix, part, index, Closed)) return 0;
  const auto& row = Matrix[part];
  // The remainder brings the end of a closing segment back to point 0: in a row of 4 points, index
  // 3 gives (3 + 1) % 4 = 0.
  return ModelDistance(row[index], row[(size_t(index) + 1) % row.size()]);
}

bool LongestSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index,
                    bool Closed) {
  // The outputs are reset first, so a false result leaves −1 in both and not the caller's old
  // values.
  Part = -1;
  Index = -1;
  double best = 0;
  for (size_t r = 0; r < Matrix.size(); ++r) {
    const auto& row = Matrix[r];
    const size_t n = row.size();
    // This also keeps n − 1 from wrapping around for an empty row, as n is unsigned.
    if (n < 2) continue;
    const size_t segments = Closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
      // The remainder matters only for the closing segment; in the open form i + 1 stays below n.
      const double d = SquaredLength(row[i], row[(i + 1) % n]);
      // The strict comparison keeps the first of equal segments, and with best starting at 0 it
      // passes over segments of zero length.
      if (d > best) {
        best = d;
        Part = int32_t(r);
        Index = int32_t(i);
      }
    }
  }
  return Part >= 0;
}

bool LongestOpenSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index) {
  return LongestSegment(Matrix, Part, Index, false);
}

bool LongestClosedSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index) {
  return LongestSegment(Matrix, Part, Index, true);
}

// Integer counterpart of DoubleBounds. Top takes the least Y because device coordinates point
// down, whereas the double rectangles keep it in Ymin.
TRect IntPointsBounds(const TPoint* Data, int32_t Count) {
  if (Data == nullptr || Count <= 0) return EmptyRect;
  TRect r{Data[0].X, Data[0].Y, Data[0].X, Data[0].Y};
  for (int32_t i = 1; i < Count; ++i) {
    const TPoint& p = Data[i];
    if (p.X < r.Left) r.Left = p.X;
    if (p.X > r.Right) r.Right = p.X;
    if (p.Y < r.Top) r.Top = p.Y;
    if (p.Y > r.Bottom) r.Bottom = p.Y;
  }
  return r;
}

TModelRect PointsBounds(const TModelPoint* Data, int32_t Count) {
  return DoubleBounds(Data, Count);
}
TFlatRect PointsBoundsFlat(const TFlatPoint* Data, int32_t Count) {
  return DoubleBounds(Data, Count);
}
TDoubleRect PointsBoundsDouble(const TDoublePoint* Data, int32_t Count) {
  return DoubleBounds(Data, Count);
}
TModelRect PointsBoundsHigh(const TModelPoint* Data, int32_t High) {
  return DoubleBounds(Data, High + 1);
}

TModelRect PolylinesBounds(const TModelPointDynMatrix& Matrix) {
  if (Matrix.empty()) return EmptyModelRect;
  TModelRect r = PointsBounds(Matrix[0].data(), int32_t(Matrix[0].size()));
  for (size_t i = 1; i < Matrix.size(); ++i) {
    // An empty row arrives as EmptyModelRect, with Xmin 1.7e308 and Xmax −1.7e308, so the result
    // relies on the union leaving the other rectangle unchanged.
    r = UnionModelRects(r, PointsBounds(Matrix[i].data(), int32_t(Matrix[i].size())));
  }
  return r;
}

TModelPoint PointsMean(const TModelPoint* Data, int32_t High) {
  if (Data == nullptr || High < 0) return ZeroModelPoint;
  double x = 0, y = 0;
  for (int32_t i = 0; i <= High; ++i) {
    x += Data[i].X;
    y += Data[i].Y;
  }
  // Adding 1.0 turns the last index into a count in floating point, so the sum cannot overflow a
  // 32-bit integer.
  return {x / (High + 1.0), y / (High + 1.0)};
}

// Each point weighs the same, whatever its row, so this is not the mean of the row means. Rows of
// one and two points, (0, 0) and (2, 4), (4, 2), give (6 / 3, 6 / 3) = (2, 2).
TModelPoint MatrixPointsMean(const TModelPointDynMatrix& Matrix) {
  double x = 0, y = 0;
  size_t n = 0;
  for (const auto& row : Matrix) {
    for (const auto& p : row) {
      x += p.X;
      y += p.Y;
    }
    n += row.size();
  }
  if (n == 0) return ZeroModelPoint;
  return {x / double(n), y / double(n)};
}

}  // namespace tavex
