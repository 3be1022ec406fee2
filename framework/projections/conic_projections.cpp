/*
 * Projects points by equal-area, equidistant and perspective cones. Each Project runs its shape
 * check before it reads the axes or the sphere, turns its parallels or coefficients into constants
 * of the cone, and then places the points in one loop. The equal-area and equidistant classes
 * share that loop and differ in the formula for ρ and in how they find n and the second constant,
 * E or C; the perspective class has a loop of its own. Southern cones depend on signs: n and ρ
 * turn negative together in the shared loop, while the perspective one keeps n positive and flips
 * y.
 */
#include "framework/projections/conic_projections.h"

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

// The points placed on the cone n around the apex at the polar radius;
// RhoOf gives ρ of a latitude in degrees.
template <class RhoOf>
void ProjectConic(double N, double CentralMeridian, double Y0, double OX, double OY, int32_t PointNumber,
                  const TModelPoint* ModelPoints, TFlatPoint* FlatPoints, RhoOf&& Rho) {
  // A count of zero or less writes nothing. Latitudes beyond the poles are held at ±90, so 95 is
  // projected as 90 and Rho is not called outside that range.
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    // ConicDeltaLambda is in radians, as the sine and cosine taken of it in the perspective class
    // show, while the latitude handed to Rho stays in degrees.
    FlatPoints[I] = ConicPlace(Rho(std::clamp(P.Y, -90.0, 90.0)), N * ConicDeltaLambda(P.X, CentralMeridian), Y0,
                               OX, OY);
  }
}

// The quantities of one parallel: r, S and s.
struct TConicParallel {
  // R and Arc are lengths in the units of the axes. S is an area per radian of longitude: the
  // difference of S between two parallels is the area of the strip between them. That is why R
  // squared may be added to S but not to Arc.
  double R, S, Arc;
};

// The values fill the fields by position, so their order must follow the declaration of
// TConicParallel.
TConicParallel ConicParallel(double A, double B, double Lat) {
  return {ParallelRadius(A, B, Lat), AuthalicFunction(A, B, Lat), MeridianArc(A, B, Lat)};
}

// ρ = √((2/n)(E − S(φ))), 0 where the root fails; negative for a southern cone.
struct TAuthalicCone {
  // E is the value of S at which ρ becomes 0. The area from the apex to a parallel, per radian of
  // longitude, is n·ρ²/2 = E − S, which makes the cone equal-area for any n and E.
  double N, E;
  bool South;
};

void ProjectAuthalicCone(const TAuthalicCone& Cone, const TWorldProjection& P, int32_t PointNumber,
                         const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  const double A = P.EllipsoidA(), B = P.EllipsoidB();
  ProjectConic(Cone.N, P.CentralMeridian(), P.PolarRadius(), P.OriginX(), P.OriginY(), PointNumber, ModelPoints,
               FlatPoints, [&](double Lat) {
                 // For a southern cone Cone.N and E − S are both negative, so the quotient under
                 // the root is positive; the sign of ρ is restored in the return below.
                 double Rho = std::sqrt(2 / Cone.N * (Cone.E - AuthalicFunction(A, B, Lat)));
                 // Catches a latitude where S has passed E, which makes the root NaN, and a cone
                 // constant of 0, which divides by zero. Such points fall on the apex.
                 if (!std::isfinite(Rho)) Rho = 0;
                 return Cone.South ? -Rho : Rho;
               });
}

// ρ = C − s(φ); the equidistant cones keep the sign of ρ as it comes.
void ProjectEquidistantCone(double N, double C, const TWorldProjection& P, int32_t PointNumber,
                            const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  const double A = P.EllipsoidA(), B = P.EllipsoidB();
  ProjectConic(N, P.CentralMeridian(), P.PolarRadius(), P.OriginX(), P.OriginY(), PointNumber, ModelPoints,
               FlatPoints, [&](double Lat) {
                 // A ρ below zero, where the arc exceeds C, is passed on and puts the point beyond
                 // the apex. An arc that is not finite counts as zero, so the point gets ρ = C.
                 const double S = MeridianArc(A, B, Lat);
                 return std::isfinite(S) ? C - S : C;
               });
}

}  // namespace

