#pragma once
// Geodetic formulas of a reference ellipsoid (A = B for a sphere) shared by
// the map projections: basic quantities at a latitude, the oblique-aspect
// pole transform and the direct geodetic problem. Semi-axes are in metres,
// latitudes and longitudes in degrees unless a name says otherwise.

#include "core/geometry/numeric.h"

namespace tavex {

double Eccentricity(double A, double B);
double EccentricitySquared(double A, double B);
// Radius of curvature in the prime vertical, N.
double PrimeVerticalRadius(double A, double B, double Lat);
// Radius of the parallel, N cos φ.
double ParallelRadius(double A, double B, double Lat);
// tan(π/4 + φ/2) / tan(π/4 + ψ/2)^e with sin ψ = e sin φ.
double IsometricFunction(double A, double B, double Lat);
double AuthalicFunction(double A, double B, double Lat);
// Length of the meridian from the equator to Lat (Helmert's series in the
// third flattening).
double MeridianArc(double A, double B, double Lat);
// The same series with its coefficients worked out once, for a loop over
// many points that has the sine and cosine of each latitude at hand.
struct TMeridianArcSeries {
  TMeridianArcSeries(double A, double B);
  // Phi in radians, S and C its sine and cosine.
  double At(double Phi, double S, double C) const {
    const double S2 = 2 * S * C, C2 = (C - S) * (C + S);
    const double S4 = 2 * S2 * C2, C4 = (C2 - S2) * (C2 + S2), S6 = S4 * C2 + C4 * S2;
    return K0 * Phi - K2 * S2 + K4 * S4 - K6 * S6;
  }
  double K0, K2, K4, K6;
};

// Angular distance Z (radians) of (Lon, Lat) from the pole point and its
// azimuth (radians, clockwise from north, in (−π, π]). K is the ellipsoid
// correction factor (e² for the projections, 0 for the sphere). A cosine of
// Z within 1e-12 beyond ±1 (rounding) is taken as ±1; further out it throws
// EInvalidOp.
void PoleTransform(double& Z, double& Azimuth, double Lon, double Lat, double PoleLon,
                   double PoleLat, double K);

// Vincenty's direct problem: the end point of the geodesic that starts at
// (Lon1, Lat1) with Azimuth (degrees clockwise from north) and runs Distance
// metres, and the azimuth from the end point back to the start, in [0, 360].
// False (outputs untouched) when a semi-axis is not above 0.
bool SolveDirectGeodetic(double& Lon2, double& Lat2, double& BackAzimuth, double Distance,
                         double Azimuth, double Lat1, double Lon1, double A, double B);

}  // namespace tavex
