/*
 * Maps points and directions between model and flat coordinates for a composition and its layers,
 * and ties a layer's affine adjustment and clip region back to their owner. The composition's step
 * reads the axes and the angle from its document at each call but takes the cosine and sine from
 * SetRotation, so the two must describe the same angle. The layer steps look up the projection or
 * the affine adjustment at each call and copy the points when there is none. Edits of the
 * adjustment mark the document through Changed; a region made for a layer reports through the
 * layer's event sink.
 */
#include "framework/compositions/transformation_steps.h"

#include <cmath>
#include <cstring>

#include "core/coding/hashes.h"
#include "core/geometry/points.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layered_composition.h"
#include "framework/projections/projection.h"

namespace tavex {

// ---------------------------------------------------------------------------
// TCompositionTransformationStep

TCompositionTransformationStep::TCompositionTransformationStep(TComposition* AComposition)
    : FComposition(AComposition) {}

// With no composition the step acts as standard axes without rotation, so points pass through
// unchanged.
TSystemAxes TCompositionTransformationStep::Axes() const {
  return FComposition ? FComposition->SystemAxes() : saXright_Yup;
}

double TCompositionTransformationStep::Rotation() const {
  // Point mapping, directions and the hash all take the angle from here, so a tiny rotation such
  // as 1e-13 counts as exactly 0 in all of them.
  const double r = FComposition ? FComposition->SystemAxesRotation() : 0;
  return std::fabs(r) <= kZeroRotation ? 0 : r;
}

void TCompositionTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source,
                                                 TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  // The result lands in Dest first and the turn then works on Dest alone, so Source and Dest may
  // be the same array.
  PointsAxesToStandard(Axes(), PointNumber, Source, Dest);
  if (Rotation() == 0) return;
  // These fields start at 0 and are not derived here: a nonzero angle without a matching
  // SetRotation would collapse every defined point to (0, 0).
  const double c = FSystemAxesRotationCos, s = FSystemAxesRotationSin;
  for (int32_t i = 0; i < PointNumber; ++i) {
    TDoublePoint& p = Dest[i];
    // Rotating an undefined point would turn its marker into ordinary-looking coordinates.
    if (IsUndefinedPoint(p)) continue;
    const double x = p.X, y = p.Y;
    p = {x * c - y * s, x * s + y * c};
  }
}

void TCompositionTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source,
                                                 TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  if (Rotation() == 0) {
    PointsStandardToAxes(Axes(), PointNumber, Source, Dest);
    return;
  }
  const double c = FSystemAxesRotationCos, s = FSystemAxesRotationSin;
  for (int32_t i = 0; i < PointNumber; ++i) {
    // The point is copied because Dest may be Source, and both old coordinates are needed for each
    // new one.
    const TDoublePoint p = Source[i];
    Dest[i] = IsUndefinedPoint(p) ? p : TDoublePoint{p.X * c + p.Y * s, -p.X * s + p.Y * c};
  }
  // The axes are undone last, in place, since ModelToFlat applied them first. Swapping the two
  // steps would break the round trip for the mirror orientations.
  PointsStandardToAxes(Axes(), PointNumber, Dest, Dest);
}

double TCompositionTransformationStep::DirectionModelToFlat(const TModelPoint& Point, double Rotation_) {
  (void)Point;
  // For X right, Y down and a rotation of 0.3, a model angle of 0.7 becomes -0.7 + 0.3 = -0.4.
  // DirectionFlatToModel takes off 0.3 to get -0.7 and negates it back to 0.7.
  return ConvertAngleAxes(Axes(), Rotation_) + Rotation();
}

double TCompositionTransformationStep::DirectionFlatToModel(const TModelPoint& Point, double Rotation_) {
  (void)Point;
  return ConvertAngleStandardToAxes(Axes(), Rotation_ - Rotation());
}

// A rotation keeps the sense of turning, so the axes alone decide.
bool TCompositionTransformationStep::IsMirror() { return IsMirrorSystemAxes(Axes()); }

TGUID TCompositionTransformationStep::CalcHash() {
  struct {
    char Tag[8];
    double Rotation;
    int32_t Axes;
    // Fills the four bytes that would otherwise be alignment padding, so every hashed byte has a
    // defined value and equal settings hash equally.
    int32_t Pad;
  } key{};
  // Seven letters and the terminating zero fill the tag exactly.
  std::memcpy(key.Tag, "CmpAxes", 8);
  key.Rotation = Rotation();
  key.Axes = Axes();
  TGUID result{};
  static_assert(sizeof(TGUID) == 16);
  // An MD5 digest is 16 bytes, just the size of a TGUID. When hashing fails the caller gets an
  // empty TGUID, not an exception.
  if (!CryptHashBuffer(&key, int32_t(sizeof(key)), &result, CALG_MD5, PROV_RSA_FULL, 16)) return TGUID{};
  return result;
}

