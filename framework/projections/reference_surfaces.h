#pragma once
// The built-in reference spheres and ellipsoids of the world projections.
// Entry 0 of each table is the user-defined surface; the user-defined
// ellipsoid starts with Krasovsky's axes.

#include <QList>
#include <QString>

namespace tavex {

struct TReferenceSphere {
  double R;  // metres
  QString Name;
};

struct TReferenceEllipsoid {
  double A;  // semi-major axis, metres
  double B;  // semi-minor axis, metres
  QString Name;
  QString Countries;  // empty for some entries
};

// 3 spheres and 38 ellipsoids, in their fixed order (stored projections
// refer to them by index).
const QList<TReferenceSphere>& ReferenceSpheres();
const QList<TReferenceEllipsoid>& ReferenceEllipsoids();

// Index of the first entry with these axes (the sphere: its radius) within
// 1e-6 m, skipping the user-defined entry 0; 0 when none matches.
int FindReferenceSphere(double R);
int FindReferenceEllipsoid(double A, double B);

}  // namespace tavex
