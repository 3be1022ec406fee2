/*
 * Moves one tariff of a supply contract between memory and its database rows. Devices and
 * coefficients sit in two lists joined by position, so code that adds or removes an entry must
 * change both. Post, Refresh and DeleteAccountDevice begin with ContractKey, so the contract has
 * to be stored before they are called. Name, Condition and Cost read the catalogue anew on each
 * call, by the tariff code now in memory, whether or not it has been posted.
 */
#include "objects/consumers/power_tariff.h"

#include <cmath>

#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/consumers/consumer_rows.h"

namespace tavex {

namespace {

const QString kTariffTable = QStringLiteral("Тарифы_потребителей");
const QString kTariffKey = QStringLiteral("Код_тарифа_потребителя");

// The variant stays empty when the catalogue has no row for the code. Cost needs that to tell a
// missing row from a NULL column.
TVariant CatalogueValue(int32_t TariffID, const QString& Column) {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_тарифов"), QStringLiteral("Код_тарифа"), Column, TariffID, value);
  return value;
}

}  // namespace

const TDispatchTable& TPowerTariff::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTariff, IPowerTariff>();
}

// The cast to IPowerTariff has to happen before the pointer becomes void*: the interface is a
// virtual base and may lie at another address than the object.
bool TPowerTariff::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTariff::IID) {
    *obj = static_cast<IPowerTariff*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Asks the contract for its id on each call and keeps no copy, so a contract stored after the
// tariff was made is accepted by the next call. An id of 0 raises, 1 passes.
int32_t TPowerTariff::ContractKey(const char* Member) {
  if (!FSupplyContract)
    throw Exception(QStringLiteral("TPowerTariff.%1: тариф не связан с договором").arg(QLatin1String(Member)));
  const int32_t key = FSupplyContract->ContractID();
  if (key < 1)
    throw Exception(QStringLiteral("TPowerTariff.%1: договор тарифа ещё не сохранён").arg(QLatin1String(Member)));
  return key;
}

// With devices 12, 15, 12 and coefficients 1, 2, 3, meter 12 gives 1 and meter 40 gives -1.
double TPowerTariff::Coefficients(int32_t Index) {
  const qsizetype i = FAccountDevices.indexOf(Index);
  return i < 0 ? -1 : FCoefficients[i];
}

void TPowerTariff::Set_Coefficient(int32_t Index, double Value) {
  const qsizetype i = FAccountDevices.indexOf(Index);
  // The error must leave the method here, because i is -1 and the next line would index with it.
  if (i < 0) ConsumerListIndexError(Index);
  FCoefficients[i] = Value;
}

// Does not look for duplicates: a meter added again takes a second place and raises the count,
// though Post leaves it one row.
bool TPowerTariff::AddAccountDevice(int32_t MeterID, double Value) {
  FAccountDevices << MeterID;
  FCoefficients << Value;
  return true;
}

int32_t TPowerTariff::AccountDeviceIDs(int32_t Index) {
  if (Index < 0 || Index >= FAccountDevices.size()) ConsumerListIndexError(Index);
  return FAccountDevices[Index];
}

// A lookup that throws, an object with id 0 and an object that is no meter all look the same to
// the caller. The contract's method of the same name raises for some of these cases.
ComPtr<IPowerMeter> TPowerTariff::AccountDevices(int32_t Index) {
  try {
    if (!FInfoSystem || Index < 0 || Index >= FAccountDevices.size()) return {};
    ComPtr<IPowerObject> object = FInfoSystem->ObjectByID(FAccountDevices[Index]);
    if (!object || object->Id() == 0) return {};
    return object.As<IPowerMeter>();
  } catch (const std::exception&) {
    return {};
  }
}

void TPowerTariff::Post() {
  const int32_t contract = ContractKey("Post");
  // The new id waits in a local until the whole level has succeeded. After a failure FID is still
  // 0, so the next Post inserts again and does not update a row that was rolled back.
  int32_t id = FID;
  RunConsumerLevel(
      QStringLiteral("TPowerTariff.Post: Не удалось сохранить Тариф! Откат транзакции вызван следующим исключением: "),
      [&] {
        const bool isNew = FID < 1;
        TObjModifyQuery row(kTariffTable, kTariffKey, FID);
        // The contract is written only with a new row. On an update a code of 0 leaves the column
        // out of the statement.
        if (isNew) {
          row.AddFKAttribute(QStringLiteral("Код_тарифа"), FTariffID);
          row.AddIntAttribute(QStringLiteral("SupplyContractID"), contract);
        } else if (FTariffID != 0) {
          row.AddFKAttribute(QStringLiteral("Код_тарифа"), FTariffID);
        }
        // The current time goes to the row only. FBeginDate stays 0, so a further Post writes a
        // newer time unless a setter or Refresh fills the field first.
        row.AddAttribute(QStringLiteral("Начало_расчета"), ConsumerDateValue(FBeginDate != 0 ? FBeginDate : Now()));
        row.AddAttribute(QStringLiteral("Окончание_расчета"), ConsumerDateValue(FEndDate));
        // Priority 0 stands for none and is stored as NULL; 4 is stored as 4.
        row.AddAttribute(QStringLiteral("Приоритет"), ConsumerIntValue(FPrior, FPrior == 0));
        // The device rows are keyed by this id, so the tariff row has to be written before the
        // loop.
        id = row.Exec(false, true);
        // One row per device: a device listed twice ends with its later
        // coefficient.
        for (qsizetype i = 0; i < FCoefficients.size(); ++i) {
          if (!std::isfinite(FCoefficients[i]))
            throw Exception(QStringLiteral("Коэффициент учёта прибора %1 не является числом").arg(FAccountDevices[i]));
          const QList<TSQLParameter> params{{QStringLiteral("TariffID"), id},
                                            {QStringLiteral("MeterID"), FAccountDevices[i]},
                                            {QStringLiteral("ContractID"), contract},
                                            {QStringLiteral("Value"), FCoefficients[i]}};
          // The insert runs only when the update touched no row. For 12:1, 15:2, 12:3 the first
          // entry inserts meter 12 with 1 and the third updates that row to 3. Rows of devices not
          // in the list are left alone; DeleteAccountDevice removes those.
          if (ExecRows(QStringLiteral("UPDATE Тариф_Прибор_учета SET Коэффициент_учета = :Value WHERE "
                                                   "Код_тарифа_потребителя = :TariffID AND Код_прибора = :MeterID AND "
                                                   "SupplyContractID = :ContractID"),
                                    params) == 0)
            ExecRows(QStringLiteral("INSERT INTO Тариф_Прибор_учета (Код_тарифа_потребителя, Код_прибора, "
                                                 "SupplyContractID, Коэффициент_учета) VALUES (:TariffID, :MeterID, "
                                                 ":ContractID, :Value)"),
                                  params);
        }
      });
  FID = id;
}

void TPowerTariff::Refresh() {
  const int32_t contract = ContractKey("Refresh");
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT * FROM Тарифы_потребителей WHERE Код_тарифа_потребителя = :ID"),
                  {{QStringLiteral("ID"), FID}});
  // Only the id is reset; dates, priority, code and devices keep what they held.
  if (q.IsEmpty()) {
    FID = 0;
    return;
  }
  // Values are collected in locals and assigned at the end, so an exception on the way leaves the
  // old state whole. They must be read now, because the same query object is reopened for the
  // devices.
  const TDateTime begin = ConsumerDate(q.FieldByName(QStringLiteral("Начало_расчета")));
  const TDateTime end = ConsumerDate(q.FieldByName(QStringLiteral("Окончание_расчета")));
  const int32_t prior = ConsumerInt(q.FieldByName(QStringLiteral("Приоритет")));
  const int32_t tariff = ConsumerInt(q.FieldByName(QStringLiteral("Код_тарифа")));
  QList<int32_t> devices;
  QList<double> coefficients;
  OpenRows(q, QStringLiteral("SELECT Коэффициент_учета, Код_прибора FROM Тариф_Прибор_учета WHERE "
                                 "Код_тарифа_потребителя = :ID AND SupplyContractID = :ContractID ORDER BY Код_прибора"),
                  {{QStringLiteral("ID"), FID}, {QStringLiteral("ContractID"), contract}});
  for (q.First(); !q.Eof(); q.Next()) {
    coefficients << ConsumerFloat(q.Fields(0));
    devices << ConsumerInt(q.Fields(1));
  }
  FBeginDate = begin;
  FEndDate = end;
  FPrior = prior;
  FTariffID = tariff;
  FAccountDevices = devices;
  FCoefficients = coefficients;
}

