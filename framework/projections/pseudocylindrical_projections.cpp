/*
 * Maps longitude and latitude in degrees to flat coordinates, with straight parallels whose height
 * depends on latitude alone and a width proportional to longitude. All the classes but the
 * trapezoidal one work on a sphere and measure longitude from 0°; that one works on the ellipsoid
 * and measures from the mean of two meridians. Project first checks the figure of the Earth, then
 * computes the constants of the batch, then converts point by point and adds the origin last.
 * Where a class has its own Unproject, it undoes the same steps with the same constants, so the
 * two must be changed together. The equal-area classes either solve an equation for an auxiliary
 * angle or divide the width by the derivative of the height.
 */
#include "framework/projections/pseudocylindrical_projections.h"

#include <algorithm>
#include <cmath>

#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/geometry/solvers.h"
#include "framework/projections/float_guard.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {

constexpr double kPsPi = 3.14159265358979323846;

// The clamps bring points outside the map back to the edge of the geographic range, so the
// inverses that use them return valid degrees.
double PsClampLongitude(double Degrees) { return std::clamp(Degrees, -180.0, 180.0); }
double PsClampLatitude(double Degrees) { return std::clamp(Degrees, -90.0, 90.0); }

// The start value of the Newton iterations below: c/2 + 7c³/96 + c⁵/1920.
double SeriesStart(double C) { return C * (0.5 + C * C * (0.072916666666666666664 + C * C * 0.0005208333333333333)); }

// The root of g + sin g = C for |C| ≤ π by Newton to 1e-12 (at most 100
// steps), exactly ±π at the ends, where the derivative vanishes.
double SolveAuxiliary(double C, double Start) {
  // At C = ±π the root is ±π and the divisor cos g + 1 below is zero. Answering here also covers a
  // C that rounding has pushed slightly past π.
  if (std::fabs(C) >= kPsPi - 1e-15) return std::copysign(kPsPi, C);
  double G = Start;
  for (int Step = 0; Step < 100; ++Step) {
    // With C = π/2 and a start of C/2 = 0.7854 the first step gives 0.8313, already close to the
    // root 0.8317.
    const double Delta = (G + std::sin(G) - C) / (std::cos(G) + 1);
    G -= Delta;
    if (std::fabs(Delta) < 1e-12) break;
  }
  return G;
}

// The first or the smallest of the roots, as the inverses pick them: none
// gives 0, two the one of smaller magnitude (the second when they are equal),
// more the smallest, the first of equal ones.
double SmallestRoot(const TDoubleDynArray& Roots) {
  if (Roots.empty()) return 0;
  // Two roots are handled apart because of the tie: "<=" picks the second of two equal magnitudes,
  // while the loop below uses "<" and keeps the first.
  if (Roots.size() == 2) return std::fabs(Roots[1]) <= std::fabs(Roots[0]) ? Roots[1] : Roots[0];
  double Best = Roots[0];
  for (double R : Roots)
    if (std::fabs(R) < std::fabs(Best)) Best = R;
  return Best;
}

}  // namespace

// A short local name for the table below, undefined again after it. The Parent column has to
// follow the C++ base class, because InheritsFrom goes by the descriptors; that is why the two
// variants name the combined projection as their parent.
#define TAVEX_PSEUDO_DESC(Class, Parent, Name, Description, Image) \
  TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, Image)

TAVEX_PSEUDO_DESC(TPointSinusoidalIsometricPseudocylinderProjection, TWorldProjection, "С полюсами в виде точек",
                  "Равновеликая синусоидальная псевдоцилиндрическая проекция Сансона с полюсами в виде точек. Проекция "
                  "Сансона применялась в атласах для мелкомасштабных карт мира. Долгое время считалась одной из "
                  "наилучших проекций, предназначенных для этих карт.",
                  1498)
TAVEX_PSEUDO_DESC(TLineSinusoidalIsometricPseudocylinderProjection, TWorldProjection, "С полярной линией",
                  "Равновеликая синусоидальная псевдоцилиндрическая проекция с полярной линией. Широко использовалась "
                  "в довоенных изданиях советских географических атласов",
                  1499)
TAVEX_PSEUDO_DESC(TKavraiSinusoidalIsometricPseudocylinderProjection, TWorldProjection, "Каврайского",
                  "Равновеликая синусоидальная псевдоцилиндрическая проекция Каврайского. Также как и предыдущая "
                  "проекция имеет полюса в виде полярной линии, при этом кривизна меридианов меняется медленнее.",
                  1496)
TAVEX_PSEUDO_DESC(TPointEllipticIsometricPseudocylinderProjection, TWorldProjection, "С полюсами в виде точек",
                  "Равновеликая эллиптическая псевдоцилиндрическая проекция с полюсами в виде точек.", 1496)
TAVEX_PSEUDO_DESC(TLineEllipticIsometricPseudocylinderProjection, TWorldProjection, "С полярной линией",
                  "Равновеликая эллиптическая псевдоцилиндрическая проекция с полярной линией.", 1496)
