/*
 * Projects arrays of longitude/latitude points to the plane for ten pseudoconic, polyconic and
 * pseudoazimuthal projections. The constructors set which parameters a projection uses. Each
 * Project then runs in the same order: check the ellipsoid or the sphere, compute what depends on
 * the parameters alone, and turn each model point into one flat point with the origin added last.
 * Latitudes are clamped and singular spots (the apex, the equator, the poles) get a branch, a
 * small shift or a fallback, so that one bad point does not spoil the array. Nothing is kept
 * between calls; Project reads the projection's fields and writes to FlatPoints.
 */
#include "framework/projections/polyconic_projections.h"

#include <algorithm>
#include <cmath>

#include "framework/projections/conic_support.h"
#include "framework/projections/float_guard.h"
#include "framework/projections/geodesy.h"

namespace tavex {

namespace {

constexpr double kPolyPi = 3.14159265358979323846;

// A latitude of magnitude below Least moved to ±Least (0 to +Least).
double PolyOffZero(double Lat, double Least) {
  // Callers divide by sin φ or tan φ, which is impossible on the equator. The sign is kept, so a
  // point stays in its hemisphere: with Least = 1e-4, −0.00003 becomes −0.0001 and 0.5 passes
  // unchanged. A negative zero is not below 0 and goes north like a plain zero.
  if (std::fabs(Lat) < Least) return Lat < 0 ? -Least : Least;
  return Lat;
}

}  // namespace

#define TAVEX_POLYCONIC_DESC(Class, Parent, Name, Description) \
  TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, 1500)

TAVEX_POLYCONIC_DESC(TBonnPseudoconicProjection, TWorldProjection, "Бонна",
                     "Равновеликая псевдоконическая проекция Бонна.")
TAVEX_POLYCONIC_DESC(THeartPseudoconicProjection, TWorldProjection, "Штаба-Вернера",
                     "Псевдоконическая проекция Штаба-Вернера (серцевидная). Отсутствуют искажения на среднем "
                     "меридиане и северном полюсе. При удалении от них искажения сильно возрастают, достигая "
                     "наибольших значений на параллели, близкой к южному полярному кругу.")
TAVEX_POLYCONIC_DESC(TLagrangePolyconicProjection, TWorldProjection, "Лагранжа",
                     "Равноугольная поликоническая проекция Лагранжа, в которой параллели и меридианы являются "
                     "окружностями. Проекция имеет два свободных параметры. Параметр K[1] определяет частный "
                     "масштаб длин в центральной точке (обычно =1). Второй параметр K[2] влияет на форму изоколы: "
                     "<1 - овалы, вытянутые вболь параллелей, >1 - овалы вытянутые вдоль меридианов, =1 - "
                     "окружностями (получается стереографическая проекция), =0 - параллельные линии (получается "
                     "цилиндрическая проекция).")
TAVEX_POLYCONIC_DESC(TSimplePolyconicProjection, TWorldProjection, "Простая",
                     "Простая поликоническая проекция (поликоническая \"в узком смысле\"), сохраняющая длины "
                     "вдоль среднего меридиана.")
TAVEX_POLYCONIC_DESC(TModifiedPolyconicProjection, TWorldProjection, "Видоизмененная простая",
                     "Видоизмененная простая поликоническая проекция (поликоническая \"в узком смысле\").")
TAVEX_POLYCONIC_DESC(TAuthalicPolyconicProjection, TWorldProjection, "Равновеликая",
                     "Равновеликая поликоническая проекция.")
TAVEX_POLYCONIC_DESC(TOrthogonalPolyconicProjection, TWorldProjection, "Ортогональная",
                     "Ортогональная поликоническая проекция.")
TAVEX_POLYCONIC_DESC(TVihelPseudoazimuthalProjection, TWorldProjection, "Вихеля",
                     "Псевдоазимутальная проекция Вихеля.")
TAVEX_POLYCONIC_DESC(TGinzburgPseudoazimuthalProjection, TWorldProjection, "Гинзбурга",
                     "Псевдоазимутальная проекция Гинзбурга.")
