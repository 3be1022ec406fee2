#pragma once
// The property ids of the projection property pages, taken once for the
// whole program, and the remembered defaults: the last value entered for each
// editable projection parameter, which new projections start with.

#include <cstdint>

namespace tavex {

class TProperty;

// Every row and heading of a projection page carries one of these ids, and
// SetProperty compares the edited row's id with them. K1 and K2 are shared
// by every class that edits control coefficients.
struct TProjectionPropertyIds {
  // Origin
  int32_t OriginSection, OriginX, OriginY;
  // Reference surface and the parameters of the world projections
  int32_t SphereSection, SphereType, Sphere;
  int32_t EllipsoidSection, EllipsoidType, EllipsoidA, EllipsoidB;
  int32_t PoleSection, PoleLatitude, PoleLongitude;
  int32_t ParametersSection, PolarRadius, StandardParallel, StandardParallel1, StandardParallel2, CentralMeridian,
      ScaleFactor, Rotation;
  int32_t CoefficientsSection, K1, K2;
  // Affine and rotation projections
  int32_t MatrixSection, P11, P12, P21, P22, P31, P32, P33, Angle;
  // Headings of the family pages
  int32_t ProjectionPointsSection, FamilyCoefficientsSection, CoefficientSection, PerspectiveSection,
      AnamorphAreaSection, DisplaySection, AnamorphCellsSection, AnamorphVectorsSection, VectorLabelX,
      VectorLabelY;
  // Values of the family pages
  int32_t C, D, Meridian1, Meridian2, Distance, FlatInterpolation, AreaXmin, AreaYmin, AreaXmax, AreaYmax, CountX,
      CountY, VectorX, VectorY;
};

// Taken from NewPropertyId on first use, in the order of the fields.
const TProjectionPropertyIds& ProjectionIds();
// How many ids the table holds.
int32_t ProjectionIdCount();

// How a remembered value is read from an edited row.
enum TProjectionDefaultKind : uint8_t {
  pdkNumber,   // AsDouble
  pdkAngle,    // AsDouble, radians on the page, kept in degrees
  pdkBoolean,  // AsBoolean, kept as 0 or 1
  pdkInteger,  // AsInteger
};

// The remembered value of a parameter id (0 for an id nobody registered).
double ProjectionDefault(int32_t Id);
void SetProjectionDefault(int32_t Id, double Value);
// Adds a parameter with its initial value; a family class registers its own
// parameters this way. Registering an id again keeps its current value.
void RegisterProjectionDefault(int32_t Id, double InitialValue, TProjectionDefaultKind Kind);
// Keeps the value of an edited row when its id is a registered parameter;
// other rows are ignored.
void RememberProjectionDefault(const TProperty* Prop);
// Every remembered value back to its initial value (tests and a fresh start).
void ResetProjectionDefaults();

}  // namespace tavex
