#pragma once
// The vector editing window as the layers and their companions see it: the
// window edits the figures of one vector layer, its current one.

#include <cstdint>

namespace tavex {

class TVectorLayer;

class IVectorEditWindow {
 public:
  virtual ~IVectorEditWindow() = default;
  // The layer whose figures the window edits; nil when none.
  virtual TVectorLayer* EditedLayer() const = 0;
  // Flashes the layer's selected figures in the window, when it has any.
  virtual void FlashSelectedOf(TVectorLayer* Layer, bool CheckInView, int32_t FlashNumber) = 0;
};

}  // namespace tavex
