#pragma once
// TPowerMeasure: one measurement of a network object, a row of "Измерение"
// and one row of "Значения_измерений" per value kind of its kind. A save
// replaces the value rows as a whole with one DELETE and one INSERT.

#include <QList>
#include <QString>

#include "objects/typelib/interfaces.h"
#include "objects/works/work_statements.h"

namespace tavex {

class TPowerMeasure : public TAutoObject, public virtual IPowerMeasure {
 public:
  const TDispatchTable& DispatchTable() const override;

  // What the creating object sets directly.
  void SetPowerObject(const ComPtr<IPowerObject>& Value) { FPowerObject = Value; }
  void SetMeasureID(int32_t Value) { FMeasureID = Value; }
  bool Modified() const { return FModified; }

  // IPowerMeasure
  int32_t MeasureID() override { return FMeasureID; }
  ComPtr<IPowerObject> PowerObject() override { return FPowerObject; }
  int32_t MeasureTypeID() override { return FMeasureTypeID; }
  void SetMeasureTypeID(int32_t Value) override;
  QString MeasureTypeString() override { return FMeasureTypeString; }
  int32_t ValueCount() override { return int32_t(FValues.size()); }
  double Values(int32_t Index) override;
  void SetValues(int32_t Index, double Value) override;
  QString ValueNames(int32_t Index) override;
  QString ValueUnits(int32_t Index) override;
  void Post() override;
  void Refresh() override;
  TOleDate MeasureDate() override { return FMeasureDate; }
  void SetMeasureDate(TOleDate Value) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void CheckIndex(int32_t Index) const;

  int32_t FMeasureID = -1;
  // The key of the measure's last audit row as read or saved: its version
  // (-1 while unknown: a save then checks nothing).
  int32_t FLastChange = -1;
  // A save whose commit answer was lost: what it may have stored.
  TMaybeStoredItem FMaybeStored;
  ComPtr<IPowerObject> FPowerObject;
  int32_t FMeasureTypeID = 0;
  QString FMeasureTypeString;
  QList<int32_t> FValueTypeIDs;
  QList<double> FValues;
  bool FModified = false;
  QList<QString> FValueNames;
  QList<QString> FValueUnits;
  TDateTime FMeasureDate = 0;
};

}  // namespace tavex
