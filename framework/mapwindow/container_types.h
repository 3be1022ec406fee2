#pragma once
// The map window's vocabulary: its enumerations, its events, the late owning
// pointer, the stored view, the outside drawing task and the wheel interface
// of the control under the pointer. The window class is in container.h.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_layer.h"
#include "platform/automation/unknown.h"

class QMenu;
class QAction;
class QPainter;

namespace tavex {

class TCustomContainer;
class TCoordinateTransformator;

// --- Vocabulary of the window (TAnimationSpeed, TDrawPhase and
// TContainerGridType come with the composition model).

enum TTrackStopMode : uint8_t { tsNone, tsDblClick, tsRightClick };

enum TTrackFigure : uint8_t {
  tfNone,
  tfPoint,
  tfMultipoint,
  tfRectangle,
  tfSelectRectangle,
  tfFillRectangle,
  tfZoomRectangle,
  tfFixedRectangle,
  tfCircle,
  tfSelectCircle,
  tfFillCircle,
  tfEllipse,
  tfFillEllipse,
  tfLine,
  tfPolyline,
  tfPolygon,
  tfFillPolygon
};

enum TMultipointTracker : uint8_t {
  mtNone,
  mtCircle1,
  mtCircle2,
  mtCircle3,
  mtSquare1,
  mtSquare2,
  mtSquare3,
  mtTriangle1,
  mtTriangle2,
  mtTriangle3
};

// Scoped: pdNone is also a dictionary constant of the database layer.
enum class TPanDirection : uint8_t { pdUp, pdUpRight, pdRight, pdDownRight, pdDown, pdDownLeft, pdLeft, pdUpLeft, pdNone };

enum TDrawSnapFigure : uint8_t { dsCircle, dsCross, dsLineX, dsLineY };
// A set of TDrawSnapFigure: bit (1 << value).
using TDrawSnapFigures = uint8_t;
constexpr TDrawSnapFigures DrawSnapFigureBit(TDrawSnapFigure Figure) { return TDrawSnapFigures(1u << Figure); }

enum TPasteFromClipboardMode : uint8_t { pcmCoordinates, pcmCenterView, pcmUserMoving };

// Whether a grid type is drawn above the content (odd values) or beneath it.
constexpr bool GridTypeIsAbove(TContainerGridType Value) { return (uint8_t(Value) & 1u) != 0; }

// --- The window's events (the window is always the sender)
using TContainerNotifyEvent = std::function<void(TCustomContainer* Sender)>;
using TContainerPopupMenuEvent = std::function<void(TCustomContainer* Sender, QMenu*& PopupMenu, bool& Handled)>;
// The toolbar framework's popup menu with its local items: a menu and the
// actions the window adds to it for this popup only.
using TContainerBarPopupMenuEvent =
    std::function<void(TCustomContainer* Sender, QMenu*& PopupMenu, QList<QAction*>& LocalItems)>;
using TContainerUpdateContentEvent =
    std::function<void(TCustomContainer* Sender, QPainter* ACanvas, TCoordinateTransformator* FlatTransformator,
                       TDrawPhase Phase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                       bool& UpdateFinished)>;
using TContainerGetHintEvent = std::function<void(TCustomContainer* Sender, int32_t X, int32_t Y, QString& Hint)>;
using TTrackingPosEvent =
    std::function<void(TCustomContainer* Sender, const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos)>;
using TTrackedPosEvent = std::function<void(TCustomContainer* Sender, TFlatPoint& FlatPos, bool& Continue)>;
using TTrackedObjectEvent = std::function<void(TCustomContainer* Sender, const TFlatPoint& Pos)>;
using TCursorPosChangeEvent = std::function<void(TCustomContainer* Sender, const TFlatPoint& FlatPos)>;
using TMeasureDistanceEvent = std::function<void(TCustomContainer* Sender, double Length, double LastLength,
                                                 double DeltaX, double DeltaY, double Azimuth, double Angle)>;
using TMeasureSquareEvent =
    std::function<void(TCustomContainer* Sender, double Square, double Perimeter, double LastLength, double DeltaX,
                       double DeltaY, double Azimuth, double Angle)>;
using TGetQuickInfoEvent = std::function<void(TCustomContainer* Sender, const TFlatPoint& FlatPos, QString& QuickInfo)>;
using TValidateScaleEvent = std::function<void(TCustomContainer* Sender, double& Scale)>;
using TValidateScaleXYEvent = std::function<void(TCustomContainer* Sender, double& ScaleXY)>;
using TStatusMessageEvent = std::function<void(TCustomContainer* Sender, const QString& Message)>;

// An owning pointer whose deleter is fixed where the object is made, so the
// window can hold (and free) objects whose classes its own header only
// names: each concern makes its objects with MakeLatePtr in its own file.
template <class T>
struct TLateDeleter {
  void (*Free)(T*) = nullptr;
  void operator()(T* Object) const {
    if (Free) Free(Object);
  }
};
template <class T>
using TLatePtr = std::unique_ptr<T, TLateDeleter<T>>;
template <class T, class... Args>
TLatePtr<T> MakeLatePtr(Args&&... args) {
  return TLatePtr<T>(new T(std::forward<Args>(args)...), TLateDeleter<T>{[](T* Object) { delete Object; }});
}

// A stored view of a window (the view history).
class TContainerView : public TObject {
 public:
  TContainerView(double AViewScale, const TFlatPoint& AViewOrigin, double AScaleXY)
      : FViewScale(AViewScale), FViewOrigin(AViewOrigin), FScaleXY(AScaleXY) {}
  double ViewScale() const { return FViewScale; }
  TFlatPoint ViewOrigin() const { return FViewOrigin; }
  double ScaleXY() const { return FScaleXY; }

 private:
  double FViewScale;
  TFlatPoint FViewOrigin;
  double FScaleXY;
};

// Something outside code draws over the window's content in every paint.
// The window owns it; Container is set only while it draws.
class TContainerTaskResult : public TObject {
 public:
  ~TContainerTaskResult() override = default;
  TCustomContainer* Container() const { return FContainer; }
  virtual void Draw(QPainter* Canvas, TCoordinateTransformator* Transformator) = 0;
  // Kept for outside code; the window never calls it.
  virtual void Reserved() = 0;

 private:
  friend class TCustomContainer;
  TCustomContainer* FContainer = nullptr;
};

// The wheel message of the control under the mouse pointer when that
// control is not the focused one.
class IMouseWheelUnderCursor : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{503F6876-297E-4A9B-A1AA-F0519130F0AB}"_guid;
  virtual bool MouseWheelUnderCursor(Qt::KeyboardModifiers Shift, int32_t WheelDelta, const TPoint& MousePos) = 0;

 protected:
  ~IMouseWheelUnderCursor() = default;
};

}  // namespace tavex
