#pragma once
// The busbars of a section or a cell: rows of "Шина" hanging on the owner
// by its id, the list that loads, adds, deletes and exchanges them as one
// text, and the element with its catalogue descriptions kept until its ids
// change.

#include <QList>
#include <QSet>
#include <QString>

#include "objects/fittings/power_fittings.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

class TRowsQuery;

class TPowerBuses;

class TPowerBus : public TAutoObject, public virtual IPowerBus {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetOwner(const ComPtr<TPowerBuses>& Owner) { FOwnerBuses = Owner; }
  void SetID(int32_t Value) { FID = Value; }

  QString Name() override { return FName; }
  void SetName(const QString& Value) override { FName = Value; }
  int32_t Id() override { return FID; }
  ComPtr<IPowerBuses> OwnerBuses() override;
  int32_t BusTypeID() override { return FBusTypeID; }
  void SetBusTypeID(int32_t Value) override;
  QString BusTypeString() override;
  double Section() override { return FSection; }
  void SetSection(double Value) override { FSection = Value; }
  double Length() override { return FLength; }
  void SetLength(double Value) override { FLength = Value; }
  double Imax() override { return FImax; }
  void SetImax(double Value) override { FImax = Value; }
  int32_t CableTypeID() override { return FCableTypeID; }
  void SetCableTypeID(int32_t Value) override;
  CableTypeRecord CableType() override;
  int32_t WireTypeID() override { return FWireTypeID; }
  void SetWireTypeID(int32_t Value) override;
  WireTypeRecord WireType() override;
  int32_t BusMaterialID() override { return FBusMaterialID; }
  void SetBusMaterialID(int32_t Value) override;
  QString BusMaterialString() override;
  int32_t BusProfileID() override { return FBusProfileID; }
  void SetBusProfileID(int32_t Value) override;
  QString BusProfileString() override;
  void Post() override;
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void ClearCaches();

  int32_t FID = 0;
  QString FName;
  ComPtr<TPowerBuses> FOwnerBuses;
  int32_t FBusTypeID = 0;
  double FSection = 0;
  double FLength = 0;
  double FImax = 0;
  int32_t FCableTypeID = 0;
  int32_t FWireTypeID = 0;
  int32_t FBusMaterialID = 0;
  int32_t FBusProfileID = 0;
  // The row as this bus last read or wrote it (WriteFittingRow).
  TFittingRow Row();
  QList<QVariant> FStored;
  // The row read (locked with Lock); false when it is gone (the id then 0).
  bool ReadRow(bool Lock);
  // The columns of the query's current row, taken as read.
  void TakeRow(TRowsQuery& Q);
  // The key and the columns From read or wrote last.
  void TakeReadState(const TPowerBus& From);
  friend class TPowerBuses;
  TMaybeStoredFitting FMaybeStored;
  QString FBusType;
  WireTypeRecord FWireType;
  CableTypeRecord FCableType;
  QString FMaterial;
  QString FProfile;
};

class TPowerBuses : public TAutoObject, public virtual IPowerBuses {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }

  int32_t BusCount() override { return int32_t(FBuses.size()); }
  ComPtr<IPowerBus> Buses(int32_t Index) override;
  ComPtr<IPowerBus> AddBus() override;
  void DeleteBus(int32_t Index) override;
  void RefreshBuses() override;
  int32_t OwnerID() override { return FObjectID; }
  void SetOwnerID(int32_t Value) override { FObjectID = Value; }
  ComPtr<IPowerObject> OwnerObject() override;
  QString BusesString() override;
  void SetBusesString(const QString& Value) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TPowerBus;
  // A bus of the list was saved: the list's copy of its row is read again
  // when it is handed out next.
  void Stored(const TPowerBus& Bus);
  int32_t FObjectID = 0;
  ComPtr<IPowerInfoSystem> FInfoSystem;
  QList<int32_t> FBuses;
  // The rows the list read with its keys (no owner: the list holds them),
  // each bus handed out a copy of its row, so a list is one statement.
  QList<ComPtr<TPowerBus>> FBusRows;
  // The keys of the rows a bus's save went through since the list was read
  // (it wrote only what it changed, and a level around it may be undone).
  QSet<int32_t> FBusesSaved;
};

}  // namespace tavex
