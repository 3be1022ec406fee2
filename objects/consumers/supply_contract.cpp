/*
 * Keeps a supply contract with its account devices and the ids of its tariffs, and moves them
 * between memory, database rows and a compact text form. Devices and their kinds of account are
 * two lists joined by position. Refresh loads the contract row alone; RefreshAccountDevices and
 * RefreshTariffs load the lists. Tariffs are not held as objects: each access builds one and loads
 * it by id. The text setters parse the whole value with TTextForm before they write, and the
 * contract needs a stored id before device or tariff rows can be added.
 */
#include "objects/consumers/supply_contract.h"

#include <QLocale>

#include "core/text/versions.h"
#include "db/catalogue/party_lookups.h"
#include "db/statements/obj_modify_query.h"
#include "objects/consumers/consumer_rows.h"
#include "objects/consumers/power_tariff.h"
#include "objects/works/work_statements.h"

namespace tavex {

namespace {

// A number as the general form of the user's locale (15 significant
// digits, no group separators).
QString GeneralNumberText(double Value) {
  QLocale locale;
  // Separators would put extra characters inside a number that has to be parsed back. The decimal
  // sign still follows the locale: 45658.5 becomes 45658,5 where a comma is used.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(Value, 'g', 15);
}

// Reads a text form piece by piece; every fault is EConsumerTextError
// naming the form and the position.
class TTextForm {
 public:
  // Both strings are held by value, so the reader does not depend on the caller's text staying
  // alive.
  TTextForm(const QString& Form, const QString& Text) : FForm(Form), FText(Text) {}

