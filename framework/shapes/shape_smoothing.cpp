/*
 * Turns a shape into Bezier form, sending plain straight chains to a direct conversion and all
 * else to the general curve builder.
 */
#include "framework/shapes/shape_smoothing.h"

namespace tavex {

std::unique_ptr<TShapeMultipart> SmoothShape(const TShapeMultipart* Shape, TCurveKind CurveKind,
                                             TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge,
                                             double* MaxDeviation, bool ForceClosed) {
  if (!Shape) return nullptr;
  // A straight chain is the Bezier form of the segments themselves.
  if (CurveKind == skLine && !ForceClosed) {
    // Straight segments are reproduced exactly, hence zero deviation. Forced closing skips this
    // branch, since the call below has no argument for it.
    if (MaxDeviation) *MaxDeviation = 0;
    return PolygonToBezierShape(Shape);
  }
  return ShapeToBeziers(Shape, CurveKind, Curvature == ecConstant, Tension, uint8_t(BSplineEdge), MaxDeviation,
                        ForceClosed);
}

}  // namespace tavex
