#pragma once
// The world map of the projection previews: continent outlines, the
// graticule and distortion indicatrices in longitude/latitude, read from the
// program's "WorldMap" resource, converted through a transformator whose
// chain ends in the projection, and painted. One program-wide instance keeps
// the converted figures until the chain hash changes.

#include <QByteArray>
#include <vector>

#include "core/colours/colours.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/projections/projection_catalogue.h"

class QPainter;

namespace tavex {

// A damaged world-map resource.
TAVEX_EXCEPTION(EWorldMapError, Exception);

// One figure: points (degrees after loading, flat units after conversion),
// parts one after another.
struct TWorldMapShape {
  std::vector<TModelPoint> Points;
  std::vector<int32_t> PartCounts;
};

// The figures of the resource, as the reader returns them.
struct TWorldMapData {
  std::vector<TWorldMapShape> Continents;
  std::vector<int32_t> ContinentTypes;  // 0 to 5, see ContinentColor
  std::vector<TWorldMapShape> NetMain;
  std::vector<TWorldMapShape> NetSlave;
};

// Reads the decompressed records: N1 polygons each followed by its continent
// type, N2 and N3 polylines. Every count is checked against the bytes left
// before anything is allocated; a damaged record raises EWorldMapError.
TWorldMapData ReadWorldMapRecords(const QByteArray& Data);
// Inflates a zlib stream (two-byte header) of at most MaxSize bytes
// decompressed; raises EWorldMapError when it is damaged or larger.
QByteArray InflateWorldMap(const QByteArray& Compressed, int64_t MaxSize);

// The fill of a continent type: Antarctica dark grey, Eurasia red, Africa
// yellow, Australia and Oceania green, South America blue, North America
// fuchsia.
TColor ContinentColor(int32_t Type);

// The indicatrix circles: 300 km around every 20° of longitude and latitude
// (at ±80° every 40°), half circles on ±180°.
std::vector<TWorldMapShape> BuildIndicatrices();

// Cuts the parts of Shape (degrees) where their sides cross the meridian
// opposite Meridian, each piece ending a hair short of it on its own side
// (a point on it moves a hair to its neighbour's side). A ring (Rings: every
// part, closing side included; else a part written closed) cut in pieces
// runs from its last piece on into its first. Unchanged when no part
// touches that meridian.
void CutAtOppositeMeridian(TWorldMapShape& Shape, double Meridian, bool Rings);

// The caller's steps, then the projection's.
class TProjectionTransformator : public TPaintTransformator {
 public:
  using TPaintTransformator::TPaintTransformator;
  void GetModelFlatSteps(TTransformationStepList& List) const override;

  // Not owned.
  TProjectionTransformationStep* ProjectionStep = nullptr;
};

class TWorldMap {
 public:
  // The hash no chain produces, so the first drawing loads.
  static const TGUID kStartHash;

  TWorldMap();

  // Fills the device rectangle with the window colour and paints the
  // graticule, the continents and, on request, the indicatrices through
  // Transformator; loads and converts the figures first when its chain hash
  // is not the one they were converted for. A shape that fails to draw is
  // skipped. Nothing without a transformator.
  void Draw(QPainter* Canvas, const TCoordinateTransformator* Transformator, bool ShowIndicatrices);
  // Reads the resource and builds the indicatrices.
  void LoadFigures();
  // Converts every shape to flat coordinates, densified at 1000 flat units;
  // polygons as open polylines. A shape that fails keeps its points.
  void ProjectFigures(const TCoordinateTransformator* Transformator);

  const TWorldMapData& Figures() const { return FData; }
  const std::vector<TWorldMapShape>& Indicatrices() const { return FIndicatrices; }
  // How often the resource has been read.
  int32_t LoadCount() const { return FLoadCount; }
  const TGUID& Hash() const { return FHash; }

 private:
  TGUID FHash;
  TWorldMapData FData;
  std::vector<TWorldMapShape> FIndicatrices;
  int32_t FLoadCount = 0;
};

// The program-wide instance, made on the first call.
TWorldMap& GetWorldMap();
// Frees it (the next call makes a new one).
void FreeWorldMap();

}  // namespace tavex
