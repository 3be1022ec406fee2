/*
 * Exercises the track state on real windows: point access, mapping to pixels, the one-time keep
 * rule of Clear, and copying. The copy tests also pin down what is left in the target after a nil
 * source or a source of another window.
 */
#include "framework/mapwindow/track_state.h"

#include <gtest/gtest.h>

#include "framework/mapwindow/container.h"

namespace tavex {
namespace track_state_test {

TFlatPoint Pt(double X, double Y) { return TFlatPoint{X, Y}; }

// A failed ASSERT returns from this helper only, not from the calling test; it keeps the loop from
// reading past the end.
void ExpectPoints(const TTrackState& State, std::initializer_list<TFlatPoint> Points) {
  ASSERT_EQ(State.Count(), int32_t(Points.size()));
  int32_t i = 0;
  for (const TFlatPoint& p : Points) {
    EXPECT_DOUBLE_EQ(State.GetPoint(i).X, p.X) << "point " << i;
    EXPECT_DOUBLE_EQ(State.GetPoint(i).Y, p.Y) << "point " << i;
    ++i;
  }
}

TEST(TrackState, NeedsAWindowAndHandsOutNewPointsToFill) {
  try {
    TTrackState state(nullptr);
    FAIL() << "a state without a window was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("При создании состояния трассировки необходимо указать контейнер"));
  }

  TCustomContainer window;
  TTrackState state(&window);
  EXPECT_EQ(state.Figure(), tfNone);
  TFlatPoint* p = state.AddPoint();
  EXPECT_EQ(state.Count(), 1);
  EXPECT_EQ(p->X, 0);
  EXPECT_EQ(p->Y, 0);
  *p = Pt(3, 4);
  ExpectPoints(state, {Pt(3, 4)});
  // With one point the only valid index is 0. GetDevicePoint reads through GetPoint, so it raises
  // the same error.
  EXPECT_THROW(state.GetPoint(1), EListError);
  EXPECT_THROW(state.GetPoint(-1), EListError);
  EXPECT_THROW(state.GetDevicePoint(1), EListError);
}

TEST(TrackState, DevicePointsFollowTheWindowsView) {
  TCustomContainer window;
  window.SetViewOrigin(Pt(100, 500));
  window.SetViewScale(2);
  TTrackState state(&window);
  *state.AddPoint() = Pt(110, 480);
  // X is (110 - 100) * 2 = 20. Y is (500 - 480) * 2 = 40, since device Y grows downwards while the
  // window's Y grows upwards.
  const TPoint d = state.GetDevicePoint(0);
  EXPECT_EQ(d.X, 20);
  EXPECT_EQ(d.Y, 40);
}

TEST(TrackState, ClearKeepsThePointsOnceWhenAsked) {
  TCustomContainer window;
  TTrackState state(&window);
  state.SetFigure(tfPolyline);
  *state.AddPoint() = Pt(1, 1);
  *state.AddPoint() = Pt(2, 2);
  state.SetKeepPointsBeforeNextTrack(true);
  // This call spends the flag and leaves the points; the next one finds the flag down and frees
  // them.
  state.Clear();
  EXPECT_FALSE(state.KeepPointsBeforeNextTrack());
  ExpectPoints(state, {Pt(1, 1), Pt(2, 2)});
  state.Clear();
  EXPECT_EQ(state.Count(), 0);
  EXPECT_EQ(state.Figure(), tfPolyline);  // only the points go
}

TEST(TrackState, CopyTakesPointsFigureSizesAndPositions) {
  TCustomContainer window;
  TTrackState source(&window);
  source.SetFigure(tfRectangle);
  *source.AddPoint() = Pt(5, 6);
  *source.AddPoint() = Pt(7, 8);
  source.SetTrackFixedRectSize(Pt(10, 20));
  source.SetRectangleLineCountX(3);
  source.SetRectangleLineCountY(4);
  source.SetTrackPrevPos(Pt(9, 9));
  source.SetKeepPointsBeforeNextTrack(true);
  // Set on the source so that the check below proves the callback is not copied.
  source.SetSelectRectangleModeCallback([](TColor&, bool&) {});

  // The target's kept point stays in front of the copied ones.
  TTrackState target(&window);
  *target.AddPoint() = Pt(1, 1);
  target.SetKeepPointsBeforeNextTrack(true);
  // The Clear inside CopyFrom uses up the target's flag, so (1, 1) survives. The source's own
  // raised flag is not copied either, hence the target ends with it down.
  target.CopyFrom(&source);
  ExpectPoints(target, {Pt(1, 1), Pt(5, 6), Pt(7, 8)});
  EXPECT_EQ(target.Figure(), tfRectangle);
  EXPECT_EQ(target.TrackFixedRectSize().Y, 20);
  EXPECT_EQ(target.RectangleLineCountX(), 3);
  EXPECT_EQ(target.RectangleLineCountY(), 4);
  EXPECT_EQ(target.TrackPrevPos().X, 9);
  EXPECT_FALSE(target.KeepPointsBeforeNextTrack());
  EXPECT_FALSE(bool(target.SelectRectangleModeCallback()));

  // An empty source brings its figure and positions and no points.
  TTrackState empty(&window);
  empty.SetFigure(tfCircle);
  empty.SetTrackPrevPos(Pt(-1, -2));
  // The target's flag is down by now, so its three points are freed before the empty list is
  // copied.
  target.CopyFrom(&empty);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.Figure(), tfCircle);
  EXPECT_EQ(target.TrackPrevPos().Y, -2);

  // Nil only clears.
  *target.AddPoint() = Pt(1, 1);
  // CopyFrom returns before the assignments, so the figure from the previous copy stays.
  target.CopyFrom(nullptr);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.Figure(), tfCircle);
}

TEST(TrackState, CopyFromAnotherWindowIsRefusedAfterClearing) {
  TCustomContainer first;
  TCustomContainer second;
  TTrackState source(&first);
  *source.AddPoint() = Pt(1, 1);
  TTrackState target(&second);
  *target.AddPoint() = Pt(2, 2);
  try {
    target.CopyFrom(&source);
    FAIL() << "copied between windows";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Параметры состояния трассировки можно копировать только внутри одного контейнера"));
  }
  // The refusal does not bring the target's own point back: it was freed before the windows were
  // compared.
  EXPECT_EQ(target.Count(), 0);
}

}  // namespace track_state_test
}  // namespace tavex
