// Geometry of one network triangle: centroids, normals and their slope
// measures, interpolation, crossings with segments, lengths and angles.
// Positions are the nodes' model positions unless integer space is said.

#include <cmath>

#include "core/geometry/ellipses.h"
#include "core/geometry/intersections.h"
#include "core/geometry/planes.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

namespace {

// Wraps an index of either sign into 0..2 before stepping: -1 counts as 2, so a step of 1 gives 0,
// and 4 counts as 1. Step must not be negative.
inline int32_t Next(int32_t I, int32_t Step) { return ((I % 3 + 3) % 3 + Step) % 3; }

TModelPoint Plan(const TDoublePoint3D& P) { return {P.X, P.Y}; }

// Turns NaN and infinity into 0, so that one unusable length or angle does not spoil the sums
// built on it.
double Finite(double V) { return std::isfinite(V) ? V : 0; }

}  // namespace

// The 2 added before dividing lifts positive sums to the next whole third, while C++ division cuts
// toward zero: a sum of 1 gives 3 / 3 = 1, a sum of -18 gives -16 / 3 = -5.
void TTrnTriangle::CentroidInt(int32_t& X, int32_t& Y) const {
  // 64-bit sums: three int32 coordinates may not fit 32 bits together.
  X = int32_t((int64_t(P[0]->FX) + P[1]->FX + P[2]->FX + 2) / 3);
  Y = int32_t((int64_t(P[0]->FY) + P[1]->FY + P[2]->FY + 2) / 3);
}

// Unrounded, in integer space. The first coordinate is converted before adding, so the whole sum
// runs in double and cannot overflow int32.
void TTrnTriangle::Centroid(double& X, double& Y) const {
  X = (double(P[0]->FX) + P[1]->FX + P[2]->FX) / 3;
  Y = (double(P[0]->FY) + P[1]->FY + P[2]->FY) / 3;
}

// Averages in integer space and converts the mean once. A triangle without a triangulation has no
// conversion to use and returns the integer-space centroid as it is.
TModelPoint TTrnTriangle::ModelCentroid() const {
  double x = 0, y = 0;
  Centroid(x, y);
  TTriangulation* t = Triangulation();
  return t ? TModelPoint{t->IntToModelXD(x), t->IntToModelYD(y)} : TModelPoint{x, y};
}

