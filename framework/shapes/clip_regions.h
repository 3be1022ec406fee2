#pragma once
// A clip region: an area in model coordinates that limits where something
// is drawn. Its outline is a polygon whose border is straight, given as
// Bezier control points, or smoothed as a spline or B-spline. It answers
// whether a point is inside and how far a point is, intersects itself with
// a parallelogram, clips a painter, and persists in property streams and a
// compact binary form; every change is undoable through the owner's journal.
//
// Clipping a painter saves the painter's clip under a number; restoring
// takes that number back. Numbers are the only thing a caller (a script)
// holds: an unknown one is refused, nothing given is dereferenced.

#include <QIODevice>
#include <QString>
#include <memory>

#include "framework/shapes/shape_multiparts.h"
#include "framework/undo/updatable.h"

class QPainter;

namespace tavex {

class TCoordinateTransformator;
class TPropertyStream;
class TCClipRegion;
class IClipRegion;
class TClipRegion;
// The twin loses its region when the region goes (clip_region_automation.cpp).
void UnlinkClipRegionCom(TClipRegion* Region);

enum TPolySmoothMode : uint8_t { psmPolyline, psmBeziers, psmSpline, psmBSpline };

class TClipRegion : public TOwnedObject {
 public:
  explicit TClipRegion(IObjectEvents* AEvents);
  ~TClipRegion() override;
  TClipRegion(const TClipRegion&) = delete;
  TClipRegion& operator=(const TClipRegion&) = delete;
  static std::unique_ptr<TClipRegion> CreateCopy(TClipRegion* APolygonRegion);

  TShapePolygon* Region() const { return FRegion.get(); }
  // A copy of Value's outline; nil clears.
  void SetRegion(TShapeMultipart* Value);
  virtual QString GetTitle() { return FTitle; }
  QString Title() { return GetTitle(); }
  void SetTitle(const QString& Value) { FTitle = Value; }
  TPolySmoothMode SmoothMode() const { return FSmoothMode; }
  // Undoable ("Изменение типа границы области отсечения").
  void SetSmoothMode(TPolySmoothMode Value);
  // The outline in Bezier form: the polygon itself when straight or given
  // as Beziers, else a smoothed copy kept until the polygon or mode changes.
  TShapeMultipart* Beziers();

  void Clear();
  bool IsEmpty() const;
  void Simplify();
  // The outline only: the smooth mode and the title stay.
  void Assign(TClipRegion* ARegion);
  bool IsEqualTo(TClipRegion* ARegion);
  void ConvertToBeziers();
  void ConvertToPolygon();

  void SaveTo(TPropertyStream& Stream, bool WriteSubDir);
  void LoadFrom(TPropertyStream& Stream, bool ReadFromSubDir);
  void SaveRegionToStream(QIODevice& S);
  // Counts are bounded by the bytes left before anything is allocated.
  void LoadRegionFromStream(QIODevice& S);

  // The parallelogram's polygon cut by the outline (the parallelogram
  // itself for an empty region); the caller owns it.
  std::unique_ptr<TShapePolygon> IntersectWithParallelogram(const TModelParallelogram& Parallelogram);
  bool IsPointInside(const TModelPoint& Point);
  double DistanceTo(const TModelPoint& Point, double InsideDistance);

  // Narrows the painter's clip to the outline (intersected with the clip
  // it had). The answer is the number of the saved clip for RestoreClipRgn,
  // 0 when nothing changed (an empty region or a failure).
  int32_t IntersectClipRgn(QPainter& DC, const TCoordinateTransformator& Transformator);
  // Puts back the clip saved under OldRegion and forgets the number; false
  // for a number that is not a saved clip (nothing changes then). 0 does
  // nothing and answers true.
  static bool RestoreClipRgn(QPainter& DC, int32_t OldRegion);

  // The automation twin, made on the first request (clip_region_automation.h).
  ComPtr<IClipRegion> Com();

 private:
  friend class TCClipRegion;
  friend void UnlinkClipRegionCom(TClipRegion* Region);
  class TPolygonSink;
  TCClipRegion* FCom = nullptr;
  void RegionChanged();
  // The outline flattened into closed polylines (MaxPoints for the sampler).
  std::unique_ptr<TShapePolygon> Flattened(int32_t MaxPoints);
  void SetSmoothModeRaw(TPolySmoothMode Value);

  std::unique_ptr<TPolygonSink> FSink;
  std::unique_ptr<TShapePolygon> FRegion;
  QString FTitle;
  TPolySmoothMode FSmoothMode = psmPolyline;
  std::unique_ptr<TShapeMultipart> FBeziers;
};

}  // namespace tavex
