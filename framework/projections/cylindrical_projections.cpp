/*
 * Implements the transverse, conformal, equal-area, equidistant and perspective cylindrical
 * projections. Project and Unproject take arrays: they first check the sphere or ellipsoid, work
 * out the constants of the call, then convert point by point between degrees and map units, adding
 * or removing the origin. The Gauss-Krüger classes keep their forward formulas in series objects,
 * which one template inverts by a guess, a Newton step and a check against the forward series.
 * Most other inverses are closed formulas whose results are clamped to valid latitudes and
 * longitudes. The combined projection also exposes, edits and stores four coefficients.
 */
#include "framework/projections/cylindrical_projections.h"

#include <algorithm>
#include <cmath>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "framework/projections/float_guard.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {

// Dividing it by 2 gives the double nearest to a right angle, which the clamps and the pole
// comparisons below use.
constexpr double kCylPi = 3.14159265358979323846;

// For answers of the inverses: a point off the sheet's edge gives the edge meridian instead of a
// longitude beyond ±180°. A NaN passes through std::clamp unchanged.
double CylClampLongitude(double Degrees) { return std::clamp(Degrees, -180.0, 180.0); }
double CylClampLatitude(double Degrees) { return std::clamp(Degrees, -90.0, 90.0); }

// What the inverse asks of its answer: its image within a micrometre of the
// given point, as the numeric inverse does.
constexpr double kGaussKrugerInverseDistance = 1e-6;

// The longitude difference from the central meridian in radians, reduced
// across the 180th meridian and clamped to ±Limit, and the latitude in
// radians, clamped to ±π/2.
void TransverseInputs(const TModelPoint& P, double CentralMeridian, double Limit, double& DLambda, double& Phi) {
  // Points beyond the limit share the image of the limiting meridian. With the central meridian at
  // 30° and a limit of π/4, longitude 100° is 70° away and is drawn as if it were at 75°. Such
  // points cannot be recovered by an inverse.
  DLambda = std::clamp(LongitudeFromMeridian(P.X, CentralMeridian) * kRadiansPerDegree, -Limit, Limit);
  Phi = std::clamp(P.Y * kRadiansPerDegree, -kCylPi / 2, kCylPi / 2);
}

}  // namespace

// The Parent argument matters for the two classes that derive from TGaussKrugerProjection: they
// name it instead of TWorldProjection. The macro is removed again after the list.
#define TAVEX_CYLINDER_DESC(Class, Parent, Name, Description, Image) \
  TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, Image)

TAVEX_CYLINDER_DESC(TCassiniCylinderProjection, TWorldProjection, "Кассини-Зольднера",
                    "Поперечно-цилиндрическая проекция Кассини-Зольднера.", 1497)
TAVEX_CYLINDER_DESC(TTransverseCylinderProjection, TWorldProjection, "Гаусса-Ламберта",
                    "Поперечно-цилиндрическая проекция Гаусса-Ламберта. Применяется для составления карт в долготах "
                    "до 90° и не полярных широтах.",
                    1497)
TAVEX_CYLINDER_DESC(TGaussKrugerProjection, TWorldProjection, "Гаусса-Крюгера",
                    "Проекция Гаусса-Крюгера. Применяется для составления топографических карт масштаба 1:1 000 000. "
                    "Наиболее точные результаты получаются при работе в диапазоне ±3° от осевого меридиана.",
                    1497)
TAVEX_CYLINDER_DESC(TWideGaussKrugerProjection, TGaussKrugerProjection, "Гаусса-Крюгера для широкой полосы",
                    "Проекция применяется для составления топографических карт масштаба 1:1 000 000, позволяет "
                    "использовать любую разность долгот.",
                    1497)
TAVEX_CYLINDER_DESC(TUTMProjection, TGaussKrugerProjection, "UTM (Гаусса-Боага)",
                    "Является универсальной поперечно-цилиндрической проекцией Меркатора. Известна также как проекция "
                    "Гаусса-Боага. Применяется для составления топографических карт в США.",
                    1497)
TAVEX_CYLINDER_DESC(TConformalCylinderProjection, TWorldProjection, "Равноугольная",
                    "Равноугольная цилиндрическая проекция. Проекция известна также как проекция Меркатора. Широко "
                    "применяется для составления морских и аэронавигационных карт.",
                    1492)
TAVEX_CYLINDER_DESC(TAuthalicCylinderProjection, TWorldProjection, "Равновеликая",
                    "Равновеликая цилиндрическая проекция. Используется при создании мелкомасштабных обзорных карт.",
                    1493)
TAVEX_CYLINDER_DESC(TIsoCylinderProjection, TWorldProjection, "Изоцилиндрическая",
                    "Изоцилиндрическая проекция. Является равновеликой цилиндрической проекцией, сохраняющей длину "
                    "экватора.",
                    1493)
TAVEX_CYLINDER_DESC(TEquidistantCylinderProjection, TWorldProjection, "Равнопромежуточная по меридианам",
                    "Равнопромежуточная по меридианам цилиндрическая проекция.", 1491)
TAVEX_CYLINDER_DESC(TSquareEquidistantCylinderProjection, TWorldProjection, "Квадратная",
                    "Квадратная равнопромежуточная по меридианам цилиндрическая проекция. Является обычной "
                    "равнопромежуточная по меридианам, когда стандартная параллель установлена в 0.",
                    1491)
TAVEX_CYLINDER_DESC(TUrmaevCylinderProjection, TWorldProjection, "Прямая Урмаева",
                    "Произвольная прямая цилиндрическая проекция Н.А.Урмаева. На параллелях с широтами 0°, 60° и 80° "
                    "имеет частные масштабы длин соответственно 1.0, 1.5 и 2.0.",
                    1492)