  // The text up to Delimiter, which is passed over.
  QString Until(QChar Delimiter) {
    // In "12:-1;" a call with ':' returns "12" and leaves FPos at 3, on the minus sign. When the
    // delimiter is missing FPos does not move, so the message points to the start of the piece.
    const qsizetype end = FText.indexOf(Delimiter, FPos);
    if (end < 0) Fail(QStringLiteral("нет символа \"%1\"").arg(Delimiter));
    const QString piece = FText.mid(FPos, end - FPos);
    FPos = end + 1;
    return piece;
  }
  int32_t Integer(QChar Delimiter) {
    const QString piece = Until(Delimiter);
    bool ok = false;
    // Spaces around the number are allowed. An empty piece or a value outside 32 bits clears ok
    // and fails like any other text.
    const int32_t value = piece.trimmed().toInt(&ok);
    if (!ok) Fail(QStringLiteral("\"%1\" не является целым числом").arg(piece));
    return value;
  }
  double Number(QChar Delimiter) {
    const QString piece = Until(Delimiter);
    try {
      return StrToFloatDotOrComma(piece.trimmed());
    } catch (const std::exception&) {
      Fail(QStringLiteral("\"%1\" не является числом").arg(piece));
    }
  }
  // A number (0 is false, any other true) or True / False in any case.
  bool Boolean(QChar Delimiter) {
    const QString piece = Until(Delimiter).trimmed();
    if (piece.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (piece.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    try {
      // AccountDevicesString writes kinds as -1 and 0, so its own output is read by this branch:
      // -1 is true, 0 is false.
      return StrToFloatDotOrComma(piece) != 0;
    } catch (const std::exception&) {
      Fail(QStringLiteral("\"%1\" не является логическим значением").arg(piece));
    }
  }
  // A count: an integer of 0 or more.
  int32_t Count(QChar Delimiter) {
    // Zero is allowed, so "0[]" is a valid text for an empty list.
    const int32_t n = Integer(Delimiter);
    if (n < 0) Fail(QStringLiteral("отрицательное количество %1").arg(n));
    return n;
  }
  // White space before the character is skipped, so the closing bracket may stand on a line of its
  // own.
  void Expect(QChar Char) {
    while (FPos < FText.size() && FText[FPos].isSpace()) ++FPos;
    if (FPos >= FText.size() || FText[FPos] != Char) Fail(QStringLiteral("ожидался символ \"%1\"").arg(Char));
    ++FPos;
  }
  // The position counts from 1. A piece that fails to convert has already been passed over, so for
  // "x;" read as a number the message gives 3, the place after the delimiter. Being noreturn lets
  // Number and Boolean end in their catch blocks without a return.
  [[noreturn]] void Fail(const QString& What) const {
    throw EConsumerTextError(QStringLiteral("Неверный текст %1 (позиция %2): %3").arg(FForm).arg(FPos + 1).arg(What));
  }

 private:
  QString FForm;
  QString FText;
  // Index of the first character not yet read; it only moves forward.
  qsizetype FPos = 0;
};

struct TDeviceItem {
  int32_t ID;
  bool Kind;
};

// Holds one parsed tariff until the rest of the text has proved readable. The coefficients carry
// no meter ids, so their order must be kept.
struct TTariffItem {
  int32_t TariffID;
  int32_t Prior;
  double BeginDate;
  double EndDate;
  QList<double> Coefficients;
};

void UpsertAccountDevice(int32_t ContractID, int32_t MeterID, bool Kind) {
  const QList<TSQLParameter> params{{QStringLiteral("ContractID"), ContractID},
                                    {QStringLiteral("MeterID"), MeterID},
                                    {QStringLiteral("Kind"), Kind}};
  // Zero updated rows means that the device is new to the contract. An existing row has its kind
  // overwritten, so a caller that wants to keep the kind must pass it in.
  if (ExecRows(QStringLiteral("UPDATE Прибор_учета SET Вид_учета = :Kind WHERE SupplyContractID = "
                                           ":ContractID AND Код_прибора = :MeterID"),
                            params) == 0)
    ExecRows(QStringLiteral("INSERT INTO Прибор_учета (SupplyContractID, Код_прибора, Вид_учета) VALUES "
                                         "(:ContractID, :MeterID, :Kind)"),
                          params);
}

// Deletes the device's rows of the contract and of every tariff of the
// contract; true when the contract had a row for it.
bool DeleteDeviceRows(int32_t ContractID, int32_t MeterID) {
  const QList<TSQLParameter> params{{QStringLiteral("ContractID"), ContractID}, {QStringLiteral("MeterID"), MeterID}};
  // The tariffs' rows go first, so at no point does a tariff row remain for a device the contract
  // has already lost. Their number does not affect the result.
  ExecRows(
      QStringLiteral("DELETE FROM Тариф_Прибор_учета WHERE SupplyContractID = :ContractID AND Код_прибора = :MeterID"),
      params);
  return ExecRows(
             QStringLiteral("DELETE FROM Прибор_учета WHERE SupplyContractID = :ContractID AND Код_прибора = :MeterID"),
             params) > 0;
}

}  // namespace

const TDispatchTable& TPowerSupplyContract::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSupplyContract, IPowerSupplyContract>();
}

bool TPowerSupplyContract::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSupplyContract::IID) {
    *obj = static_cast<IPowerSupplyContract*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Device and tariff rows carry the contract's id, so they cannot be written before Post has
// supplied one. The id is also 0 after a Refresh that found no row.
void TPowerSupplyContract::RequireStored(const char* Member) const {
  if (FContractID < 1)
    throw Exception(QStringLiteral("TPowerSupplyContract.%1: договор ещё не сохранён").arg(QLatin1String(Member)));
}

// ---- Plain members ----

void TPowerSupplyContract::SetContractNumber(const QString& Value) { Change(FContractNumber, Value); }
void TPowerSupplyContract::SetLegalEntityID(int32_t Value) { Change(FLegalEntityID, Value); }
void TPowerSupplyContract::SetUseDirectAccount(bool Value) { Change(FUseDirectAccount, Value); }
void TPowerSupplyContract::SetContractDate(TOleDate Value) { Change(FContractDate, Value.Value); }
void TPowerSupplyContract::SetEnergoCompanyID(int32_t Value) { Change(FEnergoCompanyID, Value); }
void TPowerSupplyContract::SetPmax(double Value) { Change(FPmax, Value); }

// Looks the company up again on each call. The record belongs to the caller, so changing it does
// not change the contract.
OrganizationRecord TPowerSupplyContract::EnergoCompany() {
  OrganizationRecord rec;
  LoadOrganizationRecord(FEnergoCompanyID, rec);
  return rec;
}

bool TPowerSupplyContract::CalcType(int32_t Index) {
  const qsizetype i = FAccountDevices.indexOf(Index);
  // The position is tested first, so -1 never reaches the list. A meter that is not listed answers
  // false, just like one listed with that kind.
  return i >= 0 && FCalcTypes[i];
}

void TPowerSupplyContract::SetCalcType(int32_t Index, bool Value) {
  const qsizetype i = FAccountDevices.indexOf(Index);
  if (i < 0) ConsumerListIndexError(Index);
  FCalcTypes[i] = Value;
  // The kind reaches its row only through Post, which skips an unmodified contract, so without
  // this mark the change would stay in memory.
  FModified = true;
}

// ---- Storing and loading ----

void TPowerSupplyContract::Post() {
  // An unmodified contract writes nothing, not even an audit row, so callers may call Post freely.
  if (!FModified) return;
  // The id and the cleared mark are taken over only after the level has succeeded. After a failure
  // the contract is still modified, and the next Post tries everything again.
  int32_t id = FContractID;
  // The contract row, its audit row and the kinds of account stand or fall
  // together: device rows are never written under an id that did not stand.
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.Post: Не удалось сохранить \"Договор на электроснабжение\"! "
                                  "Откат транзакции вызван следующим исключением: "),
                   [&] {
                     TObjModifyQuery row(QStringLiteral("SupplyContracts"), QStringLiteral("ContractID"), FContractID);
                     row.AddStrAttribute(QStringLiteral("ContractNumber"), FContractNumber);
                     row.AddBoolAttribute(QStringLiteral("UseDirectAccount"), FUseDirectAccount);
                     row.AddFKAttribute(QStringLiteral("LegalEntityID"), FLegalEntityID);
                     row.AddDateTimeAttribute(QStringLiteral("ContractDate"), FContractDate);
                     row.AddFKAttribute(QStringLiteral("EnergoCompanyID"), FEnergoCompanyID);
                     row.AddFloatAttribute(QStringLiteral("Pmax"), FPmax);
                     // The audit and device rows below need this id, so the contract row has to
                     // come first.
                     id = row.Exec(false, true);
                     WriteAuditRow(QStringLiteral("SupplyContracts"), id);
                     // A device listed twice keeps the kind of its first place.
                     QList<int32_t> written;
                     for (qsizetype i = 0; i < FAccountDevices.size(); ++i) {
                       // AddAccountDevice gives a repeated device a second place with kind false.
                       // For 12 true, 15 false, 12 false this check writes 12 as true; without it
                       // the third place would overwrite that with false.
                       if (written.contains(FAccountDevices[i])) continue;
                       written << FAccountDevices[i];
                       UpsertAccountDevice(id, FAccountDevices[i], FCalcTypes[i]);
                     }
                   });
  FContractID = id;
  FModified = false;
}

