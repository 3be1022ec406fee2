#pragma once
// What the map window hands out for drawing and converting: the drawing
// surfaces on its screen, its content image and its overlay image (in
// device pixels or in flat coordinates), the transformators that read the
// window's current view at every call, and the event handlers other code
// attaches to a window to hear of its drawing phases. Also the services of
// the map-window unit as a whole: hatch alignment, and its start-up and
// shutdown.

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "framework/coordinates/model_surface.h"
#include "framework/coordinates/transformator.h"
#include "platform/automation/dispatch.h"

class QPainter;
class QPaintDevice;

namespace tavex {

class TCustomContainer;
class TCompositionLayer;
class TCContainerSurface;
class TTimeMeasureContext;

// The automation face of a window's surface: the drawing members of every
// surface, and whether it draws anti-aliased.
#define TAVEX_ICONTAINERSURFACE_MEMBERS(M) \
  M(GET, 24, 25, bool, GdiPlusMode, ())    \
  M(PUT, 25, 25, void, GdiPlusMode, (bool Value))

class IContainerSurface : public virtual ICustomSurface {
 public:
  static constexpr TGUID IID = "{60040017-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IContainerSurface, TAVEX_ICONTAINERSURFACE_MEMBERS)
};

// A surface that draws on one of a window's targets. The window makes it on
// the first read of its property and re-attaches it on every read, so a
// surface handed out always draws on the target's current image.
class TContainerSurface : public TModelSurface {
 public:
  explicit TContainerSurface(TCustomContainer* AContainer) : FContainer(AContainer) {}
  ~TContainerSurface() override;

  // Nil once the window let go of the surface.
  TCustomContainer* Container() const { return FContainer; }
  void SetContainer(TCustomContainer* Value) { FContainer = Value; }

  // A TCContainerSurface, made on first use; it does not own the surface.
  ComPtr<ICustomSurface> Com() override;

  // Attaches to the target's device when not attached yet, attached to
  // another device, or asked for another mode than the window's flag for
  // this surface; the flag then takes the new mode. Without a window:
  // "Контейнер не доступен".
  virtual void AttachToContainer(bool AGdiPlusMode) = 0;
  // The window's flag for this surface.
  virtual bool GetGdiPlusMode() = 0;

  // The device this surface draws on now (nil when the target has none).
  virtual QPaintDevice* TargetDevice() = 0;

 protected:
  // The window, or "Контейнер не доступен".
  TCustomContainer& RequiredContainer() const;
  // The attachment rule shared by the variants; Flag is the window's flag
  // for this kind of surface.
  void AttachTo(QPaintDevice* Target, bool& Flag, bool AGdiPlusMode, bool Window);

 private:
  friend class TCContainerSurface;
  TCustomContainer* FContainer;
  TCContainerSurface* FContainerCom = nullptr;
};

// The window itself, in device pixels. It draws only while the window's
// paint event runs (the window's before- and after-paint events).
class TContainerScreenDeviceSurface : public TContainerSurface {
 public:
  using TContainerSurface::TContainerSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  QPaintDevice* TargetDevice() override;
};

// The window itself, in flat coordinates of the window's current view.
class TContainerScreenModelSurface : public TContainerScreenDeviceSurface {
 public:
  using TContainerScreenDeviceSurface::TContainerScreenDeviceSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  TPoint PointToDevice(const TDoublePoint& Point) override;
  void PointsToDevice(std::span<const TDoublePoint> Points, std::span<TPoint> DevicePoints) override;
};

// The window's content image, in device pixels.
class TContainerContentDeviceSurface : public TContainerSurface {
 public:
  using TContainerSurface::TContainerSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  QPaintDevice* TargetDevice() override;
};

// The window's content image, in flat coordinates.
class TContainerContentModelSurface : public TContainerScreenModelSurface {
 public:
  using TContainerScreenModelSurface::TContainerScreenModelSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  QPaintDevice* TargetDevice() override;
};

// The overlay image of the paint in progress, in device pixels: what is
// drawn on it shows in that paint only.
class TContainerMemoryDeviceSurface : public TContainerSurface {
 public:
  using TContainerSurface::TContainerSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  QPaintDevice* TargetDevice() override;
};

// The overlay image, in flat coordinates.
class TContainerMemoryModelSurface : public TContainerScreenModelSurface {
 public:
  using TContainerScreenModelSurface::TContainerScreenModelSurface;
  void AttachToContainer(bool AGdiPlusMode) override;
  bool GetGdiPlusMode() override;
  QPaintDevice* TargetDevice() override;
};

// The automation object of a window's surface; the surface is not owned
// and the object fails its members once the surface is gone.
class TCContainerSurface : public TCCustomSurface, public IContainerSurface {
 public:
  explicit TCContainerSurface(TContainerSurface* ASurface) : TCCustomSurface(ASurface) {}
  ~TCContainerSurface() override;