// Supplies the arguments that the whole list shares, the parent class and the number 1500, so an
// entry gives just its class, title and description. The macro is undefined again after the list.
#define TAVEX_CONIC_DESC(Class, Name, Description) \
  TAVEX_PROJECTION_DESC(Class, TWorldProjection, Name, Description, 1500)

TAVEX_CONIC_DESC(TAuthalicConicProjection, "Равновеликая",
                 "Равновеликая коническая проекция. Имеет два управляющих параметра.")
TAVEX_CONIC_DESC(TAuthalic1ConicProjection, "С единичным масштабом на главной параллели",
                 "Равновеликая коническая проекция с наименьшим масштабом на главной (стандартной) параллели.")
TAVEX_CONIC_DESC(TAuthalic2ConicProjection, "Эквидистантная на двух параллелях",
                 "Равновеликая коническая проекция, сохраняющая длины вдоль двух главных параллелей.")
TAVEX_CONIC_DESC(TAuthalic3ConicProjection, "Эквидистантная на двух параллелях",
                 "Равновеликая коническая проекция с равенством искажений на крайних и средней параллелях.")
TAVEX_CONIC_DESC(TEquidistantConicProjection, "Равнопромежуточная вдоль меридианов",
                 "Равнопромежуточная вдоль меридианов коническая проекция. Первый управляющий параметр K[1] "
                 "выражает изменение радиуса экватора в проекции. Второй параметр K[2] должен быть 0<K[2]<100.")
TAVEX_CONIC_DESC(TEquidistant1ConicProjection, "Эквидистантная на стандартной параллели",
                 "Равнопромежуточная вдоль меридианов коническая проекция с наименьшим масштабом, равным единице, "
                 "сохраняющимся на главной параллели.")
TAVEX_CONIC_DESC(TEquidistant2ConicProjection, "С равными искажениями на крайних параллелях",
                 "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
                 "параллелях и с наименьшим масштабом, равным единице, сохраняющимся на стандартной параллели.")
TAVEX_CONIC_DESC(TEquidistant3ConicProjection, "Равнопромежуточная на двух параллелях",
                 "Равнопромежуточная вдоль меридианов коническая проекция, сохраняющимся длины на двух заданных "
                 "параллелях.")
TAVEX_CONIC_DESC(TEquidistant4ConicProjection, "С равенством искажений на трех параллелях",
                 "Равнопромежуточная вдоль меридианов коническая проекция с равенством абсолютных величин "
                 "искажений на крайних и средних параллелях.")
TAVEX_CONIC_DESC(TEquidistant5ConicProjection, "Сохраняющая площадь",
                 "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
                 "параллелях картографируемого пояса и сохраняющая её площадь. Для территории СССР из условия "
                 "минимума суммы квадратов искажений длин по параллелям по всей территории Красовским был "
                 "разработан вариант этой проекции с крайними параллелями "
                 "39°28'42\"=39.478333333° и 73°28'42\"=73.478333333°.")
TAVEX_CONIC_DESC(TPerspectiveConicProjection, "Перспективная",
                 "Перспективная коническая проекция с негативным изображением на касательном конусе. Расстояние "
                 "до точки проектирования должно быть больше большой полуоси референц-эллипсоида.")
#undef TAVEX_CONIC_DESC

// ---------------------------------------------------------------------------
// Equal-area

TAuthalicConicProjection::TAuthalicConicProjection() {
  // The Use flags name the inputs that Project reads. This class works on the sphere, not on the
  // ellipsoid, and takes K1 and K2 where its neighbours take parallels.
  FSphereUse = true;
  FKsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
  FK1 = 0.1;
  // Any K2 above 1 keeps K2 − sin φ positive at both poles. With K1 = 0.1 and K2 = 2, ρ runs from
  // √20·R ≈ 4.47 R at the north pole to √60·R ≈ 7.75 R at the south pole.
  FK2 = 2;
}

void TAuthalicConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere, N = FK1, K2 = FK2;
  ProjectConic(N, FCentralMeridian, FPolarRadius, OriginX(), OriginY(), PointNumber, ModelPoints, FlatPoints,
               [&](double Lat) {
                 // The area is kept whatever the coefficients: N cancels in n·ρ²/2, and K2 just
                 // adds a constant. A zero N or a negative value under the root gives no finite
                 // result and ends as ρ = 0.
                 const double Rho = R * std::sqrt(2 * (K2 - std::sin(Lat * kRadiansPerDegree)) / N);
                 return std::isfinite(Rho) ? Rho : 0.0;
               });
}

