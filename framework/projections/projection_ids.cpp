/*
 * Hands out the property ids of the projection pages and keeps, per id, the value that new
 * projections start with. Both tables are built once, on first use; the table of defaults takes
 * its keys from the ids, so asking for any default creates the ids first. Edited rows then
 * overwrite the current values, while the initial ones stay for a reset.
 */
#include "framework/projections/projection_ids.h"

#include <QHash>

#include "controls/properties/property.h"
#include "controls/properties/property_ids.h"

namespace tavex {

namespace {

constexpr int32_t kIdCount = int32_t(sizeof(TProjectionPropertyIds) / sizeof(int32_t));
static_assert(sizeof(TProjectionPropertyIds) == kIdCount * sizeof(int32_t), "the table holds ids only");

struct TRemembered {
  double Initial = 0;
  double Value = 0;
  TProjectionDefaultKind Kind = pdkNumber;
};

// Being a local static, the table is ready whenever the first caller needs it, even one that runs
// during static initialization.
QHash<int32_t, TRemembered>& Remembered() {
  static QHash<int32_t, TRemembered> Table = [] {
    const TProjectionPropertyIds& I = ProjectionIds();
    QHash<int32_t, TRemembered> T;
    auto Add = [&T](int32_t Id, double Initial, TProjectionDefaultKind Kind = pdkNumber) {
      T.insert(Id, {Initial, Initial, Kind});
    };
    Add(I.OriginX, 0);
    Add(I.OriginY, 0);
    Add(I.EllipsoidA, 6370997);
    Add(I.EllipsoidB, 6370997);
    Add(I.Sphere, 6370997);
    Add(I.PolarRadius, 6370997);
    Add(I.CentralMeridian, 0, pdkAngle);
    Add(I.ScaleFactor, 1);
    Add(I.Rotation, 0, pdkAngle);
    Add(I.StandardParallel, 45, pdkAngle);
    Add(I.StandardParallel1, 10, pdkAngle);
    Add(I.StandardParallel2, 80, pdkAngle);
    Add(I.K1, 1);
    Add(I.K2, 2);
    Add(I.PoleLatitude, 0, pdkAngle);
    Add(I.PoleLongitude, 0, pdkAngle);
    Add(I.P11, 1);
    Add(I.P12, 0);
    Add(I.P21, 0);
    Add(I.P22, 1);
    Add(I.P31, 0);
    Add(I.P32, 0);
    Add(I.P33, 1);
    Add(I.Angle, 0, pdkAngle);
    // The front and back points of the combined perspective cylindrical.
    Add(I.C, 3 * 6370997.0);
    Add(I.D, 2 * 6370997.0);
    // The edge meridians of the trapezoidal projection.
    Add(I.Meridian1, -45, pdkAngle);
    Add(I.Meridian2, 45, pdkAngle);
    return T;
  }();
  return Table;
}

}  // namespace

const TProjectionPropertyIds& ProjectionIds() {
  static const TProjectionPropertyIds Ids = [] {
    TProjectionPropertyIds Result;
    auto* Slot = reinterpret_cast<int32_t*>(&Result);
    // Fills the struct as a plain array of ids, so inserting a field shifts the ids of those after
    // it.
    for (int32_t I = 0; I < kIdCount; ++I) Slot[I] = NewPropertyId();
    return Result;
  }();
  return Ids;
}

int32_t ProjectionIdCount() { return kIdCount; }

double ProjectionDefault(int32_t Id) {
  auto It = Remembered().constFind(Id);
  return It == Remembered().constEnd() ? 0 : It->Value;
}

void SetProjectionDefault(int32_t Id, double Value) {
  auto It = Remembered().find(Id);
  // An unknown id is ignored, not added, because its kind would be unknown.
  if (It != Remembered().end()) It->Value = Value;
}

void RegisterProjectionDefault(int32_t Id, double InitialValue, TProjectionDefaultKind Kind) {
  // The check keeps a repeated registration from overwriting a value already entered.
  if (!Remembered().contains(Id)) Remembered().insert(Id, {InitialValue, InitialValue, Kind});
}

void RememberProjectionDefault(const TProperty* Prop) {
  if (!Prop) return;
  auto It = Remembered().find(Prop->Id());
  if (It == Remembered().end()) return;
  switch (It->Kind) {
    case pdkNumber:
      It->Value = Prop->AsDouble();
      break;
    case pdkAngle:
      // Radians to degrees, 180/π: an edited π/4 is remembered as 45, matching the degrees of the
      // initial values.
      It->Value = Prop->AsDouble() * 57.295779513082320877;
      break;
    case pdkBoolean:
      It->Value = Prop->AsBoolean() ? 1 : 0;
      break;
    case pdkInteger:
      It->Value = Prop->AsInteger();
      break;
  }
}

void ResetProjectionDefaults() {
  for (TRemembered& R : Remembered()) R.Value = R.Initial;
}

}  // namespace tavex
