/*
 * Compares, measures, combines and rotates points given as plain values. No state is kept; the
 * rotations change their arguments in place, and the other functions return new values. The
 * comparisons and distances for flat, model and view points forward to the TDoublePoint or
 * TDoublePoint3D versions, so a change there reaches them too. Planar distances go through
 * std::hypot, which avoids overflow in the intermediate squares.
 */
#include "core/geometry/points.h"

#include <cmath>

namespace tavex {

bool IntPointsEqual(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }

// Each coordinate is widened before the subtraction, since an integer difference could overflow:
// from -2147483647 to 2147483647 is 4294967294.
double IntPointDistance(const TPoint& A, const TPoint& B) {
  return std::hypot(double(B.X) - double(A.X), double(B.Y) - double(A.Y));
}

double IntPointToPointDistance(const TPoint& A, const TDoublePoint& B) {
  return std::hypot(B.X - double(A.X), B.Y - double(A.Y));
}

bool IsUndefinedPoint(const TDoublePoint& P) {
  return SameValue(P.X, UndefinedValue) || SameValue(P.Y, UndefinedValue);
}

bool IsUndefinedPoint3D(const TDoublePoint3D& P) {
  return SameValue(P.X, UndefinedValue) || SameValue(P.Y, UndefinedValue) ||
         SameValue(P.Z, UndefinedValue);
}

bool SameDoublePoints(const TDoublePoint& A, const TDoublePoint& B) {
  return SameValue(A.X, B.X) && SameValue(A.Y, B.Y);
}
bool SameFlatPoints(const TFlatPoint& A, const TFlatPoint& B) { return SameDoublePoints(A, B); }
bool SameModelPoints(const TModelPoint& A, const TModelPoint& B) { return SameDoublePoints(A, B); }
bool SameViewPoints(const TViewPoint& A, const TViewPoint& B) { return SameDoublePoints(A, B); }

bool SamePoints3D(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  return SameValue(A.X, B.X) && SameValue(A.Y, B.Y) && SameValue(A.Z, B.Z);
}
bool SameViewPoints3D(const TViewPoint3D& A, const TViewPoint3D& B) { return SamePoints3D(A, B); }

double PointsDistance(const TDoublePoint& A, const TDoublePoint& B) {
  return std::hypot(B.X - A.X, B.Y - A.Y);
}
double FlatDistance(const TFlatPoint& A, const TFlatPoint& B) { return PointsDistance(A, B); }
double ModelDistance(const TModelPoint& A, const TModelPoint& B) { return PointsDistance(A, B); }
double VectorLength(const TDoublePoint& V) { return std::hypot(V.X, V.Y); }

double PlanDistance3D(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  return std::hypot(B.X - A.X, B.Y - A.Y);
}

double Distance3D(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y, dz = B.Z - A.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TFlatPoint FlatPointSum(const TFlatPoint& A, const TFlatPoint& B) { return {A.X + B.X, A.Y + B.Y}; }
TModelPoint ModelPointSum(const TModelPoint& A, const TModelPoint& B) {
  return {A.X + B.X, A.Y + B.Y};
}
TFlatPoint FlatPointDifference(const TFlatPoint& A, const TFlatPoint& B) {
  return {B.X - A.X, B.Y - A.Y};
}

TModelPoint PolarPoint(const TModelPoint& P, double Distance, double Angle) {
  return {P.X + Distance * std::cos(Angle), P.Y + Distance * std::sin(Angle)};
}
// Takes the angle before the distance, the reverse of PolarPoint. Both are double, so the compiler
// cannot notice a mixed-up call.
TModelPoint PolarPointD(const TModelPoint& P, double Angle, double Distance) {
  return PolarPoint(P, Distance, Angle);
}

TModelPoint MidPoint(const TModelPoint& A, const TModelPoint& B) {
  return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
}
TModelPoint MidPointXY(double X1, double Y1, double X2, double Y2) {
  return {(X1 + X2) / 2, (Y1 + Y2) / 2};
}

// Weights need not sum to 1: 3 and 1 between (0, 0) and (10, 20) give (2.5, 5). IsZero works with
// a tolerance, so a tiny nonzero sum also gives the midpoint. With two weights of 1e308, w becomes
// infinite, and the NaN from dividing infinity by infinity is caught by the isfinite test.
TModelPoint WeightedPoint(const TModelPoint& A, const TModelPoint& B, double WA, double WB) {
  const double w = WA + WB;
  if (IsZero(w)) return MidPoint(A, B);
  const TModelPoint R{(WA * A.X + WB * B.X) / w, (WA * A.Y + WB * B.Y) / w};
  // Overflow is the failing arithmetic here; fall back as for zero weights.
  if (!std::isfinite(R.X) || !std::isfinite(R.Y)) return MidPoint(A, B);
  return R;
}

// Same fallbacks as WeightedPoint, for one number: 2 and 4 with weights 1 and 3 give 14 / 4 = 3.5.
double WeightedValue(double V1, double V2, double W1, double W2) {
  const double w = W1 + W2;
  if (IsZero(w)) return (V1 + V2) / 2;
  const double R = (W1 * V1 + W2 * V2) / w;
  return std::isfinite(R) ? R : (V1 + V2) / 2;
}

void RotateXY(double& X, double& Y, double Angle, double CX, double CY) {
  const double c = std::cos(Angle), s = std::sin(Angle);
  // The offsets are taken before X is written, because the formula for Y needs the old X. Turning
  // (2, 1) about (1, 1) by a quarter turn has dx = 1, dy = 0 and ends at (1, 2).
  const double dx = X - CX, dy = Y - CY;
  X = CX + dx * c - dy * s;
  Y = CY + dx * s + dy * c;
}

// The centre's coordinates are passed on by value, so Center may be P itself.
void RotatePoint(TModelPoint& P, const TModelPoint& Center, double Angle) {
  RotateXY(P.X, P.Y, Angle, Center.X, Center.Y);
}

void RotatePointAboutOrigin(TModelPoint& P, double Angle) { RotatePoint(P, ZeroModelPoint, Angle); }

}  // namespace tavex
