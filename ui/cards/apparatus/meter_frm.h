#pragma once
// TMeterFrm: the card of a measuring instrument (type code 90): its type
// with the type's data and measuring limits, the measured quantity among
// those of the type, placement, warning thresholds, correction, register
// and seal data; readings recorded by "Зафиксировать" into the meter's
// archive and listed on "Архив измерений"; its telemetry codes.

#include "ui/cards/base/table_card.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace tavex {

class TFloatEdit;
class TSwitchTelemetryPage;
class TTimeEdit;

class TMeterFrm : public TTableCard {
 public:
  explicit TMeterFrm(QWidget* Owner);

  bool PostFrame() override;

  QPushButton* MakeMeasureButton() const { return FMakeMeasure; }
  TFloatEdit* ValueEdit() const { return FValue; }
  TTimeEdit* TimeEdit() const { return FTime; }
  QTreeWidget* IndicationView() const { return FIndications; }
  TSwitchTelemetryPage* TelemetryPage() const { return FTele; }

  // "Зафиксировать": the typed value, corrected by the stored coefficient
  // when the meter uses one, goes into the archive; the field keeps what
  // was typed.
  void MakeMeasureButtonClick();
  void UpdateIndicationHistory();

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  int32_t TypeID();
  void TypePicked();
  // The quantities of the type, each shown as its name and unit.
  void NameMeasurands();
  void UpdateBoundEdits();
  void Refuse(const QString& Message, const QString& Control);

  QGroupBox* FReadings;
  TTimeEdit* FTime;
  TFloatEdit* FValue;
  QPushButton* FMakeMeasure;
  QTreeWidget* FIndications;
  TSwitchTelemetryPage* FTele;
};

}  // namespace tavex
