#include "framework/projections/conformal_conic_projections.h"

#include <algorithm>
#include <cmath>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "framework/projections/conic_support.h"
#include "framework/projections/float_guard.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {

constexpr double kConformalPi = 3.14159265358979323846;
constexpr double kConformalImage = 1500;

// One conformal cone on the ellipsoid: ρ = K·U(φ)^−n, held within RhoMax
// (the radius of the limit latitude on the side away from the apex).
struct TConformalCone {
  double K = 0, N = 0, RhoMax = 0, E = 0;
  // The apex lies on the northern side: the north pole goes to the apex and
  // the south pole, as the failures on that side, to RhoMax; the other way
  // round for a southern cone.
  bool North = true;
  // The pole shortcuts: ln U below LogLow or the latitude at or below LatLow
  // is the south pole, ln U above LogHigh or the latitude above LatHigh the
  // north pole.
  double LogLow = -HUGE_VAL, LogHigh = HUGE_VAL, LatLow = -91, LatHigh = 91;
  // ρ changes sign before x and y are formed (the cone's constant was made
  // positive for a southern cone).
  bool Mirror = false;
};

double ConformalConeRho(const TConformalCone& Cone, double LatDegrees) {
  const double Lat = std::clamp(LatDegrees, -90.0, 90.0);
  const double L = ConicLogIsometric(std::sin(Lat * kRadiansPerDegree), Cone.E);
  const double Apex = 0, Far = Cone.RhoMax;
  double Rho;
  if (L < Cone.LogLow || Lat <= Cone.LatLow) {
    Rho = Cone.North ? Far : Apex;
  } else if (L > Cone.LogHigh || Lat > Cone.LatHigh) {
    Rho = Cone.North ? Apex : Far;
  } else {
    // A value that is not finite is the failure: the pole of the apex side
    // takes the apex, everything else the limit radius.
    Rho = Cone.K * std::exp(-Cone.N * L);
    if (!std::isfinite(Rho)) Rho = (Cone.North ? Lat > 0 : Lat < 0) ? Apex : Far;
    else if (std::fabs(Rho) > std::fabs(Far)) Rho = Far;
  }
  return Cone.Mirror ? -Rho : Rho;
}

void ProjectConformalCone(const TConformalCone& Cone, double CentralMeridian, double Y0, double OX, double OY,
                          int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Rho = ConformalConeRho(Cone, P.Y);
    FlatPoints[I] = ConicPlace(Rho, Cone.N * ConicDeltaLambda(P.X, CentralMeridian), Y0, OX, OY);
  }
}

// φ0 for Lambert and the tangent cone: 45° within 0.001° of the equator.
double TangentParallel(double StandardParallel) {
  return std::fabs(StandardParallel) <= 0.001 ? 45.0 : StandardParallel;
}

// The cone tangent to φ0, true to scale there: K = r(φ0)·U(φ0)^n / n.
// Failures give K = 0 and the limit radius K for Lambert, K = r(φ0) and the
// limit radius 0 for the tangent cone.
TConformalCone TangentCone(double A, double B, double Phi0, bool Lambert) {
  TConformalCone Cone;
  Cone.E = Eccentricity(A, B);
  Cone.N = std::sin(Phi0 * kRadiansPerDegree);
  Cone.North = Phi0 > 0;
  const double R0 = ParallelRadius(A, B, Phi0), U0 = IsometricFunction(A, B, Phi0);
  Cone.K = Guarded([&] { return R0 * std::pow(U0, Cone.N) / Cone.N; }, Lambert ? 0 : R0);
  const double Limit = Cone.North ? -85.0 : 85.0;
  const double ULimit = IsometricFunction(A, B, Limit);
  Cone.RhoMax = Guarded([&] { return Cone.K * std::pow(ULimit, -Cone.N); }, Lambert ? Cone.K : 0);
  return Cone;
}

