#pragma once
// The angle field: whole degrees in the field itself, minutes and seconds in
// two small fields inside its frame, a range that folds every value, and a
// precision that hides the seconds or the minutes.

#include <QLabel>

#include "controls/edits/numeric_edits.h"
#include "controls/properties/property_types.h"

namespace tavex {

void AngleRangeBounds(TAngleRange Range, double& Lo, double& Hi);
// Folds A by the range's width into the range (unlimited: unchanged).
double FoldAngle(double A, TAngleRange Range);

class TAngleEdit;

class TMinSecEdit : public TFloatEdit {
 public:
  TMinSecEdit(TAngleEdit* AngleEdit, QWidget* Parent, bool Seconds);
  TAngleEdit* AngleEdit() const { return FAngleEdit; }

 protected:
  void DoModify(TModifyReason Reason) override;
  void Change() override;
  void UpDown(TUpDownDirection Direction) override;
  void JumpToValue(int Kind) override;
  void keyPressEvent(QKeyEvent* E) override;
  bool focusNextPrevChild(bool Next) override;

 private:
  TAngleEdit* FAngleEdit;
  bool FSeconds;
};

class TAngleEdit : public TCustomFloatEdit {
 public:
  explicit TAngleEdit(QWidget* Parent = nullptr);

  double Angle() const;
  void SetAngleProperty(double Value);  // the property write: reports mrManual
  void SetAngle(double Value);          // silent
  double Radians() const;
  void SetRadians(double Value);
  double ExtendedAngle() const;  // 1.7e308 while None
  double Degrees() const;
  double Minutes() const;
  double Seconds() const;
  void SetDegrees(double Value);
  void SetMinutes(double Value);
  void SetSeconds(double Value);

  TAngleRange Range() const { return FRange; }
  void SetRange(TAngleRange Value);
  TAngleOrigin Origin() const { return FOrigin; }
  void SetOrigin(TAngleOrigin Value) { FOrigin = Value; }
  TAnglePrecision AnglePrecision() const { return FPrecision; }
  void SetAnglePrecision(TAnglePrecision Value);
  bool LeadingZeros() const { return FLeadingZeros; }
  void SetLeadingZeros(bool Value);
  int SecondsDigits() const { return FSecondsDigits; }
  void SetSecondsDigits(int Value) { FSecondsDigits = std::clamp(Value, -1, 3); }
  bool EnterAsTab() const { return FEnterAsTab; }
  void SetEnterAsTab(bool Value) { FEnterAsTab = Value; }

  TMinSecEdit* MinutesEdit() const { return FMinutes; }
  TMinSecEdit* SecondsEdit() const { return FSeconds; }
  QLabel* SignDegree() const { return FSignDegree; }

  // Moves the focus to the next control of the window outside this field.
  void FocusNextControl();
  // Steps the angle by the field's steps (1, 1/60 or 1/3600 of a degree).
  void StepAngle(TUpDownDirection Direction, double Small, double Large, bool BySign);

 protected:
  bool GetNone() const override;
  void SetNone(bool Value) override;
  void SetAllowNone(bool Value) override;
  void CheckValue() override;
  QString GetModifyText() const override;
  void UpDown(TUpDownDirection Direction) override;
  void JumpToValue(int Kind) override;
  void ArrangeControls() override;
  QWidget* CreatePopupControl() override;
  void Change() override;
  void keyPressEvent(QKeyEvent* E) override;
  void changeEvent(QEvent* E) override;

 private:
  friend class TMinSecEdit;
  void WriteAngle(double X);
  void UpdateEnabled();
  TMinSecEdit* FMinutes = nullptr;
  TMinSecEdit* FSeconds = nullptr;
  QLabel* FSignDegree = nullptr;
  QLabel* FSignMinutes = nullptr;
  QLabel* FSignSeconds = nullptr;
  TAngleOrigin FOrigin = aoTopCW;
  TAngleRange FRange = arUnlimited;
  TAnglePrecision FPrecision = apDegreesMinutesSeconds;
  bool FLeadingZeros = true;
  int FSecondsDigits = -1;
  bool FEnterAsTab = false;
};

}  // namespace tavex
