/*
 * Checks the transformation steps and clip regions against real compositions rather than isolated
 * objects. The axes tests share a fixture whose document is set to an orientation and angle before
 * its step is used, since the document's rotation setter supplies the step's cosine and sine. The
 * layer tests compare each step with the projection or adjustment it delegates to, and the clip
 * region tests follow titles and change reports up to the document and its undo journal. Clearing
 * the modified flag just before an action is what makes the later check of that flag meaningful.
 */
#include "framework/compositions/transformation_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/points.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/projections/cylindrical_projections.h"

namespace tavex {
namespace transformation_steps_test {

// Holds every orientation handled by the axes conversions; a new one must be added here to get
// round-trip coverage.
constexpr TSystemAxes kAllAxes[] = {saXright_Yup,  saXright_Ydown, saXleft_Yup,  saXleft_Ydown,
                                    saXup_Yright,  saXdown_Yright, saXup_Yleft,  saXdown_Yleft};

double AngleGap(double A, double B) {
  // The conversions do not normalise angles, so equal directions may differ by whole turns. The
  // remainder lies within -π to π: 3π/2 against -π/2 differs by 2π and gives a gap of 0.
  const double d = std::remainder(A - B, 2 * M_PI);
  return std::fabs(d);
}

class AxesStep : public ::testing::Test {
 protected:
  // Sets up the shared document and hands out its step. A later call changes the same document, so
  // use one step before asking for the next.
  TCompositionTransformationStep& Step(TSystemAxes Axes, double Rotation) {
    Doc.SetSystemAxes(Axes);
    Doc.SetSystemAxesRotation(Rotation);
    // A step is expected even for standard axes without rotation, a pairing the tests below do ask
    // for.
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
    SCOPED_TRACE(::testing::Message() << "axes " << int(c.Axes) << " rotation " << c.Rotation);
    TCompositionTransformationStep& step = Step(c.Axes, c.Rotation);
    // One variable serves as source and destination, so the loop also covers conversion in place.
    TDoublePoint p = c.Model;
    step.ModelToFlat(1, &p, &p);
    EXPECT_NEAR(p.X, c.Flat.X, 1e-12);
    EXPECT_NEAR(p.Y, c.Flat.Y, 1e-12);
    // Starts from the computed flat point, not from the table, so this checks a true round trip.
    step.FlatToModel(1, &p, &p);
    EXPECT_NEAR(p.X, c.Model.X, 1e-12);
    EXPECT_NEAR(p.Y, c.Model.Y, 1e-12);
    EXPECT_EQ(step.IsMirror(), c.Mirror);
    EXPECT_TRUE(step.IsAffine());
  }
}

TEST_F(AxesStep, EveryOrientationAndRotationRoundTripsPointsAndDirections) {
  // The undefined point sits between two defined ones, so a conversion that stopped at it would
  // leave the last point wrong.
  const TDoublePoint model[3] = {{1.5, -2.25}, UndefinedPoint, {-7, 4}};
  for (TSystemAxes axes : kAllAxes) {
    for (double rotation : {0.0, 0.3, -2.0, M_PI / 2}) {
      SCOPED_TRACE(::testing::Message() << "axes " << int(axes) << " rotation " << rotation);
      TCompositionTransformationStep& step = Step(axes, rotation);
      TDoublePoint flat[3], back[3];
      step.ModelToFlat(3, model, flat);
      EXPECT_TRUE(IsUndefinedPoint(flat[1]));
      step.FlatToModel(3, flat, back);
      EXPECT_TRUE(IsUndefinedPoint(back[1]));
      // Index 1 is left out because an undefined point has no coordinates to compare; its marker
      // was tested above.
      for (int i : {0, 2}) {
        EXPECT_NEAR(back[i].X, model[i].X, 1e-12);
        EXPECT_NEAR(back[i].Y, model[i].Y, 1e-12);
      }

      // A model direction turns into the direction its segment takes in
      // flat coordinates, and the flat one comes back unchanged.
      for (double angle : {0.0, 0.7, -2.5}) {
        // A segment of length 1 in the model direction. Both ends go through the step, so its flat
        // direction is found without the angle formulas under test.
        TDoublePoint seg[2] = {model[0], {model[0].X + std::cos(angle), model[0].Y + std::sin(angle)}};
        step.ModelToFlat(2, seg, seg);
        const double flatAngle = step.DirectionModelToFlat(model[0], angle);
        // For X down, Y left with rotation 0.3 and angle -2.5 the step returns 3π/2 + 2.5 + 0.3,
        // about 7.51, while atan2 gives about 1.23. They are one turn apart, hence AngleGap.
        EXPECT_LT(AngleGap(flatAngle, std::atan2(seg[1].Y - seg[0].Y, seg[1].X - seg[0].X)), 1e-9);
        // The result may again differ from the original angle by whole turns.
        EXPECT_LT(AngleGap(step.DirectionFlatToModel(flat[0], flatAngle), angle), 1e-9);
      }
    }
  }
}

TEST_F(AxesStep, NoPointsAndTinyRotationsChangeNothing) {
  // 1e-13 is below kZeroRotation, so the step skips the turn and the exact comparisons below can
  // hold.
  TCompositionTransformationStep& step = Step(saXright_Yup, 1e-13);
  TDoublePoint p{3, 4};
  step.ModelToFlat(1, &p, &p);
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, 4);
  TDoublePoint untouched{5, 6};
  // A zero or negative count must return before anything is written to the destination.
  step.ModelToFlat(0, &p, &untouched);
  step.FlatToModel(-1, &p, &untouched);
  EXPECT_EQ(untouched.X, 5);
}

TEST_F(AxesStep, TheHashFollowsTheAxesAndTheRotation) {
  // Each hash is taken before the next Step call, because that call alters the document they all
  // share.
  const TGUID a = Step(saXright_Ydown, 0).CalcHash();
  const TGUID b = Step(saXright_Ydown, 0.5).CalcHash();
  const TGUID c = Step(saXleft_Yup, 0.5).CalcHash();
  // Returning to earlier settings after a different orientation shows that the hash depends on the
  // settings alone, not on the path to them.
  const TGUID b2 = Step(saXright_Ydown, 0.5).CalcHash();
  // An empty TGUID is what CalcHash returns on failure, so this rules out comparing failed hashes.
  EXPECT_NE(a, TGUID{});
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(b, b2);
}

// A test layer that may be projected.
class TProjectableLayer : public testing::TTestLayer {
 public:
  using TTestLayer::TTestLayer;
  bool SupportProjection() override { return true; }
};

TEST(LayerSteps, TheProjectionStepUsesAValidProjectionAndCopiesOtherwise) {
  testing::TSampleComposition s = testing::MakeSampleComposition();
  auto* layer = NewLayer<TProjectableLayer>(s.Page, s.Root);
  TLayerProjectionTransformationStep* step = layer->ProjectionStep();
  ASSERT_NE(step, nullptr);
  EXPECT_FALSE(step->IsAffine());

  const TDoublePoint model[2] = {{37.5, 55.75}, {30.25, 59.9}};
  TDoublePoint out[2];
  // Establishes the fallback case: without a valid projection both directions must hand back the
  // input exactly.
  ASSERT_EQ(layer->ValidProjection(), nullptr);
  step->ModelToFlat(2, model, out);
  EXPECT_EQ(out[1].X, 30.25);
  EXPECT_EQ(out[1].Y, 59.9);
  step->FlatToModel(2, model, out);
  EXPECT_EQ(out[0].X, 37.5);

  TGaussKrugerProjection projection;
  layer->SetIndividualProjection(true);
  layer->SetProjection(&projection);
  // The expected values come from whatever projection the layer reports, so the test need not
  // assume it is the very object passed in.
  TProjection* valid = layer->ValidProjection();
  ASSERT_NE(valid, nullptr);
  TDoublePoint expected[2];
  valid->Project(2, model, expected);
  step->ModelToFlat(2, model, out);
  EXPECT_EQ(out[0].X, expected[0].X);
  EXPECT_EQ(out[1].Y, expected[1].Y);
  // Without this check a step that merely copied would go unnoticed if the projection itself did
  // nothing.
  EXPECT_GT(std::fabs(out[0].X - model[0].X), 1000) << "really projected";
  TDoublePoint back[2];
  step->FlatToModel(2, out, back);
  // The way back is only approximate, hence a tolerance here where the forward results are
  // compared exactly.
  EXPECT_NEAR(back[0].X, model[0].X, 1e-4);
  EXPECT_NEAR(back[1].Y, model[1].Y, 1e-4);

  // A layer that is not projected falls back to the copy.
  layer->SetProjected(false);
  step->ModelToFlat(1, model, out);
  EXPECT_EQ(out[0].X, 37.5);
}

TEST(LayerSteps, TheAffineStepAppliesTheLayersAdjustmentWhichMarksTheDocument) {
  testing::TSampleComposition s = testing::MakeSampleComposition();
  // Cleared first so that the flag seen below can only come from the two setters.
  s.Composition->SetModified(false);
  TCompositionLayerAffine* affine = s.A->Affine();
  ASSERT_NE(affine, nullptr);
  affine->SetOffsetX(10);
  affine->SetScale(2);
  EXPECT_TRUE(s.Composition->Modified());

  const TDoublePoint model{1, 1};
  TDoublePoint flat{}, back{};
  s.A->AffineStep()->ModelToFlat(1, &model, &flat);
  // With the other parameters at their identity values, (1, 1) scaled by 2 and shifted by 10 in X
  // gives (12, 2).
  const TDoublePoint expected = affine->PointFromModel(model);
  EXPECT_EQ(flat.X, expected.X);
  EXPECT_EQ(flat.Y, expected.Y);
  EXPECT_NE(flat.X, model.X);
  s.A->AffineStep()->FlatToModel(1, &flat, &back);
  EXPECT_NEAR(back.X, 1, 1e-12);
  EXPECT_NEAR(back.Y, 1, 1e-12);

  // Setting a parameter to the value it has is no change.
  s.Composition->SetModified(false);
  // SetParameter returns before Changed when the value is the same, so the flag must stay clear.
  affine->SetOffsetX(10);
  EXPECT_FALSE(s.Composition->Modified());
}

TEST(LayerClipRegions, AnUntitledRegionIsNamedAfterItsLayer) {
  testing::TSampleComposition s = testing::MakeSampleComposition();
  // The root folder is the page's own layer object, which selects the map wording instead of the
  // caption.
  EXPECT_EQ(s.Root->ClipRegion()->Title(), "Зона отсечения карты");
  EXPECT_EQ(s.A->ClipRegion()->Title(), "Зона отсечения слоя \"a\"");
  EXPECT_EQ(s.F->ClipRegion()->Layer(), s.F);
  // A stored title takes precedence over the one built from the layer.
  s.A->ClipRegion()->SetTitle(QStringLiteral("Граница района"));
  EXPECT_EQ(s.A->ClipRegion()->Title(), "Граница района");

  TLayerClipRegion unbound(nullptr);
  EXPECT_TRUE(unbound.Title().isEmpty());

  // A copy keeps the layer for its title and the outline, not the title.
  auto copy = TLayerClipRegion::CreateCopy(s.A->ClipRegion());
  EXPECT_EQ(copy->Layer(), s.A);
  EXPECT_EQ(copy->Title(), "Зона отсечения слоя \"a\"");
  // Copying a region without a layer must work too; the copy is equally unbound.
  auto plain = TLayerClipRegion::CreateCopy(&unbound);
  EXPECT_EQ(plain->Layer(), nullptr);
}

TEST(LayerClipRegions, AChangeOfTheRegionReachesTheLayerAndTheDocument) {
  testing::TSampleComposition s = testing::MakeSampleComposition();
  // Gives the document a journal of its own, so that the undo steps can be counted from zero.
  s.Composition->SetOwnUndoManager(true);
  TUndoManager* journal = s.B->GetUndoManager();
  ASSERT_NE(journal, nullptr);

  // Making a region for a layer is no edit of it.
  s.Composition->SetModified(false);
  TLayerClipRegion quiet(s.B);
  EXPECT_EQ(TUndoManager::UndoCount(journal), 0);
  EXPECT_FALSE(s.Composition->Modified());

  // The positive case: the same layer that stayed quiet above now reports one edit, to both the
  // flag and the journal.
  s.B->ClipRegion()->SetSmoothMode(psmBeziers);
  EXPECT_TRUE(s.Composition->Modified());
  EXPECT_EQ(TUndoManager::UndoCount(journal), 1);

  // Changes of a copy reach nobody.
  auto copy = TLayerClipRegion::CreateCopy(s.B->ClipRegion());
  // The earlier edit left the flag set, so it is cleared before the copy is changed.
  s.Composition->SetModified(false);
  copy->SetSmoothMode(psmSpline);
  EXPECT_FALSE(s.Composition->Modified());
}

}  // namespace transformation_steps_test
}  // namespace tavex
