#pragma once
// Cutting polylines in Bezier form (chains of cubic segments, as contour
// lines come) open around every crossing with the segments of another
// multipart figure, leaving a gap of a given length (arc length along the
// curve, widened while the straight distance is shorter) around each one,
// and reporting the crossings with the direction across the line there.

#include "core/geometry/records.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

// De Casteljau split at t; nothing for t outside 0..1.
void SplitBezierSegment(const TModelBezier3Segment& Segment, TModelBezier3Segment& Left, TModelBezier3Segment& Right,
                        double t);

// The crossings of Source's Bezier parts with every segment of Cutter, in
// the order found (each point once), with the tangent direction plus pi/2;
// Result (when given) receives Source cut open around them.
void CarveBezierPolyline(const TShapeMultipart* Cutter, const TShapeMultipart* Source, TShapeMultipart* Result,
                         TDoubleDynArray& Directions, TModelPointDynArray& Points, double Gap);

}  // namespace tavex
