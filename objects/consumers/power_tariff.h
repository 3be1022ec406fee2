#pragma once
// TPowerTariff: one tariff of the catalogue "Справочник_тарифов" applied to
// a supply contract for a period, with a priority, and the meters of the
// contract it applies to, each with its accounting coefficient. Its row is
// "Тарифы_потребителей", its devices rows of "Тариф_Прибор_учета".
//
// A tariff always belongs to a contract, which makes it and binds itself to
// it; a tariff without one refuses to store, load or delete its rows. Puts
// change memory only; Post writes everything in one level of the nested
// transaction, or nothing and raises.

#include <QList>
#include <QString>
#include <cstdint>

#include "objects/typelib/consumers_interfaces.h"

namespace tavex {

class TPowerTariff : public TAutoObject, public virtual IPowerTariff {
 public:
  const TDispatchTable& DispatchTable() const override;

  // What the contract sets when it makes the tariff.
  void SetID(int32_t Value) { FID = Value; }
  int32_t ID() const { return FID; }
  void SetSupplyContract(const ComPtr<IPowerSupplyContract>& Value) { FSupplyContract = Value; }
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }

  // IPowerTariff
  ComPtr<IPowerSupplyContract> SupplyContract() override { return FSupplyContract; }
  int32_t ConsumerTariffID() override { return FTariffID; }
  void SetConsumerTariffID(int32_t Value) override { FTariffID = Value; }
  int32_t Prior() override { return FPrior; }
  void SetPrior(int32_t Value) override { FPrior = Value; }
  // Index is a meter id: its first occurrence's coefficient, -1 when the
  // tariff does not list it.
  double Coefficients(int32_t Index) override;
  TOleDate BeginDate() override { return TOleDate{FBeginDate}; }
  void SetBeginDate(TOleDate Value) override { FBeginDate = Value.Value; }
  TOleDate EndDate() override { return TOleDate{FEndDate}; }
  void SetEndDate(TOleDate Value) override { FEndDate = Value.Value; }
  void Post() override;
  void Refresh() override;
  // Index is a meter id; one that is not listed has no coefficient to set
  // and fails with the list's index error.
  void Set_Coefficient(int32_t Index, double Value) override;
  bool AddAccountDevice(int32_t MeterID, double Value) override;
  // Drops the device from memory and its row at once; false when the
  // database refused the deletion.
  bool DeleteAccountDevice(int32_t MeterID) override;
  int32_t AccountDeviceIDs(int32_t Index) override;
  // Empty on any failure.
  ComPtr<IPowerMeter> AccountDevices(int32_t Index) override;
  int32_t AccountDevicesCount() override { return int32_t(FAccountDevices.size()); }
  QString Name() override;
  QString Condition() override;
  double Cost() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // The contract's id; raises for a tariff without a stored contract.
  int32_t ContractKey(const char* Member);

  int32_t FID = 0;
  int32_t FTariffID = 0;
  ComPtr<IPowerSupplyContract> FSupplyContract;
  TDateTime FBeginDate = 0;
  TDateTime FEndDate = 0;
  int32_t FPrior = 0;
  QList<double> FCoefficients;
  QList<int32_t> FAccountDevices;
  ComPtr<IPowerInfoSystem> FInfoSystem;
};

}  // namespace tavex
