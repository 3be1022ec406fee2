/*
 * Converts between a parallelogram stored as three corners and its width, height, rotation, skew
 * and mirror flag, and measures the shape. The fourth corner is not stored, so area, bounds, hit
 * test and distance first build the four-corner ring and pass it to the polygon helpers. The
 * single-parameter setters read all five values, replace one and rebuild the corners about the old
 * centre. Reading and building share one sign convention: a mirrored shape has its width side
 * running against the rotation direction.
 */
#include "core/geometry/parallelograms.h"

#include <cmath>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"
#include "core/angles/angles.h"
#include "core/angles/directions.h"

namespace tavex {

TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& Par) {
  return ParallelogramFourthCornerD(Par.Corners[0], Par.Corners[1], Par.Corners[2]);
}

TDoublePoint ParallelogramFourthCornerD(const TDoublePoint& P0, const TDoublePoint& P1,
                                        const TDoublePoint& P2) {
  // Works because the diagonals share a midpoint: (0, 1), (0, 0), (2, 0) give (2, 1). P1 must be
  // the corner between the other two.
  return {P0.X + P2.X - P1.X, P0.Y + P2.Y - P1.Y};
}

TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& Par) {
  const auto& C = Par.Corners;
  return {C[1].x + C[2].x - C[0].x, C[1].y + C[2].y - C[0].y};
}

TModelQuadrangle ModelParallelogramToQuadrangle(const TModelParallelogram& Par) {
  // The computed corner goes last, between C2 and C0, so the ring follows the outline without
  // crossing itself.
  return {{Par.Corners[0], Par.Corners[1], Par.Corners[2], ModelParallelogramFourthCorner(Par)}};
}

TModelPoint ModelParallelogramMainCorner(const TModelParallelogram& Par) { return Par.Corners[1]; }

double ModelParallelogramWidth(const TModelParallelogram& Par) {
  return ModelDistance(Par.Corners[1], Par.Corners[2]);
}

double ModelParallelogramHeight(const TModelParallelogram& Par) {
  return ModelDistance(Par.Corners[1], Par.Corners[0]);
}

bool IsMirroredParallelogram(const TModelParallelogram& Par) {
  return IsClockwiseTriangle(Par.Corners[0], Par.Corners[1], Par.Corners[2]);
}

// Adding π for a mirrored shape undoes the negated width in the builders, where C1 → C2 runs
// against the rotation direction. Both places must keep the same convention, or reading and
// rebuilding would turn the shape by half a turn.
double EllipseRotation(const TModelParallelogram& Par) {
  const auto& C = Par.Corners;
  double base = 0;
  if (!SameModelPoints(C[1], C[2])) {
    base = SegmentDirection(C[1], C[2], false);
  } else if (!SameModelPoints(C[1], C[0])) {
    // With no width side, the height side less a quarter turn stands in for it. A C0 straight
    // above C1 gives base 0, and the collapsed ring, counted as mirrored, then makes the rotation
    // π.
    base = SegmentDirection(C[1], C[0], false) - M_PI / 2;
  }
  if (IsMirroredParallelogram(Par)) base += M_PI;
  return NormalizeRadians(base);
}

double ModelParallelogramSkew(const TModelParallelogram& Par) {
  const auto& C = Par.Corners;
  if (SameModelPoints(C[1], C[0]) || SameModelPoints(C[1], C[2])) return 0;
  // The unskewed height direction minus the actual one. With C1 = (0, 0), C2 = (1, 0), C0 = (1, 1)
  // the rotation is 0 and the side points at π/4, so the skew is π/2 − π/4 = π/4.
  double s = NormalizeSignedRadians(EllipseRotation(Par) + M_PI / 2 - SegmentDirection(C[1], C[0], false));
  // Half a turn brings a larger lean back in range: 2π/3 becomes −π/3.
  if (s >= M_PI / 2) {
    s -= M_PI;
  } else if (s <= -M_PI / 2) {
    s += M_PI;
  }
  return s;
}

bool EllipseParameters(const TModelParallelogram& Par, double& Width, double& Height,
                       double& Rotation, double& Skew, bool& Mirrored) {
  Width = ModelParallelogramWidth(Par);
  Height = ModelParallelogramHeight(Par);
  Rotation = EllipseRotation(Par);
  Skew = ModelParallelogramSkew(Par);
  Mirrored = IsMirroredParallelogram(Par);
  return Mirrored;
}

namespace {

// The values index the slot array in SetParameter, so the order must match there.
enum TParameter { pWidth, pHeight, pRotation, pSkew };

void SetParameter(TModelParallelogram& Par, TParameter Which, double Value) {
  double w, h, r, s;
  bool m;
  EllipseParameters(Par, w, h, r, s, m);
  double* slot[] = {&w, &h, &r, &s};
  // Returning early leaves the corners exactly as they were, without the rounding of a rebuild.
  if (SameValue(Value, *slot[Which])) return;
  *slot[Which] = Value;
  // EllipseCenter returns a point by value before the build starts, so overwriting the corners
  // does not shift the centre.
  BuildEllipseLeader(Par, EllipseCenter(Par), m, w, h, r, s);
}

// Both vectors have unit length, so Height is the length of the slanted side, not the
// perpendicular distance. Positive skew tips V towards U: rotation 0 with skew π/4 gives V ≈
// (0.71, 0.71).
void Axes(double Rotation, double Skew, TModelPoint& U, TModelPoint& V) {
  U = {std::cos(Rotation), std::sin(Rotation)};
  V = {-std::sin(Rotation - Skew), std::cos(Rotation - Skew)};
}

}  // namespace