TAVEX_POLYCONIC_DESC(TGinzburg1PseudoazimuthalProjection, TGinzburgPseudoazimuthalProjection,
                     "Гинзбурга (выпуклая)",
                     "Псевдоазимутальная проекция Гинзбурга с эффектом выпуклости (сферичности).")
#undef TAVEX_POLYCONIC_DESC

// ---------------------------------------------------------------------------
// Pseudoconic

TBonnPseudoconicProjection::TBonnPseudoconicProjection() {
  // The flags match the parameters that Project reads besides the ellipsoid. A parameter added to
  // the formulas needs its flag here as well.
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
  FPolarRadiusUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TBonnPseudoconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  // It works on the ellipsoid, so the ellipsoid is what is checked.
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB, Phi0 = FStandardParallel;
  // For φ0 = 0 a very large radius: the parallels nearly straight.
  const double C = Phi0 == 0 ? A * B
                             : Guarded(
                                   [&] {
                                     // N·cot φ0 is the radius of the cone tangent along φ0. Adding
                                     // the meridian arc up to φ0 lets the loop subtract just the
                                     // arc of a point, so that Rho comes out as exactly N·cot φ0
                                     // on the standard parallel.
                                     return PrimeVerticalRadius(A, B, Phi0) / std::tan(Phi0 * kRadiansPerDegree) +
                                            MeridianArc(A, B, Phi0);
                                   },
                                   A * B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Lat = std::clamp(P.Y, -90.0, 90.0);
    // For a southern φ0 the constant C is negative, and so is Rho. Angle then changes sign too,
    // and the product sin(Angle)·Rho still puts eastern points to the east, while the parallels
    // bend the other way. Do not take the absolute value of Rho.
    const double Rho = C - MeridianArc(A, B, Lat);
    // Rho·Angle equals the parallel's radius times Δλ, so the arc drawn for a parallel has its
    // true length. At the apex Rho is 0 and the quotient has no value; with Angle = 0 the point
    // lands on the apex, which lies FPolarRadius above the origin.
    const double Angle = Rho == 0 ? 0 : ParallelRadius(A, B, Lat) / Rho * ConicDeltaLambda(P.X, FCentralMeridian);
    FlatPoints[I] = {std::sin(Angle) * Rho + OriginX(), FPolarRadius - std::cos(Angle) * Rho + OriginY()};
  }
}

THeartPseudoconicProjection::THeartPseudoconicProjection() {
  FSphereUse = true;
  FCentralMeridianUse = true;
  FFlatExtentMode = fem256Matrix;
}

void THeartPseudoconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                          TFlatPoint* FlatPoints) {
  CheckSphere();
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Phi = std::clamp(P.Y, -90.0, 90.0) * kRadiansPerDegree;
    const double C = kPolyPi / 2 - Phi;
    // C is the angular distance from the north pole, and the arc Rho·Angle again has the true
    // length R·cos φ·Δλ. On the equator at Δλ = 90° both C and Δλ are π/2, so Angle is 1 radian
    // and Rho is R·π/2. At the pole C is 0, and any finite angle will do because Rho is 0 as well.
    double Angle = C == 0 ? 0 : std::cos(Phi) * ConicDeltaLambda(P.X, FCentralMeridian) / C;
    if (!std::isfinite(Angle)) Angle = 0;
    const double Rho = FSphere * C;
    FlatPoints[I] = {OriginX() + std::sin(Angle) * Rho, OriginY() - std::cos(Angle) * Rho};
  }
}

// ---------------------------------------------------------------------------
// Polyconic