TAVEX_PSEUDO_DESC(TEkkertEllipticIsometricPseudocylinderProjection, TWorldProjection, "Эккерта (IV)",
                  "Равновеликая эллиптическая псевдоцилиндрическая проекция Эккерта (IV).", 1496)
TAVEX_PSEUDO_DESC(THoyovekIsometricPseudocylinderProjection, TWorldProjection, "Хойовека",
                  "Равновеликая псевдоцилиндрическая проекция В.Хойовека.", 1496)
TAVEX_PSEUDO_DESC(TComboIsometricPseudocylinderProjection, TWorldProjection, "Комбинированная",
                  "Комбинированная равновеликая псевдоцилиндрическая проекция. Обычно управляющие параметры больше "
                  "нуля и их сумма не превышает единицы. Имеет ряд преимуществ по сравнению с другими равновеликими "
                  "псевдоцилиндрическими проекциями.",
                  1496)
TAVEX_PSEUDO_DESC(TCombo1IsometricPseudocylinderProjection, TComboIsometricPseudocylinderProjection, "Вариант 1",
                  "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.5, k2=0.4.", 1496)
TAVEX_PSEUDO_DESC(TCombo2IsometricPseudocylinderProjection, TComboIsometricPseudocylinderProjection, "Вариант 2",
                  "Вариант комбинированной равновеликой псевдоцилиндрической проекции при k1=0.4, k2=0.5.", 1496)
TAVEX_PSEUDO_DESC(TKavraiEllipticPseudocylinderProjection, TWorldProjection, "Каврайского",
                  "Произвольная эллиптическая псевдоцилиндрическая проекция Каврайского.", 1496)
TAVEX_PSEUDO_DESC(TGinzburgPseudocylinderProjection, TWorldProjection, "ЦНИИГАиК (Гинзбурга)",
                  "Произвольная псевдоцилиндрическая проекция ЦНИИГАиК (Гинзбурга).", 1496)
TAVEX_PSEUDO_DESC(TUrmaevSinusoidalPseudocylinderProjection, TWorldProjection, "Урмаева (синусоидальная)",
                  "Произвольная синусоидальная псевдоцилиндрическая проекция Н.А.Урмаева с небольшими искажениями "
                  "площадей. Предназначена для карт океанов.",
                  1494)
TAVEX_PSEUDO_DESC(TUrmaevPseudocylinderProjection, TWorldProjection, "Урмаева (параметрическая)",
                  "Произвольная псевдоцилиндрическая проекция Н.А.Урмаева с заданными значениями постоянных "
                  "параметров. Управляющие параметры должны быть ненулевыми",
                  1494)
TAVEX_PSEUDO_DESC(TMichailovPseudocylinderProjection, TWorldProjection, "Михайлова",
                  "Произвольная псевдоцилиндрическая проекция А.И.Михайлова с заданными значениями постоянных "
                  "параметров. Управляющие коэффициенты K[1] и K[2] должны быть больше нуля. Иначе считается, что они "
                  "заданы как K[1]=1, K[2]=2.",
                  1496)
TAVEX_PSEUDO_DESC(TTrapezoidPseudocylinderProjection, TWorldProjection, "Трапецивидная",
                  "Трапецивидная псевдоцилиндрическая проекция Мюфлинга. В ней расстояния между параллелями "
                  "пропорциональны длинам дуг меридианов, которые изображатся пучком прямых. Сохраняются длины вдоль "
                  "стандартных параллелей и меридианов. Применялась в России с 1848 г. по 1928 г.",
                  1496)
#undef TAVEX_PSEUDO_DESC

// ---------------------------------------------------------------------------
// Sinusoidal family

TPointSinusoidalIsometricPseudocylinderProjection::TPointSinusoidalIsometricPseudocylinderProjection() {
  FSphereUse = true;
}

// The height is the true meridian arc Rφ and the width is the true length of the parallel, Rλ cos
// φ, which keeps areas. At longitude 90° and latitude 60° this gives x = 0.785 R and y = 1.047 R.
void TPointSinusoidalIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                                TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    FlatPoints[I] = {R * Lambda * std::cos(Phi) + OriginX(), R * Phi + OriginY()};
  }
}

void TPointSinusoidalIsometricPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                                  TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    // The point is copied before anything is written, so both arrays may be the same memory.
    const TFlatPoint P = FlatPoints[I];
    // The latitude is clamped first because the longitude divides by its cosine. The cosine of 90°
    // comes out near 6e-17 rather than zero, so a point a metre off the axis at the pole gives a
    // huge quotient, which the longitude clamp turns into ±180°.
    const double Lat = PsClampLatitude((P.Y - OriginY()) / R / kRadiansPerDegree);
    const double Lon = Guarded([&] { return (P.X - OriginX()) / (R * std::cos(Lat * kRadiansPerDegree)); }, 0) /
                       kRadiansPerDegree;
    ModelPoints[I] = {PsClampLongitude(Lon), Lat};
  }
}

