#pragma once
// Boolean combinations of polygons through a planar net of both boundaries:
// every boundary piece is kept or dropped by which polygons it bounds and
// on which side, and the kept pieces are traced into rings (outer rings
// clockwise, holes counter-clockwise). Results are new polygons without
// events that the caller owns.

#include <memory>

#include "framework/shapes/shape_multiparts.h"

namespace tavex {

enum TOverlayOperation : uint8_t {
  oopAnd,       // intersection
  oopOr,        // union
  oopDif,       // the first polygon minus the second
  oopXor,       // symmetric difference
  oopFragment,  // the rings of the symmetric difference, then those of the intersection
};

// Either polygon may be nil (see the shortcuts in the source). A shape that
// is not a polygon raises EShapeError "Данная операция может быть применена
// только для полигонов". The result's class is the shared one of A and B,
// the plain polygon when they differ; measures and heights come from the
// net's nodes.
std::unique_ptr<TShapeMultipart> PolygonOverlay(const TShapeMultipart* A, const TShapeMultipart* B,
                                                TOverlayOperation Operation);

// Intersection, union and difference of two given polygons may go another
// road (a triangulated surface) once one is registered; without one, and
// whenever a polygon is missing, they go to the overlay. A road that fails
// gives nil. Xor and fragments always use the overlay.
using TPolygonBooleanRoad = std::unique_ptr<TShapeMultipart> (*)(const TShapeMultipart* A,
                                                                 const TShapeMultipart* B,
                                                                 TOverlayOperation Operation);
void SetPolygonBooleanRoad(TPolygonBooleanRoad Road);
TPolygonBooleanRoad PolygonBooleanRoad();

std::unique_ptr<TShapeMultipart> PolygonAnd(const TShapeMultipart* A, const TShapeMultipart* B);
std::unique_ptr<TShapeMultipart> PolygonOr(const TShapeMultipart* A, const TShapeMultipart* B);
std::unique_ptr<TShapeMultipart> PolygonDif(const TShapeMultipart* A, const TShapeMultipart* B);
std::unique_ptr<TShapeMultipart> PolygonXor(const TShapeMultipart* A, const TShapeMultipart* B);
std::unique_ptr<TShapeMultipart> PolygonFragment(const TShapeMultipart* A, const TShapeMultipart* B);

}  // namespace tavex