TLagrangePolyconicProjection::TLagrangePolyconicProjection() {
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
  FKsUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TLagrangePolyconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB, E = Eccentricity(A, B);
  // At a pole the isometric function degenerates and, with K2 = 1, cos ψ0 reaches 0 in the formula
  // for D, so φ0 stops just short of it. The floor on K2 protects the divisions by it; a zero or
  // negative K1 is raised to a tiny positive scale.
  const double Phi0 = std::clamp(FStandardParallel, -89.999, 89.999);
  const double K1 = std::max(FK1, 1e-10), K2 = std::max(FK2, 0.0001);
  const double Psi0 = Guarded([&] { return 2 * std::atan(std::sin(Phi0 * kRadiansPerDegree) / K2); }, kPolyPi);
  // C is chosen so that the formula for Psi in the loop returns ψ0 at latitude φ0: the power −K2
  // here cancels the power K2 there. Change the two together, or the scale at the centre is lost.
  const double C = Guarded(
      [&] { return std::tan(Psi0 / 2 + kPolyPi / 4) * std::pow(IsometricFunction(A, B, Phi0), -K2); }, 1);
  // D makes the scale along the parallel equal K1 at the central point. There M = D/(cos ψ0 + 1),
  // and a small Δλ moves x by cos ψ0·M·K2·Δλ, which reduces to K1·r(φ0)·Δλ. For φ0 = 0 and K2 = 1,
  // ψ0 is 0 and D is 2·K1·r(φ0).
  const double D = Guarded([&] { return (1 / std::cos(Psi0) + 1) / K2; }, 1) * K1 * ParallelRadius(A, B, Phi0);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Phi = std::clamp(P.Y, -90.0, 90.0) * kRadiansPerDegree;
    double Psi = 2 * (std::atan(C * std::exp(K2 * ConicLogIsometric(std::sin(Phi), E))) - kPolyPi / 4);
    if (!std::isfinite(Psi)) Psi = -kPolyPi / 2;
    const double L = K2 * ConicDeltaLambda(P.X, FCentralMeridian);
    // The denominator vanishes where ψ = 0 meets L = ±π, the point that the projection sends to
    // infinity. M then falls back to D, which keeps the coordinates finite.
    double M = D / (std::cos(Psi) * std::cos(L) + 1);
    if (!std::isfinite(M)) M = D;
    FlatPoints[I] = {std::cos(Psi) * M * std::sin(L) + OriginX(), std::sin(Psi) * M + OriginY()};
  }
}

TSimplePolyconicProjection::TSimplePolyconicProjection() {
  FCentralMeridianUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TSimplePolyconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    // ρ = N·cot φ and E = sin φ·Δλ, with ρ·sin E and ρ·(1 − cos E) written
    // through sin u/u so that they hold at the equator too: moving the
    // latitude off zero instead put the equator 1.1 m north.
    const double Lat = std::clamp(P.Y, -89.999, 89.999), Phi = Lat * kRadiansPerDegree;
    const double DLambda = ConicDeltaLambda(P.X, FCentralMeridian), SinPhi = std::sin(Phi), E = SinPhi * DLambda;
    const auto Sinc = [](double U) { return U == 0 ? 1.0 : std::sin(U) / U; };
    // x is N·cos φ·Δλ·Sinc(E), and 1 − cos E = 2·sin²(E/2) gives the square of Half in y. Nothing
    // is divided by sin φ, so on the equator both factors are 1 and the point is (N·Δλ, 0) before
    // the origin is added.
    const double NCos = PrimeVerticalRadius(A, B, Lat) * std::cos(Phi), Half = Sinc(E / 2);
    FlatPoints[I] = {NCos * DLambda * Sinc(E) + OriginX(),
                     NCos * SinPhi * DLambda * DLambda / 2 * Half * Half + MeridianArc(A, B, Lat) + OriginY()};
  }
}

