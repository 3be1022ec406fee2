#pragma once
// TPowerMeter: a measuring device of the network (type 90), a piece of
// equipment with its type from the meter catalogue, the characteristic it
// measures, control bounds, a correction coefficient, register and seal
// data, the archive of its readings and the identity under which telemetry
// hands in its values. Its own row is "Измерительный_прибор", its telemetry
// identity a row of "Коды_телеметрии", its readings rows of
// "Архив_показаний_приборов".
//
// The bounds are kept ordered: whenever the low bound would exceed the high
// one (a put, a save, a load) the two change places. A reading is written at
// once with its audit row, in a level of its own.

#include <QList>
#include <QString>

#include "objects/apparatus/power_equipment.h"
#include "objects/typelib/consumers_interfaces.h"

namespace tavex {

class TPowerMeter : public TPowerEquipment, public virtual IPowerMeter, public virtual ITelemetryObject {
 public:
  static constexpr int kOwnPropertyCount = 17;

  const TDispatchTable& DispatchTable() const override;

  // IPowerMeter
  int32_t MeterTypeID() override { return FMeterTypeID; }
  void SetMeterTypeID(int32_t Value) override;
  MeterTypeRecord MeterType() override { return FMeterType; }
  int32_t MeasurandTypeID() override { return FMeasurandTypeID; }
  void SetMeasurandTypeID(int32_t Value) override;
  MeasurandTypeRecord MeasurandType() override { return FMeasurandType; }
  int32_t IndicationCount() override { return int32_t(FIndications.size()); }
  IndicationRecord Indications(int32_t Index) override;
  void MakeMeasure(double Value, TOleDate DateTime, int32_t MeasuredTypeID, int32_t MeterTypeID) override;
  bool UseLowBound() override { return FUseLowBound; }
  void SetUseLowBound(bool Value) override;
  bool UseHighBound() override { return FUseHiBound; }
  void SetUseHighBound(bool Value) override;
  double LowControlBound() override { return FLowBound; }
  void SetLowControlBound(double Value) override;
  double HighControlBound() override { return FHiBound; }
  void SetHighControlBound(double Value) override;
  void RefreshIndications() override;
  double CoefficientCorrect() override { return FCoefficientCorrect; }
  void SetCoefficientCorrect(double Value) override;
  bool UseCoefficientCorrect() override { return FUseCoefficientCorrect; }
  void SetUseCoefficientCorrect(bool Value) override;
  QString RegisterNum() override { return FRegisterNum; }
  void SetRegisterNum(const QString& Value) override;
  QString Schema() override { return FSchema; }
  void SetSchema(const QString& Value) override;
  QString SealNum() override { return FSealNum; }
  void SetSealNum(const QString& Value) override;
  bool SelfProgram() override { return FSelfProgram; }
  void SetSelfProgram(bool Value) override;
  bool Seal() override { return FSeal; }
  void SetSeal(bool Value) override;

  // ITelemetryObject
  int32_t BaseID() override { return FID; }
  QString BaseGUID() override { return TPowerObject::GUID(); }
  int32_t FDSTID() override { return FFDSTID; }
  void SetFDSTID(int32_t Value) override;
  int32_t OMShemaId() override { return FOMShemaId; }
  void SetOMShemaId(int32_t Value) override;
  TelemetryObjectTypeConstants TelemetryObjectType() override { return totMeter; }
  // A number or a number's text (either decimal separator) is stored as a
  // reading of the meter's measurand at DateTime and answers true; any other
  // kind of value writes nothing and answers false. Status is not used.
  bool SetNewValue(const TVariant& Value, TOleDate DateTime, int32_t Status) override;
  QString TelemetrySettings() override { return QString(); }
  void SetTelemetrySettings(const QString&) override {}
  int32_t OMObjectId() override { return FOMObjectId; }
  void SetOMObjectId(int32_t Value) override;
  QString OMVarName() override { return FOMVarName; }
  void SetOMVarName(const QString& Value) override;

  // IPowerEquipment: a meter's model is its meter type (set through
  // MeterTypeID; the model's put stays the equipment's, which ignores it).
  int32_t ModelID() override { return FMeterTypeID; }
  QString ModelString() override { return FMeterType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The equipment's rows, then "Измерительный_прибор" and the telemetry
  // identity (none when the meter is not telemetered).
  void PostRows(bool IsNew) override;

 private:
  void OrderBounds();
  // One reading and its audit row in a level of the object's own; the
  // reading's id joins the list when the level stands.
  void WriteReading(double Value, TDateTime DateTime, int32_t MeasurandTypeID, int32_t MeterTypeID,
                    TDateTime AuditDate);

  int32_t FMeterTypeID = 0;
  MeterTypeRecord FMeterType;
  int32_t FMeasurandTypeID = 0;
  MeasurandTypeRecord FMeasurandType;
  QList<int32_t> FIndications;
  int32_t FFDSTID = 0;
  int32_t FOMShemaId = 0;
  int32_t FOMObjectId = 0;
  QString FOMVarName;
  bool FUseLowBound = false;
  bool FUseHiBound = false;
  bool FUseCoefficientCorrect = false;
  double FLowBound = 0;
  double FHiBound = 0;
  double FCoefficientCorrect = 0;
  QString FRegisterNum;
  QString FSchema;
  QString FSealNum;
  bool FSelfProgram = false;
  bool FSeal = false;
};

}  // namespace tavex