void TPowerSupplyContract::Refresh() {
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT * FROM SupplyContracts WHERE ContractID = :ID"),
                  {{QStringLiteral("ID"), FContractID}});
  // A missing row resets the id alone; the other fields keep their values.
  if (q.IsEmpty()) {
    FContractID = 0;
    return;
  }
  FContractNumber = ConsumerText(q.FieldByName(QStringLiteral("ContractNumber")));
  FUseDirectAccount = ConsumerBool(q.FieldByName(QStringLiteral("UseDirectAccount")));
  FLegalEntityID = ConsumerInt(q.FieldByName(QStringLiteral("LegalEntityID")));
  FContractDate = ConsumerDate(q.FieldByName(QStringLiteral("ContractDate")));
  FEnergoCompanyID = ConsumerInt(q.FieldByName(QStringLiteral("EnergoCompanyID")));
  FPmax = ConsumerFloat(q.FieldByName(QStringLiteral("Pmax")));
  FModified = false;
}

// ---- Account devices ----

int32_t TPowerSupplyContract::AccountDeviceIDs(int32_t Index) {
  if (Index < 0 || Index >= FAccountDevices.size()) ConsumerListIndexError(Index);
  return FAccountDevices[Index];
}

// Raises for a bad index, a missing information system and an object that is not a meter. The
// result is empty only when the system has no object for the id or gives one whose own id is 0.
ComPtr<IPowerMeter> TPowerSupplyContract::AccountDevices(int32_t Index) {
  const int32_t id = AccountDeviceIDs(Index);
  if (!FInfoSystem) throw Exception(QStringLiteral("Договор не связан с информационной системой"));
  ComPtr<IPowerObject> object = FInfoSystem->ObjectByID(id);
  if (!object || object->Id() == 0) return {};
  ComPtr<IPowerMeter> meter = object.As<IPowerMeter>();
  if (!meter) throw EIntfCastError(QStringLiteral("Объект %1 не является измерительным прибором").arg(id));
  return meter;
}

