#pragma once
// The sites of the network: the substation (row of "Подстанция", a postal
// address, its voltage class from the server over its contents), the
// storehouse (row of "Склад", a postal address, a voltage class held in
// memory only) and the generating station (the common row only).
//
// A load that finds no class row leaves the object absent (id 0) and new,
// with no GUID: its next save stores a new object.

#include "objects/model/power_object.h"
#include "objects/substations/site_address.h"
#include "objects/typelib/substations_interfaces.h"

namespace tavex {

class TPowerSubStation : public TPowerObject, public virtual IPowerSubStation {
 public:
  static constexpr int kOwnPropertyCount = 6;

  const TDispatchTable& DispatchTable() const override;

  // IPowerSubStation
  int32_t StationTypeID() override { return FStationTypeID; }
  void SetStationTypeID(int32_t Value) override;
  QString StationTypeDesc() override;
  QString OnlineService() override { return FOnlineService; }
  void SetOnlineService(const QString& Value) override;
  QString LinkType() override { return FLinkType; }
  void SetLinkType(const QString& Value) override;
  ComPtr<IBaseAddress> Address() override { return FAddress.Get(FID <= 0); }
  double Inom() override { return FInom; }
  void SetInom(double Value) override;

  // IPowerObject
  void Post() override;
  void Refresh() override;
  bool Modified() override;
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override;
  double CalculateUnits() override;
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FStationTypeID = 0;
  QString FOnlineService;
  QString FLinkType;
  TSiteAddress FAddress;
  int32_t FUnomID = 0;
  double FInom = 0;
};

class TPowerStorage : public TPowerObject, public virtual IPowerStorage {
 public:
  static constexpr int kOwnPropertyCount = 1;

  const TDispatchTable& DispatchTable() const override;

  // IPowerStorage
  ComPtr<IBaseAddress> Address() override { return FAddress.Get(FID <= 0); }

  // IPowerObject
  void Post() override;
  void Refresh() override;
  bool Modified() override;
  int32_t UnomID() override { return FTmpUnomID; }
  // Held in memory only: not a change of the object.
  void SetUnomID(int32_t Value) override { FTmpUnomID = Value; }
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  TSiteAddress FAddress;
  int32_t FTmpUnomID = 0;
};

// Stations, hydro and nuclear stations, pumping stations and wells.
class TPowerStation : public TPowerObject, public virtual IPowerStation {
 public:
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The maintenance units of a substation of a voltage class: 220 kV 210,
// 110 kV 105, 35 kV 75, any other class 0.
double SubStationUnits(int32_t UnomID);

}  // namespace tavex
