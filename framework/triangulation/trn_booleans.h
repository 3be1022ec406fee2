#pragma once
// Intersection, union and difference of two polygons through a temporary
// triangulated surface: both polygons become regions of a model that is
// built and read back as the outline of the triangles the operation keeps.
// The shapes layer holds the switch; the surfaces unit sets it at start-up.

#include <memory>

#include "framework/shapes/shape_overlay.h"

namespace tavex {

// A new polygon owned by the caller; nil when the model fails or, for a
// union or difference, when no triangle is kept. An intersection without
// common area is a polygon without parts. Xor and fragments go to the
// overlay.
std::unique_ptr<TShapeMultipart> TriangulationPolygonBoolean(const TShapeMultipart* A, const TShapeMultipart* B,
                                                             TOverlayOperation Operation);

// Sends PolygonAnd, PolygonOr and PolygonDif of two given polygons here.
void RegisterTriangulationPolygonBooleans();

}  // namespace tavex
