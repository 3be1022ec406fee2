#pragma once
// A picture that draws itself into a parallelogram (the map's rasters),
// apart from the drawing routines so a raster can implement it without
// taking in their vocabulary.

#include <QRectF>
#include <cstdint>

#include "core/geometry/records.h"

class QPainter;

namespace tavex {

class IParallelogramRaster {
 public:
  virtual ~IParallelogramRaster() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetSmoothDraw(bool Value) = 0;
  // Draws the Source rectangle of the raster into Dest (corners: the
  // picture's top-left, top-right and bottom-left).
  virtual void DrawTo(QPainter* Canvas, TParallelogramF& Dest, QRectF& Source) = 0;
};

}  // namespace tavex