void TPowerSupplyContract::RefreshAccountDevices() {
  QList<int32_t> devices;
  QList<bool> kinds;
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT Код_прибора, Вид_учета FROM Прибор_учета WHERE SupplyContractID = :ID ORDER "
                                 "BY Код_прибора"),
                  {{QStringLiteral("ID"), FContractID}});
  for (q.First(); !q.Eof(); q.Next()) {
    devices << ConsumerInt(q.Fields(0));
    kinds << ConsumerBool(q.Fields(1));
  }
  // Both lists are replaced together after the loop, so a failing query leaves the old pair
  // intact. Kinds that were set but not posted are lost here.
  FAccountDevices = devices;
  FCalcTypes = kinds;
}

void TPowerSupplyContract::AddAccountDevice(int32_t MeterID) {
  RequireStored("AddAccountDevice");
  // The upsert overwrites the kind of an existing row, so the kind of a listed device is passed
  // along; a device not listed gets false.
  const bool kind = CalcType(MeterID);
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.AddAccountDevice: Не удалось добавить Прибор Учёта! Откат "
                                  "транзакции вызван следующим исключением: "),
                   [&] { UpsertAccountDevice(FContractID, MeterID, kind); });
  // Memory follows only after the row has been stored. A repeated device gets a second place, but
  // lookups by id find the first one, so its kind still reads as before.
  FAccountDevices << MeterID;
  FCalcTypes << false;
}

bool TPowerSupplyContract::DeleteAccountDevice(int32_t MeterID) {
  // Reloads the id list from the rows, which also drops the zeros that AddTariff left there.
  RefreshTariffs();
  bool found = false;
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.DeleteAccountDevice: Не удалось удалить Прибор Учёта! Откат "
                                  "транзакции вызван следующим исключением: "),
                   [&] { found = DeleteDeviceRows(FContractID, MeterID); });
  // Reached only if the deletion did not raise; the device leaves the lists even when the contract
  // had no row for it.
  const qsizetype i = FAccountDevices.indexOf(MeterID);
  if (i >= 0) {
    FAccountDevices.removeAt(i);
    FCalcTypes.removeAt(i);
  }
  return found;
}

// Devices 12 with kind true and 15 with kind false give "2[12:-1;15:0;]". The lists are reloaded
// first, so the text shows what is stored and not kinds still waiting for Post.
QString TPowerSupplyContract::AccountDevicesString() {
  RefreshAccountDevices();
  QString text = QString::number(FAccountDevices.size()) + u'[';
  for (qsizetype i = 0; i < FAccountDevices.size(); ++i)
    text += QStringLiteral("%1:%2;").arg(FAccountDevices[i]).arg(FCalcTypes[i] ? -1 : 0);
  return text + u']';
}

void TPowerSupplyContract::SetAccountDevicesString(const QString& Value) {
  // The whole text first: a text that does not parse changes nothing.
  TTextForm form(QStringLiteral("приборов учёта"), Value);
  QList<TDeviceItem> items;
  const int32_t n = form.Count(u'[');
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = form.Integer(u':');
    items << TDeviceItem{id, form.Boolean(u';')};
  }
  form.Expect(u']');

  // The device rows need a contract id, so pending changes are stored first. This is not part of
  // the level below: a failure there does not take the contract row back.
  Post();
  // A contract that is neither modified nor stored gets through Post without a write and is
  // stopped here.
  RequireStored("AccountDevicesString");
  // The devices to delete must come from the rows, since the list in memory may never have been
  // loaded or may have gone stale.
  RefreshAccountDevices();
  const QList<int32_t> old = FAccountDevices;
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.AccountDevicesString: Не удалось заменить Приборы Учёта! Откат "
                                  "транзакции вызван следующим исключением: "),
                   [&] {
                     // This removes the devices' coefficient rows in the tariffs too, also for a
                     // device that the new text lists again.
                     for (int32_t device : old) DeleteDeviceRows(FContractID, device);
                     // Kinds of account wait for Post, as after AddAccountDevice.
                     QList<int32_t> written;
                     for (const TDeviceItem& item : items) {
                       if (written.contains(item.ID)) continue;
                       written << item.ID;
                       UpsertAccountDevice(FContractID, item.ID, false);
                     }
                   });
  FAccountDevices.clear();
  FCalcTypes.clear();
  for (const TDeviceItem& item : items) {
    FAccountDevices << item.ID;
    FCalcTypes << false;
    // Marks the contract modified, so the next Post writes the kinds. SetCalcType changes the
    // first place of an id, so in "2[12:0;12:-1;]" the later kind wins and device 12 ends as true.
    SetCalcType(item.ID, item.Kind);
  }
}