// The equal-distortion family: n from the parallels Pa and Pb, where the
// parallel scales nρ/r are equal; C such that the scale is 1 on the parallel
// Pn (asin n when Pn is NaN). The constant is made positive and a southern
// cone (Mean below 0) is mirrored through its apex. Failures give FallbackN
// for n, and r(Pn) (FallbackCAtPn) or 0 for C.
TConformalCone EqualDistortionCone(double A, double B, double Pa, double Pb, double Pn, double Mean,
                                   double FallbackN, bool FallbackCAtPn) {
  TConformalCone Cone;
  Cone.E = Eccentricity(A, B);
  Cone.N = Guarded(
      [&] {
        return (std::log(ParallelRadius(A, B, Pa)) - std::log(ParallelRadius(A, B, Pb))) /
               (std::log(IsometricFunction(A, B, Pb)) - std::log(IsometricFunction(A, B, Pa)));
      },
      FallbackN);
  if (std::isnan(Pn)) Pn = std::asin(std::clamp(Cone.N, -1.0, 1.0)) * kDegreesPerRadian;
  const double Rn = ParallelRadius(A, B, Pn), Un = IsometricFunction(A, B, Pn);
  // Divided by |n|: with n the least scale is 1, as the description promises.
  Cone.K = Guarded([&] { return std::pow(Un, Cone.N) * Rn / std::fabs(Cone.N); }, FallbackCAtPn ? Rn : 0.0);
  Cone.North = Mean >= 0;
  Cone.Mirror = Mean < 0;
  const double Limit = Cone.North ? -85.0 : 85.0;
  Cone.RhoMax = Cone.K * std::pow(IsometricFunction(A, B, Limit), -Cone.N);
  // The Part's shortcuts of t = φ/2 + 45°: t ≤ 1e-8 and t > 89.999°.
  Cone.LatLow = -90 + 2e-8;
  Cone.LatHigh = 89.998;
  return Cone;
}

}  // namespace

#define TAVEX_CONFORMAL_CONIC_DESC(Class, Parent, Name, Description) \
  TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, kConformalImage)

#define TAVEX_EQUIDISTORTION2_TEXT(K)                                                                            \
  "Равноугольная коническая проекция c одинаковыми искажениями на двух главных параллелях. Широты главных "      \
  "параллелей вычисляются на основании северной и южной широт проекции по формулам: "                           \
  "Fi[1]=Fi[Южная]+(Fi[Северная]-Fi[Южная])/K[1]; Fi[2]=Fi[Северная]-(Fi[Северная]-Fi[Южная])/K[1]. " K

TAVEX_CONFORMAL_CONIC_DESC(TConformalConicProjection, TWorldProjection, "Равноугольная",
                           "Равноугольная коническая проекция.")
TAVEX_CONFORMAL_CONIC_DESC(TLambertConformalConicProjection, TWorldProjection, "Ламберта",
                           "Равноугольная коническая проекция Ламберта.")
TAVEX_CONFORMAL_CONIC_DESC(TConeConformalConicProjection, TWorldProjection, "На касательном конусе",
                           "Равноугольная коническая проекция на касательном конусе. Имеет наименьший частный "
                           "масштаб длин, равный единице на стандартной параллели.")
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortionConformalConicProjection, TWorldProjection, "С одинаковыми искажениями",
                           "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях. "
                           "Имеет наименьший частный масштаб длин, равный единице.")
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion1ConformalConicProjection, TWorldProjection,
                           "Эквидистантная на главной параллели",
                           "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях и "
                           "сохраняющая длины на главной параллели.")
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion2ConformalConicProjection, TWorldProjection,
                           "Эквидистантная на двух главных параллелях",
                           TAVEX_EQUIDISTORTION2_TEXT("Значением управляющего коэффициента зависит от конфигурации "
                                                      "изображаемой территории."))
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion2RectConformalConicProjection, TEquidistortion2ConformalConicProjection,
                           "Для прямоугольной территории",
                           TAVEX_EQUIDISTORTION2_TEXT("Управляющий коэффициент K выбран равным 5."))
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion2OvalConformalConicProjection, TEquidistortion2ConformalConicProjection,
                           "Для овальной территории",
                           TAVEX_EQUIDISTORTION2_TEXT("Управляющий коэффициент K выбран равным 4."))
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion2RhombConformalConicProjection, TEquidistortion2ConformalConicProjection,
                           "Для ромбовидной территории",
                           TAVEX_EQUIDISTORTION2_TEXT("Управляющий коэффициент K выбран равным 3."))
