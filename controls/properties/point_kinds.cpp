/*
 * Implements the rows for a 2D point, a 3D point and an angle, with the width merge they share.
 * Setters called by code store a value and raise ValueChanged; the Apply methods take an editor's
 * input, store it with its None flag and end with Changed(false). Compound joins the same row of
 * another object: a coordinate or angle that differs becomes None, while the stored number stays
 * that of this row. AsString then shows a question mark or nothing, and SetupPoint fills None
 * coordinates from the object's old point.
 */
#include "controls/properties/point_kinds.h"

#include <cmath>

#include "controls/properties/value_text.h"
#include "core/angles/angle_texts.h"
#include "core/geometry/points.h"
#include "core/text/number_text.h"

namespace tavex {

// The wider editor wins, 80 and 120 giving 120, but a 0 on either side gives 0.
int32_t MergeControlWidth(int32_t A, int32_t B) {
  if (A == B) return A;
  if (A == 0 || B == 0) return 0;
  return std::max(A, B);
}

namespace {
// Negative Digits stand for the list's FloatDigits; a row without an owner gets 2 decimals.
QString CoordinateText(double Value, int32_t Digits, const TProperty* Row) {
  const int32_t d = Digits >= 0 ? Digits : (Row->Owner() ? Row->Owner()->FloatDigits() : 2);
  return FloatToStrFixed(Value, d);
}
// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt(double V) { return int32_t(std::nearbyint(V)); }
}  // namespace

void TPropertyPoint::SetPoint(const TViewPoint& Value) {
  // Setting the same point again stops here and raises nothing.
  if (SameViewPoints(FPoint, Value)) return;
  FPoint = Value;
  ValueChanged();
}

void TPropertyPoint::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  // Turning it off can bring a stored number back in place of a question mark, so this direction
  // is announced.
  if (!Value) ValueChanged();
}

void TPropertyPoint::SetNone1(bool Value) {
  if (FNoneX == Value) return;
  FNoneX = Value;
  // While AllowNone is off the text ignores the flag, so there is no visible change to announce.
  if (FAllowNone) ValueChanged();
}

void TPropertyPoint::SetNone2(bool Value) {
  if (FNoneY == Value) return;
  FNoneY = Value;
  if (FAllowNone) ValueChanged();
}

void TPropertyPoint::ApplyCoordinate(int32_t Coordinate, double Value, bool None) {
  // A reference into FPoint, so the write below goes past SetPoint and its ValueChanged. Any
  // Coordinate other than 0 means Y.
  double& stored = Coordinate == 0 ? FPoint.X : FPoint.Y;
  if (SameValue(stored, Value)) return;
  stored = Value;
  if (Coordinate == 0)
    SetNone1(None);
  else
    SetNone2(None);
  // Comes last, so that whoever is notified finds both the number and its None flag stored.
  Changed(false);
}

QString TPropertyPoint::AsString() const {
  // The text is empty only when both are None; with X alone None it reads like "?; 5.00".
  if (FAllowNone && FNoneX && FNoneY) return QString();
  QString x, y;
  if (FAllowNone && FNoneX)
    x = QStringLiteral("?");
  else if (PicketPlusDigits != 0)
    x = PicketToStr(PicketDecimal, PicketPlusDigits, FPoint.X);
  else
    x = CoordinateText(FPoint.X, DigitsX, this);
  y = (FAllowNone && FNoneY) ? QStringLiteral("?") : CoordinateText(FPoint.Y, DigitsY, this);
  return QStringLiteral("%1; %2").arg(x, y);
}

int32_t TPropertyPoint::AsInteger() const { return RoundToInt(FPoint.X); }
// Looks at the stored point only; the None flags play no part.
bool TPropertyPoint::AsBoolean() const { return !IsUndefinedPoint(FPoint); }

