#pragma once
// What the conic projections share: the longitude from the central meridian,
// the logarithm of the isometric function, the polar layout and the band
// between two parallels.

#include <cmath>

#include "framework/projections/world_projection.h"

namespace tavex {

// λ − λ0 in radians, taken into [−π, π] so that the cut of the cone lies on
// the meridian opposite the central one, where PROJ puts it.
inline double ConicDeltaLambda(double Lon, double CentralMeridian) {
  return LongitudeFromMeridian(Lon, CentralMeridian) * kRadiansPerDegree;
}

// ln U(φ) = atanh(sin φ) − e·atanh(e sin φ), the logarithm of the isometric
// function of the geodesy (±∞ at the poles).
inline double ConicLogIsometric(double SinPhi, double E) {
  return std::atanh(SinPhi) - E * std::atanh(E * SinPhi);
}

// x = ρ sin θ + OX, y = Y0 − ρ cos θ + OY.
inline TFlatPoint ConicPlace(double Rho, double Theta, double Y0, double OX, double OY) {
  return {Rho * std::sin(Theta) + OX, Y0 - Rho * std::cos(Theta) + OY};
}

// The mean latitude c of two parallels kept 0.001° off the equator (on its
// southern side for 0), and the edge parallels c ∓ g with the half-width g;
// a g narrower than 1e-4° becomes 1e-4° when Widen is set. Degrees.
struct TConicBelt {
  double Mean, South, North;
};

inline TConicBelt ConicBelt(double Phi1, double Phi2, bool Widen) {
  double C = (Phi1 + Phi2) / 2;
  if (std::fabs(C) < 0.001) C = C > 0 ? 0.001 : -0.001;
  double G = (Phi2 - Phi1) / 2;
  if (Widen && std::fabs(G) < 1e-4) G = 1e-4;
  return {C, C - G, C + G};
}

// A latitude kept 0.001° off the equator the same way.
inline double ConicOffEquator(double Phi) {
  if (std::fabs(Phi) < 0.001) return Phi > 0 ? 0.001 : -0.001;
  return Phi;
}

}  // namespace tavex
