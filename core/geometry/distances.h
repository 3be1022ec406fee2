#pragma once
// Distances from a point to lines, segments, rectangle borders, polylines,
// contours and polygons, with the nearest element reported; the nearest
// vertex; the least distance within a point set. Distances are Euclidean
// through the overflow-safe hypotenuse. A search that finds nothing answers
// UndefinedValue (1.7e308). Nothing here raises.
//
// Sides are those of a Y-up space: "left of A → B" is where the cross
// product (B − A) × (P − A) is positive.

#include "core/geometry/records.h"

namespace tavex {

// The nearest element of a search: the part, the index within the part of
// the nearest vertex or of the first point of the nearest segment, and
// whether it is a vertex. −1, −1, false when nothing was found.
struct TNearestElement {
  int32_t Part = -1;
  int32_t Index = -1;
  bool IsVertex = false;
};

// Whether P lies left of the path A → B → C near its vertex B, or on it:
// where the path bends left or runs straight P must be left-or-on of both
// A → B and B → C, where it bends right of either.
bool VertexSide(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                const TModelPoint& C);

// ---------------------------------------------------------------------------
// Point to line and segment

// Signed distance to the infinite line through A and B, positive on the
// right of A → B; |P − A| when A and B coincide.
double DistanceToLine(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                      bool Unsigned);
double PlanDistanceToLine3D(const TDoublePoint3D& P, const TDoublePoint3D& A,
                            const TDoublePoint3D& B, bool Unsigned);
// Positive on the LEFT of A → B (the opposite of DistanceToLine).
double IntDistanceToLine(const TPoint& P, const TPoint& A, const TPoint& B, bool Unsigned);
// Distance to the segment A–B; unless Unsigned negative when P is left of
// A → B (a point on the line stays positive).
double DistanceToSegment(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                         bool Unsigned);
double DistanceToModelSegment(const TModelPoint& P, const TModelSegment& S, bool Unsigned);
// Unless Unsigned negative when P is right of A → B or on its line.
double IntDistanceToSegment(const TPoint& P, const TPoint& A, const TPoint& B, bool Unsigned);
// 3D distance to the line (not the segment) through A and B.
double SpaceDistanceToLine3D(const TDoublePoint3D& P, const TDoublePoint3D& A,
                             const TDoublePoint3D& B);

// ---------------------------------------------------------------------------
// Point to rectangle border: InsideDistance when P is in R (edges included),
// else the least distance to its four sides.

double ModelRectDistanceTo(const TModelPoint& P, const TModelRect& R, double InsideDistance);
double FlatRectDistanceTo(const TFlatPoint& P, const TFlatRect& R, double InsideDistance);
double IntRectDistanceTo(const TModelPoint& P, const TRect& R, double InsideDistance);

// ---------------------------------------------------------------------------
// Nearest vertex: the first of equal distances wins.

double NearestVertex(const TModelPoint& P, const TModelPoint* Data, int32_t High, int32_t& Index);
double NearestVertexInMatrix(const TModelPoint& P, const TModelPointDynMatrix& Matrix,
                             int32_t& Part, int32_t& Index);

// ---------------------------------------------------------------------------
// Point to multi-part geometry. Every vertex and segment is looked at once;
// of equal distances the earlier element wins, and a vertex beats a segment
// that ends in it.
//
// Polylines: open parts. Unless Unsigned the distance is negative on the
// left of the polyline (a point on the line beyond an end counts as left).
// Contours: closed parts without an inside; signed the same way.
// Polygons: closed rings with an even-odd inside; a point inside answers
// InsideDistance (and no element), outside the unsigned contour distance.
// A part of one point has no side: its distance stays positive.

double DistanceToPolyline(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                          bool Unsigned, TNearestElement* Nearest = nullptr);
double DistanceToPolylineHigh(const TModelPoint& P, const TModelPoint* Data, int32_t High,
                              bool Unsigned, TNearestElement* Nearest = nullptr);
double DistanceToPolylineParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                               int32_t PartsCount, bool Unsigned,
                               TNearestElement* Nearest = nullptr);
double DistanceToPolylines(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Unsigned,
                           TNearestElement* Nearest = nullptr);

double DistanceToContour(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                         bool Unsigned, TNearestElement* Nearest = nullptr);
double DistanceToContourParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                              int32_t PartsCount, bool Unsigned,
                              TNearestElement* Nearest = nullptr);
double DistanceToContours(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Unsigned,
                          TNearestElement* Nearest = nullptr);

double DistanceToPolygon(const TModelPoint& P, const TModelPoint* Data, int32_t Count,
                         double InsideDistance, TNearestElement* Nearest = nullptr);
double DistanceToPolygonHigh(const TModelPoint& P, const TModelPoint* Data, int32_t High,
                             double InsideDistance, TNearestElement* Nearest = nullptr);
double DistanceToPolygonParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                              int32_t PartsCount, double InsideDistance,
                              TNearestElement* Nearest = nullptr);
double DistanceToPolygons(const TModelPoint& P, const TModelPointDynMatrix& Matrix,
                          double InsideDistance, TNearestElement* Nearest = nullptr);

// Dispatch on the poly type: Unsigned serves polylines and contours,
// InsideDistance polygons.
double DistanceToPoly(const TModelPoint& P, TPolyType PolyType, const TModelPoint* Data,
                      int32_t Count, bool Unsigned, double InsideDistance,
                      TNearestElement* Nearest = nullptr);
double DistanceToPolyParts(const TModelPoint& P, TPolyType PolyType, const TModelPoint* Data,
                           const int32_t* Parts, int32_t PartsCount, bool Unsigned,
                           double InsideDistance, TNearestElement* Nearest = nullptr);
double DistanceToPolyMatrix(const TModelPoint& P, TPolyType PolyType,
                            const TModelPointDynMatrix& Matrix, bool Unsigned,
                            double InsideDistance, TNearestElement* Nearest = nullptr);

// The polygon search on device points: InsideDistance when the integer
// point-in-polygon test holds, else the least vertex or unsigned segment
// distance over the closed rings.
double IntDistanceToPolygonParts(const TPoint& P, const TPoint* Data, const int32_t* Parts,
                                 int32_t PartsCount, double InsideDistance,
                                 TNearestElement* Nearest = nullptr);

// ---------------------------------------------------------------------------
// Least distance between two points of a set (each pair of indices once, so
// two equal points give 0); UndefinedValue for fewer than two points.
// Points with a NaN coordinate take no part. O(n log n).

double MinPointDistance(const TModelPoint* Data, int32_t Count);
double MinPointDistanceArray(const TModelPointDynArray& Data);
double MinPointDistanceMatrix(const TModelPointDynMatrix& Matrix);

}  // namespace tavex
