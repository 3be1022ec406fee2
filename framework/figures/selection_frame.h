#pragma once
// The drag on the selection frame of a map window, without the window: the
// frame's 12 grips and the affine transformation x' = A x + B y + C,
// y' = D x + E y + F (flat coordinates) that a drag from a grip (or from
// inside, a move) to the cursor describes. The window runs the modal loop
// and feeds cursor positions and the Ctrl key to Track.

#include <array>
#include <cstdint>

#include "core/geometry/records.h"

namespace tavex {

class TCoordinateTransformator;

struct TFrameTransform {
  double A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;
  TFlatPoint Apply(const TFlatPoint& P) const { return {A * P.X + B * P.Y + C, D * P.X + E * P.Y + F}; }
};

// Grips clockwise from the top-left corner: 0..7 corners and side middles
// 7 pixels outside the device rectangle, 8..11 the rotation grips at the
// corners 14 pixels outside.
std::array<TPoint, 12> SelectionFrameGrips(const TRect& DeviceRect);
// The nearest grip within 5 pixels; -1 for none.
int32_t SelectionFrameGripAt(const TRect& DeviceRect, const TPoint& P);

class TSelectionFrameTrack {
 public:
  // Kind 0: nothing to drag (an empty rectangle, or a move not allowed);
  // 1 a move or a stretch; 2 a rotation.
  TSelectionFrameTrack(const TCoordinateTransformator& Transformator, const TFlatRect& Rect, const TPoint& Start,
                       bool ProportionalFlag, bool AllowMove);

  uint8_t Kind() const { return FKind; }
  int32_t Grip() const { return FGrip; }
  const TFrameTransform& Transform() const { return FTransform; }
  // The transformation for the cursor at P with Ctrl held or not; a step
  // that cannot be computed (a collapsed rectangle) keeps the last one.
  const TFrameTransform& Track(const TPoint& P, bool Ctrl);
  // The result of releasing the button at P: false (and Kind 0) when the
  // cursor is back at the start or a stretch collapsed the rectangle.
  bool Finish(const TPoint& P, bool Ctrl);

 private:
  void Stretch(const TPoint& P, bool Proportional);
  void Rotate(const TPoint& P);

  const TCoordinateTransformator& FTransformator;
  TFlatRect FRect;
  TRect FDeviceRect;
  TPoint FStart;
  bool FProportionalFlag;
  uint8_t FKind = 0;
  int32_t FGrip = -1;
  TFlatPoint FStartFlat{0, 0};
  TFlatPoint FCentre{0, 0};
  double FStartAngle = 0;
  bool FCollapsed = false;
  TFrameTransform FTransform;
};

}  // namespace tavex