TAuthalic1ConicProjection::TAuthalic1ConicProjection() {
  FStandardParallelUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TAuthalic1ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  // From here on Phi0 replaces the field. On the equator the sine below would be 0, and E divides
  // by it.
  const double Phi0 = ConicOffEquator(FStandardParallel);
  const double N = std::sin(Phi0 * kRadiansPerDegree);
  const TConicParallel P0 = ConicParallel(FEllipsoidA, FEllipsoidB, Phi0);
  // Makes the scale 1 on φ0, from ρ0² = r0²/n². On a unit sphere at 30°, n = 0.5 and E = 0.75/1 +
  // 0.5 = 1.25, so ρ0 = √(4·0.75) ≈ 1.732, the cotangent of 30°. The pole gets ρ = 1 and is drawn
  // as an arc.
  const double E = Guarded([&] { return P0.R * P0.R / (2 * N) + P0.S; }, P0.S);
  ProjectAuthalicCone({N, E, Phi0 < 0}, *this, PointNumber, ModelPoints, FlatPoints);
}

TAuthalic2ConicProjection::TAuthalic2ConicProjection() {
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TAuthalic2ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, false);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // Unit scale on both parallels means 2n(E − S) = r² on each; subtracting the two removes E. On a
  // unit sphere 30° and 60° give 0.5 / (2·0.366) ≈ 0.683.
  const double N = Unguarded([&] { return (P1.R * P1.R - P2.R * P2.R) / (2 * (P2.S - P1.S)); });
  // Needs N from the line above. Continuing the 30° and 60° example, E = 0.5 + 0.75/1.366 ≈ 1.049,
  // and 60° then gives 1.366·(1.049 − 0.866) ≈ 0.25, its own squared radius.
  const double E = Unguarded([&] { return P1.S + P1.R * P1.R / (2 * N); });
  // The side of the cone comes from the middle of the belt. For −60° and −30° on a unit sphere n
  // is about −0.683, so the negative ρ goes with a negative n.
  ProjectAuthalicCone({N, E, Belt.Mean < 0}, *this, PointNumber, ModelPoints, FlatPoints);
}

TAuthalic3ConicProjection::TAuthalic3ConicProjection() {
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TAuthalic3ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, false);
  const TConicParallel P0 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.Mean);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // From here on R0, R1 and R2 are squared radii, unlike the R fields they come from.
  const double R0 = P0.R * P0.R, R1 = P1.R * P1.R, R2 = P2.R * P2.R;
  // The squared parallel scales m² = 2n(E − S)/r² are equal on the edges
  // and m1² + m0² = 2: no factor 2 in the denominator.
  const double N = Unguarded(
      [&] { return (R1 - R2) * R0 / (R1 * (P2.S - P0.S) + R0 * (P2.S - P1.S) + R2 * (P0.S - P1.S)); });
  // Equal squared scales on the edges give (E − S1)/R1 = (E − S2)/R2, from which n has dropped
  // out; E therefore does not use N. It has a finite value just while the edge radii differ.
  const double E = Unguarded([&] { return P1.S + R1 * (P2.S - P1.S) / (R1 - R2); });
  ProjectAuthalicCone({N, E, Belt.Mean < 0}, *this, PointNumber, ModelPoints, FlatPoints);
}

// ---------------------------------------------------------------------------
// Equidistant

TEquidistantConicProjection::TEquidistantConicProjection() {
  FKsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
  FK1 = 0;
  // FK2 is a percentage of the full cone constant: 0.5 stands for n = 0.005.
  FK2 = 0.5;
}

void TEquidistantConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                          TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  // K1 lengthens each ρ by the same amount. At 0 the north pole is the apex and the equator lies a
  // quarter meridian away; a positive K1 draws the pole as an arc of that radius. K2 between 0 and
  // 100 keeps n between 0 and 1: 50 opens the world into a fan of 180°.
  const double N = FK2 / 100, C = MeridianArc(FEllipsoidA, FEllipsoidB, 90) + FK1;
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