// Makes the point to store in one object, so that a coordinate left undefined does not overwrite
// the object's own. With X None, a row of (10, 20) and an old point of (3, 4) give (3, 20). The
// flags count here even while AllowNone is off.
TViewPoint TPropertyPoint::SetupPoint(const TViewPoint& OldPoint) const {
  return {FNoneX ? OldPoint.X : FPoint.X, FNoneY ? OldPoint.Y : FPoint.Y};
}

bool TPropertyPoint::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  // The cast is valid only if the base Compound accepts nothing but rows of this class, so it must
  // stay behind that check.
  auto* s = static_cast<TPropertyPoint*>(Source);
  // X of 10 against 12 makes X None. AllowNone has to come on with it, or AsString would go on
  // showing 10 as if both objects had it.
  if (!SameValue(FPoint.X, s->FPoint.X)) FNoneX = FAllowNone = true;
  if (!SameValue(FPoint.Y, s->FPoint.Y)) FNoneY = FAllowNone = true;
  Step = std::min(Step, s->Step);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  FAllowNone = FAllowNone || s->FAllowNone;
  // The flags are only or-ed, so a None from an earlier merge survives the merges that follow.
  FNoneX = FNoneX || s->FNoneX;
  FNoneY = FNoneY || s->FNoneY;
  Interactive = Interactive && s->Interactive;
  // 2 against 3 gives -1, the list's own setting. Later merges leave it at -1 whatever they bring.
  if (DigitsX != s->DigitsX) DigitsX = -1;
  if (DigitsY != s->DigitsY) DigitsY = -1;
  return true;
}

void TPropertyPoint::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  // A row of another kind gives nil here and passes on only what the base class copies. The fields
  // are written directly, so no setter raises ValueChanged.
  if (auto* s = dynamic_cast<const TPropertyPoint*>(Source)) {
    FPoint = s->FPoint;
    Step = s->Step;
    ControlWidth = s->ControlWidth;
    FAllowNone = s->FAllowNone;
    FNoneX = s->FNoneX;
    FNoneY = s->FNoneY;
    Interactive = s->Interactive;
    DigitsX = s->DigitsX;
    DigitsY = s->DigitsY;
  }
}

void TPropertyPoint3D::SetPoint(const TViewPoint3D& Value) {
  if (SameViewPoints3D(FPoint, Value)) return;
  FPoint = Value;
  ValueChanged();
}

void TPropertyPoint3D::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  if (!Value) ValueChanged();
}

void TPropertyPoint3D::SetNone(int32_t I, bool Value) {
  if (FNone[I] == Value) return;
  FNone[I] = Value;
  if (FAllowNone) ValueChanged();
}

void TPropertyPoint3D::ApplyCoordinate(int32_t Coordinate, double Value, bool None) {
  double* c[3] = {&FPoint.X, &FPoint.Y, &FPoint.Z};
  // The range tests have to stand before SameValue, which already indexes c.
  if (Coordinate < 0 || Coordinate > 2 || SameValue(*c[Coordinate], Value)) return;
  *c[Coordinate] = Value;
  SetNone(Coordinate, None);
  Changed(false);
}

QString TPropertyPoint3D::AsString() const {
  // Three None coordinates give an empty text; fewer show as question marks in their places, as in
  // "1.00; ?; 3.00".
  if (FAllowNone && FNone[0] && FNone[1] && FNone[2]) return QString();
  const double v[3] = {FPoint.X, FPoint.Y, FPoint.Z};
  const int32_t d[3] = {DigitsX, DigitsY, DigitsZ};
  QString t[3];
  for (int i = 0; i < 3; ++i) t[i] = (FAllowNone && FNone[i]) ? QStringLiteral("?") : CoordinateText(v[i], d[i], this);
  return QStringLiteral("%1; %2; %3").arg(t[0], t[1], t[2]);
}

// X alone stands for the point as an integer.
int32_t TPropertyPoint3D::AsInteger() const { return RoundToInt(FPoint.X); }
bool TPropertyPoint3D::AsBoolean() const { return !IsUndefinedPoint3D(FPoint); }

