#pragma once
// Pseudocylindrical projections, catalogue numbers 18 to 33: straight
// parallels, curved meridians. All but the trapezoidal one work on the
// sphere and take the longitude as it is (no central meridian).

#include "framework/projections/world_projection.h"

namespace tavex {

#define TAVEX_PSEUDOCYLINDER(Class, Parent, Members) \
  class Class : public Parent {                     \
    TAVEX_PROJECTION_CLASS()                        \
                                                    \
   public:                                          \
    Class();                                        \
    Members                                         \
  };

#define TAVEX_PSEUDO_PROJECT \
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
#define TAVEX_PSEUDO_UNPROJECT \
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;

// Sanson's sinusoidal, points for poles: the spherical form only, where PROJ's
// sinu has an ellipsoidal one too (x = N·cos φ·λ, y the meridian arc).
TAVEX_PSEUDOCYLINDER(TPointSinusoidalIsometricPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
// The equal-area sinusoidal with a pole line (Eckert VI).
TAVEX_PSEUDOCYLINDER(TLineSinusoidalIsometricPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT)
TAVEX_PSEUDOCYLINDER(TKavraiSinusoidalIsometricPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
// Mollweide's.
TAVEX_PSEUDOCYLINDER(TPointEllipticIsometricPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
TAVEX_PSEUDOCYLINDER(TLineEllipticIsometricPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT)
TAVEX_PSEUDOCYLINDER(TEkkertEllipticIsometricPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT)
TAVEX_PSEUDOCYLINDER(THoyovekIsometricPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT)
TAVEX_PSEUDOCYLINDER(TComboIsometricPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT)
TAVEX_PSEUDOCYLINDER(TCombo1IsometricPseudocylinderProjection, TComboIsometricPseudocylinderProjection, )
TAVEX_PSEUDOCYLINDER(TCombo2IsometricPseudocylinderProjection, TComboIsometricPseudocylinderProjection, )
TAVEX_PSEUDOCYLINDER(TKavraiEllipticPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
// TsNIIGAiK's, odd in the longitude.
TAVEX_PSEUDOCYLINDER(TGinzburgPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
TAVEX_PSEUDOCYLINDER(TUrmaevSinusoidalPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
TAVEX_PSEUDOCYLINDER(TUrmaevPseudocylinderProjection, TWorldProjection, TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)
TAVEX_PSEUDOCYLINDER(TMichailovPseudocylinderProjection, TWorldProjection,
                     TAVEX_PSEUDO_PROJECT TAVEX_PSEUDO_UNPROJECT)

// Müffling's trapezoidal on the ellipsoid, between two edge parallels and two
// edge meridians.
class TTrapezoidPseudocylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TTrapezoidPseudocylinderProjection();
  TAVEX_PSEUDO_PROJECT
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  double Meridian1() const { return FMeridian1; }
  void SetMeridian1(double Value) { FMeridian1 = Value; }
  double Meridian2() const { return FMeridian2; }
  void SetMeridian2(double Value) { FMeridian2 = Value; }

 private:
  double FMeridian1, FMeridian2;  // degrees
};

#undef TAVEX_PSEUDOCYLINDER
#undef TAVEX_PSEUDO_PROJECT
#undef TAVEX_PSEUDO_UNPROJECT

}  // namespace tavex