bool TTrnTriangle::CircumCircle(double& X, double& Y, double& Radius) const {
  const TModelPoint a = P[0]->Position(), b = P[1]->Position(), c = P[2]->Position();
  return CircleByThreePoints(X, Y, Radius, a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

// Starts at the middle of the rib opposite node RibIndex and moves Distance along the left normal
// of the rib's direction, which is outwards when the nodes run clockwise. For nodes (0, 0), (0,
// 4), (3, 0), rib 0 and Distance 1 the shift is (4/5, 3/5), giving (2.3, 2.6). A negative Distance
// goes the other way.
TModelPoint TTrnTriangle::Perpendicular(int32_t RibIndex, double Distance) const {
  const TModelPoint b = P[size_t(Next(RibIndex, 1))]->Position(), c = P[size_t(Next(RibIndex, 2))]->Position();
  const double len = std::hypot(c.X - b.X, c.Y - b.Y);
  // A rib of zero length has no direction, so its midpoint comes back unshifted.
  const double v = len > 0 ? Distance / len : 0;
  return {(b.X + c.X) / 2 - (c.Y - b.Y) * v, (b.Y + c.Y) / 2 + (c.X - b.X) * v};
}

// Cross product of the edges from node 0 to node 2 and to node 1, in that order, so Z is positive
// for clockwise nodes. Its length before normalising is twice the triangle's area in space.
TDoublePoint3D TTrnTriangle::Normal(bool Normalize, double ZStretching) const {
  const TDoublePoint3D p0 = P[0]->Position3D(), p1 = P[1]->Position3D(), p2 = P[2]->Position3D();
  const double ux = p2.X - p0.X, uy = p2.Y - p0.Y, uz = p2.Z - p0.Z;
  const double vx = p1.X - p0.X, vy = p1.Y - p0.Y, vz = p1.Z - p0.Z;
  // X and Y are each linear in the height differences and Z contains none, so scaling just X and Y
  // equals stretching the heights themselves.
  TDoublePoint3D n{(uy * vz - uz * vy) * ZStretching, (uz * vx - ux * vz) * ZStretching, ux * vy - uy * vx};
  if (Normalize) {
    const double len = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    // A triangle of zero area keeps its zero vector, as there is no direction to scale.
    if (len > 0) n = {n.X / len, n.Y / len, n.Z / len};
  }
  return n;
}

// Compares the stored integer heights, so the test is exact and needs no tolerance.
bool TTrnTriangle::HasEqualHeights() const { return P[0]->FZ == P[1]->FZ && P[1]->FZ == P[2]->FZ; }

// The height test comes first so that level triangles give exactly 0, even those of zero area,
// whose normal would be a zero vector.
double TTrnTriangle::SlopeAngle() const { return HasEqualHeights() ? 0 : NormalSlopeAngle(Normal(false, 1)); }

double TTrnTriangle::SlopePercent(double Infinity) const {
  if (HasEqualHeights()) return 0;
  // Infinity is also an upper bound: a finite slope steeper than it is cut down to it.
  return std::min(NormalSlopePercent(Normal(false, 1), Infinity), Infinity);
}

bool TTrnTriangle::Exposition(double& Exp, double MinSlope, TSlopeMode MinSlopeMode) const {
  Exp = 0;
  if (HasEqualHeights()) return false;
  const TDoublePoint3D n = Normal(false, 1);
  // The slope must exceed the minimum strictly, and a negative minimum counts as 0. Written as a
  // negated comparison so that a NaN slope is refused as well.
  if (!(NormalSlope(n, MinSlopeMode) > std::max(MinSlope, 0.0))) return false;
  Exp = NormalAspect(n);
  return true;
}

bool TTrnTriangle::Direction(TModelPoint& Dir) const {
  Dir = {0, 0};
  if (HasEqualHeights()) return false;
  const TDoublePoint3D n = Normal(false, 1);
  const double len = std::hypot(n.X, n.Y);
  if (!(len > 0)) return false;
  // The normal leans downhill, so its plan part is reversed to point uphill. With heights rising
  // to the east by 1 in 10 the normal is (-10, 0, 100) and Dir becomes (1, 0).
  Dir = {-n.X / len, -n.Y / len};
  return true;
}

double TTrnTriangle::Intensity(double ZStretching) const { return NormalIllumination(Normal(true, ZStretching)); }

// Barycentric weights for a point in integer space; they add up to 1, and some turn negative
// outside the triangle. The triangle must have a plan area, because d, twice the signed area, is
// the divisor. Node order does not matter: its sign cancels out.
void TTrnTriangle::InterpolateWeights(double X, double Y, double& W0, double& W1, double& W2) const {
  const double dx = double(P[1]->FX) - P[0]->FX, dy = double(P[1]->FY) - P[0]->FY;
  const double ex = double(P[2]->FX) - P[0]->FX, ey = double(P[2]->FY) - P[0]->FY;
  const double qx = X - P[0]->FX, qy = Y - P[0]->FY;
  const double d = ey * dx - ex * dy;
  W1 = (qx * ey - ex * qy) / d;
  W2 = (qy * dx - qx * dy) / d;
  W0 = 1 - W1 - W2;
}

// The result is in integer height units, and outside the triangle the plane is extended. For (0,
// 0, 0), (0, 10, 0), (10, 0, 1) the point (5, 2) gets w1 = 0.2 and w2 = 0.5, so the height is 0.5.
double TTrnTriangle::InterpolateHeight(double X, double Y) const {
  double w0 = 0, w1 = 0, w2 = 0;
  InterpolateWeights(X, Y, w0, w1, w2);
  return P[0]->FZ + w1 * (double(P[1]->FZ) - P[0]->FZ) + w2 * (double(P[2]->FZ) - P[0]->FZ);
}

// Looks at the ribs in index order and stops at two crossings. I1 and I2 are written just for
// crossings found, so callers must go by Count; the rib indexes are -1 where there is none.
void TTrnTriangle::LineIntersection(const TModelPoint& A, const TModelPoint& B, int32_t& Count, TDoublePoint3D& I1,
                                    TDoublePoint3D& I2, int32_t* RibIndex1, int32_t* RibIndex2) const {
  Count = 0;
  int32_t ribs[2] = {-1, -1};
  for (int32_t k = 0; k < 3 && Count < 2; ++k) {
    const TDoublePoint3D s1 = P[size_t(Next(k, 1))]->Position3D(), s2 = P[size_t(Next(k, 2))]->Position3D();
    if (!SegmentsCross(A, B, Plan(s1), Plan(s2))) continue;
    TDoublePoint3D r{};
    try {
      if (!IntersectLineSegment3D(A, B, s1, s2, r)) continue;
    } catch (const Exception&) {
      // A rib whose crossing cannot be computed counts as not crossed.
      continue;
    }
    (Count == 0 ? I1 : I2) = r;
    ribs[Count++] = k;
  }
  // Orders the crossings by plan distance from A. Points and rib numbers have to be swapped
  // together to stay paired.
  if (Count == 2 && std::hypot(I2.X - A.X, I2.Y - A.Y) < std::hypot(I1.X - A.X, I1.Y - A.Y)) {
    std::swap(I1, I2);
    std::swap(ribs[0], ribs[1]);
  }
  if (RibIndex1) *RibIndex1 = ribs[0];
  if (RibIndex2) *RibIndex2 = ribs[1];
}

// Unlike LineIntersection it makes no plan test with SegmentsCross first; the answer rests on
// IntersectLineSegment3D alone, and an exception from it becomes false.
bool TTrnTriangle::RibIntersection(int32_t RibIndex, const TModelPoint& A, const TModelPoint& B,
                                   TDoublePoint3D& Intersection) const {
  try {
    return IntersectLineSegment3D(A, B, P[size_t(Next(RibIndex, 1))]->Position3D(),
                                  P[size_t(Next(RibIndex, 2))]->Position3D(), Intersection);
  } catch (const Exception&) {
    return false;
  }
}

double TTrnTriangle::RibLength(int32_t RibIndex) const {
  const TModelPoint a = P[size_t(Next(RibIndex, 1))]->Position(), b = P[size_t(Next(RibIndex, 2))]->Position();
  return Finite(std::hypot(b.X - a.X, b.Y - a.Y));
}

double TTrnTriangle::Perimeter() const { return RibLength(0) + RibLength(1) + RibLength(2); }

// A ZStretching of 0 drops the heights and gives the plan length.
double TTrnTriangle::SpaceRibLength(int32_t RibIndex, double ZStretching) const {
  const TDoublePoint3D a = P[size_t(Next(RibIndex, 1))]->Position3D(), b = P[size_t(Next(RibIndex, 2))]->Position3D();
  const double dz = (b.Z - a.Z) * ZStretching;
  return Finite(std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y) + dz * dz));
}