TModifiedPolyconicProjection::TModifiedPolyconicProjection() {
  FCentralMeridianUse = true;
  FStandardParallelsUse = true;
  FScaleFactorUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TModifiedPolyconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB, K = std::max(FScaleFactor, 1e-10);
  const double R1 = ParallelRadius(A, B, FStandardParallel1), R2 = ParallelRadius(A, B, FStandardParallel2);
  const double S1 = MeridianArc(A, B, FStandardParallel1), S2 = MeridianArc(A, B, FStandardParallel2);
  const double C = FStandardParallel1 * kRadiansPerDegree, E = FStandardParallel2 * kRadiansPerDegree;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double T = ConicDeltaLambda(P.X, FCentralMeridian), T2 = T * T, T3 = T2 * T;
    const double Phi = std::clamp(P.Y, -90.0, 90.0) * kRadiansPerDegree;
    // The share of the way from the southern to the northern parallel: the
    // central meridian then runs from s1 to s2.
    const double Q = E == C ? 0 : (Phi - C) / (E - C);
    const double CosPhi = std::cos(Phi);
    // At Q = 0 this is the series of ρ·sin E for the southern parallel, cut after T³, and at Q = 1
    // the same series for the northern one; between them x varies linearly with latitude. Q is not
    // clamped, so outside the parallels the line is continued: with 40° and 60°, latitude 70° has
    // Q = 1.5.
    const double X = T * R1 - C * C * R1 * T3 / 6 + ((R2 - R1) * T - (E * E * R2 - C * C * R1) * T3 / 6) * Q;
    // y is counted from the southern parallel on the central meridian, where T and Q are 0. The T²
    // terms give the sag of the two edge parallels. K multiplies the ordinate alone.
    const double Y =
        K * (C * R1 * T2 / 2 + ((S2 - S1) - 0.0006092 * CosPhi * CosPhi * (S2 - S1) + (E * R2 - C * R1) * T2 / 2) * Q);
    FlatPoints[I] = {X + OriginX(), Y + OriginY()};
  }
}

TAuthalicPolyconicProjection::TAuthalicPolyconicProjection() {
  FCentralMeridianUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TAuthalicPolyconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB, E2 = EccentricitySquared(A, B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    // At exactly 0 both C and Delta would be 0, the loop below would stop at its first test with
    // Sa = 0, and the whole equator would collapse onto the central meridian.
    const double Lat = PolyOffZero(std::clamp(P.Y, -89.999, 89.999), 1e-4), Phi = Lat * kRadiansPerDegree;
    const double SinPhi = std::sin(Phi), CosPhi = std::cos(Phi);
    const double H = CosPhi * CosPhi, M = 1 + E2 * H * H;  // o = h·(1 + e²h)/m
    const double C = SinPhi * SinPhi * SinPhi * ConicDeltaLambda(P.X, FCentralMeridian) / M;
    // r − o·sin r = c by Newton from r = c, stopping early on a zero
    // correction; a and b are the sine and cosine of the last iteration.
    // Near the equator o is close to 1 and r ~ (6c)^(1/3): r − o·sin r is
    // then written as (r − sin r) + (1 − o)·sin r with 1 − o = sin²φ/m and
    // r − sin r by its series, since the plain difference lost all but a few
    // digits (tens of metres of noise in x), and Newton, gaining only a third
    // per step there, is given the steps it needs.
    const double Delta = SinPhi * SinPhi / M;
    // The two forms meet at 0.01, where the first dropped term of the series is r⁶/60480, about
    // 1.7e-17 of the result and so below double precision.
    const auto RMinusSin = [](double R) {
      if (std::fabs(R) >= 1e-2) return R - std::sin(R);
      const double R2 = R * R;
      return R * R2 / 6 * (1 - R2 / 20 * (1 - R2 / 42));
    };
    // 1 − b as 2·sin²(r/2), which keeps its digits for small r.
    double R = C, Sa = 0, Cb = 1, OneMinusCb = 0;
    // On the central meridian C is 0, the first correction is 0 and the point stays at x = 0. The
    // sine and OneMinusCb used below belong to R before the last subtraction, so the loop has to
    // end on a negligible correction; 200 steps bound it if rounding never yields an exact zero.
    for (int Step = 0; Step < 200; ++Step) {
      Sa = std::sin(R);
      Cb = std::cos(R);
      const double Half = std::sin(R / 2);
      OneMinusCb = 2 * Half * Half;
      double D = OneMinusCb + Delta * Cb;
      if (D == 0) break;
      D = (RMinusSin(R) + Delta * Sa - C) / D;
      if (D == 0) break;
      R -= D;
    }
    const double N = PrimeVerticalRadius(A, B, Lat);
    const double NPrime = std::fabs(SinPhi) <= 1e-16 ? N : N * CosPhi / SinPhi;
    const TFlatPoint F{OriginX() + Sa * NPrime, MeridianArc(A, B, Lat) + NPrime * OneMinusCb + OriginY()};
    // If either coordinate is not finite, the whole point is replaced, so a half-valid pair is
    // never stored.
    FlatPoints[I] = std::isfinite(F.X) && std::isfinite(F.Y) ? F : TFlatPoint{0, 0};
  }
}