bool TPowerTariff::DeleteAccountDevice(int32_t MeterID) {
  // Stands outside the try, so a tariff without a stored contract raises and does not return
  // false.
  const int32_t contract = ContractKey("DeleteAccountDevice");
  const qsizetype i = FAccountDevices.indexOf(MeterID);
  // Memory changes before the database is asked, so the device has left the list even when the
  // result is false. A meter that is not listed still has its row deleted.
  if (i >= 0) {
    FAccountDevices.removeAt(i);
    FCoefficients.removeAt(i);
  }
  try {
    ExecRows(QStringLiteral("DELETE FROM Тариф_Прибор_учета WHERE Код_тарифа_потребителя = :TariffID AND "
                                         "Код_прибора = :MeterID AND SupplyContractID = :ContractID"),
                          {{QStringLiteral("TariffID"), FID},
                           {QStringLiteral("MeterID"), MeterID},
                           {QStringLiteral("ContractID"), contract}});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

QString TPowerTariff::Name() {
  const TVariant value = CatalogueValue(FTariffID, QStringLiteral("Наименование"));
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

QString TPowerTariff::Condition() {
  const TVariant value = CatalogueValue(FTariffID, QStringLiteral("Условие_применения"));
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

double TPowerTariff::Cost() {
  const TVariant value = CatalogueValue(FTariffID, QStringLiteral("Стоимость"));
  // No row is 0; a NULL cost fails with the conversion error.
  return value.IsEmpty() ? 0.0 : value.ToDouble();
}

}  // namespace tavex
