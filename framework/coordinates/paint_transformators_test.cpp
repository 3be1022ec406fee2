/*
 * Checks what the paint transformators copy from a main transformator, what they keep asking of
 * it, and what they hold when set up with nil or with nothing. The main one is a fake with a fixed
 * view and a single step that can be switched off.
 */
#include "framework/coordinates/paint_transformators.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

// Moves X by 100 and turns by 1, so a result shows whether it went through the step.
class TPntShiftStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = {S[i].X + 100, S[i].Y};
  }
  double DirectionModelToFlat(const TModelPoint&, double Rotation) override { return Rotation + 1; }
};

// A main view in metres with one step.
class TPntMain : public TCoordinateTransformator {
 public:
  TPntShiftStep Step;
  bool WithStep = true;
  void GetModelFlatSteps(TTransformationStepList& List) const override {
    // The list takes non-const pointers while this method is const. Step is a member, so the
    // pointer is good only as long as the main object lives.
    if (WithStep) List.push_back(const_cast<TPntShiftStep*>(&Step));
  }
  TFlatPoint ViewOrigin() const override { return {10, 20}; }
  double ViewScale() const override { return 2; }
  double ScaleXY() const override { return 1.5; }
  TRect DeviceRect() const override { return {1, 2, 301, 202}; }
  double SizeFactor() const override { return 3; }
  TModelUnit FlatUnit() const override { return muMeters; }
};

// The numbers all differ, so two of the neighbouring double parameters swapped on the way through
// Setup would show.
void PntExpectView(const TCoordinateTransformator& T) {
  EXPECT_EQ(T.ViewOrigin().X, 10);
  EXPECT_EQ(T.ViewOrigin().Y, 20);
  EXPECT_EQ(T.ViewScale(), 2);
  EXPECT_EQ(T.ScaleXY(), 1.5);
  EXPECT_EQ(T.SizeFactor(), 3);
  EXPECT_EQ(T.DeviceRect(), (TRect{1, 2, 301, 202}));
}

TEST(PaintTransformators, TakeTheMainViewButNotTheSameUnits) {
  TPntMain main;
  // Set before the transformators are built, since they copy Printing at Setup.
  main.SetPrinting(true);

  TPaintFlatTransformator flat(&main);
  PntExpectView(flat);
  EXPECT_EQ(flat.FlatUnit(), muUnknown);  // not the main transformator's unit
  EXPECT_TRUE(flat.Printing());
  EXPECT_FALSE(flat.HasModelFlatSteps());

  TPaintTransformator paint(&main);
  PntExpectView(paint);
  EXPECT_EQ(paint.FlatUnit(), muMeters);  // asked of the main transformator
  EXPECT_TRUE(paint.Printing());
  EXPECT_EQ(paint.ModelFlatTransformator(), &main);
  EXPECT_EQ(paint.RotationModelToDevice({0, 0}, 0.5), 1.5);
  // The borrowed chain, asked at every conversion.
  EXPECT_EQ(paint.PointModelToFlat({1, 1}).X, 101);
  // Switched off after paint was built: X falls from 101 to 1, which a list of steps kept since
  // Setup would not give.
  main.WithStep = false;
  EXPECT_EQ(paint.PointModelToFlat({1, 1}).X, 1);
  EXPECT_EQ(paint.ModelUnit(), muUnknown);
  EXPECT_EQ(paint.SystemAxes(), saXright_Yup);
}

TEST(PaintTransformators, EmptySetUpAndNilMain) {
  TPaintTransformator alone;
  EXPECT_FALSE(alone.HasModelFlatSteps());
  EXPECT_EQ(alone.FlatUnit(), muMeters);
  EXPECT_EQ(alone.RotationModelToDevice({3, 4}, 0.7), 0.7);
  EXPECT_EQ(alone.ViewScale(), 0);
  EXPECT_EQ(alone.DeviceRect(), (TRect{0, 0, 0, 0}));
  // A view scale of 0 brings any flat point to the device's origin.
  EXPECT_EQ(alone.PointFlatToDevice({123, -456}), (TPoint{0, 0}));

  TPaintFlatTransformator flat({5, 6}, 4, 1, 1, muKilometers);
  EXPECT_EQ(flat.DeviceWidth(), 0);
  EXPECT_EQ(flat.DeviceHeight(), 0);
  EXPECT_EQ(flat.FlatUnit(), muKilometers);
  flat.Setup(nullptr);
  EXPECT_EQ(flat.ViewScale(), 4);
  EXPECT_EQ(flat.FlatUnit(), muKilometers);
  // Device Y runs against flat Y: X is (6 - 5) × 4 = 4 and Y is (6 - 5) × 4 = 4, counted down from
  // the view origin.
  EXPECT_EQ(flat.PointFlatToDevice({6, 5}), (TPoint{4, 4}));

  TPaintTransformator paint(TRect{0, 0, 10, 10}, {0, 0}, 2, 1, 1, nullptr);
  paint.Setup(nullptr);
  EXPECT_EQ(paint.ViewScale(), 2);
  paint.SetDeviceRect({1, 1, 5, 5});
  // The width is right minus left, 5 - 1 = 4.
  EXPECT_EQ(paint.DeviceWidth(), 4);

  TCustomPaintTransformator custom(TRect{0, 0, 8, 6}, {1, 1}, 3, 2, 1);
  // Unlike TPaintTransformator without a chain, which answers muMeters.
  EXPECT_EQ(custom.FlatUnit(), muUnknown);
  EXPECT_EQ(custom.ScaleXY(), 2);
  EXPECT_EQ(custom.DeviceHeight(), 6);
}

}  // namespace
}  // namespace tavex
