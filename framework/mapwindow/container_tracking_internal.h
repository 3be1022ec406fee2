// What the parts of the map window's geometry input share: the undefined
// position, the figures' kinds, distances and the tracked points.
#pragma once

#include <QPoint>
#include <QRect>
#include <cmath>
#include <vector>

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

// The tracked line as Qt is to draw it on View: each run of points beyond
// one side of View keeps its first and last point only, as the segment
// between them stays beyond that side too and draws nothing in View, while
// the segments coming in and going out are kept. Stroked with a solid pen
// or filled by either rule, the pixels in View are those of the whole line
// (under the inverting pen too, as nothing is drawn twice); Qt is handed
// the points near View and two for each time the line leaves it. An empty
// View keeps every point.
std::vector<QPoint> BandInView(const std::vector<QPoint>& Line, const QRect& View);

}  // namespace tavex::container_tracking_impl
