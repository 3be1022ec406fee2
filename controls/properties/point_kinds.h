/*
 * Declares inspector rows holding a 2D point, a 3D point or an angle, kept as a value plus flags
 * for the parts that are undefined. When several objects are edited at once, Compound merges their
 * rows and flags what differs; SetupPoint later fills flagged coordinates from the object being
 * written, so a merged edit leaves them alone. Display settings are plain public fields, so
 * assigning one runs no code of the row.
 */
#pragma once
// Points (view coordinates, already converted by the owner) and angles.

#include "controls/properties/properties.h"

namespace tavex {

class TPropertyPoint : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyPoint, TProperty)
 public:
  using TProperty::TProperty;
  // A false result makes TProperties::CompoundWith delete the row when it pairs rows by ids. After
  // merging {1, 2} with {3, 2}, None1 is true and None2 false.
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override;
  // Y is left out: a caller that needs both coordinates reads Point().
  double AsDouble() const override { return FPoint.X; }
  bool AsBoolean() const override;
  // The point to give one edited object: undefined coordinates keep OldPoint's.
  TViewPoint SetupPoint(const TViewPoint& OldPoint) const;
  // An editor's value for coordinate 0 (X) or 1 (Y): stores it and reports the change.
  void ApplyCoordinate(int32_t Coordinate, double Value, bool None);

  const TViewPoint& Point() const { return FPoint; }
  void SetPoint(const TViewPoint& Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value);
  bool None1() const { return FNoneX; }
  void SetNone1(bool Value);
  bool None2() const { return FNoneY; }
  void SetNone2(bool Value);

  double Step = 1.0;
  int32_t ControlWidth = 200;
  bool Interactive = false;
  // Two digits here turn X = 1234.5 into 12+34.50 when PicketDecimal is 2; Y keeps its normal
  // format.
  uint8_t PicketPlusDigits = 0;
  uint8_t PicketDecimal = 0;
  bool XRangeCheck = false;
  double Xmin = 0, Xmax = 0;
  bool YRangeCheck = false;
  double Ymin = 0, Ymax = 0;
  // -1 falls back to the list's FloatDigits, so 1.5 reads 1.50 when that is 2; 0 drops the
  // decimals.
  int32_t DigitsX = -1, DigitsY = -1;

 private:
  TViewPoint FPoint{0, 0};
  bool FAllowNone = false;
  bool FNoneX = false;
  bool FNoneY = false;
};

class TPropertyPoint3D : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyPoint3D, TProperty)
 public:
  using TProperty::TProperty;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override;
  double AsDouble() const override { return FPoint.X; }
  bool AsBoolean() const override;
  TViewPoint3D SetupPoint(const TViewPoint3D& OldPoint) const;
  void ApplyCoordinate(int32_t Coordinate, double Value, bool None);

  const TViewPoint3D& Point() const { return FPoint; }
  void SetPoint(const TViewPoint3D& Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value);
  bool None1() const { return FNone[0]; }
  void SetNone1(bool Value) { SetNone(0, Value); }
  bool None2() const { return FNone[1]; }
  void SetNone2(bool Value) { SetNone(1, Value); }
  bool None3() const { return FNone[2]; }
  void SetNone3(bool Value) { SetNone(2, Value); }

  double Step = 1.0;
  int32_t ControlWidth = 200;
  bool Interactive = false;
  bool XRangeCheck = false;
  double Xmin = 0, Xmax = 0;
  bool YRangeCheck = false;
  double Ymin = 0, Ymax = 0;
  bool ZRangeCheck = false;
  double Zmin = 0, Zmax = 0;
  int32_t DigitsX = -1, DigitsY = -1, DigitsZ = -1;

 private:
  void SetNone(int32_t I, bool Value);
  TViewPoint3D FPoint{0, 0, 0};
  bool FAllowNone = false;
  bool FNone[3] = {false, false, false};
};

class TPropertyAngle : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyAngle, TProperty)
 public:
  using TProperty::TProperty;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override;
  // Radians, while AsInteger gives degrees: for pi/4 this returns about 0.785 and AsInteger 45.
  double AsDouble() const override { return FRadians; }
  // An exact comparison that ignores FNone, so a tiny nonzero angle counts as true.
  bool AsBoolean() const override { return FRadians != 0; }
  void ApplyRadians(double Value, bool None);

  double Radians() const { return FRadians; }
  void SetRadians(double Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value);
  bool None() const { return FNone; }
  void SetNone(bool Value);

  TAnglePrecision Precision = apDegreesMinutesSeconds;
  TAngleRange Range = arUnlimited;
  TAngleOrigin Origin = aoRightCCW;
  int32_t ControlWidth = 150;
  bool Interactive = false;

 private:
  double FRadians = 0;
  bool FAllowNone = false;
  bool FNone = false;
};

// Control widths of merged rows: equal stays, 0 (whole cell) wins, else the larger.
int32_t MergeControlWidth(int32_t A, int32_t B);

}  // namespace tavex