TAVEX_CYLINDER_DESC(TWetchCylinderProjection, TWorldProjection, "Уэтча",
                    "Перспективно-цилиндрическая проекция Уэтча.", 1492)
TAVEX_CYLINDER_DESC(TBrownCylinderProjection, TWorldProjection, "Брауна",
                    "Перспективно-цилиндрическая проекция Брауна.", 1491)
TAVEX_CYLINDER_DESC(THollCylinderProjection, TWorldProjection, "Голла",
                    "Перспективно-цилиндрическая проекция Голла. При значении стандартной параллели 30° применялась в "
                    "Большом Советском атласе Мира (БСАМ).",
                    1491)
TAVEX_CYLINDER_DESC(TComboPerspectiveCylinderProjection, TWorldProjection, "Комбинированная",
                    "Комбинированная перспективно-цилиндрическая проекция с негативным и позитивным изображениями.",
                    1493)
#undef TAVEX_CYLINDER_DESC

// ---------------------------------------------------------------------------
// Transverse projections

TCassiniCylinderProjection::TCassiniCylinderProjection() {
  // The flags correspond to the parameters Project reads, here the sphere radius and the central
  // meridian.
  FSphereUse = true;
  FCentralMeridianUse = true;
}

void TCassiniCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  // Has to precede the read of FSphere, on which the loop depends for its scale.
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    double DLambda, Phi;
    // The limit of 45° keeps cos Δλ at 0.707 or more, so the division below stays well away from
    // zero.
    TransverseInputs(ModelPoints[I], FCentralMeridian, kCylPi / 4, DLambda, Phi);
    // On the equator, 30° from the central meridian, this gives x = R·asin(0.5) = 0.5236·R and y =
    // 0. Distances from the central meridian are kept along the great circles perpendicular to it.
    FlatPoints[I] = {R * std::asin(std::cos(Phi) * std::sin(DLambda)) + OriginX(),
                     R * std::atan(std::tan(Phi) / std::cos(DLambda)) + OriginY()};
  }
}

TTransverseCylinderProjection::TTransverseCylinderProjection() {
  FSphereUse = true;
  FCentralMeridianUse = true;
}

void TTransverseCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                            TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    double DLambda, Phi;
    TransverseInputs(ModelPoints[I], FCentralMeridian, kCylPi / 4, DLambda, Phi);
    // The sine of the angular distance from the central meridian. With Δλ held to 45° its
    // magnitude does not exceed 0.7071, so 1 − B stays positive and the logarithm is finite.
    const double B = std::cos(Phi) * std::sin(DLambda);
    // The first expression is R·atanh(B). For B = 0.5 it is 0.5493·R, where the Cassini formula
    // above gives 0.5236·R: stretching x with distance is what makes the map conformal.
    FlatPoints[I] = {R / 2 * std::log((1 + B) / (1 - B)) + OriginX(),
                     R * std::atan(std::tan(Phi) / std::cos(DLambda)) + OriginY()};
  }
}

// Works on the ellipsoid, so the sphere flag is left alone.
TGaussKrugerProjection::TGaussKrugerProjection() { FCentralMeridianUse = true; }

namespace {

// The forward series of Gauss-Krüger with the constants of one call worked
// out once. Written in sin φ and cos φ alone (tan φ and the multiple angles
// of the meridian arc come from them): one sine-cosine pair per point.
struct TGaussKrugerSeries {
  // Takes a snapshot of the projection's parameters. The object must be built after CheckEllipsoid
  // and used within the same call, since later changes to the projection do not reach it.
  TGaussKrugerSeries(const TGaussKrugerProjection& P, double K0)
      : K0(K0), A(P.EllipsoidA()), E2(EccentricitySquared(P.EllipsoidA(), P.EllipsoidB())), Ep2(E2 / (1 - E2)),
        CentralMeridian(P.CentralMeridian()), OriginX(P.OriginX()), OriginY(P.OriginY()),
        Arc(P.EllipsoidA(), P.EllipsoidB()) {}

  // The entry for a point in degrees: it reduces, clamps and takes the sine and cosine, then
  // leaves the formula to At.
  TFlatPoint operator()(const TModelPoint& Point) const {
    double L, Phi;
    TransverseInputs(Point, CentralMeridian, kCylPi / 4, L, Phi);
    return At(L, Phi, std::sin(Phi), std::cos(Phi));
  }

  // The image of (L, Phi) in radians for a Newton step of the inverse, with
  // S and C, the sine and cosine of Phi, at hand.
  TFlatPoint Near(double L, double Phi, double S, double C) const {
    // At does not clamp, so the precomputed sine and cosine may be used when both angles are
    // already within the limits. Otherwise the point goes back through operator(), which clamps it
    // and computes new ones.
    if (std::fabs(L) <= kCylPi / 4 && std::fabs(Phi) <= kCylPi / 2) return At(L, Phi, S, C);
    return (*this)({CentralMeridian + L / kRadiansPerDegree, Phi / kRadiansPerDegree});
  }

