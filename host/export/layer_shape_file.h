#pragma once
// A map layer of the stand-in host written out as a shape file (.shp, .shx,
// .dbf, .cpg): its figures with their records, as the host GIS saves a
// layer for other programs.

#include <QString>

namespace tavex::host {

class THostLayer;

// The figures of the layer, all of one geometry (points, polylines or
// polygons), as a new shape file; the fields are the layer's own (numbers,
// Booleans, texts). Raises Exception for a layer without figures, for one
// that mixes geometries, and when the file cannot be written.
void SaveLayerAsShapeFile(THostLayer& Layer, const QString& FileName);

}  // namespace tavex::host
