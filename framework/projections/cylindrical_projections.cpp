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

constexpr double kCylPi = 3.14159265358979323846;

double CylClampLongitude(double Degrees) { return std::clamp(Degrees, -180.0, 180.0); }
double CylClampLatitude(double Degrees) { return std::clamp(Degrees, -90.0, 90.0); }

// The longitude difference from the central meridian in radians, clamped to
// ±Limit, and the latitude in radians, clamped to ±π/2.
// What the inverse asks of its answer: its image within a micrometre of the
// given point, as the numeric inverse does.
constexpr double kGaussKrugerInverseDistance = 1e-6;

void TransverseInputs(const TModelPoint& P, double CentralMeridian, double Limit, double& DLambda, double& Phi) {
  DLambda = std::clamp((P.X - CentralMeridian) * kRadiansPerDegree, -Limit, Limit);
  Phi = std::clamp(P.Y * kRadiansPerDegree, -kCylPi / 2, kCylPi / 2);
}

}  // namespace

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
  FSphereUse = true;
  FCentralMeridianUse = true;
}

void TCassiniCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  CheckSphere();
  const double R = FSphere;
  for (int32_t I = 0; I < PointNumber; ++I) {
    double DLambda, Phi;
    TransverseInputs(ModelPoints[I], FCentralMeridian, kCylPi / 4, DLambda, Phi);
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
    const double B = std::cos(Phi) * std::sin(DLambda);
    FlatPoints[I] = {R / 2 * std::log((1 + B) / (1 - B)) + OriginX(),
                     R * std::atan(std::tan(Phi) / std::cos(DLambda)) + OriginY()};
  }
}

TGaussKrugerProjection::TGaussKrugerProjection() { FCentralMeridianUse = true; }

void TGaussKrugerProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  const double K0 = GetCentralScale();
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  const double E2 = EccentricitySquared(A, B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    double L, Phi;
    TransverseInputs(ModelPoints[I], FCentralMeridian, kCylPi / 4, L, Phi);
    const double S = std::sin(Phi), C = std::cos(Phi), T = std::tan(Phi);
    const double W2 = 1 - E2 * S * S;
    const double N = A / std::sqrt(W2);
    const double M = A * (1 - E2) / (W2 * std::sqrt(W2));
    const double Eta2 = N / M - 1;
    const double T2 = T * T;
    const double Arc = MeridianArc(A, B, Phi / kRadiansPerDegree);
    const double L2 = L * L, C2 = C * C;
    const double X = L * N * C *
                     (1 + L2 * C2 * (1 - T2 + Eta2) / 6 +
                      L2 * L2 * C2 * C2 * (5 - 18 * T2 + T2 * T2 + 14 * Eta2 - 58 * T2 * Eta2) / 120);
    // The northing carries its sixth-order term as well: without it the
    // series is 2.5 mm off 3° from the central meridian.
    const double Y = Arc + L2 * N * S * C / 2 + L2 * L2 * N * S * C * C2 * (5 - T2 + 9 * Eta2 + 4 * Eta2 * Eta2) / 24 +
                     L2 * L2 * L2 * N * S * C * C2 * C2 * (61 - 58 * T2 + T2 * T2 + 270 * Eta2 - 330 * T2 * Eta2) / 720;
    FlatPoints[I] = {K0 * X + OriginX(), K0 * Y + OriginY()};
  }
}

void TGaussKrugerProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  const double K0 = GetCentralScale();
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  const double E2 = EccentricitySquared(A, B), Ep2 = E2 / (1 - E2);
  const double N = (A - B) / (A + B), N2 = N * N, N3 = N2 * N, N4 = N2 * N2;
  const double Rectifying = A * (1 + N2 / 4 + N4 / 64) / (1 + N);
  const double D1 = 3 * N / 2 - 27 * N3 / 32, D2 = 21 * N2 / 16 - 55 * N4 / 32, D3 = 151 * N3 / 96,
               D4 = 1097 * N4 / 512;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    const double X = (F.X - OriginX()) / K0, Mu = (F.Y - OriginY()) / K0 / Rectifying;
    TModelPoint Start{NAN, NAN};
    if (std::fabs(Mu) < kCylPi / 2) {
      // The footpoint latitude, then the series in x / N back to the point.
      // sin 2kμ by the multiple-angle recurrence: one sine and one cosine.
      const double S2 = std::sin(2 * Mu), C2 = std::cos(2 * Mu);
      const double S4 = 2 * S2 * C2, C4 = C2 * C2 - S2 * S2;
      const double S6 = S4 * C2 + C4 * S2, S8 = 2 * S4 * C4;
      const double Phi1 = Mu + D1 * S2 + D2 * S4 + D3 * S6 + D4 * S8;
      const double S = std::sin(Phi1), C = std::cos(Phi1), T = std::tan(Phi1), T2 = T * T;
      const double W = 1 - E2 * S * S;
      const double N1 = A / std::sqrt(W), R1 = A * (1 - E2) / (W * std::sqrt(W));
      const double Cc = Ep2 * C * C, D = X / N1, Dd = D * D;
      const double Phi = Phi1 - N1 * T / R1 *
                                    (Dd / 2 - (5 + 3 * T2 + 10 * Cc - 4 * Cc * Cc - 9 * Ep2) * Dd * Dd / 24 +
                                     (61 + 90 * T2 + 298 * Cc + 45 * T2 * T2 - 252 * Ep2 - 3 * Cc * Cc) * Dd * Dd * Dd / 720);
      const double Lambda =
          (D - (1 + 2 * T2 + Cc) * Dd * D / 6 + (5 - 2 * Cc + 28 * T2 - 3 * Cc * Cc + 8 * Ep2 + 24 * T2 * T2) * Dd * Dd * D / 120) /
          C;
      Start = {FCentralMeridian + Lambda / kRadiansPerDegree, Phi / kRadiansPerDegree};
      // Checked against this class's forward series, and where the two
      // series differ by more than a micrometre, one Newton step with the
      // conformal map's Jacobian (scale k, grid convergence γ).
      TFlatPoint Image;
      Project(1, &Start, &Image);
      if (std::hypot(Image.X - F.X, Image.Y - F.Y) <= kGaussKrugerInverseDistance) {
        ModelPoints[I] = Start;
        continue;
      }
      const double L = (Start.X - FCentralMeridian) * kRadiansPerDegree, P = Start.Y * kRadiansPerDegree;
      const double SP = std::sin(P), CP = std::cos(P), WP = 1 - E2 * SP * SP;
      const double Eta2 = Ep2 * CP * CP, LC2 = L * L * CP * CP;
      const double Gamma = L * SP * (1 + LC2 * (1 + 3 * Eta2 + 2 * Eta2 * Eta2) / 3);
      const double K = K0 * (1 + LC2 * (1 + Eta2) / 2);
      const double East = A / std::sqrt(WP) * CP * kRadiansPerDegree;                // per degree of longitude
      const double North = A * (1 - E2) / (WP * std::sqrt(WP)) * kRadiansPerDegree;  // per degree of latitude
      const double CG = K * std::cos(Gamma), SG = K * std::sin(Gamma);
      const double J11 = CG * East, J12 = -SG * North, J21 = SG * East, J22 = CG * North;
      const double Det = J11 * J22 - J12 * J21, RX = F.X - Image.X, RY = F.Y - Image.Y;
      const TModelPoint Next{Start.X + (J22 * RX - J12 * RY) / Det, Start.Y + (J11 * RY - J21 * RX) / Det};
      if (std::fabs(Next.X) <= 180 && std::fabs(Next.Y) <= 90) {
        Project(1, &Next, &Image);
        if (std::hypot(Image.X - F.X, Image.Y - F.Y) <= kGaussKrugerInverseDistance) {
          ModelPoints[I] = Next;
          continue;
        }
        Start = Next;
      }
    }
    ModelPoints[I] = UnprojectFrom(F, Start);
  }
}

void TWideGaussKrugerProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                         TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  const double N = (A - B) / (A + B), N2 = N * N, N3 = N2 * N;
  const double Beta1 = 2 * N - 2 * N2 / 3 - 4 * N3 / 3, Beta2 = 5 * N2 / 3 - 16 * N3 / 15, Beta3 = 26 * N3 / 15;
  const double Alpha1 = N / 2 - 2 * N2 / 3 + 5 * N3 / 16, Alpha2 = 13 * N2 / 48 - 3 * N3 / 5, Alpha3 = 61 * N3 / 240;
  const double Scale = A * (1 + N2 / 4 + N2 * N2 / 64) / (1 + N);
  for (int32_t I = 0; I < PointNumber; ++I) {
    double L, Phi;
    TransverseInputs(ModelPoints[I], FCentralMeridian, kCylPi / 3, L, Phi);
    const double Chi = Phi - Beta1 * std::sin(2 * Phi) + Beta2 * std::sin(4 * Phi) - Beta3 * std::sin(6 * Phi);
    const double Xi = std::atan(std::tan(Chi) / std::cos(L));
    const double U = std::sin(L) * std::cos(Chi);
    const double Eta = std::log((1 + U) / (1 - U)) / 2;
    const double Sh2 = 2 * U / (1 - U * U), Ch2 = (1 + U * U) / (1 - U * U);
    const double Sh4 = 2 * Sh2 * Ch2, Ch4 = Ch2 * Ch2 + Sh2 * Sh2;
    const double Sh6 = Sh4 * Ch2 + Ch4 * Sh2, Ch6 = Ch4 * Ch2 + Sh4 * Sh2;
    FlatPoints[I] = {Scale * (Eta + Alpha1 * std::cos(2 * Xi) * Sh2 + Alpha2 * std::cos(4 * Xi) * Sh4 +
                              Alpha3 * std::cos(6 * Xi) * Sh6) +
                         OriginX(),
                     Scale * (Xi + Alpha1 * std::sin(2 * Xi) * Ch2 + Alpha2 * std::sin(4 * Xi) * Ch4 +
                              Alpha3 * std::sin(6 * Xi) * Ch6) +
                         OriginY()};
  }
}

// ---------------------------------------------------------------------------
// Mercator

TConformalCylinderProjection::TConformalCylinderProjection() { FStandardParallelUse = true; }

void TConformalCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                           TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  const double E = Eccentricity(FEllipsoidA, FEllipsoidB);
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
    if (!std::isfinite(Y)) Y = YMin;
    FlatPoints[I] = {R0 * Lambda + OriginX(), std::clamp(Y, YMin, YMax)};
  }
}

void TConformalCylinderProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints,
                                             TModelPoint* ModelPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  const double E = Eccentricity(FEllipsoidA, FEllipsoidB), E2 = E * E, E4 = E2 * E2, E6 = E4 * E2, E8 = E4 * E4;
  // The conformal latitude back to the geodetic one: its series to e⁸, then
  // one Newton step on the isometric latitude.
  const double C2 = E2 / 2 + 5 * E4 / 24 + E6 / 12 + 13 * E8 / 360;
  const double C4 = 7 * E4 / 48 + 29 * E6 / 240 + 811 * E8 / 11520;
  const double C6 = 7 * E6 / 120 + 81 * E8 / 1120;
  const double C8 = 4279 * E8 / 161280;
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    const double Lambda = CylClampLongitude((F.X - OriginX()) / R0 / kRadiansPerDegree);
    const double Psi = (F.Y - OriginY()) / R0;  // isometric latitude
    const double Chi = kCylPi / 2 - 2 * std::atan(std::exp(-Psi));
    double Phi = Chi + C2 * std::sin(2 * Chi) + C4 * std::sin(4 * Chi) + C6 * std::sin(6 * Chi) + C8 * std::sin(8 * Chi);
    if (E != 0 && std::fabs(Phi) < kCylPi / 2 - 1e-9) {
      const double S = std::sin(Phi), C = std::cos(Phi);
      const double Current = std::asinh(S / C) - E * std::atanh(E * S);
      Phi -= (Current - Psi) * (1 - E2 * S * S) * C / (1 - E2);
    }
    ModelPoints[I] = {Lambda, std::isfinite(Phi) ? CylClampLatitude(Phi / kRadiansPerDegree) : -90.0};
  }
}

// ---------------------------------------------------------------------------
// Equal-area

TAuthalicCylinderProjection::TAuthalicCylinderProjection() { FStandardParallelUse = true; }