TAVEX_CONFORMAL_CONIC_DESC(TEquidistortion2MinConformalConicProjection, TEquidistortion2ConformalConicProjection,
                           "Наименьшие искажения",
                           TAVEX_EQUIDISTORTION2_TEXT("Управляющий коэффициент K выбран равным 7."))
#undef TAVEX_EQUIDISTORTION2_TEXT
#undef TAVEX_CONFORMAL_CONIC_DESC

// ---------------------------------------------------------------------------
// The conformal conic with scale factor

TConformalConicProjection::TConformalConicProjection() {
  FPolarRadiusUse = true;
  FStandardParallelUse = true;
  FScaleFactorUse = true;
  FCentralMeridianUse = true;
}

void TConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  double Phi0 = FStandardParallel;
  if (!(Phi0 > 0)) Phi0 = 45;
  if (Phi0 >= 89.999) Phi0 = 89.999;
  const double C = FScaleFactor * PrimeVerticalRadius(FEllipsoidA, FEllipsoidB, Phi0) * std::cos(Phi0 * kRadiansPerDegree);
  const double N = std::sin(Phi0 * kRadiansPerDegree);
  const double Y0 = FPolarRadius * FScaleFactor, RhoMax = 4 * C;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Phi = std::clamp(P.Y, -89.999, 89.999) * kRadiansPerDegree;
    // cot(π/4 + φ/2) = tan(π/4 − φ/2), the isometric function of the sphere.
    double Rho = C * std::pow(std::tan(kConformalPi / 4 - Phi / 2), N);
    if (!std::isfinite(Rho)) Rho = Phi > 0 ? 0 : RhoMax;
    else if (Rho > RhoMax) Rho = RhoMax;
    FlatPoints[I] = ConicPlace(Rho, N * ConicDeltaLambda(P.X, FCentralMeridian), Y0, OriginX(), OriginY());
  }
}

// ---------------------------------------------------------------------------
// Lambert and the tangent cone

TLambertConformalConicProjection::TLambertConformalConicProjection() {
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
}

void TLambertConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                               TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double Phi0 = TangentParallel(FStandardParallel);
  // The equator is at ρ = K (U(0) = 1), so the origin lies on it.
  TConformalCone Cone = TangentCone(FEllipsoidA, FEllipsoidB, Phi0, true);
  Cone.LogLow = std::log(1e-8);
  Cone.LogHigh = std::log(1e12);
  ProjectConformalCone(Cone, FCentralMeridian, Cone.K, OriginX(), OriginY(), PointNumber, ModelPoints, FlatPoints);
}

TConeConformalConicProjection::TConeConformalConicProjection() {
  FPolarRadiusUse = true;
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
}

void TConeConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                            TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double Phi0 = TangentParallel(FStandardParallel);
  TConformalCone Cone = TangentCone(FEllipsoidA, FEllipsoidB, Phi0, false);
  Cone.LatLow = -90 + 2e-8;
  Cone.LatHigh = 89.998;
  ProjectConformalCone(Cone, FCentralMeridian, FPolarRadius, OriginX(), OriginY(), PointNumber, ModelPoints,
                       FlatPoints);
}

// ---------------------------------------------------------------------------
// Equal distortion on the edge parallels

TEquidistortionConformalConicProjection::TEquidistortionConformalConicProjection() {
  FPolarRadiusUse = true;
  FStandardParallelsUse = true;
  FCentralMeridianUse = true;
}

void TEquidistortionConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                      TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConformalCone Cone =
      EqualDistortionCone(FEllipsoidA, FEllipsoidB, FStandardParallel1, FStandardParallel2, NAN,
                          (FStandardParallel1 + FStandardParallel2) / 2, 0, true);
  ProjectConformalCone(Cone, FCentralMeridian, FPolarRadius, OriginX(), OriginY(), PointNumber, ModelPoints,
                       FlatPoints);
}

TEquidistortion1ConformalConicProjection::TEquidistortion1ConformalConicProjection() {
  FPolarRadiusUse = true;
  FStandardParallelUse = true;
  FStandardParallelsUse = true;
  FCentralMeridianUse = true;
}

void TEquidistortion1ConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                       TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConformalCone Cone =
      EqualDistortionCone(FEllipsoidA, FEllipsoidB, FStandardParallel1, FStandardParallel2, FStandardParallel,
                          (FStandardParallel1 + FStandardParallel2) / 2, 1, true);
  ProjectConformalCone(Cone, FCentralMeridian, FPolarRadius, OriginX(), OriginY(), PointNumber, ModelPoints,
                       FlatPoints);
}

TEquidistortion2ConformalConicProjection::TEquidistortion2ConformalConicProjection() {
  FPolarRadiusUse = true;
  FStandardParallelsUse = true;
  FCentralMeridianUse = true;
}

void TEquidistortion2ConformalConicProjection::MainParallels(double& South, double& North) const {
  // Both inside the band, each 1/K of its width from one edge.
  const double Width = FStandardParallel2 - FStandardParallel1;
  South = FStandardParallel1 + Width / FControlK;
  North = FStandardParallel2 - Width / FControlK;
}

void TEquidistortion2ConformalConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                       TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  double Pa, Pb;
  MainParallels(Pa, Pb);
  const TConformalCone Cone =
      EqualDistortionCone(FEllipsoidA, FEllipsoidB, Pa, Pb, Pa, (Pa + Pb) / 2, 0, false);
  ProjectConformalCone(Cone, FCentralMeridian, FPolarRadius, OriginX(), OriginY(), PointNumber, ModelPoints,
                       FlatPoints);
}

void TEquidistortion2ConformalConicProjection::GetProperties(TProperties* Properties, void* Composition) {
  TWorldProjection::GetProperties(Properties, Composition);
  if (FNoParams) return;
  const TProjectionPropertyIds& I = ProjectionIds();
  TProperties* Rows =
      Properties->AddLabel(QStringLiteral("Управляющий коэффициент"), {I.CoefficientSection})->SubProperties();
  Rows->AddDouble(QStringLiteral("K"), FControlK, {I.K1});
}

void TEquidistortion2ConformalConicProjection::SetProperty(TProperty* Prop) {
  if (Prop->Id() == ProjectionIds().K1) {
    FControlK = Prop->AsDouble();
    return;
  }
  TWorldProjection::SetProperty(Prop);
}

void TEquidistortion2ConformalConicProjection::SaveTo(TPropertyStream* Stream) {
  TWorldProjection::SaveTo(Stream);
  Stream->WriteDouble(QStringLiteral("K1"), FControlK, 7);
}

void TEquidistortion2ConformalConicProjection::LoadFrom(TPropertyStream* Stream) {
  TWorldProjection::LoadFrom(Stream);
  FControlK = Stream->ReadDouble(QStringLiteral("K1"), 7);
}

TEquidistortion2RectConformalConicProjection::TEquidistortion2RectConformalConicProjection() {
  FControlK = 5;
  FNoParams = true;
}

TEquidistortion2OvalConformalConicProjection::TEquidistortion2OvalConformalConicProjection() {
  FControlK = 4;
  FNoParams = true;
}

TEquidistortion2RhombConformalConicProjection::TEquidistortion2RhombConformalConicProjection() {
  FControlK = 3;
  FNoParams = true;
}

TEquidistortion2MinConformalConicProjection::TEquidistortion2MinConformalConicProjection() {
  FControlK = 7;
  FNoParams = true;
}

}  // namespace tavex
