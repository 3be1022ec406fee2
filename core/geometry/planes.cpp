/*
 * Turns normals into slope, aspect and brightness, intersects and measures in plan, and lends out
 * reusable buffers. NormalSlope picks the angle or percentage formula by mode and clamps the
 * result; brightness depends on the light last set through SetLightDirection. Most measures
 * replace failed arithmetic with a fixed value, whereas the line and segment intersection throws
 * on a zero divisor. The buffers are kept per thread and only grow.
 */
#include "core/geometry/planes.h"

#include <cmath>

#include "core/geometry/interfaces.h"
#include "core/geometry/numeric.h"
#include "core/geometry/points.h"
#include "core/geometry/shells.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

// One light for the whole process, unlike the per-thread buffers below. While it is still zero,
// any normal of finite, nonzero length gets brightness 0.2.
TDoublePoint3D gLight{0, 0, 0};

constexpr double kDegree = M_PI / 180;

[[noreturn]] void RaiseZeroDivide() {
  throw EZeroDivide(QStringLiteral("Деление на ноль с плавающей точкой"));
}

// Q / D, raising for an exact zero divisor.
double Divide(double Q, double D) {
  // Floating-point division by zero would normally yield infinity or NaN without an exception,
  // hence the explicit test. It is exact, so a tiny divisor still divides.
  if (D == 0) RaiseZeroDivide();
  return Q / D;
}

template <class T>
T& Grow(T& Buffer, int32_t N) {
  if (N > 0 && Buffer.size() < static_cast<size_t>(N)) {
    // Rounds up: 129 becomes (129 + 127) / 128 · 128 = 256. Resizing may move the storage, so
    // pointers from an earlier request do not survive it.
    Buffer.resize((static_cast<size_t>(N) + 127) / 128 * 128);
  }
  return Buffer;
}

thread_local TIntegerDynArray tIntegers;
thread_local TPointDynArray tIntPoints;
thread_local TModelPointDynArray tModelPoints;

}  // namespace

double SlopeCap(TSlopeMode Mode) {
  switch (Mode) {
    case smRadians: return M_PI / 2;
    case smDegrees: return 90;
    case smPercents: return 1000;
    case smPermiles: return 10000;
  }
  return 0;
}

double NormalSlopeAngle(const TDoublePoint3D& N) {
  const double h = std::hypot(N.X, N.Y);
  if (IsZero(h) || !std::isfinite(h)) return 0;
  // A normal pointing below the horizon gives more than π/2: (1, 0, −1) yields 3π/4. NormalSlope
  // does the capping.
  const double a = M_PI / 2 - std::atan(N.Z / h);
  return std::isfinite(a) ? a : 0;
}

double NormalSlopePercent(const TDoublePoint3D& N, double Max) {
  if (IsZero(N.Z)) return Max;
  const double v = 100 * std::hypot(N.X, N.Y) / N.Z;
  if (std::isnan(v)) return Max;
  // Only the upper side is limited here; a negative N.Z gives a negative percentage, which
  // NormalSlope raises to 0.
  return v > Max ? Max : v;
}

double NormalSlope(const TDoublePoint3D& N, TSlopeMode Mode) {
  double v = 0;
  switch (Mode) {
    case smRadians: v = NormalSlopeAngle(N); break;
    case smDegrees: v = NormalSlopeAngle(N) * 180 / M_PI; break;
    case smPercents: v = NormalSlopePercent(N, 1000); break;
    case smPermiles: v = NormalSlopePercent(N, 1000) * 10; break;
  }
  const double cap = SlopeCap(Mode);
  // A downward normal therefore ends differently by mode: (1, 0, −1) gives 135°, cut to 90, but
  // −100 percent, raised to 0.
  if (v < 0) return 0;
  return v > cap ? cap : v;
}

double NormalAspect(const TDoublePoint3D& N) {
  if (!std::isfinite(N.X) || !std::isfinite(N.Y) || (N.X == 0 && N.Y == 0)) return 0;
  double a = std::atan2(N.Y, N.X) * 180 / M_PI;
  if (a < 0) a += 360;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to keep the
  // range half-open.
  return a >= 360 ? 0 : a;
}

void SetLightDirection(double Azimuth, double Elevation) {
  const double az = Azimuth * kDegree, el = Elevation * kDegree;
  // −sin(az − π/2) equals cos az and cos(az − π/2) equals sin az, so azimuth 0 points along +X.
  gLight = {-std::sin(az - M_PI / 2) * std::cos(el), std::cos(az - M_PI / 2) * std::cos(el),
            std::sin(el)};
}

TDoublePoint3D LightDirection() { return gLight; }

double NormalIllumination(const TDoublePoint3D& N) {
  const double len = std::sqrt(N.X * N.X + N.Y * N.Y + N.Z * N.Z);
  const double e = (N.X * gLight.X + N.Y * gLight.Y + N.Z * gLight.Z) / len;
  // A zero normal divides 0 by 0 above, and the resulting NaN is caught here.
  if (!std::isfinite(e)) return 0;
  return e >= 0 ? 0.8 * e + 0.2 : 0.2 * (e + 1);
}