// ---- Tariffs ----

ComPtr<TPowerTariff> TPowerSupplyContract::NewTariff() {
  // A tariff needs its contract before it can store or load, so it is bound here before anyone
  // receives it. The contract keeps only tariff ids, so the two objects do not hold each other.
  // The information system is the one set at this moment; a later change does not reach the
  // tariff.
  ComPtr<TPowerTariff> tariff = MakeComObject<TPowerTariff>();
  tariff->SetSupplyContract(ComPtr<IPowerSupplyContract>(static_cast<IPowerSupplyContract*>(this)));
  tariff->SetInfoSystem(FInfoSystem);
  return tariff;
}

ComPtr<IPowerTariff> TPowerSupplyContract::LoadTariff(int32_t ID) {
  ComPtr<TPowerTariff> tariff = NewTariff();
  tariff->SetID(ID);
  tariff->Refresh();
  // A new tariff starts with code 0 and Refresh leaves it so when it finds no row. The test
  // therefore covers both a missing row and a row that names no catalogue tariff.
  if (tariff->ConsumerTariffID() == 0) return {};
  return ComPtr<IPowerTariff>(static_cast<IPowerTariff*>(tariff.get()));
}

int32_t TPowerSupplyContract::TariffIDs(int32_t Index) {
  if (Index < 0 || Index >= FTariffs.size()) ConsumerListIndexError(Index);
  return FTariffs[Index];
}

// Each call gives a new object loaded from the rows, so unposted changes made through an earlier
// one do not show.
ComPtr<IPowerTariff> TPowerSupplyContract::Tariffs(int32_t Index) { return LoadTariff(TariffIDs(Index)); }

ComPtr<IPowerTariff> TPowerSupplyContract::TariffbyID(int32_t Index) { return LoadTariff(Index); }

void TPowerSupplyContract::RefreshTariffs() {
  QList<int32_t> tariffs;
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT Код_тарифа_потребителя FROM Тарифы_потребителей WHERE SupplyContractID = :ID "
                                 "ORDER BY Код_тарифа_потребителя"),
                  {{QStringLiteral("ID"), FContractID}});
  for (q.First(); !q.Eof(); q.Next()) tariffs << ConsumerInt(q.Fields(0));
  FTariffs = tariffs;
}

ComPtr<IPowerTariff> TPowerSupplyContract::AddTariff() {
  ComPtr<TPowerTariff> tariff = NewTariff();
  // The 0 holds a place so that the unsaved tariff is counted. The tariff's own Post does not
  // replace it; RefreshTariffs does.
  FTariffs << 0;
  return ComPtr<IPowerTariff>(static_cast<IPowerTariff*>(tariff.get()));
}

bool TPowerSupplyContract::DeleteTariff(int32_t TariffID) {
  bool found = false;
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.DeleteTariff: Не удалось удалить Тариф! Откат транзакции вызван "
                                  "следующим исключением: "),
                   [&] {
                     const QList<TSQLParameter> params{{QStringLiteral("TariffID"), TariffID},
                                                       {QStringLiteral("ContractID"), FContractID}};
                     // Device rows go before the tariff row they refer to.
                     found = ExecRows(QStringLiteral("DELETE FROM Тариф_Прибор_учета WHERE "
                                                                  "Код_тарифа_потребителя = :TariffID AND "
                                                                  "SupplyContractID = :ContractID"),
                                                   params) > 0;
                     // The statement stands to the left of the "or", so it runs whatever the first
                     // deletion found. Rows deleted by either one make the result true.
                     found = ExecRows(QStringLiteral("DELETE FROM Тарифы_потребителей WHERE "
                                                                  "Код_тарифа_потребителя = :TariffID AND "
                                                                  "SupplyContractID = :ContractID"),
                                                   params) > 0 ||
                             found;
                   });
  // Removes one matching entry; an id that is not in the list is no error.
  FTariffs.removeOne(TariffID);
  return found;
}