  TContainerSurface* ContainerSurface() const { return static_cast<TContainerSurface*>(Surface()); }

  // True = -1 on the automation side.
  bool GdiPlusMode() override;
  // Re-attaches only when the mode changes.
  void SetGdiPlusMode(bool Value) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TContainerSurface& RequiredContainerSurface() const;
};

// The window's view at the moment of each call (no layer steps): device
// rectangle, view origin and scales from the window, units and axes from
// its composition.
class TContainerOutputTransformator : public TCoordinateTransformator {
 public:
  // A nil window: "Неверные параметры при создании TContainerLayerTransformator".
  explicit TContainerOutputTransformator(TCustomContainer* AContainer);

  TCustomContainer* Container() const { return FContainer; }

  TFlatPoint ViewOrigin() const override;
  double ViewScale() const override;
  // The vertical stretch in use: 1 while the window does not allow one.
  double ScaleXY() const override;
  // The window's pending update rectangle; the client rectangle when that
  // is all zero or inverted.
  TRect DeviceRect() const override;
  double SizeFactor() const override;
  TModelUnit ModelUnit() const override;
  TModelUnit FlatUnit() const override;
  TModelUnit DistanceUnit() const override;
  TModelUnit SquareUnit() const override;
  TSystemAxes SystemAxes() const override;

 private:
  TCustomContainer* FContainer;
};

// The output view preceded by the composition's model-to-flat steps of
// one layer. The window owns one and re-targets it on each
// CurrentTransformator(Layer) call, so a caller uses it before the next.
class TContainerLayerTransformator : public TContainerOutputTransformator {
 public:
  using TContainerOutputTransformator::TContainerOutputTransformator;

  // Nil: the window's active layer.
  TCompositionLayer* Layer() const { return FLayer; }
  void SetLayer(TCompositionLayer* Value) { FLayer = Value; }

  // Nothing without a window or a composition.
  void GetModelFlatSteps(TTransformationStepList& Steps) const override;

 private:
  TCompositionLayer* FLayer = nullptr;
};

// Told of a window's drawing phases. The window owns a handler from the
// moment it is added and frees it with itself; a handler freed earlier
// leaves its window first.
class TContainerEventHandler : public TObject {
 public:
  TContainerEventHandler() = default;
  ~TContainerEventHandler() override;

  // Set by the window when the handler is added, cleared when removed.
  TCustomContainer* Container() const { return FContainer; }
  void SetContainer(TCustomContainer* Value) { FContainer = Value; }

  virtual void BeforeContentDraw() {}
  virtual void AfterContentDraw() {}
  virtual void BeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
    (void)Layer;
    (void)Canvas;
    (void)Transformator;
  }
  virtual void AfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
    (void)Layer;
    (void)Canvas;
    (void)Transformator;
  }
  virtual void BeforePaint() {}
  virtual void AfterPaint() {}

 private:
  TCustomContainer* FContainer = nullptr;
};

// Hatch patterns stay fixed to the map while it is panned: the canvas's
// brush origin follows the device position of the flat origin of the view,
// modulo the 8-pixel pattern. Never raises.
void AlignHatchBrush(QPainter* Canvas, const TFlatPoint& ViewOrigin, double ViewScale, double ScaleXY);

// --- The map-window unit
// The timing of the window's mouse moves and cursor updates ("ContainerMeasures").
std::unique_ptr<TTimeMeasureContext>& ContainerMeasures();
// Makes the unit's lists and timing context (each once).
void InitializeContainerUnit();
// Frees the background refresher, the extender registry, the window list
// and the composition list, the content-update guard set, then reports the
// unit's timing to the log and frees it. A second call does nothing until
// the unit is initialised again.
void FinalizeContainerUnit();
// Puts both into the module's start-up and shutdown lists.
void RegisterContainerUnitProcedures();

}  // namespace tavex