  // L and Phi within the clamps, S and C the sine and cosine of Phi.
  TFlatPoint At(double L, double Phi, double S, double C) const {
    // C2 is cos² φ here. GaussKrugerInverse uses the same name for the cosine of a double angle,
    // so lines cannot be moved between the two unchanged.
    const double S2 = S * S, C2 = C * C, SC2 = S2 * C2;
    // The radius of curvature in the prime vertical. Multiplying the tangent terms of the series
    // by powers of cos φ removes every division by it, so the formula holds at the poles too.
    const double N = A / std::sqrt(1 - E2 * S2);
    const double Eta2 = Ep2 * C2, Eta2C2 = Eta2 * C2;
    const double L2 = L * L, L4 = L2 * L2;
    // The powers of L2 carry the distance from the central meridian; on that meridian L is 0 and X
    // vanishes.
    const double X = L * N * C *
                     (1 + L2 * (C2 - S2 + Eta2C2) / 6 +
                      L4 * (5 * C2 * C2 - 18 * SC2 + S2 * S2 + 14 * Eta2C2 * C2 - 58 * SC2 * Eta2) / 120);
    // The northing carries its sixth-order term as well: without it the
    // series is 2.5 mm off 3° from the central meridian.
    const double NSC = N * S * C;
    // The meridian arc to the latitude plus corrections even in L, so points symmetrical about the
    // central meridian get the same northing.
    const double Y = Arc.At(Phi, S, C) + L2 * NSC / 2 +
                     L4 * NSC * (5 * C2 - S2 + 9 * Eta2C2 + 4 * Eta2 * Eta2C2) / 24 +
                     L4 * L2 * NSC * (61 * C2 * C2 - 58 * SC2 + S2 * S2 + 270 * Eta2C2 * C2 - 330 * SC2 * Eta2) / 720;
    // The scale factor applies to the projected coordinates before the origin is added.
    // GaussKrugerInverse undoes this in reverse order, subtracting the origin first.
    return {K0 * X + OriginX, K0 * Y + OriginY};
  }

  // The declaration order is also the initialization order: E2 must stay before Ep2, which is
  // computed from it.
  double K0, A, E2, Ep2, CentralMeridian, OriginX, OriginY;
  TMeridianArcSeries Arc;
};

// Krüger's series in the third flattening with the constants of one call.
struct TWideGaussKrugerSeries {
  // There is no scale factor here; Scale below turns the dimensionless sums into metres.
  explicit TWideGaussKrugerSeries(const TGaussKrugerProjection& P)
      : CentralMeridian(P.CentralMeridian()), OriginX(P.OriginX()), OriginY(P.OriginY()) {
    // The expansion parameter n = (a − b)/(a + b) is about 0.0017 for the Earth, so the
    // third-order terms dropped after N3 are of the order of 1e-11. On a sphere it is 0 and the
    // Beta and Alpha corrections vanish.
    const double A = P.EllipsoidA(), B = P.EllipsoidB();
    const double N = (A - B) / (A + B), N2 = N * N, N3 = N2 * N;
    Beta1 = 2 * N - 2 * N2 / 3 - 4 * N3 / 3, Beta2 = 5 * N2 / 3 - 16 * N3 / 15, Beta3 = 26 * N3 / 15;
    Alpha1 = N / 2 - 2 * N2 / 3 + 5 * N3 / 16, Alpha2 = 13 * N2 / 48 - 3 * N3 / 5, Alpha3 = 61 * N3 / 240;
    // The radius of the sphere whose meridian is as long as the ellipsoid's; GaussKrugerInverse
    // uses the same expression as Rectifying.
    Scale = A * (1 + N2 / 4 + N2 * N2 / 64) / (1 + N);
  }

  TFlatPoint operator()(const TModelPoint& Point) const {
    double L, Phi;
    // A limit of 60° keeps cos L at 0.5 or more and |U| at 0.866 or less, so the divisions by cos
    // L and by 1 − U² below have nonzero divisors.
    TransverseInputs(Point, CentralMeridian, kCylPi / 3, L, Phi);
    // The conformal latitude. It carries the point from the ellipsoid to a sphere, where the
    // transverse Mercator has a closed form.
    const double Chi = Phi - Beta1 * std::sin(2 * Phi) + Beta2 * std::sin(4 * Phi) - Beta3 * std::sin(6 * Phi);
    // Xi and Eta are northing and easting of that spherical transverse Mercator in units of its
    // radius. The Alpha terms then restore the true length of the central meridian.
    const double Xi = std::atan(std::tan(Chi) / std::cos(L));
    const double U = std::sin(L) * std::cos(Chi);
    const double Eta = std::log((1 + U) / (1 - U)) / 2;
    // Hyperbolic sine and cosine of 2·Eta, taken straight from U because Eta = atanh U. With U =
    // 0.5 they are 4/3 and 5/3.
    const double Sh2 = 2 * U / (1 - U * U), Ch2 = (1 + U * U) / (1 - U * U);
    // Doubling and addition formulas give the values for 4·Eta and 6·Eta without further calls to
    // the library.
    const double Sh4 = 2 * Sh2 * Ch2, Ch4 = Ch2 * Ch2 + Sh2 * Sh2;
    const double Sh6 = Sh4 * Ch2 + Ch4 * Sh2, Ch6 = Ch4 * Ch2 + Sh4 * Sh2;
    return {Scale * (Eta + Alpha1 * std::cos(2 * Xi) * Sh2 + Alpha2 * std::cos(4 * Xi) * Sh4 +
                     Alpha3 * std::cos(6 * Xi) * Sh6) +
                OriginX,
            Scale * (Xi + Alpha1 * std::sin(2 * Xi) * Ch2 + Alpha2 * std::sin(4 * Xi) * Ch4 +
                     Alpha3 * std::sin(6 * Xi) * Ch6) +
                OriginY};
  }

  // Keeps the signature GaussKrugerInverse expects of a forward series. The sine and cosine are
  // unused because this series needs multiple angles, and operator() takes the angles in degrees.
  TFlatPoint Near(double L, double Phi, double, double) const {
    return (*this)({CentralMeridian + L / kRadiansPerDegree, Phi / kRadiansPerDegree});
  }