double TriangleArea3D(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& C) {
  const double a = PlanDistance3D(B, C), b = PlanDistance3D(A, C), c = PlanDistance3D(A, B);
  const double s = (a + b + c) / 2;
  const double area = std::sqrt(s * (s - a) * (s - b) * (s - c));
  // For nearly collinear points rounding can make the product slightly negative; its root is NaN,
  // reported as area 0.
  return std::isfinite(area) ? area : 0;
}

double AngleAtVertex(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C) {
  double a = SegmentDirection(B, C, false) - SegmentDirection(B, A, false);
  if (a < 0) a += 2 * M_PI;
  if (a > 2 * M_PI) a -= 2 * M_PI;
  return a;
}

bool IsRectangularQuad(const TModelQuadrangle& Points, double& MaxAngle, double Tolerance) {
  MaxAngle = 0;
  for (int corner : {1, 2, 3, 0}) {
    const double a = AngleAtVertex(Points[(corner + 3) % 4], Points[corner], Points[(corner + 1) % 4]);
    if (a > MaxAngle) MaxAngle = a;
  }
  // Testing the largest angle is enough: the interior angles of a simple ring sum to 2π, so if
  // none is much above π/2, none can be far below it.
  return std::fabs(MaxAngle - M_PI / 2) < std::fmin(Tolerance, M_PI / 2);
}

bool IntersectLineSegment3D(const TModelPoint& A, const TModelPoint& B, const TDoublePoint3D& S1,
                            const TDoublePoint3D& S2, TDoublePoint3D& R) {
  const double a = B.Y - A.Y, b = S2.Y - S1.Y;
  // The cases are split by which plan line is horizontal, since the general case divides by both Y
  // differences. The result is not limited to the stretch between S1 and S2, and failure shows as
  // an exception, never as false.
  if (a == 0) {
    const double k = Divide(A.Y - S1.Y, b);
    R = {S1.X + (S2.X - S1.X) * k, A.Y, S1.Z + (S2.Z - S1.Z) * k};
  } else if (b == 0) {
    R.Y = S1.Y;
    R.X = A.X + (B.X - A.X) * (S1.Y - A.Y) / a;
    R.Z = S1.Z + (S2.Z - S1.Z) * Divide(R.X - S1.X, S2.X - S1.X);
  } else {
    // Both lines are written as X in terms of Y. For (0, 0)–(1, 1) and (0, 2)–(2, 0), p = 1, e =
    // 0, q = −1, so Y = 2 / 2 = 1.
    const double p = (B.X - A.X) / a, e = A.X - A.Y * p, q = (S2.X - S1.X) / b;
    R.Y = Divide(S1.X - e - q * S1.Y, p - q);
    R.X = e + p * R.Y;
    // Z follows X unless the segment has constant X; then it follows Y, whose difference b is
    // nonzero in this branch.
    R.Z = S2.X != S1.X ? S1.Z + (S2.Z - S1.Z) * (R.X - S1.X) / (S2.X - S1.X)
                       : S1.Z + (S2.Z - S1.Z) * (R.Y - S1.Y) / b;
  }
  return true;
}

void ConvertPoints(TModelPoint* Points, int32_t Count, ICoordinateConvertor* Convertor) {
  if (!Points || !Convertor) return;
  for (int32_t i = 0; i < Count; ++i) Points[i] = Convertor->Convert(Points[i]);
}

double ConvertorScale(const TModelPoint& P, ICoordinateConvertor* Convertor, double D) {
  const TModelPoint q = Convertor->Convert(P);
  const TModelPoint qy = Convertor->Convert({P.X, P.Y + D});
  const TModelPoint qx = Convertor->Convert({P.X + D, P.Y});
  const double s = (ModelDistance(q, qy) + ModelDistance(q, qx)) / 2;
  // Distances carry no sign, so the sign of D is put back here. Convertor must not be null, unlike
  // in ConvertPoints.
  return D < 0 ? -s : s;
}

double ConvertorScaleAtOrigin(ICoordinateConvertor* Convertor, double D) {
  return ConvertorScale(ZeroModelPoint, Convertor, D);
}

// The returned array may be longer than N and still hold values from earlier use, so callers must
// keep their own count.
TIntegerDynArray& GetIntegerBuffer(int32_t N) { return Grow(tIntegers, N); }
TPointDynArray& GetIntPointBuffer(int32_t N) { return Grow(tIntPoints, N); }
TModelPointDynArray& GetModelPointBuffer(int32_t N) { return Grow(tModelPoints, N); }
TIntegerDynArray& IntegerBuffer() { return tIntegers; }
TModelPointDynArray& ModelPointBuffer() { return tModelPoints; }

TModelPoint* ModelPointAllocator(int32_t Count, TModelPointDynArray& Points) {
  return DynArrayShellAllocator(Count, &Points);
}

}  // namespace tavex