TLineSinusoidalIsometricPseudocylinderProjection::TLineSinusoidalIsometricPseudocylinderProjection() {
  FSphereUse = true;
}

void TLineSinusoidalIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                               TFlatPoint* FlatPoints) {
  CheckSphere();
  // The height is Gθ and the width Gλ cos²(θ/2), which equals Gλ(1 + cos θ)/2. At the pole θ =
  // π/2, so the pole line is half as long as the equator and lies at y = 1.386 R.
  const double G = 2 * FSphere / std::sqrt(2 + kPsPi);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // θ + sin θ = (1 + π/2) sin φ solved, not its series guessed: that keeps
    // the map equal-area and the pole line where it belongs.
    const double C = (1 + kPsPi / 2) * std::sin(Phi);
    // C does not exceed 1 + π/2 = 2.571 in magnitude. It stays below π, so the root always comes
    // from the iteration, where the derivative is at least 1 at the solution.
    const double Theta = SolveAuxiliary(C, C / 2);
    const double Half = std::cos(Theta / 2);
    FlatPoints[I] = {G * Lambda * Half * Half + OriginX(), G * Theta + OriginY()};
  }
}

TKavraiSinusoidalIsometricPseudocylinderProjection::TKavraiSinusoidalIsometricPseudocylinderProjection() {
  FSphereUse = true;
}

void TKavraiSinusoidalIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                                 TFlatPoint* FlatPoints) {
  CheckSphere();
  // Project and Unproject must use the same factor, the fourth root of 3 (about 1.316) times the
  // radius.
  const double B = FSphere * std::pow(3.0, 0.25);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // The sine is scaled by √3/2, so Alpha stays within ±60° and asin never leaves its domain. At
    // the poles cos Alpha = 0.5, which makes the pole line half as long as the equator.
    const double Alpha = std::asin(std::sin(Phi) * std::sqrt(3.0) / 2);
    FlatPoints[I] = {2.0 / 3 * B * Lambda * std::cos(Alpha) + OriginX(), B * Alpha + OriginY()};
  }
}

void TKavraiSinusoidalIsometricPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                                   TModelPoint* ModelPoints) {
  CheckSphere();
  const double B = FSphere * std::pow(3.0, 0.25);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    const double Alpha = (P.Y - OriginY()) / B;
    // On the map Alpha lies within ±60°, so the cosine in the divisor is at least 0.5 and needs no
    // guard.
    const double Lambda = (P.X - OriginX()) / (2.0 / 3 * B * std::cos(Alpha));
    // A height above the pole line makes the quotient larger than 1. The clamp turns that into
    // latitude ±90° where asin would return NaN.
    const double Phi = std::asin(std::clamp(std::sin(Alpha) / (std::sqrt(3.0) / 2), -1.0, 1.0));
    ModelPoints[I] = {Lambda / kRadiansPerDegree, Phi / kRadiansPerDegree};
  }
}

// ---------------------------------------------------------------------------
// Elliptic family

TPointEllipticIsometricPseudocylinderProjection::TPointEllipticIsometricPseudocylinderProjection() {
  FSphereUse = true;
}

void TPointEllipticIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                              TFlatPoint* FlatPoints) {
  CheckSphere();
  // B is the half-height of the map. At longitude 180° the equator reaches 2B, so the outline is
  // an ellipse twice as wide as it is high.
  const double B = std::sqrt(2.0) * FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // Iterated to convergence (ten fixed steps stopped 0.24° short of the
    // pole) and exact at the poles, so they are points.
    const double C = kPsPi * std::sin(Phi);
    // The solver works on 2θ, hence the final division by 2. For latitude 30° C = π/2, the root is
    // 0.8317 and θ = 0.4158, so y = 0.571 R.
    const double Theta = SolveAuxiliary(C, 2.0 / 3 * SeriesStart(C)) / 2;
    FlatPoints[I] = {B * (2 / kPsPi) * Lambda * std::cos(Theta) + OriginX(), B * std::sin(Theta) + OriginY()};
  }
}

