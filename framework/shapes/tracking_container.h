#pragma once
// What the shapes' property verbs ask of the map window while the user
// points at the drawing: pick a point, draw a new contour, follow the
// cursor while the input runs. The window lives in a higher area; the verbs
// reach it from the IContainer they are given, by QueryInterface.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/geometry/records.h"
#include "platform/automation/unknown.h"

namespace tavex {

class TCoordinateTransformator;
class TShapeMultipart;

// Called on every move of the tracked position, in flat coordinates; the
// handler may change CurrentPos.
using TTrackingPosHandler = std::function<void(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos)>;

// Layer arguments are the window's own layer objects, passed through
// untyped; nil means the window's current layer.
class ITrackingContainer : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{50318914-AAD3-43EC-AD1B-EF41C7E6F970}"_guid;

  // The window's tracking handler; an empty function when none is set.
  // Save it before setting your own and set it back afterwards.
  virtual TTrackingPosHandler GetOnTracking() = 0;
  virtual void SetOnTracking(const TTrackingPosHandler& Handler) = 0;

  // The user picks one point; the cursor starts at Point, which receives
  // the result too. A cancelled input raises the silent abort.
  virtual TModelPoint TrackModelPoint(void* Layer, TModelPoint& Point) = 0;
  // A new shape of the drawn points in the layer's model coordinates (the
  // caller owns it), nil when the user cancels or gives too few points.
  virtual std::unique_ptr<TShapeMultipart> TrackModelPolyline(uint8_t ShapeType, void* Layer) = 0;
  virtual std::unique_ptr<TShapeMultipart> TrackModelPolygon(uint8_t ShapeType, void* Layer) = 0;
  // The points fixed so far by the running input, in flat coordinates.
  virtual int32_t TrackedCount() const = 0;
  virtual void GetTrackedPoint(int32_t Index, TFlatPoint& P) const = 0;

  virtual void HighlightModelPoint(TModelPoint& Point, void* Layer) = 0;
  // The window's view pointed at the layer (borrowed).
  virtual TCoordinateTransformator* CurrentLayerTransformator(void* Layer) = 0;
  virtual void Invalidate() = 0;
  virtual void Repaint() = 0;

 protected:
  ~ITrackingContainer() = default;
};

}  // namespace tavex
