#include "framework/compositions/transformation_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/points.h"
#include "framework/compositions/composition.h"

namespace tavex {
namespace {

constexpr TSystemAxes kAllAxes[] = {saXright_Yup,  saXright_Ydown, saXleft_Yup,  saXleft_Ydown,
                                    saXup_Yright,  saXdown_Yright, saXup_Yleft,  saXdown_Yleft};

double AngleGap(double A, double B) {
  const double d = std::remainder(A - B, 2 * M_PI);
  return std::fabs(d);
}

class AxesStep : public ::testing::Test {
 protected:
  TCompositionTransformationStep& Step(TSystemAxes Axes, double Rotation) {
    Doc.SetSystemAxes(Axes);
    Doc.SetSystemAxesRotation(Rotation);
    return *Doc.SystemAxesTransformationStep();
  }
  TComposition Doc;
};

TEST_F(AxesStep, MapsPointsThroughTheAxesThenTheRotation) {
  struct Case {
    TSystemAxes Axes;
    double Rotation;
    TDoublePoint Model;
    TDoublePoint Flat;
    bool Mirror;
  } cases[] = {
      {saXright_Yup, M_PI / 2, {1, 0}, {0, 1}, false},
      {saXright_Ydown, 0, {2, 3}, {2, -3}, true},
      {saXleft_Yup, 0, {2, 3}, {-2, 3}, true},
      {saXleft_Ydown, 0, {2, 3}, {-2, -3}, false},
      {saXup_Yright, 0, {2, 3}, {3, 2}, true},
      // Axes first, then the turn: (2, -3) of X right, Y down turned by π.
      {saXright_Ydown, M_PI, {2, 3}, {-2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axes " << int(c.Axes) << " rotation " << c.Rotation);
    TCompositionTransformationStep& step = Step(c.Axes, c.Rotation);
    TDoublePoint p = c.Model;
    step.ModelToFlat(1, &p, &p);
    EXPECT_NEAR(p.X, c.Flat.X, 1e-12);
    EXPECT_NEAR(p.Y, c.Flat.Y, 1e-12);
    step.FlatToModel(1, &p, &p);
    EXPECT_NEAR(p.X, c.Model.X, 1e-12);
    EXPECT_NEAR(p.Y, c.Model.Y, 1e-12);
    EXPECT_EQ(step.IsMirror(), c.Mirror);
    EXPECT_TRUE(step.IsAffine());
  }
}

TEST_F(AxesStep, EveryOrientationAndRotationRoundTripsPointsAndDirections) {
  const TDoublePoint model[3] = {{1.5, -2.25}, UndefinedPoint, {-7, 4}};
  for (TSystemAxes axes : kAllAxes) {
    for (double rotation : {0.0, 0.3, -2.0, M_PI / 2}) {
      SCOPED_TRACE(testing::Message() << "axes " << int(axes) << " rotation " << rotation);
      TCompositionTransformationStep& step = Step(axes, rotation);
      TDoublePoint flat[3], back[3];
      step.ModelToFlat(3, model, flat);
      EXPECT_TRUE(IsUndefinedPoint(flat[1]));
      step.FlatToModel(3, flat, back);
      EXPECT_TRUE(IsUndefinedPoint(back[1]));
      for (int i : {0, 2}) {
        EXPECT_NEAR(back[i].X, model[i].X, 1e-12);
        EXPECT_NEAR(back[i].Y, model[i].Y, 1e-12);
      }

      // A model direction turns into the direction its segment takes in
      // flat coordinates, and the flat one comes back unchanged.
      for (double angle : {0.0, 0.7, -2.5}) {
        TDoublePoint seg[2] = {model[0], {model[0].X + std::cos(angle), model[0].Y + std::sin(angle)}};
        step.ModelToFlat(2, seg, seg);
        const double flatAngle = step.DirectionModelToFlat(model[0], angle);
        EXPECT_LT(AngleGap(flatAngle, std::atan2(seg[1].Y - seg[0].Y, seg[1].X - seg[0].X)), 1e-9);
        EXPECT_LT(AngleGap(step.DirectionFlatToModel(flat[0], flatAngle), angle), 1e-9);
      }
    }
  }
}

TEST_F(AxesStep, NoPointsAndTinyRotationsChangeNothing) {
  TCompositionTransformationStep& step = Step(saXright_Yup, 1e-13);
  TDoublePoint p{3, 4};
  step.ModelToFlat(1, &p, &p);
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, 4);
  TDoublePoint untouched{5, 6};
  step.ModelToFlat(0, &p, &untouched);
  step.FlatToModel(-1, &p, &untouched);
  EXPECT_EQ(untouched.X, 5);
}

TEST_F(AxesStep, TheHashFollowsTheAxesAndTheRotation) {
  const TGUID a = Step(saXright_Ydown, 0).CalcHash();
  const TGUID b = Step(saXright_Ydown, 0.5).CalcHash();
  const TGUID c = Step(saXleft_Yup, 0.5).CalcHash();
  const TGUID b2 = Step(saXright_Ydown, 0.5).CalcHash();
  EXPECT_NE(a, TGUID{});
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(b, b2);
}

}  // namespace
}  // namespace tavex