  double CentralMeridian, OriginX, OriginY;
  double Beta1, Beta2, Beta3, Alpha1, Alpha2, Alpha3, Scale;
};

// Compares squares and so avoids a root. A NaN in the image makes the comparison false, which
// sends the point to the numeric inverse.
bool WithinInverseDistance(const TFlatPoint& Image, const TFlatPoint& F) {
  const double DX = Image.X - F.X, DY = Image.Y - F.Y;
  return DX * DX + DY * DY <= kGaussKrugerInverseDistance * kGaussKrugerInverseDistance;
}

// The sine and cosine of an angle moved by D from their values S and C, by
// the series of sin D and cos D (exact to the last place for |D| < 0.05).
void TurnSmall(double& S, double& C, double D) {
  // The nested factors are the Taylor series to the ninth and eighth power. At |D| = 0.05 the
  // first dropped terms are about 1e-22 and 3e-20, far below the resolution of a double near 1.
  const double D2 = D * D;
  const double SinD = D * (1 - D2 / 6 * (1 - D2 / 20 * (1 - D2 / 42 * (1 - D2 / 72))));
  const double CosD = 1 - D2 / 2 * (1 - D2 / 12 * (1 - D2 / 30 * (1 - D2 / 56)));
  // The old sine is kept because the new cosine needs it after S has been overwritten.
  const double S0 = S;
  S = S0 * CosD + C * SinD;
  C = C * CosD - S0 * SinD;
}

// The inverse of a Gauss-Krüger forward series. The footpoint-latitude
// series gives the first guess, one Newton step with the conformal map's
// Jacobian (scale k, grid convergence γ) moves it onto the forward series,
// and the answer stands only when Forward takes it within a micrometre of
// the given point; the numeric inverse goes on from there when it does not.
// The guess and its step take one sine-cosine pair: those of the footpoint
// and of the guess follow from sin μ and cos μ by small turns.
template <class TForward>
void GaussKrugerInverse(TGaussKrugerProjection& P, const TForward& Forward, double K0, int32_t PointNumber,
                        const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  // The constants are worked out before the loop, with reciprocals in place of repeated divisions.
  // K0 must be nonzero and must be the factor the forward series applies.
  constexpr double kDegreesPerRadian = 1 / kRadiansPerDegree;
  const double A = P.EllipsoidA(), B = P.EllipsoidB();
  const double E2 = EccentricitySquared(A, B), Ep2 = E2 / (1 - E2), OneMinusE2 = 1 - E2;
  const double N = (A - B) / (A + B), N2 = N * N, N3 = N2 * N, N4 = N2 * N2;
  const double Rectifying = A * (1 + N2 / 4 + N4 / 64) / (1 + N);
  // Coefficients of the series from the rectifying latitude to the footpoint latitude, for the
  // sines of 2μ, 4μ, 6μ and 8μ. They vanish on a sphere, where the two latitudes coincide.
  const double D1 = 3 * N / 2 - 27 * N3 / 32, D2 = 21 * N2 / 16 - 55 * N4 / 32, D3 = 151 * N3 / 96,
               D4 = 1097 * N4 / 512;
  const double InvK0 = 1 / K0, MuPerMetre = 1 / (K0 * Rectifying), InvA = 1 / A, InvOneMinusE2 = 1 / OneMinusE2;
  const double CentralMeridian = P.CentralMeridian(), OriginX = P.OriginX(), OriginY = P.OriginY();
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    // X is the easting without origin and scale; Mu is the northing turned into an angle along the
    // meridian, so a quarter of the meridian corresponds to π/2.
    const double X = (F.X - OriginX) * InvK0, Mu = (F.Y - OriginY) * MuPerMetre;
    // The NaN pair stays in place when the northing lies beyond a pole, and UnprojectFrom then
    // receives it instead of a guess.
    TModelPoint Start{NAN, NAN};
    // A NaN coordinate in the northing fails this comparison as well and skips the series.
    if (std::fabs(Mu) < kCylPi / 2) {
      // The footpoint latitude by sin 2kμ (multiple-angle recurrence), then
      // the series in x / N back to the point.
      double S = std::sin(Mu), C = std::cos(Mu);
      // From here S2 and C2 are the sine and cosine of 2μ, not squares. The cosine is formed as a
      // product of sum and difference, which loses less precision than subtracting squares.
      const double S2 = 2 * S * C, C2 = (C - S) * (C + S);
      const double S4 = 2 * S2 * C2, C4 = (C2 - S2) * (C2 + S2);
      // The sixfold angle comes from adding 4μ and 2μ, the eightfold one from doubling 4μ.
      const double S6 = S4 * C2 + C4 * S2, S8 = 2 * S4 * C4;
      const double Footpoint = D1 * S2 + D2 * S4 + D3 * S6 + D4 * S8, Phi1 = Mu + Footpoint;
      // After this call S and C belong to the footpoint latitude Phi1. The tangent and the radii
      // below depend on that.
      TurnSmall(S, C, Footpoint);
      const double InvC = 1 / C, T = S * InvC, T2 = T * T;
      const double W = 1 - E2 * S * S;
      // D is the easting divided by the prime vertical radius at the footpoint. It is the small
      // quantity of both series.
      const double Cc = Ep2 * C * C, D = X * std::sqrt(W) * InvA, Dd = D * D;
      // N / R at the footpoint is W / (1 - e²).
      const double Phi = Phi1 - T * W * InvOneMinusE2 *
                                    (Dd / 2 - (5 + 3 * T2 + 10 * Cc - 4 * Cc * Cc - 9 * Ep2) * Dd * Dd / 24 +
                                     (61 + 90 * T2 + 298 * Cc + 45 * T2 * T2 - 252 * Ep2 - 3 * Cc * Cc) * Dd * Dd * Dd / 720);
      // The longitude difference in radians, odd in D: a point west of the central meridian gets
      // the negative of its mirror image's value.
      const double L =
          (D - (1 + 2 * T2 + Cc) * Dd * D / 6 + (5 - 2 * Cc + 28 * T2 - 3 * Cc * Cc + 8 * Ep2 + 24 * T2 * T2) * Dd * Dd * D / 120) *
          InvC;
      // Kept in degrees as the starting point, while L and Phi stay in radians for the Newton
      // step.
      Start = {ReduceLongitude(CentralMeridian + L * kDegreesPerRadian), Phi * kDegreesPerRadian};
      // The guess's latitude lies within a small turn of the footpoint's
      // inside the zone; far beyond it the library's sine and cosine.
      const double Turn = Phi - Phi1;
      // The limit matches the range in which TurnSmall is accurate; 0.05 radian is about 2.9° of
      // latitude. Either branch leaves S and C as the sine and cosine of Phi, which the Jacobian
      // relies on.
      if (std::fabs(Turn) < 0.05) {
        TurnSmall(S, C, Turn);
      } else {
        S = std::sin(Phi);
        C = std::cos(Phi);
      }
      // Where the series thinks the guess lies. Its distance from F is the residual the Newton
      // step removes.
      const TFlatPoint Image = Forward.Near(L, Phi, S, C);
      const double WQ = 1 - E2 * S * S, RootWQ = std::sqrt(WQ);
      const double Eta2 = Ep2 * C * C, LC2 = L * L * C * C;
      // The angle between grid north and true north at the guess, by its series in L. An
      // approximation is enough here, because the result is checked afterwards.
      const double Gamma = L * S * (1 + LC2 * (1 + 3 * Eta2 + 2 * Eta2 * Eta2) / 3), G2 = Gamma * Gamma;
      // The same series as in TurnSmall, written out for Gamma.
      const double SinG = Gamma * (1 - G2 / 6 * (1 - G2 / 20 * (1 - G2 / 42 * (1 - G2 / 72))));
      const double CosG = 1 - G2 / 2 * (1 - G2 / 12 * (1 - G2 / 30 * (1 - G2 / 56)));
      // The local scale of the map, which grows with the square of the distance from the central
      // meridian.
      const double K = K0 * (1 + LC2 * (1 + Eta2) / 2);
      // The Jacobian is k turned by γ times the lengths of a degree east
      // (N cos φ) and north (M): its inverse turns back and divides.
      const double PerEast = RootWQ / (K * A * C * kRadiansPerDegree);
      // Degrees of latitude per metre to the north, from the meridian radius a(1 − e²)/W^1.5.
      const double PerNorth = WQ * RootWQ * InvOneMinusE2 / (K * A * kRadiansPerDegree);
      const double RX = F.X - Image.X, RY = F.Y - Image.Y;
      // The longitude is reduced again because the correction may carry it across the 180th
      // meridian.
      const TModelPoint Next{ReduceLongitude(Start.X + (CosG * RX + SinG * RY) * PerEast),
                             Start.Y + (CosG * RY - SinG * RX) * PerNorth};
      // A result off the globe or not a number is discarded, and the numeric inverse starts from
      // the first guess instead.
      if (std::fabs(Next.X) <= 180 && std::fabs(Next.Y) <= 90) {
        // The whole forward path is used, clamps included. A point beyond the longitude limit is
        // therefore not accepted on the strength of the series alone.
        if (WithinInverseDistance(Forward(Next), F)) {
          ModelPoints[I] = Next;
          continue;
        }
        // The step did not reach the tolerance but is kept as the better starting point.
        Start = Next;
      }
    }
    // Reached by points outside the range of the series and by those the check refused.
    ModelPoints[I] = P.UnprojectFrom(F, Start);
  }
}

}  // namespace

void TGaussKrugerProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  const double K0 = GetCentralScale();
  CheckEllipsoid();
  // The check above has to come first, because the constructor already computes with the axes.
  const TGaussKrugerSeries Forward(*this, K0);
  for (int32_t I = 0; I < PointNumber; ++I) FlatPoints[I] = Forward(ModelPoints[I]);
}

void TGaussKrugerProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  const double K0 = GetCentralScale();
  CheckEllipsoid();
  // The same K0 goes to the forward series and to the inverse; two different values would make the
  // guess miss and leave the work to the numeric inverse.
  GaussKrugerInverse(*this, TGaussKrugerSeries(*this, K0), K0, PointNumber, FlatPoints, ModelPoints);
}

void TWideGaussKrugerProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const TWideGaussKrugerSeries Forward(*this);
  for (int32_t I = 0; I < PointNumber; ++I) FlatPoints[I] = Forward(ModelPoints[I]);
}

void TWideGaussKrugerProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                           TModelPoint* ModelPoints) {
  CheckEllipsoid();
  // The footpoint guess is shared with the ordinary series, but the step and the check use the
  // wide one, so the answer agrees with this class's Project.
  GaussKrugerInverse(*this, TWideGaussKrugerSeries(*this), GetCentralScale(), PointNumber, FlatPoints, ModelPoints);
}

// ---------------------------------------------------------------------------
// Mercator

TConformalCylinderProjection::TConformalCylinderProjection() { FStandardParallelUse = true; }

