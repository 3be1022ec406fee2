#pragma once
// Chainage along measured multiparts: the measures are picket values along
// the route. Model points to pickets and back (offsets to the right of the
// route positive, both ways, so a round trip returns the point), positions
// and directions at a picket, measures calculated and interpolated along
// polylines, and the radius and slope of the vertical profile (measure
// across, height up). The routines assume measures growing along each part
// and from part to part, as the calculations leave them.

#include <vector>

#include "framework/shapes/shape_multiparts.h"

namespace tavex {

// The measure of point 0 of part 0 (the index errors on an empty shape).
double GetStartPicket(const TShapeMultipart& Shape);
// The plain 2D length.
double GetObjectLength(const TShapeMultipart& Shape);
// Nearest segment foot, or the vertex when the point lies in the wedge
// outside a bend nearer to it; False (and (0, 1.7e308)) with no hit.
bool PointModelToPicket(const TShapeMultipart& Shape, const TModelPoint& ModelPoint, TPicketPoint& PicketPoint);
bool PointPicketToModel(const TShapeMultipart& Shape, const TPicketPoint& PicketPoint, TModelPoint& ModelPoint);
// Radians counter-clockwise from +X; at a vertex the bisecting direction of
// the incoming and outgoing segments.
bool GetDirectionByPicket(const TShapeMultipart& Shape, double Picket, double& Direction);
// Where M falls strictly inside a segment: its part and the index of the
// segment's end point, and unless CheckOnly a new point (0, 0) with measure
// M inserted there. False when M is outside the measures, in a gap between
// parts, or already carried by a vertex.
bool InsertPointInsideByM(TShapeMultipart& Shape, double M, bool CheckOnly, int32_t* PartIndex, int32_t* PointIndex);
// The measure of the nearest point of the open parts.
bool MByPosition(const TShapeMultipart& Shape, const TModelPoint& Position, double& M);
// The first segment whose measures hold M (rising or falling); LookAt one
// segment beyond its higher end.
bool PositionByM(const TShapeMultipart& Shape, double M, TModelPoint& Position, TModelPoint* LookAt = nullptr);
bool ZByM(const TShapeMultipart& Shape, double M, double& Z, double* LookAtZ = nullptr);

// X and Y by PositionByM, Z by ZByM.
bool Position3DByM(const TShapeMultipart& Shape, double M, TDoublePoint3D& Position, TDoublePoint3D* LookAt = nullptr);
// The pickets of the crossings with Poly's segments (with the line A–B).
bool FindIntersectionMs(const TShapeMultipart& Shape, const TShapeMultipart& Poly, std::vector<double>& Ms);
bool FindLineIntersectionMs(const TShapeMultipart& Shape, const TModelPoint& LineA, const TModelPoint& LineB,
                            std::vector<double>& Ms, bool LineIsSegment);

// Ms[0] = StartValue, Ms[Count − 1] = EndValue, the others by the running
// length; all StartValue for a part without length.
void InterpolateMsAlongPart(int32_t Count, const TModelPoint* Points, double* Ms, double EndValue, double StartValue);
// The same by the 3D distance over (P, Z).
void InterpolateMsAlongPart3D(int32_t Count, const TModelPoint* Points, const double* Zs, double* Ms, double EndValue,
                              double StartValue);
// Each part from 0 by the 2D distance walked.
void PolylineCalculateMsByPicket(TShapeMultipart& Shape);
// By the 3D distance walked, as "Расчет меры по расстоянию от начала полилинии".
void PolylineCalculateMsByPicket3D(TShapeMultipart& Shape);
void PolylineInterpolateMsByEnds(TShapeMultipart& Shape);
// Runs between non-zero measures interpolated; zeros outside them stay.
void PolylineInterpolateMsByNonzeros(TShapeMultipart& Shape);
// The same two by the 3D distance over (P, Z).
void PolylineInterpolateMsByEnds3D(TShapeMultipart& Shape);
void PolylineInterpolateMsByNonzeros3D(TShapeMultipart& Shape);
void PolylineClearMs(TShapeMultipart& Shape);

// Radius of the circle through the profile points around the point
// (negative on a crest, 1.7e308 for a part of two points, NaN where heights
// are missing or the points are in line) and the slope there.
void GetProfileRadiusAndTangent(const TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex, double& Radius,
                                double& Tangent);

}  // namespace tavex
