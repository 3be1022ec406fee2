#pragma once
// TPowerSupplyContract: the contract under which consuming objects are
// supplied, a row of "SupplyContracts" with its account devices (meters, by
// object id, each with its kind of account, rows of "Прибор_учета") and its
// tariffs (rows of "Тарифы_потребителей", written by the tariffs).
//
// The scalar fields and the kinds of account wait for Post; devices are
// added and deleted in the database at once. The id lists are filled only by
// RefreshAccountDevices and RefreshTariffs. Every group of writes runs in one
// level of the nested transaction: it stands whole or fails the call, and a
// failed call leaves the contract's memory as it was.

#include <QList>
#include <QString>
#include <cstdint>

#include "objects/typelib/consumers_interfaces.h"

namespace tavex {

class TPowerTariff;

// A text form that does not parse.
TAVEX_EXCEPTION(EConsumerTextError, Exception);

class TPowerSupplyContract : public TAutoObject, public virtual IPowerSupplyContract {
 public:
  const TDispatchTable& DispatchTable() const override;

  // The information system through which the meters are loaded.
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }
  ComPtr<IPowerInfoSystem> InfoSystem() const { return FInfoSystem; }
  void SetContractID(int32_t Value) { FContractID = Value; }
  bool Modified() const { return FModified; }

  // IPowerSupplyContract
  int32_t ContractID() override { return FContractID; }
  QString ContractNumber() override { return FContractNumber; }
  void SetContractNumber(const QString& Value) override;
  int32_t LegalEntityID() override { return FLegalEntityID; }
  void SetLegalEntityID(int32_t Value) override;
  bool UseDirectAccount() override { return FUseDirectAccount; }
  void SetUseDirectAccount(bool Value) override;
  int32_t AccountDeviceCount() override { return int32_t(FAccountDevices.size()); }
  int32_t AccountDeviceIDs(int32_t Index) override;
  ComPtr<IPowerMeter> AccountDevices(int32_t Index) override;
  void RefreshAccountDevices() override;
  // Refused for a contract not stored yet (its rows carry the contract's id).
  void AddAccountDevice(int32_t MeterID) override;
  // Takes the device out of the contract and out of each of its tariffs;
  // true when the contract had a row for it.
  bool DeleteAccountDevice(int32_t MeterID) override;
  int32_t TariffCount() override { return int32_t(FTariffs.size()); }
  int32_t TariffIDs(int32_t Index) override;
  ComPtr<IPowerTariff> Tariffs(int32_t Index) override;
  void RefreshTariffs() override;
  ComPtr<IPowerTariff> AddTariff() override;
  bool DeleteTariff(int32_t TariffID) override;
  ComPtr<IPowerTariff> TariffbyID(int32_t Index) override;
  // Index is a device id: the kind of its first occurrence; false (get) or
  // the list's index error (put) for an id that is not listed.
  bool CalcType(int32_t Index) override;
  void SetCalcType(int32_t Index, bool Value) override;
  QString TariffsString() override;
  void SetTariffsString(const QString& Value) override;
  QString AccountDevicesString() override;
  void SetAccountDevicesString(const QString& Value) override;
  void Post() override;
  void Refresh() override;
  TOleDate ContractDate() override { return TOleDate{FContractDate}; }
  void SetContractDate(TOleDate Value) override;
  int32_t EnergoCompanyID() override { return FEnergoCompanyID; }
  void SetEnergoCompanyID(int32_t Value) override;
  OrganizationRecord EnergoCompany() override;
  void SetPmax(double Value) override;
  double Pmax() override { return FPmax; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }
  // A tariff of this contract with the row id, loaded; null when the row
  // names no catalogue tariff.
  ComPtr<IPowerTariff> LoadTariff(int32_t ID);
  ComPtr<TPowerTariff> NewTariff();
  void RequireStored(const char* Member) const;

  int32_t FContractID = 0;
  QString FContractNumber;
  int32_t FLegalEntityID = 0;
  bool FUseDirectAccount = false;
  QList<int32_t> FAccountDevices;
  QList<int32_t> FTariffs;
  QList<bool> FCalcTypes;
  bool FModified = false;
  TDateTime FContractDate = 0;
  int32_t FEnergoCompanyID = 0;
  double FPmax = 0;
  ComPtr<IPowerInfoSystem> FInfoSystem;
};

}  // namespace tavex
