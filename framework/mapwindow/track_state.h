#pragma once
// What an interactive input of the map window has collected so far: the
// figure being entered, the points fixed in input order, the last cursor
// position and the figure's settings. The window keeps one current state
// and a stack of suspended ones. Also the exceptions that end an input and
// the interface of the outside party that constructs points for it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

class TCustomContainer;
class TShapeMultipart;
class TShapeMultipoint;
enum TTrackFigure : uint8_t;

// The user clicked where a dragged figure was expected (the figure came
// out too small); zoom tools take it as a plain click.
class EPointTracked : public EAbort {
 public:
  using EAbort::EAbort;
  const char* ClassName() const override { return "EPointTracked"; }
};

// The user cancelled the input.
class EEscapeAbort : public EAbort {
 public:
  using EAbort::EAbort;
  const char* ClassName() const override { return "EEscapeAbort"; }
};

// Lets a selection-rectangle input ask its owner for the fill colour and
// whether the frame is solid.
using TSelectRectangleModeCallback = std::function<void(TColor& FillColor, bool& SolidFrame)>;

// Outside party that constructs points for an input (by measurements,
// intersections and the like) and follows the tracked position.
class ITrackHandler : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{15D8F5E3-5E86-4936-B219-CC08F33EF48A}"_guid;
  // The chosen construction is the container's TrackPointsPopupMenuVariant.
  virtual void TrackCommand(TCustomContainer* Container, TFlatPoint& CurrentPos, void* Layer) = 0;
  virtual void ContainerPainted(TCustomContainer* Container) = 0;
  virtual void TrackNotify(TCustomContainer* Container, int32_t A, int32_t B) = 0;
  // The handler may change CurrentPos.
  virtual void TrackingMoved(TCustomContainer* Container, TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) = 0;
  // An adjust point of the vector window is being dragged / was dropped.
  virtual void AdjustPointMoving(TCustomContainer* Container, TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) = 0;
  virtual void AdjustPointMoved(TCustomContainer* Container, TFlatPoint& Pos, bool Cancelled) = 0;

 protected:
  ~ITrackHandler() = default;
};

class TFlatPointHolder : public TObject {
 public:
  TFlatPoint Point{0, 0};
  TFlatPointHolder* it() { return this; }
};

class TTrackState : public TObject {
 public:
  // A nil window raises.
  explicit TTrackState(TCustomContainer* AContainer);
  ~TTrackState() override;
  TTrackState(const TTrackState&) = delete;
  TTrackState& operator=(const TTrackState&) = delete;

  TCustomContainer* Container() const { return FContainer; }
  TTrackFigure Figure() const { return FFigure; }
  void SetFigure(TTrackFigure Value) { FFigure = Value; }
  const std::vector<std::unique_ptr<TFlatPointHolder>>& PointList() const { return FPoints; }
  int32_t Count() const { return int32_t(FPoints.size()); }
  TFlatPoint TrackFixedRectSize() const { return FTrackFixedRectSize; }
  void SetTrackFixedRectSize(const TFlatPoint& Value) { FTrackFixedRectSize = Value; }
  int32_t RectangleLineCountX() const { return FRectangleLineCountX; }
  void SetRectangleLineCountX(int32_t Value) { FRectangleLineCountX = Value; }
  int32_t RectangleLineCountY() const { return FRectangleLineCountY; }
  void SetRectangleLineCountY(int32_t Value) { FRectangleLineCountY = Value; }
  TFlatPoint TrackPrevPos() const { return FTrackPrevPos; }
  void SetTrackPrevPos(const TFlatPoint& Value) { FTrackPrevPos = Value; }
  bool KeepPointsBeforeNextTrack() const { return FKeepPointsBeforeNextTrack; }
  void SetKeepPointsBeforeNextTrack(bool Value) { FKeepPointsBeforeNextTrack = Value; }
  const TSelectRectangleModeCallback& SelectRectangleModeCallback() const { return FSelectRectangleModeCallback; }
  void SetSelectRectangleModeCallback(const TSelectRectangleModeCallback& Value) {
    FSelectRectangleModeCallback = Value;
  }

  // A new point (0, 0) at the end, for the caller to fill in; valid while
  // the point stays in the list.
  TFlatPoint* AddPoint();
  // An index outside the list raises the list's index error.
  TFlatPoint GetPoint(int32_t Index) const;
  // The point in device pixels of the window's current view.
  TPoint GetDevicePoint(int32_t Index) const;
  // Removes the last point (nothing when empty).
  void DeleteLastPoint();
  // With KeepPointsBeforeNextTrack set only resets the flag (once);
  // otherwise frees the points. Nothing else changes.
  void Clear();
  // Clears (with the keep rule), then appends State's points and takes its
  // figure, sizes and positions. A state of another window raises after
  // the clear; nil State only clears.
  void CopyFrom(const TTrackState* State);

 private:
  TCustomContainer* FContainer;
  TTrackFigure FFigure = TTrackFigure(0);
  std::vector<std::unique_ptr<TFlatPointHolder>> FPoints;
  TFlatPoint FTrackFixedRectSize{0, 0};
  int32_t FRectangleLineCountX = 0;
  int32_t FRectangleLineCountY = 0;
  TFlatPoint FTrackPrevPos{0, 0};
  bool FKeepPointsBeforeNextTrack = false;
  TSelectRectangleModeCallback FSelectRectangleModeCallback;
};

}  // namespace tavex
