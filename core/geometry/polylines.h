#pragma once
// Whole-geometry measures of polylines and rings: lengths and perimeters in
// 2D and 3D, the longest segment, bounding rectangles and mean points. Open
// parts have Count − 1 segments, closed ones Count (with the segment from the
// last point back to the first). Every measure is one pass over the points.

#include "core/geometry/records.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Lengths

double PolylinePointsLength(const TModelPoint* Data, int32_t Count);
double PolylineLength(const TModelPointDynArray& Data);
double PartsLength(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount);
double PolylinesLength(const TModelPointDynMatrix& Matrix);

// Closed lengths of the parts (rows) of at least two points.
double PartsPerimeter(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount);
double RingPerimeter(const TModelPoint* Data, int32_t Count);
double RingPerimeterHigh(const TModelPoint* Data, int32_t High);
double PolygonsPerimeter(const TModelPointDynMatrix& Matrix);

// 3D lengths over (X, Y, height). Arrays of different lengths give 0; in the
// matrix forms matrices of different row counts give 0 and a row whose two
// arrays differ adds nothing.
double PolylineLength3D(const TModelPointDynArray& Data, const TDoubleDynArray& Heights);
double PolylinesLength3D(const TModelPointDynMatrix& Matrix, const TDoubleDynMatrix& Heights);
double PartsLength3D(const TModelPoint* Data, const double* Heights, const int32_t* Parts,
                     int32_t PartsCount);
double PolygonsPerimeter3D(const TModelPointDynMatrix& Matrix, const TDoubleDynMatrix& Heights);
double PartsPerimeter3D(const TModelPoint* Data, const double* Heights, const int32_t* Parts,
                        int32_t PartsCount);
double RingPerimeter3D(const TModelPoint* Data, const double* Heights, int32_t Count);

// ---------------------------------------------------------------------------
// Longest segment

// The length of the longest segment of all rows; 0 when there is none.
double MaxSegmentLength(const TModelPointDynMatrix& Matrix, bool Closed);
// The row and first index of the strictly longest segment (by squared
// length; zero-length segments never qualify). The closing segment of a row
// of n points has index n − 1. False and −1, −1 when there is none.
bool LongestSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index,
                    bool Closed);
bool LongestOpenSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index);
bool LongestClosedSegment(const TModelPointDynMatrix& Matrix, int32_t& Part, int32_t& Index);

// ---------------------------------------------------------------------------
// Bounds and mean points

// Left = min X, Top = min Y, Right = max X, Bottom = max Y; EmptyRect for
// Count ≤ 0.
TRect IntPointsBounds(const TPoint* Data, int32_t Count);
// EmptyModelRect for Count ≤ 0.
TModelRect PointsBounds(const TModelPoint* Data, int32_t Count);
TFlatRect PointsBoundsFlat(const TFlatPoint* Data, int32_t Count);
TDoubleRect PointsBoundsDouble(const TDoublePoint* Data, int32_t Count);
TModelRect PointsBoundsHigh(const TModelPoint* Data, int32_t High);
// The first row's bounds united with each further row's; EmptyModelRect for
// no rows.
TModelRect PolylinesBounds(const TModelPointDynMatrix& Matrix);

// The mean of Data[0..High]; ZeroModelPoint when High = −1.
TModelPoint PointsMean(const TModelPoint* Data, int32_t High);
// The mean of all points of the matrix; (0, 0) when it has none.
TModelPoint MatrixPointsMean(const TModelPointDynMatrix& Matrix);

}  // namespace tavex