TViewPoint3D TPropertyPoint3D::SetupPoint(const TViewPoint3D& OldPoint) const {
  return {FNone[0] ? OldPoint.X : FPoint.X, FNone[1] ? OldPoint.Y : FPoint.Y, FNone[2] ? OldPoint.Z : FPoint.Z};
}

bool TPropertyPoint3D::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  auto* s = static_cast<TPropertyPoint3D*>(Source);
  // Arrays in the order X, Y, Z let the loop pair each coordinate with its flag in FNone.
  const double mine[3] = {FPoint.X, FPoint.Y, FPoint.Z};
  const double theirs[3] = {s->FPoint.X, s->FPoint.Y, s->FPoint.Z};
  for (int i = 0; i < 3; ++i)
    if (!SameValue(mine[i], theirs[i])) FNone[i] = FAllowNone = true;
  Step = std::min(Step, s->Step);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  FAllowNone = FAllowNone || s->FAllowNone;
  for (int i = 0; i < 3; ++i) FNone[i] = FNone[i] || s->FNone[i];
  Interactive = Interactive && s->Interactive;
  if (DigitsX != s->DigitsX) DigitsX = -1;
  if (DigitsY != s->DigitsY) DigitsY = -1;
  if (DigitsZ != s->DigitsZ) DigitsZ = -1;
  return true;
}

void TPropertyPoint3D::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyPoint3D*>(Source)) {
    FPoint = s->FPoint;
    Step = s->Step;
    ControlWidth = s->ControlWidth;
    FAllowNone = s->FAllowNone;
    for (int i = 0; i < 3; ++i) FNone[i] = s->FNone[i];
    Interactive = s->Interactive;
    DigitsX = s->DigitsX;
    DigitsY = s->DigitsY;
    DigitsZ = s->DigitsZ;
  }
}

void TPropertyAngle::SetRadians(double Value) {
  if (SameValue(FRadians, Value)) return;
  FRadians = Value;
  ValueChanged();
}

void TPropertyAngle::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  if (!Value) ValueChanged();
}

void TPropertyAngle::SetNone(bool Value) {
  if (FNone == Value) return;
  FNone = Value;
  if (FAllowNone) ValueChanged();
}

void TPropertyAngle::ApplyRadians(double Value, bool None) {
  if (SameValue(FRadians, Value)) return;
  // SetRadians and SetNone may each raise ValueChanged; Changed(false) follows when both are
  // stored.
  SetRadians(Value);
  SetNone(None);
  Changed(false);
}

QString TPropertyAngle::AsString() const {
  // None counts only together with AllowNone; otherwise the stored angle is shown.
  if (FNone && FAllowNone) return QString();
  const uint8_t code = Precision == apDegrees ? 2 : (Precision == apDegreesMinutes ? 4 : 9);
  return FormatAngle(code, 1, FRadians);
}

// Whole degrees, though the row stores radians: 1.5708 gives 90.
int32_t TPropertyAngle::AsInteger() const { return RoundToInt(FRadians * 180 / M_PI); }

bool TPropertyAngle::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  auto* s = static_cast<TPropertyAngle*>(Source);
  if (!SameValue(FRadians, s->FRadians)) FNone = FAllowNone = true;
  // Settings that differ go to a fixed choice, not to that of either row. An unlimited range shuts
  // out neither object's angle, and seconds are the finest precision: degrees merged with minutes
  // give seconds.
  if (Range != s->Range) Range = arUnlimited;
  if (Origin != s->Origin) Origin = aoTopCW;
  if (Precision != s->Precision) Precision = apDegreesMinutesSeconds;
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  FAllowNone = FAllowNone || s->FAllowNone;
  FNone = FNone || s->FNone;
  Interactive = Interactive && s->Interactive;
  return true;
}

void TPropertyAngle::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyAngle*>(Source)) {
    FRadians = s->FRadians;
    Range = s->Range;
    Origin = s->Origin;
    Precision = s->Precision;
    ControlWidth = s->ControlWidth;
    FAllowNone = s->FAllowNone;
    FNone = s->FNone;
    Interactive = s->Interactive;
  }
}

}  // namespace tavex
