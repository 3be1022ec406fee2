#pragma once
// Corners and comparison of parallelograms. A TModelParallelogram has its
// main corner at 1 (fourth corner C0 + C2 − C1); a TParallelogramF has the
// shared corner at 0 (fourth corner C1 + C2 − C0).
//
// The parameters of a model parallelogram (and of the ellipse whose leader
// it is): Width |C2 − C1|, Height |C0 − C1|, Mirrored (the ring C0, C1, C2
// runs clockwise, Y up, or is degenerate), Rotation (the direction of
// C1 → C2, plus π when mirrored, in [0, 2π)) and Skew (how far C1 → C0
// leans from the perpendicular of the width side, in (−π/2, π/2)).

#include "core/geometry/records.h"

namespace tavex {

TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& Par);
// The same rule on three plain points: P0 + P2 − P1.
TDoublePoint ParallelogramFourthCornerD(const TDoublePoint& P0, const TDoublePoint& P1,
                                        const TDoublePoint& P2);
TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& Par);
// C0, C1, C2, C3 in ring order.
TModelQuadrangle ModelParallelogramToQuadrangle(const TModelParallelogram& Par);
TModelPoint ModelParallelogramMainCorner(const TModelParallelogram& Par);

// ---------------------------------------------------------------------------
// Parameters

double ModelParallelogramWidth(const TModelParallelogram& Par);
double ModelParallelogramHeight(const TModelParallelogram& Par);
bool IsMirroredParallelogram(const TModelParallelogram& Par);
// Without a width side (C1 = C2) the base direction is that of C1 → C0
// less π/2, and 0 when all three corners coincide (which counts as
// mirrored, so the rotation is π).
double EllipseRotation(const TModelParallelogram& Par);
// 0 when C1 equals C0 or C2.
double ModelParallelogramSkew(const TModelParallelogram& Par);
// All five at once; returns Mirrored.
bool EllipseParameters(const TModelParallelogram& Par, double& Width, double& Height,
                       double& Rotation, double& Skew, bool& Mirrored);
// The parallelogram rebuilt about its centre with one parameter changed;
// a value the same as the present one (SameValue) changes nothing.
void SetEllipseWidth(TModelParallelogram& Par, double Value);
void SetEllipseHeight(TModelParallelogram& Par, double Value);
void SetEllipseRotation(TModelParallelogram& Par, double Value);
void SetEllipseSkew(TModelParallelogram& Par, double Value);

// With u = (cos R, sin R), v = (−sin(R − S), cos(R − S)) and w = Width,
// negated when Mirrored: from the centre M, C0 = M − (w/2)u + (H/2)v,
// C1 = M − (w/2)u − (H/2)v, C2 = M + (w/2)u − (H/2)v.
void BuildEllipseLeader(TModelParallelogram& Par, const TModelPoint& Center, bool Mirrored,
                        double Width, double Height, double Rotation, double Skew);
// From the main corner K: C0 = K + H·v, C1 = K, C2 = K + w·u.
void BuildModelParallelogram(TModelParallelogram& Par, const TModelPoint& MainCorner, bool Mirrored,
                             double Width, double Height, double Rotation, double Skew);
void MakeModelParallelogram(const TModelPoint& MainCorner, bool Mirrored, TModelParallelogram& Par,
                            double Width, double Height, double Rotation, double Skew);

// ---------------------------------------------------------------------------
// Measures

// The midpoint of C0 and C2.
TModelPoint EllipseCenter(const TModelParallelogram& Par);
TModelPoint EllipseCenter(const TModelEllipse& Ellipse);
double ModelParallelogramArea(const TModelParallelogram& Par);
TModelRect ModelParallelogramBounds(const TModelParallelogram& Par);
// C1 + U·(C2 − C1) + V·(C0 − C1).
void ModelParallelogramPoint(const TModelParallelogram& Par, TModelPoint& R, double U, double V);
// The even-odd test of the four corners.
bool PointInModelParallelogram(const TModelPoint& P, const TModelParallelogram& Par);
// DistanceToPolygon of the four corners: InsideDistance inside.
double ModelParallelogramDistanceTo(const TModelParallelogram& Par, const TModelPoint& P,
                                    double InsideDistance);

// ---------------------------------------------------------------------------
// Comparison

bool SameModelParallelograms(const TModelParallelogram& A, const TModelParallelogram& B);
bool IsEmptyModelParallelogram(const TModelParallelogram& Par);
bool SameParallelograms(const TParallelogram& A, const TParallelogram& B);
bool IsEmptyParallelogram(const TParallelogram& Par);

}  // namespace tavex