// The inverse in closed form: θ from y, φ from 2θ + sin 2θ = π sin φ, λ
// from x. Points off the ellipse go to the numeric inverse, which refuses
// them as it does for every projection.
void TPointEllipticIsometricPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                                TModelPoint* ModelPoints) {
  CheckSphere();
  const double B = std::sqrt(2.0) * FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    const double S = (F.Y - OriginY()) / B;
    // A NaN fails this comparison as well, so it also goes to the numeric inverse.
    if (std::fabs(S) <= 1) {
      const double Theta = std::asin(S), CosTheta = std::cos(Theta);
      // Rounding can carry the quotient just past 1 near the poles, where asin would return NaN.
      const double SinPhi = std::clamp((2 * Theta + std::sin(2 * Theta)) / kPsPi, -1.0, 1.0);
      // At a pole every longitude is the point: the meridian 0 stands for them.
      const double Lambda = CosTheta > 1e-12 ? kPsPi * (F.X - OriginX()) / (2 * B * CosTheta) : 0.0;
      // The small tolerance accepts points on the outline whose longitude rounds to slightly more
      // than 180°. The clamp in the next line then brings them back to exactly 180°.
      if (std::fabs(Lambda) <= kPsPi * (1 + 1e-12)) {
        ModelPoints[I] = {PsClampLongitude(Lambda / kRadiansPerDegree), std::asin(SinPhi) / kRadiansPerDegree};
        continue;
      }
    }
    // Reached both for a height beyond the poles and for a width beyond the 180° meridians.
    ModelPoints[I] = NumericUnproject(F);
  }
}

TLineEllipticIsometricPseudocylinderProjection::TLineEllipticIsometricPseudocylinderProjection() { FSphereUse = true; }

void TLineEllipticIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                             TFlatPoint* FlatPoints) {
  CheckSphere();
  // Elliptic meridians and a pole line at θ = 60°, equal-area: 2θ + sin 2θ =
  // (2p + sin 2p) sin φ with p = π/3 (Wagner IV). A third of a guessed series
  // for θ kept neither the areas (44% off at 60°) nor a defined pole line.
  const double P = kPsPi / 3, K = 2 * P + std::sin(2 * P);
  // This factor makes the map's area equal to that of the sphere for the chosen pole line. With p
  // = 60°, K = 2.960 and B = 1.356 R, which is also the height of the pole line.
  const double B = FSphere * std::sqrt(2 * kPsPi * std::sin(P) / K);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    const double C = K * std::sin(Phi);
    // At the pole |C| reaches K, and θ is set to exactly ±60° without iterating. Elsewhere the
    // solver returns 2θ, hence the division. K is below π, so the solver's own end case is not
    // used here.
    const double Theta = std::fabs(C) >= K ? std::copysign(P, C) : SolveAuxiliary(C, C / 2) / 2;
    FlatPoints[I] = {B * (2 / kPsPi) * Lambda * std::cos(Theta) + OriginX(),
                     B / std::sin(P) * std::sin(Theta) + OriginY()};
  }
}

TEkkertEllipticIsometricPseudocylinderProjection::TEkkertEllipticIsometricPseudocylinderProjection() {
  FSphereUse = true;
}

void TEkkertEllipticIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                               TFlatPoint* FlatPoints) {
  CheckSphere();
  // B is the height of the pole line. The width factor 1 + cos H falls from 2 at the equator to 1
  // at the pole, so the pole line is half the equator's length.
  const double B = 2 * FSphere * std::sqrt(kPsPi / (4 + kPsPi));
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    const double S = std::sin(Phi);
    double H;
    // At H = ±π/2 the divisor 4 cos H + 2 + 2 cos 2H is zero, so the root is given directly.
    if (std::fabs(S) >= 1 - 1e-15) {
      H = std::copysign(kPsPi / 2, S);  // the derivative vanishes at the pole corners
    } else {
      // The series belongs to a different equation and serves merely as a start. For latitude 30°
      // it gives 0.358, the first step leads to 0.468, and the root is near 0.472.
      H = SeriesStart(kPsPi * S) / 3;
      for (int Step = 0; Step < 100; ++Step) {
        const double Delta =
            (std::sin(2 * H) + 2 * H + 4 * std::sin(H) - (4 + kPsPi) * S) / (4 * std::cos(H) + 2 + 2 * std::cos(2 * H));
        H -= Delta;
        if (std::fabs(Delta) < 1e-12) break;
      }
    }
    FlatPoints[I] = {B * Lambda * (1 + std::cos(H)) / kPsPi + OriginX(), B * std::sin(H) + OriginY()};
  }
}

// ---------------------------------------------------------------------------
// Hojovec and the combined equal-area projection

THoyovekIsometricPseudocylinderProjection::THoyovekIsometricPseudocylinderProjection() {
  FSphereUse = true;
  FKsUse = true;
  FK1 = 1;
  FK2 = 1;
}

void THoyovekIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                        TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  // The parameters count as unset only when both are zero; a single zero is a valid choice and is
  // used as entered.
  const bool Unset = FK1 == 0 && FK2 == 0;
  const double K1 = Unset ? 1 : FK1, K2 = Unset ? 1 : FK2;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // Q is the derivative of φ(K1 + K2 φ²/3), the height below. Dividing the width by it keeps
    // areas equal, so a change to one formula needs the matching change in the other. With K1 = K2
    // = 1 and latitude 60°, Q = 2.097 and y = 1.430 R.
    const double Q = K1 + K2 * Phi * Phi;
    // If parameters of opposite sign make Q exactly zero, 1 takes its place, so the width stays
    // finite.
    FlatPoints[I] = {R * Lambda * std::cos(Phi) / (Q == 0 ? 1 : Q) + OriginX(),
                     R * Phi * (K1 + K2 * Phi * Phi / 3) + OriginY()};
  }
}

