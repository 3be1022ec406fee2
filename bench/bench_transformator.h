#pragma once
// The transformator the drawing benchmarks draw through: a view of a model
// rectangle fitted to a device of the given size.

#include <algorithm>

#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"

namespace tavex::bench {

// A view of a model rectangle on a device of the given size (Y up).
class TBenchTransformator : public TCoordinateTransformator {
 public:
  TBenchTransformator(const TModelRect& View, int W, int H) : FW(W), FH(H) {
    FScale = std::min(W / (View.Xmax - View.Xmin), H / (View.Ymax - View.Ymin));
    FOrigin = {View.Xmin, View.Ymin + H / FScale};
  }
  TFlatPoint ViewOrigin() const override { return FOrigin; }
  double ViewScale() const override { return FScale; }
  TRect DeviceRect() const override { return {0, 0, FW, FH}; }

 private:
  int FW, FH;
  double FScale = 1;
  TFlatPoint FOrigin{0, 0};
};

}  // namespace tavex::bench
