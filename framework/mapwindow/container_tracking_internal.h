// What the parts of the map window's geometry input share: the undefined
// position, the figures' kinds, distances and the tracked points.
#pragma once

#include <cmath>

#include "core/colours/colours.h"
#include "framework/mapwindow/container_types.h"
#include "framework/mapwindow/track_state.h"

namespace tavex::container_tracking_impl {

inline constexpr TFlatPoint kUndefinedPos{UndefinedValue, UndefinedValue};

inline bool IsUndefined(const TFlatPoint& P) { return P.X >= UndefinedValue || P.Y >= UndefinedValue; }

inline bool IsOpenEnded(TTrackFigure Figure) {
  return Figure == tfMultipoint || Figure == tfPolyline || Figure == tfPolygon || Figure == tfFillPolygon;
}

inline bool IsFillFigure(TTrackFigure Figure) {
  return Figure == tfFillRectangle || Figure == tfFillCircle || Figure == tfFillEllipse || Figure == tfFillPolygon;
}

inline double Distance(const TFlatPoint& A, const TFlatPoint& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

inline constexpr TColor kNoFillColor = 0x1FFFFFFF;

inline TModelPointDynArray PointsOf(const TTrackState& State) {
  TModelPointDynArray result;
  result.reserve(size_t(State.Count()));
  for (int32_t i = 0; i < State.Count(); ++i) result.push_back(State.GetPoint(i));
  return result;
}

}  // namespace tavex::container_tracking_impl
