#pragma once
// Multipart shapes in cubic Bezier form: each part holds control points
// B0, B1, B2, B3, B4 ... where segment i uses B(3i) .. B(3i + 3). An open
// part of n vertices becomes 3n - 2 points; a closed part 3n + 1 (the last
// equal to the first) in ShapeToBeziers and 3n in PolygonToBezierShape.
// Results are new shapes without events that the caller owns.

#include <memory>

#include "framework/shapes/shape_multiparts.h"

namespace tavex {

enum TCurveKind : uint8_t {
  skLine,
  skSimple,
  skHordaA,
  skHordaB,
  skHordaV,
  skNormalA,
  skNormalB,
  skNormalV,
  skBSpline,
  skCatmullRom
};

QString CurveKindCaption(TCurveKind Kind);

// Every part by Kind (B-spline and Catmull-Rom through
// PartsToBSplineBeziers); a part is closed when Closed or the shape is a
// polygon. Deviation, when given, receives the largest overshoot of a
// control point beyond its segment's end-point rectangle.
std::unique_ptr<TShapeMultipart> ShapeToBeziers(const TShapeMultipart* Shape, TCurveKind Kind, bool MirrorEnds,
                                                double Scale, uint8_t EndType, double* Deviation, bool Closed);
std::unique_ptr<TShapeMultipart> PartsToBSplineBeziers(const TShapeMultipart* Shape, uint8_t EndType,
                                                       double* Deviation, bool CatmullRom);
// EndType 0, 1, 2: the end vertices of an open run repeated that often.
void PointsToBSplineBeziers(const TModelPointDynArray& Points, uint8_t EndType, double* Deviation,
                            TModelPointDynArray& Beziers, bool Closed, bool CatmullRom);
// Straight segments in Bezier form, control points at thirds. A shape with
// at most one point comes back as a plain copy.
std::unique_ptr<TShapeMultipart> PolygonToBezierShape(const TShapeMultipart* Shape);

}  // namespace tavex