double TTrnTriangle::SpacePerimeter(double ZStretching) const {
  return SpaceRibLength(0, ZStretching) + SpaceRibLength(1, ZStretching) + SpaceRibLength(2, ZStretching);
}

double TTrnTriangle::SpaceCosAngle(int32_t NodeIndex, double ZStretching) const {
  const TDoublePoint3D o = P[size_t(Next(NodeIndex, 0))]->Position3D();
  const TDoublePoint3D a = P[size_t(Next(NodeIndex, 1))]->Position3D(), b = P[size_t(Next(NodeIndex, 2))]->Position3D();
  const double ux = a.X - o.X, uy = a.Y - o.Y, uz = (a.Z - o.Z) * ZStretching;
  const double vx = b.X - o.X, vy = b.Y - o.Y, vz = (b.Z - o.Z) * ZStretching;
  const double l = std::sqrt((ux * ux + uy * uy + uz * uz) * (vx * vx + vy * vy + vz * vz));
  // With an edge of zero length there is no angle; the cosine 0 returned here makes SpaceAngle
  // report a right angle.
  if (!(l > 0)) return 0;
  return Finite((ux * vx + uy * vy + uz * vz) / l);
}

double TTrnTriangle::SpaceAngle(int32_t NodeIndex, double ZStretching) const {
  // Rounding can push the cosine slightly past 1, where acos would give NaN, hence the clamp.
  return Finite(std::acos(std::clamp(SpaceCosAngle(NodeIndex, ZStretching), -1.0, 1.0)));
}

// The triangles must be linked to each other in both directions. Otherwise the result is false,
// Deviation stays at pi and a link that was not found stays at -1.
bool TTrnTriangle::IsAlmostSquareWith(TTrnTriangle* TT, double& Deviation, int32_t& DirectTrnLink,
                                      int32_t& BackTrnLink, double MaxAngleDeviation) const {
  Deviation = M_PI;
  DirectTrnLink = BackTrnLink = -1;
  if (!TT) return false;
  for (int32_t i = 0; i < 3; ++i) {
    if (T[size_t(i)] == TT) DirectTrnLink = i;
    if (TT->T[size_t(i)] == this) BackTrnLink = i;
  }
  if (DirectTrnLink < 0 || BackTrnLink < 0) return false;
  const int32_t d = DirectTrnLink;
  // Corners in order around the outline: the two ends of the shared rib are kept apart by the
  // nodes opposite it, one from each triangle.
  const TModelQuadrangle q = {P[size_t(Next(d, 2))]->Position(), P[size_t(d)]->Position(),
                              P[size_t(Next(d, 1))]->Position(), TT->P[size_t(BackTrnLink)]->Position()};
  IsRectangularQuad(q, Deviation, MaxAngleDeviation);
  // Deviation is read as an angle, so an exact rectangle leaves pi / 2 in it, not 0. The tolerance
  // is capped at pi / 2.
  return std::fabs(Deviation - M_PI / 2) < std::min(MaxAngleDeviation, M_PI / 2);
}

}  // namespace tavex
