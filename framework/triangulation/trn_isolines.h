#pragma once
// The marker that isoline labels and slope ticks share, and what callers of
// the isoline operations of TTriangulation need beside its header: the
// smoothing parameters and the shape classes of the results.

#include <cstdint>

#include "core/geometry/records.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_smoothing.h"
#include "framework/triangulation/triangulation.h"
#include "core/containers/object.h"

namespace tavex {

// A label or slope tick on an isoline: where it stands, its direction in
// radians counter-clockwise from +X (towards the higher ground for isolines
// as the surface traces them) and the index of its isoline's level.
class TBergstrich : public TObject {
 public:
  TBergstrich(const TModelPoint& APosition, double ARotation, int32_t AIsolineLevel)
      : FPosition(APosition), FRotation(ARotation), FIsolineLevel(AIsolineLevel) {}
  TBergstrich* it() { return this; }
  const TModelPoint& Position() const { return FPosition; }
  double Rotation() const { return FRotation; }
  int32_t IsolineLevel() const { return FIsolineLevel; }

 private:
  TModelPoint FPosition;
  double FRotation;
  int32_t FIsolineLevel;
};

}  // namespace tavex
