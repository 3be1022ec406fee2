#pragma once
// Elementary operations on points: comparison within the default tolerance,
// distances, polar construction, mid and weighted points, rotation.
// Angles are radians counter-clockwise from +X.

#include "core/geometry/records.h"

namespace tavex {

bool IntPointsEqual(const TPoint& A, const TPoint& B);
double IntPointDistance(const TPoint& A, const TPoint& B);
double IntPointToPointDistance(const TPoint& A, const TDoublePoint& B);

// One coordinate the same value as 1.7e308 makes the point undefined.
bool IsUndefinedPoint(const TDoublePoint& P);
bool IsUndefinedPoint3D(const TDoublePoint3D& P);

bool SameDoublePoints(const TDoublePoint& A, const TDoublePoint& B);
bool SameFlatPoints(const TFlatPoint& A, const TFlatPoint& B);
bool SameModelPoints(const TModelPoint& A, const TModelPoint& B);
bool SameViewPoints(const TViewPoint& A, const TViewPoint& B);
bool SamePoints3D(const TDoublePoint3D& A, const TDoublePoint3D& B);
bool SameViewPoints3D(const TViewPoint3D& A, const TViewPoint3D& B);

// Euclidean distances through the overflow-safe hypotenuse.
double PointsDistance(const TDoublePoint& A, const TDoublePoint& B);
double FlatDistance(const TFlatPoint& A, const TFlatPoint& B);
double ModelDistance(const TModelPoint& A, const TModelPoint& B);
double VectorLength(const TDoublePoint& V);
// Distance of the projections on the XY plane.
double PlanDistance3D(const TDoublePoint3D& A, const TDoublePoint3D& B);
double Distance3D(const TDoublePoint3D& A, const TDoublePoint3D& B);

TFlatPoint FlatPointSum(const TFlatPoint& A, const TFlatPoint& B);
TModelPoint ModelPointSum(const TModelPoint& A, const TModelPoint& B);
// B − A.
TFlatPoint FlatPointDifference(const TFlatPoint& A, const TFlatPoint& B);

TModelPoint PolarPoint(const TModelPoint& P, double Distance, double Angle);
TModelPoint PolarPointD(const TModelPoint& P, double Angle, double Distance);

TModelPoint MidPoint(const TModelPoint& A, const TModelPoint& B);
TModelPoint MidPointXY(double X1, double Y1, double X2, double Y2);
// (WA·A + WB·B)/(WA + WB); the midpoint when the weights sum to zero or the
// arithmetic overflows.
TModelPoint WeightedPoint(const TModelPoint& A, const TModelPoint& B, double WA, double WB);
double WeightedValue(double V1, double V2, double W1, double W2);

// Turns P about Center by Angle counter-clockwise.
void RotatePoint(TModelPoint& P, const TModelPoint& Center, double Angle);
void RotatePointAboutOrigin(TModelPoint& P, double Angle);
void RotateXY(double& X, double& Y, double Angle, double CX, double CY);

}  // namespace tavex