// A single tariff with code 3, priority 4, begin 45658, no end and no devices gives
// "1[3;4;45658;0;0[]]". The list is reloaded first, so tariffs not yet posted do not appear.
QString TPowerSupplyContract::TariffsString() {
  RefreshTariffs();
  QString text = QString::number(FTariffs.size()) + u'[';
  for (qsizetype i = 0; i < FTariffs.size(); ++i) {
    ComPtr<IPowerTariff> tariff = Tariffs(int32_t(i));
    // The count is already in the text, so a tariff that cannot be loaded must stop the work;
    // skipping it would leave the count too high.
    if (!tariff)
      throw Exception(QStringLiteral("Тариф %1 договора не указывает тариф справочника").arg(FTariffs[i]));
    text += QStringLiteral("%1;%2;%3;%4;%5[")
                .arg(tariff->ConsumerTariffID())
                .arg(tariff->Prior())
                .arg(GeneralNumberText(tariff->BeginDate().Value), GeneralNumberText(tariff->EndDate().Value))
                .arg(tariff->AccountDevicesCount());
    for (int32_t j = 0, m = tariff->AccountDevicesCount(); j < m; ++j)
      text += GeneralNumberText(tariff->Coefficients(AccountDeviceIDs(j))) + u';';
    text += u']';
  }
  return text + u']';
}

void TPowerSupplyContract::SetTariffsString(const QString& Value) {
  // The whole text first; then every tariff is stored in one level.
  TTextForm form(QStringLiteral("тарифов"), Value);
  QList<TTariffItem> items;
  const int32_t n = form.Count(u'[');
  for (int32_t i = 0; i < n; ++i) {
    TTariffItem item;
    // The fields are read in the order in which TariffsString writes them.
    item.TariffID = form.Integer(u';');
    item.Prior = form.Integer(u';');
    item.BeginDate = form.Number(u';');
    item.EndDate = form.Number(u';');
    const int32_t m = form.Count(u'[');
    // The i-th coefficient belongs to the contract's i-th device.
    if (m > FAccountDevices.size()) ConsumerListIndexError(int32_t(FAccountDevices.size()));
    for (int32_t j = 0; j < m; ++j) item.Coefficients << form.Number(u';');
    form.Expect(u']');
    items << item;
  }
  form.Expect(u']');

  // Unlike the device text, this does not post the contract: it must already have an id. A faulty
  // text is reported before this check.
  RequireStored("TariffsString");
  QList<int32_t> added;
  RunConsumerLevel(QStringLiteral("TPowerSupplyContract.TariffsString: Не удалось сохранить Тарифы! Откат транзакции "
                                  "вызван следующим исключением: "),
                   [&] {
                     // The tariffs are added to those the contract already has; none is removed.
                     // If the third one fails, the first two are rolled back with it.
                     for (const TTariffItem& item : items) {
                       ComPtr<TPowerTariff> tariff = NewTariff();
                       tariff->SetConsumerTariffID(item.TariffID);
                       tariff->SetPrior(item.Prior);
                       tariff->SetBeginDate(TOleDate{item.BeginDate});
                       tariff->SetEndDate(TOleDate{item.EndDate});
                       for (qsizetype j = 0; j < item.Coefficients.size(); ++j)
                         tariff->AddAccountDevice(FAccountDevices[j], item.Coefficients[j]);
                       tariff->Post();
                       // The tariff has its id only after its Post, so the order of these two
                       // lines matters.
                       added << tariff->ID();
                     }
                   });
  // The ids join the list only after the whole level has succeeded, so a failed text leaves the
  // list as it was.
  FTariffs << added;
}

}  // namespace tavex
