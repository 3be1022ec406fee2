#pragma once
// Rectification of hand-digitised rings (building outlines): the vertices
// are grouped into sides by the turning of the edges, each side becomes a
// line of the given direction (or its perpendicular) through the mean of
// its vertices, and the new vertices are where consecutive lines meet.

#include "core/geometry/records.h"

namespace tavex {

// Raised with "Углы заданного полигона далеки от 90 градусов" for a ring
// that cannot be rectified.
TAVEX_EXCEPTION(ERectificationError, Exception);

// Turns the ring Points (closed implicitly) into one whose sides run exactly
// along Direction (radians counter-clockwise from +X) or across it, with as
// many vertices as sides were found (at least 4, always even). Ms and Zs,
// when given and as long as Points, are cut to the new vertices, each taking
// the values of the first input vertex of its side; arrays of another
// length are left alone. Raises ERectificationError, with every array
// unchanged, when an edge turns back against its side (by more than 150 and
// less than 225 degrees) or the ring gives fewer than 4 sides.
void RectifyPolygonRing(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                        double Direction);

}  // namespace tavex
