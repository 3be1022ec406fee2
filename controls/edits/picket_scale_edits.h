#pragma once
// The chainage field (12+34.50: pickets and the offset within one), stepping
// the part under the caret, and the map scale field (1:500) with its list of
// standard scales and multiplicative steps.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "controls/edits/numeric_edits.h"
#include "controls/properties/property_types.h"
#include "controls/properties/value_text.h"

namespace tavex {

bool StrToScale(const QString& Text, double& Scale);
// The ten items of a standard row (empty for srCustom).
QStringList StandardScaleItems(TScaleRow Row);

class TPicketEdit : public TCustomFloatEdit {
 public:
  explicit TPicketEdit(QWidget* Parent = nullptr);

  uint8_t Decimal() const { return FDecimal; }
  void SetDecimal(uint8_t Value);
  uint8_t PlusDigits() const { return FPlusDigits; }
  void SetPlusDigits(uint8_t Value);

  QString ValueToText(double X) const override;
  double TextToValue() const override;

 protected:
  QString GetDisplayValue() const override;
  void UpDown(TUpDownDirection Direction) override;
  void DoModify(TModifyReason Reason) override;

 private:
  uint8_t FDecimal = 2;
  uint8_t FPlusDigits = 2;
};

class TScaleEdit : public TCustomComplexEdit {
 public:
  explicit TScaleEdit(QWidget* Parent = nullptr);

  // Reading commits typed text first (and may raise the events below).
  double Scale();
  void SetScaleProperty(double Value);  // clamps; OnChange + OnEnter, or OnEnterNoChange
  void SetScale(double Value);          // clamps; no event
  double MinScale() const { return FMinScale; }
  void SetMinScale(double Value);
  double MaxScale() const { return FMaxScale; }
  void SetMaxScale(double Value);
  TScaleRow ScaleRow() const { return FScaleRow; }
  void SetScaleRow(TScaleRow Value);
  QStringList Items() const { return ComboItems(); }
  void SetItems(const QStringList& Value);
  bool BorderStyle() const { return hasFrame(); }
  void SetBorderStyle(bool Single) { setFrame(Single); }
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }

  // Reads the text; true when a different scale was accepted.
  bool ApplyText();
  // Puts the text of the accepted scale back; true when it was replaced.
  bool RestoreText();

  TNotifyEvent OnEnter;
  TNotifyEvent OnEnterNoChange;

 protected:
  void UpDown(TUpDownDirection Direction) override;
  bool IsValidChar(QChar Key) override;
  void keyPressEvent(QKeyEvent* E) override;

 private:
  double Clamp(double V) const;
  double FScale = 1;
  double FMinScale = 1e-33;
  double FMaxScale = 1e33;
  bool FIntegralHeight = true;
  TScaleRow FScaleRow = srCustom;
};

}  // namespace tavex