TEquidistant1ConicProjection::TEquidistant1ConicProjection() {
  FStandardParallelUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TEquidistant1ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double Phi0 = ConicOffEquator(FStandardParallel), A = FEllipsoidA, B = FEllipsoidB;
  // With ρ0 = N0·cot φ0 the scale n·ρ0/r0 is exactly 1. On a unit sphere at 45°, C = 1 + 0.785 =
  // 1.785, which leaves ρ ≈ 0.215 at the pole. For a southern φ0 the sine, C and ρ are all
  // negative, so no separate flag is needed.
  const double N = std::sin(Phi0 * kRadiansPerDegree);
  const double C = Guarded(
      [&] { return PrimeVerticalRadius(A, B, Phi0) / std::tan(Phi0 * kRadiansPerDegree) + MeridianArc(A, B, Phi0); },
      0);
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

TEquidistant2ConicProjection::TEquidistant2ConicProjection() {
  FStandardParallelUse = true;
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TEquidistant2ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, false);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // The standard parallel enters here and nowhere else in this method: it sets how wide the fan
  // opens, while the edge parallels set C.
  const double N = std::sin(FStandardParallel * kRadiansPerDegree);
  // Solves (C − s1)/r1 = (C − s2)/r2, the condition of equal scales on the edges. n cancels out of
  // it.
  const double C = Unguarded([&] { return (P2.Arc * P1.R - P1.Arc * P2.R) / (P1.R - P2.R); });
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

TEquidistant3ConicProjection::TEquidistant3ConicProjection() {
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TEquidistant3ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, true);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // Unit scale on both parallels makes n·ρ equal to r, and ρ1 − ρ2 is the arc between them. On a
  // unit sphere 30° and 60° give 0.366/0.5236 ≈ 0.699.
  const double N = Unguarded([&] { return (P1.R - P2.R) / (P2.Arc - P1.Arc); });
  // Depends on N, so it has to follow it. In the same example C = 0.5236 + 0.8660/0.699 ≈ 1.762.
  const double C = Unguarded([&] { return P1.Arc + P1.R / N; });
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

TEquidistant4ConicProjection::TEquidistant4ConicProjection() {
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TEquidistant4ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, true);
  const TConicParallel P0 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.Mean);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // Equal parallel scales on the edges and m1 + m0 = 2.
  const double N = Unguarded([&] {
    // With edge scales m1 = n(C − s1)/r1 and m0 the same on the mean parallel, m1 + m0 = 2 makes
    // the middle fall as far below 1 as the edges rise above it, for example 0.98 against 1.02.
    // The scales are not squared here, so the factor 2 stays in the numerator.
    return 2 * P0.R * (P1.R - P2.R) /
           (P2.R * (P0.Arc - P1.Arc) + P0.R * (P2.Arc - P1.Arc) + P1.R * (P2.Arc - P0.Arc));
  });
  // C follows from the equal edge scales alone and is the same expression as in the area-keeping
  // class below; the two differ in n.
  const double C = Unguarded([&] { return P1.Arc + P1.R * (P2.Arc - P1.Arc) / (P1.R - P2.R); });
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

TEquidistant5ConicProjection::TEquidistant5ConicProjection() {
  FStandardParallelsUse = true;
  FPolarRadiusUse = true;
  FCentralMeridianUse = true;
}

void TEquidistant5ConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TConicBelt Belt = ConicBelt(FStandardParallel1, FStandardParallel2, true);
  const TConicParallel P1 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.South);
  const TConicParallel P2 = ConicParallel(FEllipsoidA, FEllipsoidB, Belt.North);
  // Equal parallel scales on the edges; the band keeps its area.
  const double N = Unguarded([&] {
    // The area condition is n(ρ1² − ρ2²)/2 = S2 − S1. Here ρ1 − ρ2 is Width, and equal edge scales
    // make ρ1 + ρ2 = Width·(r1 + r2)/(r1 − r2), hence the squared Width.
    const double Width = P2.Arc - P1.Arc;
    return 2 * (P2.S - P1.S) * (P1.R - P2.R) / (Width * Width * (P1.R + P2.R));
  });
  // On a unit sphere 30° and 60° give C ≈ 1.762, as for the cone true on both parallels, but n ≈
  // 0.716 in place of 0.699. The edges are therefore stretched by about 2.3 percent.
  const double C = Unguarded([&] { return P1.Arc + P1.R * (P2.Arc - P1.Arc) / (P1.R - P2.R); });
  ProjectEquidistantCone(N, C, *this, PointNumber, ModelPoints, FlatPoints);
}

// ---------------------------------------------------------------------------
// Perspective

