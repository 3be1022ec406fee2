#pragma once
// What the property model needs of the map window: the container interface
// whose first three operations the flash verbs call, and the small
// transformator base they convert through. The map's own transformator (in
// the framework) derives from TCustomCoordinateTransformator, so the
// controls never include a framework header.

#include <QList>
#include <functional>

#include "core/geometry/records.h"
#include "platform/automation/unknown.h"

namespace tavex {


// Model to device conversion of a map view.
class TCustomCoordinateTransformator {
 public:
  virtual ~TCustomCoordinateTransformator() = default;
  virtual TPoint PointModelToDevice(const TModelPoint& ModelPoint) const = 0;
  // Device pixels per model unit.
  virtual double ViewScale() const { return 1; }
};

// The drawing surface a flash draw procedure is handed.
class IFlashSurface {
 public:
  virtual ~IFlashSurface() = default;
  virtual void Polyline(const QList<TPoint>& Points) = 0;
};
using TFlashDrawProc = std::function<void(IFlashSurface& Surface, void* DrawData)>;

// Implemented by the interactive map window. Only the operations the
// controls call are declared here; the map window's further operations are
// added by the area that implements it.
class IContainer : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{48041D3E-99C9-4AE8-BC30-237A28DA6C01}"_guid;
  virtual void FlashModelPoint(const TModelPoint& Point, void* Reserved) = 0;
  virtual void FlashModelPoints(const QList<TModelPoint>& Points, TFlashPointsMode Mode, void* DrawData,
                                const TFlashDrawProc& DrawProc, bool Option, int32_t Reserved) = 0;
  // Borrowed: the container keeps it.
  virtual TCustomCoordinateTransformator* GetTransformator(int32_t Reserved) = 0;

 protected:
  ~IContainer() = default;
};

}  // namespace tavex