void TAuthalicCylinderProjection::Factors(double& F, double& G) const {
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  const double Cos = std::cos(FStandardParallel * kRadiansPerDegree);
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
  const double Top = AuthalicFunction(A, B, 90) / (B * B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint P = FlatPoints[I];
    const double Lambda = CylClampLongitude((P.X - OriginX()) / F / kRadiansPerDegree);
    const double V = (P.Y - OriginY()) / G;
    double Phi;
    if (!(std::fabs(V) < Top)) {
      Phi = V < 0 ? -kCylPi / 2 : kCylPi / 2;
    } else {
      // Newton on S(φ)/b² = V, whose derivative is cos φ / (1 − e² sin² φ)².
      Phi = std::asin(std::clamp(V / Top, -1.0, 1.0));
      for (int Step = 0; Step < 50; ++Step) {
        const double S = std::sin(Phi), W = 1 - E2 * S * S;
        const double Derivative = std::cos(Phi) / (W * W);
        if (!(Derivative > 1e-300)) break;
        const double Delta = (AuthalicFunction(A, B, Phi / kRadiansPerDegree) / (B * B) - V) / Derivative;
        Phi = std::clamp(Phi - Delta, -kCylPi / 2, kCylPi / 2);
        if (std::fabs(Delta) < 1e-15) break;
      }
    }
    ModelPoints[I] = {Lambda, CylClampLatitude(Phi / kRadiansPerDegree)};
  }
}

TIsoCylinderProjection::TIsoCylinderProjection() { FSphereUse = true; }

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
    ModelPoints[I] = {CylClampLongitude((P.X - OriginX()) / R / kRadiansPerDegree),
                      std::asin(std::clamp((P.Y - OriginY()) / R, -1.0, 1.0)) / kRadiansPerDegree};
  }
}

// ---------------------------------------------------------------------------
// Equidistant

TEquidistantCylinderProjection::TEquidistantCylinderProjection() { FStandardParallelUse = true; }

void TEquidistantCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                             TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double R0 = ParallelRadius(FEllipsoidA, FEllipsoidB, FStandardParallel);
  for (int32_t I = 0; I < PointNumber; ++I)
    FlatPoints[I] = {R0 * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     MeridianArc(FEllipsoidA, FEllipsoidB, ModelPoints[I].Y) + OriginY()};
}

TSquareEquidistantCylinderProjection::TSquareEquidistantCylinderProjection() { FSphereUse = true; }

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
    const double Phi = std::clamp(ModelPoints[I].Y, -89.9, 89.9) * kRadiansPerDegree;
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(),
                     std::clamp(R * std::tan(Phi) + OriginY(), OriginY() - 20 * R, OriginY() + 20 * R)};
  }
}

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
    FlatPoints[I] = {R * ModelPoints[I].X * kRadiansPerDegree + OriginX(), 2 * R * std::tan(Phi / 2) + OriginY()};
  }
}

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
  FComboK1 = ProjectionDefault(I.K1);
  FComboK2 = ProjectionDefault(I.K2);
  FC = ProjectionDefault(I.C);
  FD = ProjectionDefault(I.D);
}

void TComboPerspectiveCylinderProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                  TFlatPoint* FlatPoints) {
  CheckSphere();
  const double H = FSphere * std::cos(FStandardParallel * kRadiansPerDegree);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double Phi = ModelPoints[I].Y * kRadiansPerDegree;
    const double Y = Unguarded([&] {
      const double S = std::sin(Phi), C = std::cos(Phi);
      return (FComboK1 * H * S * (H + FD) / (H * C + FC) + FComboK2 * H * S * (FD - H) / (FC - H * C)) /
             (FComboK1 + FComboK2);
    });
    FlatPoints[I] = {H * ModelPoints[I].X * kRadiansPerDegree + OriginX(), Y + OriginY()};
  }
}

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
  if (Id == I.C || Id == I.D || Id == I.K1 || Id == I.K2) {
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

void TComboPerspectiveCylinderProjection::SaveTo(TPropertyStream* Stream) {
  TWorldProjection::SaveTo(Stream);
  Stream->WriteDouble(QStringLiteral("K1"), FComboK1, 0);
  Stream->WriteDouble(QStringLiteral("K2"), FComboK2, 0);
  Stream->WriteDouble(QStringLiteral("C"), FC, 0);
  Stream->WriteDouble(QStringLiteral("D"), FD, 0);
}

void TComboPerspectiveCylinderProjection::LoadFrom(TPropertyStream* Stream) {
  TWorldProjection::LoadFrom(Stream);
  FComboK1 = Stream->ReadDouble(QStringLiteral("K1"), 0);
  FComboK2 = Stream->ReadDouble(QStringLiteral("K2"), 0);
  FC = Stream->ReadDouble(QStringLiteral("C"), 0);
  FD = Stream->ReadDouble(QStringLiteral("D"), 0);
}

}  // namespace tavex