TPerspectiveConicProjection::TPerspectiveConicProjection() {
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
}

void TPerspectiveConicProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                          TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  // The cotangent below divides by the sine of this angle, so a parallel on the equator cannot be
  // used as it stands.
  const double Phi0 = ConicOffEquator(FStandardParallel);
  const double Alpha = Phi0 * kRadiansPerDegree, SinA = std::sin(Alpha), CosA = std::cos(Alpha);
  // The ellipsoid enters through this radius alone: the points below are taken on a sphere of
  // radius N0, with their latitudes unchanged.
  const double N0 = PrimeVerticalRadius(FEllipsoidA, FEllipsoidB, Phi0), D = FDistance;
  const double CotA = CosA / SinA;
  // The radius of the tangent parallel, and n so that it keeps its length.
  const double M = Guarded(
      [&] {
        // This is the formula for ρ from the loop, taken at φ0, and the two must change together.
        // It reduces to N0·|cot φ0|, in which D no longer appears; for 30° that is about 1.732·N0.
        const double U0 = D * SinA * CosA - CotA * (D + N0 * CosA), W0 = D * SinA * SinA - (D + N0 * CosA);
        return N0 * std::sqrt(U0 * U0 + W0 * W0) / (N0 * SinA * SinA + CosA * (D + N0 * CosA));
      },
      N0);
  // With M as above this equals |sin φ0|, 0.5 for 30°. It is never negative, so a southern cone
  // has to be turned over by Direction.
  const double N = Guarded([&] { return N0 * CosA / M; }, 0);
  // Applied to the y term alone. Changing the sign of x as well would swap east and west on
  // southern cones.
  const double Direction = Phi0 >= 0 ? 1 : -1;
  const double Y0 = FPolarRadius, OX = OriginX(), OY = OriginY();
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double Phi = std::clamp(P.Y, -90.0, 90.0) * kRadiansPerDegree, S = std::sin(Phi), C = std::cos(Phi);
    const double U = D * S * CosA - CotA * (D + N0 * C), W = D * S * SinA - (D + N0 * C);
    // The denominator equals D·cos φ0 + N0·cos(φ − φ0) and can reach zero on steep cones: for φ0 =
    // 80° and D = 2·N0 this happens near φ = −30.3°. A result that is not finite is replaced by N0
    // below.
    double Rho = N0 * std::sqrt(U * U + W * W) / (N0 * S * SinA + CosA * (D + N0 * C));
    if (!std::isfinite(Rho)) Rho = N0;
    const double Theta = N * ConicDeltaLambda(P.X, FCentralMeridian);
    FlatPoints[I] = {Rho * std::sin(Theta) + OX, Y0 + OY - Direction * Rho * std::cos(Theta)};
  }
}

void TPerspectiveConicProjection::GetProperties(TProperties* Properties, void* Composition) {
  // The inherited rows come first, so the perspective section follows them. The Distance id given
  // to the row is the one by which SetProperty recognises an edit.
  TWorldProjection::GetProperties(Properties, Composition);
  const TProjectionPropertyIds& I = ProjectionIds();
  TProperties* Rows = Properties->AddLabel(QStringLiteral("Перспектива"), {I.PerspectiveSection})->SubProperties();
  Rows->AddDouble(QStringLiteral("Расстояние до точки проектирования"), FDistance, {I.Distance});
}

void TPerspectiveConicProjection::SetProperty(TProperty* Prop) {
  // The distance is handled here and does not reach the base class; every other row is passed on
  // to it.
  if (Prop->Id() == ProjectionIds().Distance) {
    FDistance = Prop->AsDouble();
    return;
  }
  TWorldProjection::SetProperty(Prop);
}

void TPerspectiveConicProjection::SaveTo(TPropertyStream* Stream) {
  TWorldProjection::SaveTo(Stream);
  // The default must be the same number as in LoadFrom, where a stream without this entry yields
  // 10000000.
  Stream->WriteDouble(QStringLiteral("Distance"), FDistance, 10000000);
}

void TPerspectiveConicProjection::LoadFrom(TPropertyStream* Stream) {
  // The inherited settings are read first, in the same order as SaveTo writes them.
  TWorldProjection::LoadFrom(Stream);
  FDistance = Stream->ReadDouble(QStringLiteral("Distance"), 10000000);
}

}  // namespace tavex
