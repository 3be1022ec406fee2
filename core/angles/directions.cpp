/*
 * Turns points and vectors into directions and angles. Most direction functions end in
 * VectorDirectionXY, which yields the undefined value for NaN input; functions that calculate
 * further with a direction mostly test for that value first, since arithmetic would turn it into
 * an ordinary-looking number. The three-point orientation tests use cross products alone, and
 * BisectorDirection relies on them to tell the sides of a corner apart. PrincipalDirection needs
 * the longest segment before it starts, because its weights are relative to it.
 */
#include "core/angles/directions.h"

#include <QString>
#include <cmath>

#include "core/geometry/interfaces.h"
#include "core/angles/angle_texts.h"
#include "core/angles/angles.h"

namespace tavex {

namespace {


// The two products of the cross product; comparing them avoids one
// subtraction's rounding.
void CrossProducts(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C, double& P1,
                   double& P2) {
  P1 = (A.X - B.X) * (C.Y - B.Y);
  P2 = (C.X - B.X) * (A.Y - B.Y);
}

// One turn is enough because the angles passed in come from atan2 and are never below −π.
double Positivize(double Angle, bool Positive) {
  return Positive && Angle < 0 ? Angle + kTwoPi : Angle;
}

double SegmentLength(const TModelPoint& A, const TModelPoint& B) {
  return std::hypot(B.X - A.X, B.Y - A.Y);
}

// fmax ignores a NaN operand, so a segment whose length is NaN does not spoil the result. Contours
// with fewer than two points add nothing, and 0 means that there is no segment with a length.
double LongestSegmentLength(const TModelPointDynMatrix& Contours, bool Closed) {
  double longest = 0;
  for (const auto& c : Contours) {
    for (size_t i = 1; i < c.size(); ++i) longest = std::fmax(longest, SegmentLength(c[i - 1], c[i]));
    if (Closed && c.size() > 1) longest = std::fmax(longest, SegmentLength(c.back(), c.front()));
  }
  return longest;
}

}  // namespace

// Collinear points satisfy both this test and its counterpart. The comparison is exact, without a
// tolerance.
bool IsClockwiseOrCollinear(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C) {
  double p1, p2;
  CrossProducts(A, B, C, p1, p2);
  return p1 <= p2;
}

bool IsCounterClockwiseOrCollinear(const TModelPoint& A, const TModelPoint& B,
                                   const TModelPoint& C) {
  double p1, p2;
  CrossProducts(A, B, C, p1, p2);
  return p1 >= p2;
}

int32_t ClockwiseSign(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C) {
  double p1, p2;
  CrossProducts(A, B, C, p1, p2);
  if (p1 == p2) return 0;
  return p1 < p2 ? 1 : -1;
}

double VectorDirectionXY(double X, double Y, bool Positive) {
  if (std::isnan(X) || std::isnan(Y)) return UndefinedValue;
  // Within the tolerance of IsZero a vector is mere rounding noise, and atan2 would make an
  // arbitrary direction of it.
  if (IsZero(X) && IsZero(Y)) return 0;
  return Positivize(std::atan2(Y, X), Positive);
}

double VectorDirection(const TModelPoint& V, bool Positive) {
  return VectorDirectionXY(V.X, V.Y, Positive);
}

double SegmentDirection(const TModelPoint& A, const TModelPoint& B, bool Positive) {
  if (std::isnan(A.X) || std::isnan(A.Y) || std::isnan(B.X) || std::isnan(B.Y)) {
    return UndefinedValue;
  }
  return VectorDirectionXY(B.X - A.X, B.Y - A.Y, Positive);
}

double PointDirection(const TPoint& P1, const TPoint& P2, bool Positive) {
  // Subtracting in double keeps the difference of far-apart integer coordinates from overflowing.
  const double dx = double(P2.X) - P1.X, dy = double(P2.Y) - P1.Y;
  if (dx == 0 && dy == 0) return 0;
  return Positivize(std::atan2(dy, dx), Positive);
}

double DirectionFromY(double X, double Y, bool Positive) {
  // (Y, −X) is the vector turned by −90°, which brings +Y onto +X: west (−1, 0) becomes (0, 1) and
  // gives π/2.
  return VectorDirectionXY(Y, -X, Positive);
}

double DirectionFromYDegrees(double X, double Y, bool Positive) {
  const double a = DirectionFromY(X, Y, Positive);
  // Scaling 1.7e308 by 57.3 would overflow to infinity, and callers could no longer recognise the
  // undefined value.
  return IsAngleUndefined(a) ? a : a * (180 / kPi);
}

double DirectionalAngle(const TModelPoint& A, const TModelPoint& B) {
  const double d = SegmentDirection(A, B, false);
  // An undefined direction stays undefined instead of turning into a number.
  if (IsAngleUndefined(d)) return d;
  // Changes both the zero line and the sense of rotation: west has d = π, so π/2 − π = −π/2
  // becomes 3π/2. Coinciding points have d = 0 and therefore the azimuth π/2.
  return NormalizeRadians(kPi / 2 - d);
}

QString FormatDirectionalAngle(const TModelPoint& A, const TModelPoint& B) {
  return FormatAngle(255, 1, DirectionalAngle(A, B));
}

double AngleBetween(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                    int32_t Mode) {
  const double d1 = SegmentDirection(B, A, true);
  const double d2 = SegmentDirection(B, C, true);
  // Without this test two undefined directions would cancel out to an angle of 0.
  if (IsAngleUndefined(d1) || IsAngleUndefined(d2)) return UndefinedValue;
  switch (Mode) {
    case 1:
      return NormalizeRadians(d1 - d2);
    case 2:
      return std::fmin(NormalizeRadians(d1 - d2), NormalizeRadians(d2 - d1));
    default:
      return NormalizeRadians(d2 - d1);
  }
}

// Depending on the order of the points, AngleBetween gives the inner angle or 2π minus it. Folding
// into (−π, π] and dropping the sign makes both equal: 7π/4 becomes −π/4, then π/4. Each of the
// three angles uses all three points, so one NaN coordinate makes the whole result undefined.
double MinTriangleAngle(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C) {
  const double atB = std::fabs(NormalizeSignedRadians(AngleBetween(A, B, C, 0)));
  const double atC = std::fabs(NormalizeSignedRadians(AngleBetween(B, C, A, 0)));
  const double atA = std::fabs(NormalizeSignedRadians(AngleBetween(C, A, B, 0)));
  return std::fmin(atB, std::fmin(atC, atA));
}

double PseudoAngleBetween(const TModelPoint& U, const TModelPoint& V) {
  const double dot = U.X * V.X + U.Y * V.Y;
  // g is the squared cosine, so the lengths cancel out. The signs of cross and dot pick the
  // quadrant: 60° has g = 0.25 and gives 0.75, 120° gives 1.25 and −60° gives −0.75.
  const double g = dot * dot / ((U.X * U.X + U.Y * U.Y) * (V.X * V.X + V.Y * V.Y));
  const double cross = U.X * V.Y - V.X * U.Y;
  if (cross >= 0) return dot >= 0 ? 1 - g : 1 + g;
  return dot >= 0 ? g - 1 : -1 - g;
}

double BisectorDirection(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                         int32_t Side) {
  const double ab = SegmentDirection(A, B, true);
  const double cb = SegmentDirection(C, B, true);
  // The lifting loop below would never end on an undefined direction.
  if (IsAngleUndefined(ab) || IsAngleUndefined(cb)) return UndefinedValue;
  // The extra turn puts d1 above d2 from the start, so the loop only ever has to raise d2. For
  // A(−1, 0), B(0, 0), C(0, 1), d1 is 5π/2 and d2 rises from π to 3π; their mean 11π/4 normalises
  // to 3π/4.
  const double d1 = ab + kPi / 2 + kTwoPi;  // left normal of A → B, a turn higher
  double d2 = cb - kPi / 2;                 // left normal of B → C
  while (std::fabs(d2 - d1) > kPi) d2 += kTwoPi;
  double m = (d1 + d2) / 2;
  // m points to the left of the path. At a left turn ccw is false and left is the inside of the
  // corner; at a right turn it is the outside. Collinear points count as a right turn, so Side 0
  // gives the left.
  const bool ccw = IsCounterClockwiseOrCollinear(A, B, C);
  if ((Side == 0 && !ccw) || (Side == 1 && ccw) || Side == 2) m += kPi;
  return NormalizeRadians(m);
}

double ConvertDirectionAt(const TModelPoint& P, ICoordinateConvertor* Convertor, double Direction) {
  // Converting two points and measuring between them cancels any shift. Over this finite distance
  // a curved conversion yields the chord, not the tangent.
  const TModelPoint Q{P.X + 100 * std::cos(Direction), P.Y + 100 * std::sin(Direction)};
  if (!Convertor) return SegmentDirection(P, Q, true);
  return SegmentDirection(Convertor->Convert(P), Convertor->Convert(Q), true);
}

double ConvertDirection(ICoordinateConvertor* Convertor, double Direction) {
  return ConvertDirectionAt(ZeroModelPoint, Convertor, Direction);
}

double PrincipalDirection(const TModelPointDynMatrix& Contours, bool Closed) {
  const double longest = LongestSegmentLength(Contours, Closed);
  if (longest == 0) return 0;
  double S = 0, W = 0;
  const auto add = [&](const TModelPoint& A, const TModelPoint& B) {
    double a = NormalizeRadians(SegmentDirection(A, B, false));
    // The comparisons are strict, so a direction of exactly π folds to π/2, not 0. The mirror step
    // below then makes it 0 if the mean so far is near 0. That mean is a running one, so the order
    // of the segments can matter.
    if (a > 3 * kPi / 2) a -= 3 * kPi / 2;
    else if (a > kPi) a -= kPi;
    else if (a > kPi / 2) a -= kPi / 2;
    // Mirror a direction near the wrap of the quarter turn towards the mean.
    if (!IsZero(W) && std::fabs(S / W - a) > kPi / 4) a = kPi / 2 - std::fabs(a);
    // Dividing by the longest segment keeps the weights within [0, 1] whatever the units. A single
    // point closed onto itself gets weight 0 and changes nothing.
    const double w = SegmentLength(A, B) / longest;
    W += w;
    S += w * a;
  };
  for (const auto& c : Contours) {
    for (size_t i = 1; i < c.size(); ++i) add(c[i - 1], c[i]);
    if (Closed && !c.empty()) add(c.front(), c.back());
  }
  return W == 0 ? 0 : S / W;
}

}  // namespace tavex