TOrthogonalPolyconicProjection::TOrthogonalPolyconicProjection() {
  FCentralMeridianUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TOrthogonalPolyconicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                             TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double DLambda = std::clamp(LongitudeFromMeridian(P.X, FCentralMeridian), -179.999, 179.999) * kRadiansPerDegree;
    // A shift as small as 1e-20 is enough here. Rho becomes huge, but sin E shrinks in proportion
    // and their product is still N·Δλ, while 1 − cos E rounds to 0 and leaves y on the meridian
    // arc.
    const double Lat = PolyOffZero(std::clamp(P.Y, -89.999, 89.999), 1e-20), Phi = Lat * kRadiansPerDegree;
    const double E = 2 * std::atan(std::sin(Phi) * DLambda / 2);
    const double Rho = PrimeVerticalRadius(A, B, Lat) / std::tan(Phi);
    FlatPoints[I] = {Rho * std::sin(E) + OriginX(), Rho * (1 - std::cos(E)) + MeridianArc(A, B, Lat) + OriginY()};
  }
}

// ---------------------------------------------------------------------------
// Pseudoazimuthal

TVihelPseudoazimuthalProjection::TVihelPseudoazimuthalProjection() {
  FSphereUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TVihelPseudoazimuthalProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                              TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree;
    const double Phi = std::clamp(ModelPoints[I].Y, -90.0, 90.0) * kRadiansPerDegree;
    const double SinL = std::sin(Lambda), CosL = std::cos(Lambda), SinP = std::sin(Phi), CosP = std::cos(Phi);
    // The squares sum to R²·(2 − 2·sin φ), so the distance from the origin is 2·R·sin(z/2) with z
    // = 90° − φ, and the direction turns by z/2 on the way out. At φ = 0, λ = 0 the point is (−R,
    // −R), at distance R·√2. Longitude is used as given, without a central meridian.
    FlatPoints[I] = {R * (-CosP * CosL - SinL * (1 - SinP)) + OriginX(),
                     R * (SinL * CosP - CosL * (1 - SinP)) + OriginY()};
  }
}

TGinzburgPseudoazimuthalProjection::TGinzburgPseudoazimuthalProjection() {
  FSphereUse = true;
  FPoleUse = true;
  FFlatExtentMode = fem256Matrix;
}

void TGinzburgPseudoazimuthalProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                 TFlatPoint* FlatPoints) {
  CheckSphere();
  const double E2 = EccentricitySquared(FEllipsoidA, FEllipsoidB);
  const double Factor = FSpherical ? 2 : 3;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    double Z, A;
    PoleTransform(Z, A, P.X, P.Y, FPoleLongitude, FPoleLatitude, E2);
    // Z runs from 0 to π, so Z/Factor stays within π/2, where the sine still grows: points farther
    // from the pole point are always drawn farther out and the map does not fold. At Z = π the
    // radius is 3·R·sin 60° ≈ 2.598·R, or 2·R for the convex variant. A factor below 2 would break
    // this.
    const double Rho = Factor * FSphere * std::sin(Z / Factor);
    FlatPoints[I] = {std::sin(A) * Rho + OriginX(), std::cos(A) * Rho + OriginY()};
  }
}

// The parent's constructor has already set the parameter flags. FSpherical alone switches the
// inherited Project to the factor 2.
TGinzburg1PseudoazimuthalProjection::TGinzburg1PseudoazimuthalProjection() { FSpherical = true; }

}  // namespace tavex
