#pragma once
// Smoothing of multipart shapes into chains of cubic Bezier segments with
// the parameters that surface products (isolines, bands) ask for: the curve
// kind, how the ends of an open run bend, a tension on the tangents, and how
// a B-spline treats its end points. A thin layer over ShapeToBeziers.

#include <cstdint>
#include <memory>

#include "framework/shapes/shape_beziers.h"

namespace tavex {

// The bending at the ends of an open run: none (a natural end) or the same
// as next to the end (the inner tangent mirrored about the end chord).
enum TEdgeCurvature : uint8_t { ecNull, ecConstant };
// The end points of an open B-spline run: free, repeated once (the curve
// leaves along the end chord) or repeated twice (the curve reaches the end).
enum TBSplineEdge : uint8_t { beNone, beTangent, bePoint };

// A new shape of Shape's class whose parts run through its points as Bezier
// chains (closed for a polygon or with ForceClosed); MaxDeviation receives
// the largest overshoot when given. skLine gives straight Bezier segments.
std::unique_ptr<TShapeMultipart> SmoothShape(const TShapeMultipart* Shape, TCurveKind CurveKind,
                                             TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge,
                                             double* MaxDeviation, bool ForceClosed);

}  // namespace tavex
