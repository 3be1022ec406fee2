#pragma once
// TPowerDefect: a fault found on a network object, a row of "Неисправность".
// Its causes are rows of "Причина_неисправности", written and deleted the
// moment they are added or removed; the list shows the causes the catalogue
// lists for the defect's current kind.

#include <QList>
#include <QString>

#include "objects/typelib/interfaces.h"
#include "objects/works/work_statements.h"

namespace tavex {

class TPowerDefect : public TAutoObject, public virtual IPowerDefect {
 public:
  struct TCause {
    QString Description;
    int32_t CauseTypeID = 0;
  };

  const TDispatchTable& DispatchTable() const override;

  // What the creating object sets directly.
  void SetPowerObject(const ComPtr<IPowerObject>& Value) { FPowerObject = Value; }
  void SetDefectID(int32_t Value) { FDefectID = Value; }
  bool Modified() const { return FModified; }

  // IPowerDefect
  int32_t DefectID() override { return FDefectID; }
  int32_t DefectTypeID() override { return FDefectTypeID; }
  void SetDefectTypeID(int32_t Value) override { Store(FDefectTypeID, Value); }
  QString DefectTypeString() override { return FDefectTypeString; }
  ComPtr<IPowerObject> PowerObject() override { return FPowerObject; }
  double Value() override { return FValue; }
  void SetValue(double Value) override { Store(FValue, Value); }
  QString MeasureUnit() override { return FMeasureUnit; }
  void Post() override;
  void Refresh() override;
  TOleDate NeedRepairDate() override { return FNeedRepairDate; }
  void SetNeedRepairDate(TOleDate Value) override { Store(FNeedRepairDate, Value.Value); }
  QString Notes() override { return FNotes; }
  void SetNotes(const QString& Value) override { Store(FNotes, Value); }
  int32_t CauseCount() override { return int32_t(FCauses.size()); }
  QString Causes(int32_t Index) override { return Cause(Index).Description; }
  int32_t AddCause(int32_t CauseTypeID) override;
  void DeleteCause(int32_t Index) override;
  void RefreshCauses() override;
  TOleDate DetectionDate() override { return FDetectionDate; }
  void SetDetectionDate(TOleDate Value) override { Store(FDetectionDate, Value.Value); }
  TOleDate RepairDate() override { return FRepairDate; }
  void SetRepairDate(TOleDate Value) override { Store(FRepairDate, Value.Value); }
  bool RepairedNow() override { return FRepairDate > 0; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  template <class T, class V>
  void Store(T& Field, const V& Value) {
    Field = Value;
    FModified = true;
  }
  const TCause& Cause(int32_t Index) const;
  // Reads the stored row of FDefectID with its kind's description and
  // unit; false when there is no row.
  bool ReadRow(bool AllColumns);

  int32_t FDefectID = -1;
  // The key of the defect's last audit row as read or saved: its version
  // (-1 while unknown: a save then checks nothing).
  int32_t FLastChange = -1;
  // A save whose commit answer was lost: what it may have stored.
  TMaybeStoredItem FMaybeStored;
  ComPtr<IPowerObject> FPowerObject;
  int32_t FDefectTypeID = 0;
  QString FDefectTypeString;
  QString FMeasureUnit;
  double FValue = 0;
  bool FModified = false;
  TDateTime FNeedRepairDate = 0;
  QString FNotes;
  QList<TCause> FCauses;
  TDateTime FDetectionDate = 0;
  TDateTime FRepairDate = 0;
};

}  // namespace tavex
