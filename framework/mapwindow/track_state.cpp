/*
 * Keeps the points and settings of one input and hands them out in window or device coordinates.
 * Points are added, read by checked index, removed from the end or cleared, and CopyFrom builds on
 * Clear and AddPoint to take over another state of the same window.
 */
#include "framework/mapwindow/track_state.h"

#include "framework/mapwindow/container.h"
#include "framework/coordinates/transformator.h"

namespace tavex {

TTrackState::TTrackState(TCustomContainer* AContainer) : FContainer(AContainer) {
  if (!AContainer)
    throw Exception(QStringLiteral("При создании состояния трассировки необходимо указать контейнер"));
}

TTrackState::~TTrackState() = default;

TFlatPoint* TTrackState::AddPoint() {
  // Each point lives in its own heap holder, so the returned pointer stays good when the vector
  // grows.
  FPoints.push_back(std::make_unique<TFlatPointHolder>());
  return &FPoints.back()->Point;
}

TFlatPoint TTrackState::GetPoint(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FPoints[size_t(Index)]->Point;
}

TPoint TTrackState::GetDevicePoint(int32_t Index) const {
  const TFlatPoint p = GetPoint(Index);
  // The current transformator decides the mapping; without one the window's own conversion is
  // used.
  TCoordinateTransformator* transformator = FContainer->CurrentTransformator(nullptr);
  return transformator ? transformator->PointFlatToDevice(p) : FContainer->FlatToDevice(p);
}

void TTrackState::DeleteLastPoint() {
  if (!FPoints.empty()) FPoints.pop_back();
}

void TTrackState::Clear() {
  if (FKeepPointsBeforeNextTrack) {
    FKeepPointsBeforeNextTrack = false;
    return;
  }
  FPoints.clear();
}

void TTrackState::CopyFrom(const TTrackState* State) {
  Clear();
  if (!State) return;
  if (State->FContainer != FContainer)
    throw Exception(QStringLiteral("Параметры состояния трассировки можно копировать только внутри одного контейнера"));
  // Copy the values first: State may be this very state.
  std::vector<TFlatPoint> points;
  points.reserve(State->FPoints.size());
  // Appending while walking the same vector would invalidate the loop. Copying a state with two
  // kept points onto itself gives four.
  for (const auto& holder : State->FPoints) points.push_back(holder->Point);
  for (const TFlatPoint& p : points) *AddPoint() = p;
  // The keep flag and the rectangle callback are not taken over.
  FFigure = State->FFigure;
  FTrackFixedRectSize = State->FTrackFixedRectSize;
  FRectangleLineCountX = State->FRectangleLineCountX;
  FRectangleLineCountY = State->FRectangleLineCountY;
  FTrackPrevPos = State->FTrackPrevPos;
}

}  // namespace tavex