void SetEllipseWidth(TModelParallelogram& Par, double Value) { SetParameter(Par, pWidth, Value); }
void SetEllipseHeight(TModelParallelogram& Par, double Value) { SetParameter(Par, pHeight, Value); }
void SetEllipseRotation(TModelParallelogram& Par, double Value) {
  SetParameter(Par, pRotation, Value);
}
void SetEllipseSkew(TModelParallelogram& Par, double Value) { SetParameter(Par, pSkew, Value); }

void BuildEllipseLeader(TModelParallelogram& Par, const TModelPoint& Center, bool Mirrored,
                        double Width, double Height, double Rotation, double Skew) {
  TModelPoint u, v;
  Axes(Rotation, Skew, u, v);
  // Negating the half width swaps the left and right corners and so reverses the ring. Centre (0,
  // 0), width 4, height 2 without rotation or skew gives C1 = (−2, −1), or (2, −1) when mirrored.
  const double w = (Mirrored ? -Width : Width) / 2, h = Height / 2;
  Par.Corners[0] = {Center.X - w * u.X + h * v.X, Center.Y - w * u.Y + h * v.Y};
  Par.Corners[1] = {Center.X - w * u.X - h * v.X, Center.Y - w * u.Y - h * v.Y};
  Par.Corners[2] = {Center.X + w * u.X - h * v.X, Center.Y + w * u.Y - h * v.Y};
}

void BuildModelParallelogram(TModelParallelogram& Par, const TModelPoint& MainCorner, bool Mirrored,
                             double Width, double Height, double Rotation, double Skew) {
  TModelPoint u, v;
  Axes(Rotation, Skew, u, v);
  const double w = Mirrored ? -Width : Width;
  // MainCorner is read again after this write, so it must not refer to Par.Corners[0]; referring
  // to Par.Corners[1] works.
  Par.Corners[0] = {MainCorner.X + Height * v.X, MainCorner.Y + Height * v.Y};
  Par.Corners[1] = MainCorner;
  Par.Corners[2] = {MainCorner.X + w * u.X, MainCorner.Y + w * u.Y};
}

void MakeModelParallelogram(const TModelPoint& MainCorner, bool Mirrored, TModelParallelogram& Par,
                            double Width, double Height, double Rotation, double Skew) {
  BuildModelParallelogram(Par, MainCorner, Mirrored, Width, Height, Rotation, Skew);
}

TModelPoint EllipseCenter(const TModelParallelogram& Par) {
  // C0 and C2 are opposite corners, so the fourth is not needed.
  return MidPoint(Par.Corners[0], Par.Corners[2]);
}

TModelPoint EllipseCenter(const TModelEllipse& Ellipse) { return EllipseCenter(Ellipse.Leader); }

double ModelParallelogramArea(const TModelParallelogram& Par) {
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(Par);
  return RingArea(q.data(), 4, true);
}

TModelRect ModelParallelogramBounds(const TModelParallelogram& Par) {
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(Par);
  return PointsBounds(q.data(), 4);
}

void ModelParallelogramPoint(const TModelParallelogram& Par, TModelPoint& R, double U, double V) {
  const auto& C = Par.Corners;
  // (0, 0) gives C1, (1, 1) the fourth corner and (0.5, 0.5) the centre. U and V are not clamped,
  // so values outside 0 to 1 give points outside the shape.
  R = {C[1].X + U * (C[2].X - C[1].X) + V * (C[0].X - C[1].X),
       C[1].Y + U * (C[2].Y - C[1].Y) + V * (C[0].Y - C[1].Y)};
}

bool PointInModelParallelogram(const TModelPoint& P, const TModelParallelogram& Par) {
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(Par);
  return PointInPolygon(P, q.data(), 4);
}

double ModelParallelogramDistanceTo(const TModelParallelogram& Par, const TModelPoint& P,
                                    double InsideDistance) {
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(Par);
  return DistanceToPolygon(P, q.data(), 4, InsideDistance);
}

bool SameModelParallelograms(const TModelParallelogram& A, const TModelParallelogram& B) {
  for (int i = 0; i < 3; ++i) {
    // Corners are compared by position, so the same outline listed from another corner counts as
    // different.
    if (!SameModelPoints(A.Corners[i], B.Corners[i])) return false;
  }
  return true;
}

bool IsEmptyModelParallelogram(const TModelParallelogram& Par) {
  return SameModelParallelograms(Par, EmptyModelParallelogram);
}

bool SameParallelograms(const TParallelogram& A, const TParallelogram& B) { return A == B; }

bool IsEmptyParallelogram(const TParallelogram& Par) {
  return SameParallelograms(Par, EmptyParallelogram);
}

}  // namespace tavex