double ConvertAngleStandardToAxes(TSystemAxes Axes, double Angle) {
  switch (Axes) {
    case saXright_Yup:
      return Angle;
    // The mirror orientations are their own inverses.
    case saXright_Ydown:
    case saXleft_Yup:
    case saXup_Yright:
    case saXdown_Yleft:
      // These conversions have the form k - Angle, and k - (k - Angle) gives Angle again. The
      // orientations below add a constant instead, so they need it subtracted.
      return ConvertAngleAxes(Axes, Angle);
    case saXleft_Ydown:
      return Angle - M_PI;
    case saXdown_Yright:
      return Angle - 3 * M_PI / 2;
    case saXup_Yleft:
      return Angle - M_PI / 2;
  }
  return Angle;
}

// ---------------------------------------------------------------------------
// The layer's steps

namespace {

void CopyLayerStepPoints(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  // The count is tested before the cast, as a negative one would become a huge size. The memmove
  // also allows arrays that overlap.
  if (PointNumber > 0 && Source != Dest) std::memmove(Dest, Source, sizeof(TDoublePoint) * size_t(PointNumber));
}

}  // namespace

void TLayerProjectionTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source,
                                                     TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  // Asking the layer at each call lets a projection that is set or switched off later take effect
  // without rebuilding the step.
  if (TProjection* projection = FLayer ? FLayer->ValidProjection() : nullptr)
    projection->Project(PointNumber, Source, Dest);
  else
    CopyLayerStepPoints(PointNumber, Source, Dest);
}

void TLayerProjectionTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source,
                                                     TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  if (TProjection* projection = FLayer ? FLayer->ValidProjection() : nullptr)
    projection->Unproject(PointNumber, Source, Dest);
  else
    CopyLayerStepPoints(PointNumber, Source, Dest);
}

void TLayerAffineTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source,
                                                 TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  // FromModel is the model-to-flat direction of the adjustment. While the adjustment is locked, it
  // too just copies the points.
  if (TCompositionLayerAffine* affine = FLayer ? FLayer->Affine() : nullptr)
    affine->FromModel(PointNumber, Source, Dest);
  else
    CopyLayerStepPoints(PointNumber, Source, Dest);
}

void TLayerAffineTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source,
                                                 TDoublePoint* Dest) {
  if (PointNumber <= 0) return;
  if (TCompositionLayerAffine* affine = FLayer ? FLayer->Affine() : nullptr)
    affine->ToModel(PointNumber, Source, Dest);
  else
    CopyLayerStepPoints(PointNumber, Source, Dest);
}

// ---------------------------------------------------------------------------
// TCompositionLayerAffine

void TCompositionLayerAffine::Changed() {
  // Reached from the setters of TAffineTransformation after a parameter really changed. An
  // adjustment without a layer or composition has nothing to mark.
  TComposition* composition = FLayer ? FLayer->Composition() : nullptr;
  if (composition) composition->SetModified(true);
}

// ---------------------------------------------------------------------------
// TLayerClipRegion

// The region joins the layer only once it is made: setting up the empty
// outline is no edit of the layer (no journal step, no change report).
TLayerClipRegion::TLayerClipRegion(TCompositionLayer* ALayer) : TClipRegion(nullptr), FLayer(ALayer) {
  if (ALayer) SetOwnerEvents(ALayer->ChildEvents());
}

TLayerClipRegion::TLayerClipRegion(TCompositionLayer* ALayer, IObjectEvents* AEvents)
    : TClipRegion(AEvents), FLayer(ALayer) {}

std::unique_ptr<TLayerClipRegion> TLayerClipRegion::CreateCopy(TClipRegion* AClipRegion) {
  // The cast yields null for a region that is not bound to a layer type, and the copy then has no
  // layer but still takes the contents through Assign.
  auto* source = dynamic_cast<TLayerClipRegion*>(AClipRegion);
  // The constructor is private, so std::make_unique cannot reach it. Passing no event sink before
  // Assign keeps the copying itself from being reported as an edit.
  std::unique_ptr<TLayerClipRegion> copy(new TLayerClipRegion(source ? source->Layer() : nullptr, nullptr));
  copy->Assign(AClipRegion);
  return copy;
}

QString TLayerClipRegion::GetTitle() {
  QString title = TClipRegion::GetTitle();
  if (!title.isEmpty() || !FLayer) return title;
  TCompositionPage* page = FLayer->Page();
  // The page's root folder is recognised by identity, so a nested folder is named by its caption
  // like any other layer.
  if (page && page->Layers() == FLayer) return QStringLiteral("Зона отсечения карты");
  return QStringLiteral("Зона отсечения слоя \"%1\"").arg(FLayer->Caption());
}

}  // namespace tavex