// Longitudes are multiplied by the radius of the standard parallel without reduction, so 190°
// falls to the right of 180°. The heights are limited at both ends because Mercator's poles lie at
// infinity.
void TConformalCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  const double E = Eccentricity(FEllipsoidA, FEllipsoidB);
  // Ten radii correspond on the sphere to a latitude about 0.005° short of the pole. Points closer
  // to it share the edge.
  const double YMin = OriginY() - 10 * R0, YMax = OriginY() + 10 * R0;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // ln|tan(π/4 + φ/2)| − ln tan(π/4 + ψ/2)^e with sin ψ = e sin φ, whose
    // second term is e·atanh(e sin φ). Its failures (the pole, where the
    // tangent vanishes) show as a value that is not finite: the spherical
    // value stands in, then the lower limit.
    const double Spherical = std::log(std::fabs(std::tan(kCylPi / 4 + Phi / 2)));
    double Y = E != 0 ? R0 * (Spherical - E * std::atanh(E * std::sin(Phi))) + OriginY() : R0 * Spherical + OriginY();
    if (!std::isfinite(Y)) Y = R0 * Spherical + OriginY();
    // At −90° the tangent is 0 and the logarithm minus infinity, with and without the ellipsoidal
    // term, so the point lands on the lower limit. At +90° rounding leaves a huge but finite
    // tangent, and the clamp below puts the point on the upper limit.
    if (!std::isfinite(Y)) Y = YMin;
    FlatPoints[I] = {R0 * Lambda + OriginX(), std::clamp(Y, YMin, YMax)};
  }
}

void TConformalCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                             TModelPoint* ModelPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  // Even powers of the eccentricity. On a sphere they are 0, the series below contributes nothing
  // and Chi is already the answer.
  const double E = Eccentricity(FEllipsoidA, FEllipsoidB), E2 = E * E, E4 = E2 * E2, E6 = E4 * E2, E8 = E4 * E4;
  // The conformal latitude back to the geodetic one: its series to e⁸, then
  // one Newton step on the isometric latitude.
  const double C2 = E2 / 2 + 5 * E4 / 24 + E6 / 12 + 13 * E8 / 360;
  // The coefficients belong to the sines of 4χ, 6χ and 8χ in turn.
  const double C4 = 7 * E4 / 48 + 29 * E6 / 240 + 811 * E8 / 11520;
  const double C6 = 7 * E6 / 120 + 81 * E8 / 1120;
  const double C8 = 4279 * E8 / 161280;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    const double Lambda = CylClampLongitude((F.X - OriginX()) / R0 / kRadiansPerDegree);
    // Dividing by R0 removes the standard parallel, so the remaining steps do not depend on it.
    const double Psi = (F.Y - OriginY()) / R0;  // isometric latitude
    const double Chi = kCylPi / 2 - 2 * std::atan(std::exp(-Psi));
    double Phi = Chi + C2 * std::sin(2 * Chi) + C4 * std::sin(4 * Chi) + C6 * std::sin(6 * Chi) + C8 * std::sin(8 * Chi);
    // Near a pole the cosine goes to zero and the isometric latitude to infinity, so the series
    // value is kept there without a Newton step.
    if (E != 0 && std::fabs(Phi) < kCylPi / 2 - 1e-9) {
      const double S = std::sin(Phi), C = std::cos(Phi);
      // The isometric latitude of the present estimate; asinh(tan φ) equals the logarithm of the
      // tangent used in Project.
      const double Current = std::asinh(S / C) - E * std::atanh(E * S);
      // Divides the error by the derivative (1 − e²)/((1 − e² sin² φ) cos φ).
      Phi -= (Current - Psi) * (1 - E2 * S * S) * C / (1 - E2);
    }
    // A latitude that is not finite becomes −90°, matching Project, which sends such values to the
    // lower limit.
    ModelPoints[I] = {Lambda, std::isfinite(Phi) ? CylClampLatitude(Phi / kRadiansPerDegree) : -90.0};
  }
}

// ---------------------------------------------------------------------------
// Equal-area

TAuthalicCylinderProjection::TAuthalicCylinderProjection() { FStandardParallelUse = true; }

// Gives the multipliers of longitude and of S/b² that Project and Unproject share, so both reject
// the same standard parallels. On a sphere with the standard parallel at 60°, F is R/2 and G is
// 2R: x is halved, y doubled, and areas stay.
void TAuthalicCylinderProjection::Factors(double& F, double& G) const {
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  const double Cos = std::cos(FStandardParallel * kRadiansPerDegree);
  // At ±90° the parallel has no length and G would have no usable value. The exception leaves
  // before a point has been written.
  if (std::fabs(Cos) <= 1e-12) throw EProjectionError(QStringLiteral("Неверное значение стандартной параллели"));
  // True to scale on the standard parallel and equal-area: x = r0·λ and
  // y = S(φ)/r0, where S/b² is the authalic function (sin φ on the sphere).
  F = R0;
  G = FEllipsoidB * FEllipsoidB / R0;
}

void TAuthalicCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                          TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  double F, G;
  Factors(F, G);
  const double A = FEllipsoidA, B = FEllipsoidB;
  // S(φ)/b², which is sin φ on the sphere, keeps areas on the ellipsoid.
  for (int32_t I = 0; I < PointNumber; ++I)
    FlatPoints[I] = {F * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     G * AuthalicFunction(A, B, ModelPoints[I].Y) / (B * B) + OriginY()};
}

void TAuthalicCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                            TModelPoint* ModelPoints) {
  CheckEllipsoid();
  double F, G;
  Factors(F, G);
  const double A = FEllipsoidA, B = FEllipsoidB, E2 = EccentricitySquared(A, B);
  // The largest value S/b² can take, reached at the pole; it is 1 on the sphere.
  const double Top = AuthalicFunction(A, B, 90) / (B * B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    const double Lambda = CylClampLongitude((P.X - OriginX()) / F / kRadiansPerDegree);
    const double V = (P.Y - OriginY()) / G;
    double Phi;
    // Written with a negation so that a NaN enters this branch too and comes out as the north pole
    // rather than running through the iteration.
    if (!(std::fabs(V) < Top)) {
      Phi = V < 0 ? -kCylPi / 2 : kCylPi / 2;
    } else {
      // Newton on S(φ)/b² = V, whose derivative is cos φ / (1 − e² sin² φ)².
      Phi = std::asin(std::clamp(V / Top, -1.0, 1.0));
      // The starting value asin(V/Top) is exact on the sphere, so the steps correct for the
      // flattening alone. The count bounds the loop should rounding keep Delta above the
      // tolerance.
      for (int Step = 0; Step < 50; ++Step) {
        const double S = std::sin(Phi), W = 1 - E2 * S * S;
        const double Derivative = std::cos(Phi) / (W * W);
        // Stops close to a pole, where the derivative vanishes and the division below would
        // overflow.
        if (!(Derivative > 1e-300)) break;
        // AuthalicFunction takes degrees, while the iteration runs in radians.
        const double Delta = (AuthalicFunction(A, B, Phi / kRadiansPerDegree) / (B * B) - V) / Derivative;
        Phi = std::clamp(Phi - Delta, -kCylPi / 2, kCylPi / 2);
        if (std::fabs(Delta) < 1e-15) break;
      }
    }
    ModelPoints[I] = {Lambda, CylClampLatitude(Phi / kRadiansPerDegree)};
  }
}

TIsoCylinderProjection::TIsoCylinderProjection() { FSphereUse = true; }

// The equal-area formula with the equator as standard parallel on a sphere: the height R·sin φ
// makes the strip between two parallels as large on the map as on the globe.
void TIsoCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I)
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     R * std::sin(ModelPoints[I].Y * kRadiansPerDegree) + OriginY()};
}

void TIsoCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    // The ratio is limited to ±1 before asin, so a point above or below the map gives a pole and
    // not a NaN.
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / R / kRadiansPerDegree),
                      std::asin(std::clamp((P.Y - OriginY()) / R, -1.0, 1.0)) / kRadiansPerDegree};
  }
}

// ---------------------------------------------------------------------------
// Equidistant

TEquidistantCylinderProjection::TEquidistantCylinderProjection() { FStandardParallelUse = true; }

// The heights are true meridian arcs from the equator, so the standard parallel affects the widths
// alone.
void TEquidistantCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                             TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  for (int32_t I = 0; I < PointNumber; ++I)
    FlatPoints[I] = {R0 * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     MeridianArc(FEllipsoidA, FEllipsoidB, ModelPoints[I].Y) + OriginY()};
}

TSquareEquidistantCylinderProjection::TSquareEquidistantCylinderProjection() { FSphereUse = true; }

// One degree has the same length in both directions, which turns the grid of meridians and
// parallels into squares.
void TSquareEquidistantCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                   TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I)
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     R * ModelPoints[I].Y * kRadiansPerDegree + OriginY()};
}

void TSquareEquidistantCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                     TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / R / kRadiansPerDegree),
                      CylClampLatitude((P.Y - OriginY()) / R / kRadiansPerDegree)};
  }
}

// ---------------------------------------------------------------------------
// Urmaev

TUrmaevCylinderProjection::TUrmaevCylinderProjection() { FSphereUse = true; }

void TUrmaevCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    // The polynomial in tens of degrees: with c = φ°/10 the meridian scale
    // dy/(R dφ) is 1.0, 1.5 and 2.0 at 0°, 60° and 80°.
    const double C = ModelPoints[I].Y / 10;
    // The derivative with respect to latitude is 1 + 3a·c² + 5b·c⁴, with a and b the two
    // constants. At c = 6 it is 1 + 0.4196 + 0.0804 = 1.5, at c = 8 it is 1 + 0.7460 + 0.2540 =
    // 2.0. The factor π/18 converts tens of degrees to radians.
    const double Y = R * kCylPi / 18 * C * (1 + C * C * (0.0038855820105820104 + C * C * 1.240079365079365e-5));
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(), Y + OriginY()};
  }
}

// ---------------------------------------------------------------------------
// Perspective cylindricals

TWetchCylinderProjection::TWetchCylinderProjection() { FSphereUse = true; }

void TWetchCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    // The tangent grows without limit towards the poles, so the latitude is held short of them.
    // The height limit below takes effect earlier: tan φ reaches 20 at about 87.14°.
    const double Phi = std::clamp(ModelPoints[I].Y, -89.9, 89.9) * kRadiansPerDegree;
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     std::clamp(R * std::tan(Phi) + OriginY(), OriginY() - 20 * R, OriginY() + 20 * R)};
  }
}

// Since Project cuts heights at 20 radii, latitudes beyond about 87.14° come back as that value.
void TWetchCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / R / kRadiansPerDegree),
                      CylClampLatitude(std::atan((P.Y - OriginY()) / R) / kRadiansPerDegree)};
  }
}

TBrownCylinderProjection::TBrownCylinderProjection() { FSphereUse = true; }

void TBrownCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Phi = std::clamp(ModelPoints[I].Y, -89.99999, 89.99999) * kRadiansPerDegree;
    // The view from the opposite point of the equator. At the pole the tangent is 1, so the map
    // ends at about 2R above and below the equator.
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(), 2 * R * std::tan(Phi / 2) + OriginY()};
  }
}

// Inverts by the arctangent, which accepts heights of any size; those beyond 2R would exceed 90°
// and are clamped.
void TBrownCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / R / kRadiansPerDegree),
                      CylClampLatitude(2 * std::atan((P.Y - OriginY()) / (2 * R)) / kRadiansPerDegree)};
  }
}

THollCylinderProjection::THollCylinderProjection() {
  FSphereUse = true;
  FStandardParallelUse = true;
}

// With Cos0 = 1 the formulas become those of TBrownCylinderProjection. For a standard parallel of
// 30° the multipliers are 0.866·R for longitude and 1.866·R for the tangent, and the map is true
// to scale along that parallel in both directions.
void THollCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere, Cos0 = std::cos(FStandardParallel * kRadiansPerDegree);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Phi = std::clamp(ModelPoints[I].Y, -89.99999, 89.99999) * kRadiansPerDegree;
    FlatPoints[I] = {R * Cos0 * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     R * (1 + Cos0) * std::tan(Phi / 2) + OriginY()};
  }
}

void THollCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  CheckSphere();
  // The cosine must be formed exactly as in Project, because it enters both the width and the
  // height.
  const double R = FSphere, Cos0 = std::cos(FStandardParallel * kRadiansPerDegree);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / (R * Cos0) / kRadiansPerDegree),
                      CylClampLatitude(2 * std::atan((P.Y - OriginY()) / (R * (1 + Cos0))) / kRadiansPerDegree)};
  }
}

// ---------------------------------------------------------------------------
// Combined perspective

TComboPerspectiveCylinderProjection::TComboPerspectiveCylinderProjection() {
  FSphereUse = true;
  FStandardParallelUse = true;
  const TProjectionPropertyIds& I = ProjectionIds();
  // The starting values are looked up by the ids under which SetProperty hands edited rows to
  // RememberProjectionDefault.
  FComboK1 = ProjectionDefault(I.K1);
  FComboK2 = ProjectionDefault(I.K2);
  FC = ProjectionDefault(I.C);
  FD = ProjectionDefault(I.D);
}

// The height is the weighted mean of two perspective images, one with the denominator H cos φ + FC
// and one with FC − H cos φ. Multiplying both weights by the same number changes nothing.
void TComboPerspectiveCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                  TFlatPoint* FlatPoints) {
  CheckSphere();
  // Takes the place of the radius in width and height alike, so the standard parallel changes the
  // size of the whole map.
  const double H = FSphere * std::cos(FStandardParallel * kRadiansPerDegree);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Phi = ModelPoints[I].Y * kRadiansPerDegree;
    const double Y = Unguarded([&] {
      // With K1 = 1, K2 = 0 and both FC and FD equal to H, the expression reduces to 2H·sin φ/(1 +
      // cos φ), which is 2H·tan(φ/2), the form used by the Brown projection. The divisors depend
      // on the user's values: FC − H cos φ is zero where the two are equal, and the weights must
      // not add up to zero.
      const double S = std::sin(Phi), C = std::cos(Phi);
      return (FComboK1 * H * S * (H + FD) / (H * C + FC) + FComboK2 * H * S * (FD - H) / (FC - H * C)) /
             (FComboK1 + FComboK2);
    });
    FlatPoints[I] = {H * ModelPoints[I].X * kRadiansPerDegree + OriginX(), Y + OriginY()};
  }
}

// The common rows come first, then two labelled sections for the points and the weights. The ids
// attached here are the ones SetProperty recognizes, so a new row needs a matching branch there.
void TComboPerspectiveCylinderProjection::GetProperties(TProperties* Properties, void* Composition) {
  TWorldProjection::GetProperties(Properties, Composition);
  const TProjectionPropertyIds& I = ProjectionIds();
  const TDoubleRange Range = DoubleRange(0, 1.7e308, 1);
  TProperties* Points = Properties->AddLabel(QStringLiteral("Точки проецирования"), {I.ProjectionPointsSection})
                            ->SubProperties();
  Points->AddDouble(QStringLiteral("Передняя точка"), FC, Range, {I.C});
  Points->AddDouble(QStringLiteral("Задняя точка"), FD, Range, {I.D});
  TProperties* Weights =
      Properties->AddLabel(QStringLiteral("Управляющие коэффициенты"), {I.FamilyCoefficientsSection})
          ->SubProperties();
  Weights->AddDouble(QStringLiteral("K(1)"), FComboK1, Range, {I.K1});
  Weights->AddDouble(QStringLiteral("K(2)"), FComboK2, Range, {I.K2});
}

void TComboPerspectiveCylinderProjection::SetProperty(TProperty* Prop) {
  const TProjectionPropertyIds& I = ProjectionIds();
  const int32_t Id = Prop->Id();
  // A row with one of these four ids is dealt with here completely, and the early return keeps it
  // from the base class.
  if (Id == I.C || Id == I.D || Id == I.K1 || Id == I.K2) {
    // Records the row's value for later projections as well as changing this one.
    RememberProjectionDefault(Prop);
    const double V = Prop->AsDouble();
    if (Id == I.C) FC = V;
    else if (Id == I.D) FD = V;
    else if (Id == I.K1) FComboK1 = V;
    else FComboK2 = V;
    return;
  }
  TWorldProjection::SetProperty(Prop);
}

// The keys and the 0 passed with them must stay the same in LoadFrom, and both methods let the
// base class go first.
void TComboPerspectiveCylinderProjection::SaveTo(TPropertyStream* Stream) {
  TWorldProjection::SaveTo(Stream);
  Stream->WriteDouble(QStringLiteral("K1"), FComboK1, 0);
  Stream->WriteDouble(QStringLiteral("K2"), FComboK2, 0);
  Stream->WriteDouble(QStringLiteral("C"), FC, 0);
  Stream->WriteDouble(QStringLiteral("D"), FD, 0);
}

void TComboPerspectiveCylinderProjection::LoadFrom(TPropertyStream* Stream) {
  TWorldProjection::LoadFrom(Stream);
  // The four fields are overwritten from the stream, so the defaults taken by the constructor do
  // not survive a load.
  FComboK1 = Stream->ReadDouble(QStringLiteral("K1"), 0);
  FComboK2 = Stream->ReadDouble(QStringLiteral("K2"), 0);
  FC = Stream->ReadDouble(QStringLiteral("C"), 0);
  FD = Stream->ReadDouble(QStringLiteral("D"), 0);
}

}  // namespace tavex
