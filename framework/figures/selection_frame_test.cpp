#include "framework/figures/selection_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/coordinates/transformator.h"

namespace tavex {
namespace selectionframetest {

// The plain transformator: flat (x, y) is device (x, -y).
const TFlatRect kRect = ModelRect(100, -150, 200, -100);  // device 100..200 across, 100..150 down

TEST(SelectionFrame, GripsAndStart) {
  TCoordinateTransformator t;
  const TRect d = t.RectFlatToDevice(kRect);
  EXPECT_EQ(d, (TRect{100, 100, 200, 150}));
  EXPECT_EQ(SelectionFrameGripAt(d, {93, 93}), 0);
  EXPECT_EQ(SelectionFrameGripAt(d, {207, 128}), 3);
  EXPECT_EQ(SelectionFrameGripAt(d, {214, 164}), 10);
  EXPECT_EQ(SelectionFrameGripAt(d, {150, 125}), -1);
  EXPECT_EQ(TSelectionFrameTrack(t, kRect, {150, 125}, false, false).Kind(), 0);
  EXPECT_EQ(TSelectionFrameTrack(t, kRect, {150, 125}, false, true).Kind(), 1);
  EXPECT_EQ(TSelectionFrameTrack(t, ModelRect(5, 5, 5, 5), {5, -5}, false, true).Kind(), 0);
}

TEST(SelectionFrame, ReleaseAtTheStartGivesNothing) {
  TCoordinateTransformator t;
  TSelectionFrameTrack track(t, kRect, {207, 128}, false, true);
  ASSERT_EQ(track.Kind(), 1);
  track.Track({250, 128}, false);
  EXPECT_FALSE(track.Finish({207, 128}, false));
  EXPECT_EQ(track.Kind(), 0);
  EXPECT_EQ(track.Transform().A, 1);
}

TEST(SelectionFrame, MoveAndStretch) {
  TCoordinateTransformator t;
  TSelectionFrameTrack move(t, kRect, {150, 125}, false, true);
  EXPECT_TRUE(move.Finish({160, 120}, false));
  EXPECT_EQ(move.Transform().C, 10);
  EXPECT_EQ(move.Transform().F, 5);

  // The right side dragged 100 pixels: twice as wide, the left side fixed.
  TSelectionFrameTrack stretch(t, kRect, {207, 125}, false, true);
  EXPECT_TRUE(stretch.Finish({307, 125}, false));
  const TFrameTransform& s = stretch.Transform();
  EXPECT_DOUBLE_EQ(s.A, 2);
  EXPECT_DOUBLE_EQ(s.E, 1);
  EXPECT_DOUBLE_EQ(s.Apply({100, -120}).X, 100);
  EXPECT_DOUBLE_EQ(s.Apply({200, -120}).X, 300);

  // With Ctrl the proportions stay and the height grows about the centre.
  TSelectionFrameTrack proportional(t, kRect, {207, 125}, false, true);
  EXPECT_TRUE(proportional.Finish({307, 125}, true));
  const TFrameTransform& p = proportional.Transform();
  EXPECT_DOUBLE_EQ(p.A, 2);
  EXPECT_DOUBLE_EQ(p.E, 2);
  EXPECT_DOUBLE_EQ(p.Apply({150, -125}).Y, -125);  // the centre's height stays
  EXPECT_DOUBLE_EQ(p.Apply({100, -100}).Y, -75);
  EXPECT_DOUBLE_EQ(p.Apply({100, -150}).Y, -175);
  // ProportionalFlag reverses the key.
  TSelectionFrameTrack reversed(t, kRect, {207, 125}, true, true);
  reversed.Finish({307, 125}, false);
  EXPECT_DOUBLE_EQ(reversed.Transform().E, 2);

  // Dragging a side past the other collapses the frame: no result.
  TSelectionFrameTrack collapse(t, kRect, {207, 125}, false, true);
  EXPECT_FALSE(collapse.Finish({50, 125}, false));
  EXPECT_EQ(collapse.Kind(), 0);
}

TEST(SelectionFrame, RotationTurnsAboutTheCentre) {
  TCoordinateTransformator t;
  TSelectionFrameTrack track(t, kRect, {214, 86}, false, true);  // grip 9, top-right
  ASSERT_EQ(track.Kind(), 2);
  // The cursor a quarter turn counter-clockwise around the centre (150, -125).
  const double a0 = std::atan2(25.0, 50.0), a1 = a0 + M_PI / 2;
  const double r = 100;
  const TPoint p{int32_t(std::lround(150 + r * std::cos(a1))), int32_t(std::lround(125 - r * std::sin(a1)))};
  ASSERT_TRUE(track.Finish(p, false));
  const TFrameTransform& f = track.Transform();
  const TFlatPoint centre = f.Apply({150, -125});
  EXPECT_NEAR(centre.X, 150, 1e-9);
  EXPECT_NEAR(centre.Y, -125, 1e-9);
  const TFlatPoint right = f.Apply({200, -125});  // 50 to the right goes about 50 up
  EXPECT_NEAR(right.X, 150, 1);
  EXPECT_NEAR(right.Y, -75, 1);
}

}  // namespace selectionframetest
}  // namespace tavex