TComboIsometricPseudocylinderProjection::TComboIsometricPseudocylinderProjection() {
  FSphereUse = true;
  FKsUse = true;
  FK1 = 0.5;
  FK2 = 0.4;
}

void TComboIsometricPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                      TFlatPoint* FlatPoints) {
  CheckSphere();
  // M is what remains of the unit sum for the third term. The three weights add up to 1, so on the
  // equator G = 1 and lengths are true there for any parameters.
  const double R = FSphere, M = 1 - FK1 - FK2;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // G is the derivative of the height below, and dividing by it keeps the areas. With 0.5 and
    // 0.4 at the pole, G = 0.754 and y = 1.435 R. With both parameters zero G = cos φ, and the map
    // becomes the equal-area cylinder with x = Rλ, y = R sin φ.
    const double G = FK1 * std::cos(Phi / 2) + FK2 + M * std::cos(Phi);
    FlatPoints[I] = {R * Lambda * std::cos(Phi) / (G == 0 ? 1 : G) + OriginX(),
                     R * (2 * FK1 * std::sin(Phi / 2) + FK2 * Phi + M * std::sin(Phi)) + OriginY()};
  }
}

TCombo1IsometricPseudocylinderProjection::TCombo1IsometricPseudocylinderProjection() {
  // The parent constructor has already run and switched on the sphere and the parameters. The
  // values are assigned again here so that this variant does not depend on the parent's defaults.
  FKsNoShow = true;
  FK1 = 0.5;
  FK2 = 0.4;
}

TCombo2IsometricPseudocylinderProjection::TCombo2IsometricPseudocylinderProjection() {
  FKsNoShow = true;
  // The same as the first variant with the two weights exchanged; the third weight, M in Project,
  // is 0.1 in both.
  FK1 = 0.4;
  FK2 = 0.5;
}

// ---------------------------------------------------------------------------
// Arbitrary pseudocylindricals

TKavraiEllipticPseudocylinderProjection::TKavraiEllipticPseudocylinderProjection() {
  FSphereUse = true;
  FStandardParallelUse = true;
}

void TKavraiEllipticPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                      TFlatPoint* FlatPoints) {
  CheckSphere();
  const double Phi0 = FStandardParallel * kRadiansPerDegree;
  const double C = FSphere * std::cos(Phi0);
  // Dividing by U makes the scales along the parallel and the meridian equal at the standard
  // parallel: both are cos Phi0 there.
  const double U = std::sqrt((kPsPi * kPsPi - 3 * Phi0 * Phi0) / 3) / std::cos(Phi0);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // The root turns imaginary beyond π/√3, about 103.9°, so valid latitudes do not reach the
    // fallback. At the pole the root is half its value at the equator, and so is the length of the
    // parallel.
    const double X =
        Guarded([&] { return std::sqrt((kPsPi * kPsPi - 3 * Phi * Phi) / 3) * C * Lambda / U + OriginX(); }, OriginX());
    FlatPoints[I] = {X, C * Phi + OriginY()};
  }
}

void TKavraiEllipticPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                        TModelPoint* ModelPoints) {
  // C and U are derived exactly as in Project; a change there has to be repeated here.
  CheckSphere();
  const double Phi0 = FStandardParallel * kRadiansPerDegree;
  const double C = FSphere * std::cos(Phi0);
  const double U = std::sqrt((kPsPi * kPsPi - 3 * Phi0 * Phi0) / 3) / std::cos(Phi0);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    double Lat = 0, Lon = 0;
    if (!GuardedStep(
            [&] {
              const double Phi = (P.Y - OriginY()) / C;
              Lat = Phi / kRadiansPerDegree;
              // The absolute value keeps the root real for heights beyond 103.9°. Where it is zero
              // the division fails, and GuardedStep reports that.
              Lon = (P.X - OriginX()) / (std::sqrt(std::fabs(kPsPi * kPsPi - 3 * Phi * Phi) / 3) * C / U) /
                    kRadiansPerDegree;
            },
            Lat, Lon)) {
      // Both are reset because the step may have stored the latitude before the longitude failed.
      Lat = Lon = 0;
    }
    ModelPoints[I] = {Lon, Lat};
  }
}

TGinzburgPseudocylinderProjection::TGinzburgPseudocylinderProjection() { FSphereUse = true; }

namespace {

// Project and Unproject share these constants; separate copies could drift apart and the inverse
// would miss its point.
constexpr double kGinzburgA = 0.87, kGinzburgB = 0.000952517026241844, kGinzburgF = 0.16233766233766234;

}  // namespace

void TGinzburgPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // The fifth power keeps the map symmetric about the central meridian.
    const double L2 = Lambda * Lambda;
    // The factor in λ falls from 0.87 at the central meridian to 0.777 at 180°, so the meridians
    // draw closer together towards the edges.
    FlatPoints[I] = {R * (1 - kGinzburgF * Phi * Phi) * Lambda * (kGinzburgA - kGinzburgB * L2 * L2) + OriginX(),
                     R * Phi * (1 + Phi * Phi / 12) + OriginY()};
  }
}

void TGinzburgPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                  TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  TDoubleDynArray Roots;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    // Solves R φ³/12 + R φ − y = 0. The left side rises for every φ, so there is a single real
    // root and the first one can be taken.
    SolveCubic(Roots, R / 12, 0, R, -(P.Y - OriginY()));
    const double Phi = Roots.empty() ? 0 : Roots[0];
    // 0.87 λ − b λ⁵ = q by Newton from the linear estimate.
    const double Q = Guarded([&] { return (P.X - OriginX()) / (R * (1 - kGinzburgF * Phi * Phi)); }, 0);
    double Lambda = Q / kGinzburgA;
    for (int Step = 0; Step < 50; ++Step) {
      const double L4 = Lambda * Lambda * Lambda * Lambda;
      // The derivative is 0.406 at 180° and reaches zero near 210.6°, outside the map. Within the
      // map the function rises steadily, so q belongs to one longitude.
      const double Derivative = kGinzburgA - 5 * kGinzburgB * L4;
      // Stops before dividing by a zero or overflowed derivative, which a point far off the map
      // can lead to.
      if (Derivative == 0 || !std::isfinite(Derivative)) break;
      const double Delta = (Lambda * (kGinzburgA - kGinzburgB * L4) - Q) / Derivative;
      Lambda -= Delta;
      if (std::fabs(Delta) < 1e-14) break;
    }
    // A longitude that did not stay finite becomes 0 before the clamp, since clamping does not
    // remove a NaN.
    ModelPoints[I] = {PsClampLongitude(std::isfinite(Lambda) ? Lambda / kRadiansPerDegree : 0),
                      PsClampLatitude(Phi / kRadiansPerDegree)};
  }
}

TUrmaevSinusoidalPseudocylinderProjection::TUrmaevSinusoidalPseudocylinderProjection() { FSphereUse = true; }

void TUrmaevSinusoidalPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                        TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // The factor 0.8 keeps Alpha within ±53.13°, so asin needs no clamp. At the pole Alpha =
    // 0.9273 and y = 1.478 R, while cos φ brings the width to zero there.
    const double Alpha = std::asin(0.8 * std::sin(Phi));
    FlatPoints[I] = {0.877383 * R * Lambda * std::cos(Phi) + OriginX(),
                     1.42469 * R * Alpha * (1 + 0.138175 * Alpha * Alpha) + OriginY()};
  }
}

void TUrmaevSinusoidalPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                          TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  TDoubleDynArray Roots;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    // The height formula divided by 1.42469 R: 0.138175 α³ + α − y′ = 0. The coefficients are
    // positive, so there is one real root.
    SolveCubic(Roots, 0.138175, 0, 1, -(P.Y - OriginY()) / (1.42469 * R));
    const double Alpha = Roots.empty() ? 0 : Roots[0];
    // Above the pole sin Alpha exceeds 0.8: for Alpha = 60° the quotient is 1.083, and the clamp
    // makes it latitude 90°.
    const double Phi = std::asin(std::clamp(std::sin(Alpha) / 0.8, -1.0, 1.0));
    const double Lon = Guarded([&] { return (P.X - OriginX()) / (0.877383 * R * std::cos(Phi)); }, 0);
    ModelPoints[I] = {PsClampLongitude(Lon / kRadiansPerDegree), Phi / kRadiansPerDegree};
  }
}

TUrmaevPseudocylinderProjection::TUrmaevPseudocylinderProjection() {
  FSphereUse = true;
  FKsUse = true;
  FK1 = 0.9;
  FK2 = 0.8;
}

void TUrmaevPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                              TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    // FK2 is entered by the user and may exceed 1, so unlike the fixed 0.8 of the sinusoidal
    // variant this argument needs the clamp.
    const double Alpha = std::asin(std::clamp(FK2 * std::sin(Phi), -1.0, 1.0));
    // FK1 and FK2 divide here. If either is zero, the call raises an error instead of writing an
    // infinite or undefined height into the result. With 0.9 and 0.8 at latitude 30°, Alpha =
    // 0.4115 and y = 0.413 R.
    const double Y = Unguarded([&] { return R * Alpha * (2.0 / 3 + Alpha * Alpha / 3) / (FK1 * FK2); });
    FlatPoints[I] = {FK1 * R * Lambda * std::cos(Phi) + OriginX(), Y + OriginY()};
  }
}

void TUrmaevPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                TModelPoint* ModelPoints) {
  CheckSphere();
  const double R = FSphere;
  TDoubleDynArray Roots;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    // The height formula multiplied by 3·FK1·FK2, with everything on one side: R α³ + 2R α −
    // 3·FK1·FK2·(y − origin) = 0. The subtraction is written the other way round to carry the
    // minus sign.
    SolveCubic(Roots, R, 0, 2 * R, 3 * FK1 * FK2 * (OriginY() - P.Y));
    const double Alpha = Roots.empty() ? 0 : Roots[0];
    const double Phi = std::asin(std::clamp(std::sin(Alpha) / FK2, -1.0, 1.0));
    const double Lon = Guarded([&] { return (P.X - OriginX()) / (R * FK1 * std::cos(Phi)); }, 0);
    ModelPoints[I] = {PsClampLongitude(Lon / kRadiansPerDegree), Phi / kRadiansPerDegree};
  }
}

TMichailovPseudocylinderProjection::TMichailovPseudocylinderProjection() {
  FSphereUse = true;
  FStandardParallelUse = true;
  FKsUse = true;
  FK1 = 1;
  FK2 = 2;
}

namespace {

// Mikhailov's coefficients as the projection reads them.
double MichailovCoefficient(double K, double WhenUnset) {
  // Zero and negative values count as not entered and give the default, while tiny positive ones
  // are raised to 0.001, so the divisions by K2 stay finite. The stored fields are left as they
  // are, and both directions call this function, so they see the same numbers.
  if (K > 0.001) return K;
  if (K > 0) return 0.001;
  return WhenUnset;
}

}  // namespace

void TMichailovPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                 TFlatPoint* FlatPoints) {
  CheckSphere();
  const double K1 = MichailovCoefficient(FK1, 1), K2 = MichailovCoefficient(FK2, 2);
  const double C = FSphere * std::cos(FStandardParallel * kRadiansPerDegree);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Lambda = ModelPoints[I].X * kRadiansPerDegree, Phi = ModelPoints[I].Y * kRadiansPerDegree;
    const double F = K1 + 0.003 * K2 * Phi;
    // G is the height as a fraction of the half-axis C·K2·π of the ellipse that the meridians
    // follow. With the defaults 1 and 2, G = 0.505 at the pole, so the pole line is 0.863 of the
    // equator's length.
    const double G = 2 * Phi * F / (K2 * kPsPi);
    // A small K2 can push G past 1: K1 = 1 and K2 = 0.5 give about 2.005 at the pole. The absolute
    // value keeps the root real there, and Unproject uses the same form.
    FlatPoints[I] = {C * Lambda * std::sqrt(std::fabs(1 - G * G)) + OriginX(), 2 * C * Phi * F + OriginY()};
  }
}

void TMichailovPseudocylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                                   TModelPoint* ModelPoints) {
  CheckSphere();
  const double K1 = MichailovCoefficient(FK1, 1), K2 = MichailovCoefficient(FK2, 2);
  const double C = FSphere * std::cos(FStandardParallel * kRadiansPerDegree);
  TDoubleDynArray Roots;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    // The height 2Cφ(K1 + 0.003·K2·φ) is quadratic in φ, so there are two candidates. With the
    // default coefficients and y = 0 they are 0 and about −166.7 radians; the one of smaller
    // magnitude is the latitude on the map.
    SolveQuadratic(Roots, 0.006 * C * K2, 2 * C * K1, OriginY() - P.Y);
    const double Phi = SmallestRoot(Roots);
    const double G = 2 * Phi * (K1 + 0.003 * K2 * Phi) / (K2 * kPsPi);
    const double Lon = Guarded([&] { return (P.X - OriginX()) / (C * std::sqrt(std::fabs(1 - G * G))); }, 0);
    ModelPoints[I] = {PsClampLongitude(Lon / kRadiansPerDegree), PsClampLatitude(Phi / kRadiansPerDegree)};
  }
}

// ---------------------------------------------------------------------------
// Müffling's trapezoidal

TTrapezoidPseudocylinderProjection::TTrapezoidPseudocylinderProjection() {
  FStandardParallelsUse = true;
  // A new object starts with the remembered meridians. LoadFrom replaces them with the stored ones
  // or with −45° and 45°.
  FMeridian1 = ProjectionDefault(ProjectionIds().Meridian1);
  FMeridian2 = ProjectionDefault(ProjectionIds().Meridian2);
}

void TTrapezoidPseudocylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                 TFlatPoint* FlatPoints) {
  // Moves a mean value nearer to zero than 0.001° away from it; exactly zero becomes −0.001. For
  // parallels −50° and 50° this gives −50.001° and 49.999°, so their radii differ and the
  // meridians still converge slightly.
  auto AwayFromZero = [](double V) { return std::fabs(V) < 0.001 ? (V > 0 ? 0.001 : -0.001) : V; };
  const double MeanLatitude = AwayFromZero((FStandardParallel1 + FStandardParallel2) / 2);
  const double MeanMeridian = AwayFromZero((FMeridian1 + FMeridian2) / 2);
  const double Half = (FStandardParallel2 - FStandardParallel1) / 2;
  const double P1 = MeanLatitude - Half, P2 = MeanLatitude + Half;
  // The check comes before the axes are read, since the arcs and radii below depend on both.
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  const double S1 = MeridianArc(A, B, P1), S2 = MeridianArc(A, B, P2);
  const double R1 = ParallelRadius(A, B, P1), R2 = ParallelRadius(A, B, P2);
  // Half the angle between the two chosen meridians, so one of them lies at +Omega and the other
  // at −Omega from the mean one. For −45° and 45° it is 0.785.
  const double Omega = (FMeridian2 - FMeridian1) / 2 * kRadiansPerDegree;
  double O = 1, Rho = 0, M = 1;
  // With equal parallels there is no arc between them to divide by, so the start values of O, Rho
  // and M remain.
  if (S2 != S1) {
    double O1 = 1, Rho1 = 0, M1 = 1;
    if (GuardedStep(
            [&] {
              // W is the sine of the tilt of the outer meridians and O1 its cosine. Shortening
              // heights by O1 gives the slanted outer meridians their true length between the
              // parallels. On a unit sphere with parallels 40° and 60° and meridians ±45°, W =
              // 0.599, O1 = 0.801 and M1 = 0.951.
              const double W = (R1 - R2) * Omega / (S2 - S1);
              O1 = std::sqrt(1 - W * W);
              M1 = (R1 - R2) / ((S2 - S1) * O1);
              // Rho1 is chosen so that M1·(Rho1 − O1·S) equals R1 at the first parallel and R2 at
              // the second, which makes both true to length. The separate case for M1 = 0 avoids
              // dividing by zero when the radii are equal.
              Rho1 = M1 == 0 ? S1 * O1 : R1 / M1 + S1 * O1;
            },
            O1, M1, Rho1)) {
      // The results are taken over together and only on success. If |W| exceeds 1 the root fails,
      // and a partly computed set must not mix with the start values.
      O = O1;
      Rho = Rho1;
      M = M1;
    }
  }
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double S = MeridianArc(A, B, ModelPoints[I].Y);
    // The width is linear in S, as the height is, so every meridian comes out as a straight line.
    const double X = OriginX() + M * (Rho - O * S) * (ModelPoints[I].X - MeanMeridian) * kRadiansPerDegree;
    FlatPoints[I] = {X, O * S + OriginY()};
  }
}

void TTrapezoidPseudocylinderProjection::GetProperties(TProperties* Properties, void* Composition) {
  TWorldProjection::GetProperties(Properties, Composition);
  const TProjectionPropertyIds& I = ProjectionIds();
  // The fields hold degrees, while the property list takes radians; SetProperty converts back.
  Properties->AddAngle(QStringLiteral("Левый меридиан"), FMeridian1 * kRadiansPerDegree, apDegreesMinutesSeconds,
                       ar180_180, aoTopCW, {I.Meridian1});
  Properties->AddAngle(QStringLiteral("Правый меридиан"), FMeridian2 * kRadiansPerDegree, apDegreesMinutesSeconds,
                       ar180_180, aoTopCW, {I.Meridian2});
}

void TTrapezoidPseudocylinderProjection::SetProperty(TProperty* Prop) {
  const TProjectionPropertyIds& I = ProjectionIds();
  if (Prop->Id() == I.Meridian1 || Prop->Id() == I.Meridian2) {
    // Remembers the entry under the same id that the constructor reads, so the next new projection
    // can start from it.
    RememberProjectionDefault(Prop);
    (Prop->Id() == I.Meridian1 ? FMeridian1 : FMeridian2) = Prop->AsDouble() * kDegreesPerRadian;
    // The ids of this class end here; the parent receives just the ids it may know.
    return;
  }
  TWorldProjection::SetProperty(Prop);
}

void TTrapezoidPseudocylinderProjection::SaveTo(TPropertyStream* Stream) {
  TWorldProjection::SaveTo(Stream);
  // A value equal to the default is not written, so −45 and 45 must match those in LoadFrom.
  // Changing them in either place would give stored documents other meridians.
  Stream->WriteDouble(QStringLiteral("Meridian1"), FMeridian1, -45);
  Stream->WriteDouble(QStringLiteral("Meridian2"), FMeridian2, 45);
}

void TTrapezoidPseudocylinderProjection::LoadFrom(TPropertyStream* Stream) {
  TWorldProjection::LoadFrom(Stream);
  // The fixed defaults are used here and not the remembered ones, so a document without these
  // items loads the same whatever was entered before.
  FMeridian1 = Stream->ReadDouble(QStringLiteral("Meridian1"), -45);
  FMeridian2 = Stream->ReadDouble(QStringLiteral("Meridian2"), 45);
}

}  // namespace tavex
