#pragma once
// A geometric net's ribs written out as a polyline shape file, for looking
// at a net in any GIS.

#include <QString>

namespace tavex {

class TGeometricNet;

// A new polyline file with the fields ID, From_Node, To_Node, Usages_0 and
// Usages_1: one two-point polyline per rib in rib order, with the rib's
// index, its nodes' indexes and its usage counts of polygons 0 and 1.
void SaveRibsToShapeFile(TGeometricNet& Net, const QString& FileName);

}  // namespace tavex
