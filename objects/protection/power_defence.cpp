#include "objects/protection/power_defence.h"

#include <QLocale>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kDefenceTable = QStringLiteral("УРЗА");
const QString kDefenceKey = QStringLiteral("Код_УРЗА");
const QChar kTab = QLatin1Char('\t');
// Devices nested deeper than this do not look further up for values.
constexpr int kOwnerChainLimit = 32;

const char* const kDefenceNames[TPowerDefence::kOwnPropertyCount] = {
    "Код_типа_УРЗА",
    "Код_класса_УРЗА",
    "GUID_защищаемого_объекта",
    "Ступень",
    "Код_типа_основного_реле",
    "Количество_основных_реле",
    "Действие_на_отключение",
    "Действие_на_сигнал",
    "Включена",
    "Является_сложным",
    "Использовать_общие_Тр",
    "Код_группы_ТО",
    "Время",
    "Трансформаторы_тока",
    "Трансформаторы_напряжения",
    "Типы_дополнительных_реле",
    "Коммутаторы",
    "Дополнительные_параметры",
    "Уставки",
    "Код_класса_напряжения",
    "Описание_ТТ",
};

[[noreturn]] void DefenceIndexError(int64_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

template <class L>
void CheckDefenceIndex(const L& List, int32_t Index) {
  if (Index < 0 || Index >= List.size()) DefenceIndexError(Index);
}

// The general format (up to 15 significant digits) with Separator.
QString DefenceNumberText(double Value, QChar Separator) {
  QString text = QString::number(Value, 'g', 15);
  if (Separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), Separator);
  return text;
}

// Names compare with the Latin letters a-z folded, every other character
// exactly.
bool DefenceNamesEqual(const QString& A, const QString& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    QChar a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = QChar(a.unicode() + 32);
    if (b >= u'A' && b <= u'Z') b = QChar(b.unicode() + 32);
    if (a != b) return false;
  }
  return true;
}

bool DefenceIntegerSelector(const TVariant& V) {
  const uint16_t type = V.VarType() & 0xFFF;
  return type == varSmallint || type == varInteger || (type >= varShortInt && type <= varInt64);
}

bool DefenceNameSelector(const TVariant& V) {
  const uint16_t type = V.VarType() & 0xFFF;
  return type == varOleStr || type == varString;
}

// Resolves a selector over Count entries whose names NameAt gives.
template <class F>
int DefenceSelect(const TVariant& Selector, int Count, F NameAt) {
  if (DefenceIntegerSelector(Selector)) {
    const int64_t index = Selector.ToInt64();
    if (index < 0 || index >= Count) DefenceIndexError(index);
    return int(index);
  }
  if (!DefenceNameSelector(Selector)) return -1;
  const QString name = Selector.ToString();
  for (int i = 0; i < Count; ++i)
    if (DefenceNamesEqual(NameAt(i), name)) return i;
  return -1;
}

// Fields of a tab-separated text, from the left; past the end every field
// is empty.
class TDefenceFields {
 public:
  explicit TDefenceFields(const QString& Text) : FText(Text) {}
  QString Next() {
    if (FPos > FText.size()) return QString();
    const qsizetype tab = FText.indexOf(kTab, FPos);
    const qsizetype end = tab < 0 ? FText.size() : tab;
    const QString field = FText.mid(FPos, end - FPos);
    FPos = end + 1;
    return field;
  }
  int32_t NextInt() {
    const QString field = Next();
    bool ok = false;
    const int32_t value = field.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("\"%1\" не целое число").arg(field));
    return value;
  }
  bool NextBool() {
    const QString field = Next().trimmed();
    bool ok = false;
    const double number = field.toDouble(&ok);
    if (ok) return number != 0;
    if (field.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (field.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    throw EConvertError(QStringLiteral("\"%1\" не логическое значение").arg(field));
  }
  double NextFloat() { return StrToFloatDotOrComma(Next()); }

 private:
  QString FText;
  qsizetype FPos = 0;
};

QString DefenceBoolText(bool Value) { return Value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Runs a statement of a save; a failure is logged with the caller's words
// and raised again, so the save's level is rolled back.
void ExecDefenceRow(const QString& Text, const QList<TSQLParameter>& Parameters, const QString& Failure,
                    const QString& UnknownFailure) {
  try {
    ExecRows(Text, Parameters);
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    LogMessage(message.isEmpty() ? UnknownFailure : Failure + message, lpMain);
    throw;
  } catch (...) {
    LogMessage(UnknownFailure, lpMain);
    throw;
  }
}

QString DefenceRelayText(int32_t ID) {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_типов_реле"), QStringLiteral("Код_типа_реле"),
                    QStringLiteral("Описание"), ID, value);
  return value.IsNull() || value.IsEmpty() ? QString() : value.ToString();
}

}  // namespace

QString DefenceTimesText(const QList<double>& Times, const QList<bool>& Disables, QChar Separator) {
  QStringList items;
  for (qsizetype i = 0; i < Times.size(); ++i)
    items << (i < Disables.size() && Disables[i] ? QStringLiteral("NULL") : DefenceNumberText(Times[i], Separator));
  return items.join(QLatin1Char(';'));
}

const TDispatchTable& TPowerDefence::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDefence, IPowerObject, IPowerDefence>();
}

bool TPowerDefence::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDefence::IID) {
    *obj = static_cast<IPowerDefence*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// ---- Plain members ----

void TPowerDefence::SetDefenceTypeID(int32_t Value) {
  if (FDefenceTypeID == Value) return;
  FModified = true;
  FDefenceTypeID = Value;
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(Value, FDefenceType);
  RefreshAdditionalParams();
  RefreshSettings();
}

QString TPowerDefence::MainRelayTypeString() { return DefenceRelayText(FMainRelayTypeID); }

void TPowerDefence::SetServiceGroupID(int32_t Value) {
  if (FServiceGroupID == Value) return;
  FModified = true;
  FServiceGroupID = Value;
  FServiceGroup = DefenceServiceGroupRecord();
  LoadDefenceServiceGroupRecord(Value, FServiceGroup);
}

void TPowerDefence::SetSettingTimeCount(int32_t Value) {
  const int32_t count = qMax(0, Value);
  FSettingTimes.resize(count, 0.0);
  FSettingTimeDisables.resize(count, false);
  FCommutatorIDs.resize(count, 0);
  FCommutators.resize(count);
  FModified = true;
}

double TPowerDefence::SettingTimes(int32_t Index) {
  if (Index < 0 || Index >= FSettingTimes.size()) return 0;
  return FSettingTimes[Index];
}

void TPowerDefence::SetSettingTimes(int32_t Index, double Value) {
  if (Index < 0 || Index >= FSettingTimes.size()) return;
  FSettingTimes[Index] = Value;
  FModified = true;
}

bool TPowerDefence::SettingTimeDisables(int32_t Index) {
  CheckDefenceIndex(FSettingTimeDisables, Index);
  return FSettingTimeDisables[Index];
}

void TPowerDefence::SetSettingTimeDisables(int32_t Index, bool Value) {
  CheckDefenceIndex(FSettingTimeDisables, Index);
  Change(FSettingTimeDisables[Index], Value);
}

ComPtr<IPowerEquipment> TPowerDefence::EquipmentByID(int32_t ID) {
  ComPtr<IPowerObject> o = ObjectByID(ID);
  if (!o) return {};
  ComPtr<IPowerEquipment> e = o.As<IPowerEquipment>();
  if (!e) throw EIntfCastError(QStringLiteral("Объект %1 не является оборудованием (IPowerEquipment)").arg(ID));
  return e;
}

ComPtr<IPowerCommutator> TPowerDefence::CommutatorByID(int32_t ID) {
  ComPtr<IPowerObject> o = ObjectByID(ID);
  if (!o) return {};
  ComPtr<IPowerCommutator> c = o.As<IPowerCommutator>();
  if (!c)
    throw EIntfCastError(QStringLiteral("Объект %1 не является коммутационным аппаратом (IPowerCommutator)").arg(ID));
  return c;
}

int32_t TPowerDefence::CurrentTransIDs(int32_t Index) {
  CheckDefenceIndex(FCurrentTransIDs, Index);
  return FCurrentTransIDs[Index];
}

ComPtr<IPowerEquipment> TPowerDefence::CurrentTrans(int32_t Index) {
  CheckDefenceIndex(FCurrentTrans, Index);
  return FCurrentTrans[Index];
}

void TPowerDefence::AddCurrentTrans(int32_t Id) {
  FCurrentTransIDs << Id;
  FCurrentTrans << ComPtr<IPowerEquipment>();
  FCurrentTrans.last() = EquipmentByID(Id);
  FModified = true;
}

void TPowerDefence::DeleteCurrentTrans() {
  if (FCurrentTransIDs.isEmpty()) return;
  FCurrentTransIDs.removeLast();
  FCurrentTrans.removeLast();
  FModified = true;
}

void TPowerDefence::DeleteAllCurrentTranses() {
  FCurrentTransIDs.clear();
  FCurrentTrans.clear();
  FModified = true;
}

int32_t TPowerDefence::VoltageTransIDs(int32_t Index) {
  CheckDefenceIndex(FVoltageTransIDs, Index);
  return FVoltageTransIDs[Index];
}

ComPtr<IPowerEquipment> TPowerDefence::VoltageTrans(int32_t Index) {
  CheckDefenceIndex(FVoltageTrans, Index);
  return FVoltageTrans[Index];
}

void TPowerDefence::AddVoltageTrans(int32_t Id) {
  FVoltageTransIDs << Id;
  FVoltageTrans << ComPtr<IPowerEquipment>();
  FVoltageTrans.last() = EquipmentByID(Id);
  FModified = true;
}

void TPowerDefence::DeleteVoltageTrans() {
  if (FVoltageTransIDs.isEmpty()) return;
  FVoltageTransIDs.removeLast();
  FVoltageTrans.removeLast();
  FModified = true;
}

void TPowerDefence::DeleteAllVoltageTranses() {
  FVoltageTransIDs.clear();
  FVoltageTrans.clear();
  FModified = true;
}

int32_t TPowerDefence::CommutatorIDs(int32_t Index) {
  CheckDefenceIndex(FCommutatorIDs, Index);
  return FCommutatorIDs[Index];
}

void TPowerDefence::SetCommutatorIDs(int32_t Index, int32_t Value) {
  CheckDefenceIndex(FCommutatorIDs, Index);
  FCommutatorIDs[Index] = Value;
  FCommutators[Index] = ComPtr<IPowerCommutator>();
  FModified = true;
  if (Value != 0) FCommutators[Index] = CommutatorByID(Value);
}

ComPtr<IPowerCommutator> TPowerDefence::Commutators(int32_t Index) {
  CheckDefenceIndex(FCommutators, Index);
  return FCommutators[Index];
}

int32_t TPowerDefence::AdditionalRelayTypeIDs(int32_t Index) {
  CheckDefenceIndex(FAdditionalRelayTypeIDs, Index);
  return FAdditionalRelayTypeIDs[Index];
}

QString TPowerDefence::AdditionalRelayTypeStrings(int32_t Index) {
  CheckDefenceIndex(FAdditionalRelayTypeStrings, Index);
  return FAdditionalRelayTypeStrings[Index];
}

void TPowerDefence::AddAdditionalRelay(int32_t Id) {
  const QString text = DefenceRelayText(Id);
  FAdditionalRelayTypeIDs << Id;
  FAdditionalRelayTypeStrings << text;
  FModified = true;
}

void TPowerDefence::DeleteAdditionalRelay() {
  if (FAdditionalRelayTypeIDs.isEmpty()) return;
  FAdditionalRelayTypeIDs.removeLast();
  FAdditionalRelayTypeStrings.removeLast();
  FModified = true;
}

void TPowerDefence::DeleteAllAdditionalRelays() {
  FAdditionalRelayTypeIDs.clear();
  FAdditionalRelayTypeStrings.clear();
  FModified = true;
}

// ---- Parameters and settings ----

int TPowerDefence::ParamIndex(const TVariant& IndexOrName) const {
  return DefenceSelect(IndexOrName, int(FParams.size()), [this](int i) { return FParams[size_t(i)].Desc.ParamName; });
}

int TPowerDefence::SettingIndex(const TVariant& IndexOrName) const {
  return DefenceSelect(IndexOrName, int(FSettings.size()), [this](int i) { return FSettings[size_t(i)].Name; });
}

DefenceParamDescRecord TPowerDefence::AdditionalParamDescs(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  return i < 0 ? DefenceParamDescRecord() : FParams[size_t(i)].Desc;
}

TVariant TPowerDefence::AdditionalParams(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  return i < 0 ? TVariant(uint8_t(0)) : FParams[size_t(i)].Value;
}

void TPowerDefence::SetAdditionalParams(const TVariant& IndexOrName, const TVariant& Value) {
  const int i = ParamIndex(IndexOrName);
  if (i < 0) return;
  FParams[size_t(i)].Value = Value;
  FModified = true;
}

bool TPowerDefence::AdditionalParamUses(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  return i >= 0 && FParams[size_t(i)].Use;
}

void TPowerDefence::SetAdditionalParamUses(const TVariant& IndexOrName, bool Value) {
  const int i = ParamIndex(IndexOrName);
  if (i < 0) return;
  FParams[size_t(i)].Use = Value;
  FModified = true;
}

bool TPowerDefence::AdditionalParamDisables(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  return i >= 0 && FParams[size_t(i)].Disable;
}

void TPowerDefence::SetAdditionalParamDisables(const TVariant& IndexOrName, bool Value) {
  const int i = ParamIndex(IndexOrName);
  if (i < 0) return;
  FParams[size_t(i)].Disable = Value;
  FModified = true;
}

QString TPowerDefence::SettingNames(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i < 0 ? QString() : FSettings[size_t(i)].Name;
}

int32_t TPowerDefence::SettingIDs(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i < 0 ? 0 : FSettings[size_t(i)].ID;
}

double TPowerDefence::SettingPrimValues(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i < 0 ? 0.0 : FSettings[size_t(i)].PrimValue;
}

void TPowerDefence::SetSettingPrimValues(const TVariant& IndexOrName, double Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].PrimValue = Value;
  FModified = true;
}

double TPowerDefence::SettingSecValues(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i < 0 ? 0.0 : FSettings[size_t(i)].SecValue;
}

void TPowerDefence::SetSettingSecValues(const TVariant& IndexOrName, double Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].SecValue = Value;
  FModified = true;
}

bool TPowerDefence::PrimSettingDisables(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i >= 0 && FSettings[size_t(i)].PrimDisable;
}

void TPowerDefence::SetPrimSettingDisables(const TVariant& IndexOrName, bool Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].PrimDisable = Value;
  FModified = true;
}

bool TPowerDefence::SecSettingDisables(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i >= 0 && FSettings[size_t(i)].SecDisable;
}

void TPowerDefence::SetSecSettingDisables(const TVariant& IndexOrName, bool Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].SecDisable = Value;
  FModified = true;
}

bool TPowerDefence::SettingUses(const TVariant& IndexOrName) {
  const int i = SettingIndex(IndexOrName);
  return i >= 0 && FSettings[size_t(i)].Use;
}

void TPowerDefence::SetSettingUses(const TVariant& IndexOrName, bool Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].Use = Value;
  FModified = true;
}

void TPowerDefence::RefreshAdditionalParams() {
  FParams.clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Спр.*, П.Код_УРЗА, П.Значение_float, П.Значение_str, П.Выведен\r"
                                 "FROM Спр_параметров_УРЗА Спр\r"
                                 "LEFT JOIN Параметры_УРЗА П ON П.Код_типа_параметра = Спр.Код_типа_параметра AND "
                                 "П.Код_УРЗА = :DeviceID\r"
                                 "WHERE Спр.Код_типа_УРЗА = :TypeID OR Спр.Код_типа_параметра in\r"
                                 "(SELECT Код_типа_параметра FROM Параметры_УРЗА WHERE Код_УРЗА = :DeviceID2)"),
                  {{QStringLiteral("DeviceID"), FID},
                   {QStringLiteral("TypeID"), FDefenceTypeID},
                   {QStringLiteral("DeviceID2"), FID}});
  for (q.First(); !q.Eof(); q.Next()) {
    TParam p;
    p.Desc.ParamID = q.FieldByName(QStringLiteral("Код_типа_параметра")).AsInteger();
    p.Desc.ParamName = q.FieldByName(QStringLiteral("Описание")).AsString();
    p.Desc.OnlyValue = q.FieldByName(QStringLiteral("Отображать_без_названия")).AsBoolean() ? -1 : 0;
    p.Desc.ValueType = q.FieldByName(QStringLiteral("Тип")).AsInteger();
    p.Desc.Values = q.FieldByName(QStringLiteral("Возможные_значения")).AsString();
    if (!q.FieldByName(QStringLiteral("Код_УРЗА")).IsNull()) {
      p.Use = true;
      if (p.Desc.ValueType == 0) {
        const TField& f = q.FieldByName(QStringLiteral("Значение_float"));
        p.Value = TVariant(f.IsNull() ? 0.0 : f.AsFloat());
      } else if (p.Desc.ValueType == 1 || p.Desc.ValueType == 2) {
        p.Value = TVariant(q.FieldByName(QStringLiteral("Значение_str")).AsString());
      }
      p.Disable = q.FieldByName(QStringLiteral("Выведен")).AsBoolean();
    }
    FParams.push_back(std::move(p));
  }
}

void TPowerDefence::RefreshSettings() {
  FSettings.clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Спр.*, У.Код_УРЗА, У.Значение_первич, У.Значение_вторич\r"
                                 "FROM Спр_уставок_УРЗА Спр\r"
                                 "LEFT JOIN Уставки_УРЗА У ON У.Код_типа_уставки = Спр.Код_типа_уставки AND "
                                 "У.Код_УРЗА = :DeviceID\r"
                                 "WHERE Спр.Код_типа_УРЗА = :TypeID OR Спр.Код_типа_уставки in\r"
                                 "(SELECT Код_типа_уставки FROM Уставки_УРЗА WHERE Код_УРЗА = :DeviceID2)"),
                  {{QStringLiteral("DeviceID"), FID},
                   {QStringLiteral("TypeID"), FDefenceTypeID},
                   {QStringLiteral("DeviceID2"), FID}});
  for (q.First(); !q.Eof(); q.Next()) {
    TSetting s;
    s.Name = q.FieldByName(QStringLiteral("Описание")).AsString();
    s.ID = q.FieldByName(QStringLiteral("Код_типа_уставки")).AsInteger();
    const TField& prim = q.FieldByName(QStringLiteral("Значение_первич"));
    const TField& sec = q.FieldByName(QStringLiteral("Значение_вторич"));
    s.PrimDisable = prim.IsNull();
    s.SecDisable = sec.IsNull();
    s.PrimValue = s.PrimDisable ? 0.0 : prim.AsFloat();
    s.SecValue = s.SecDisable ? 0.0 : sec.AsFloat();
    s.Use = !q.FieldByName(QStringLiteral("Код_УРЗА")).IsNull();
    FSettings.push_back(std::move(s));
  }
}

template <class F>
void TPowerDefence::InOwnLevel(F Write) {
  if (FInSave) {
    Write();
    return;
  }
  TTransactionLevel level(ObjectsTransactions());
  try {
    Write();
  } catch (const std::exception& e) {
    InternalRollbackTrans(level, QString::fromUtf8(e.what()));
    throw;
  } catch (...) {
    InternalRollbackTrans(level, QStringLiteral("неизвестная ошибка"));
    throw;
  }
  InternalCommitTrans(level);
}

void TPowerDefence::PostAdditionalParams() {
  if (!Modified() || FID < 1) return;
  InOwnLevel([this] { WriteAdditionalParams(); });
}

void TPowerDefence::PostSettings() {
  if (!Modified() || FID < 1) return;
  InOwnLevel([this] { WriteSettings(); });
}

void TPowerDefence::WriteAdditionalParams() {
  ExecRows(QStringLiteral("DELETE FROM Параметры_УРЗА WHERE Код_УРЗА = :DeviceID"),
                      {{QStringLiteral("DeviceID"), FID}});
  const QString failure = QStringLiteral("TPowerDefence.PostAdditionalParams: ошибка при записи параметров - ");
  const QString unknown = QStringLiteral("TPowerDefence.PostAdditionalParams: неизвестная ошибка при записи параметров");
  for (const TParam& p : FParams) {
    if (!p.Use) continue;
    QList<TSQLParameter> values{{QStringLiteral("DeviceID"), FID},
                                {QStringLiteral("ParamID"), p.Desc.ParamID},
                                {QStringLiteral("Disabled"), p.Disable}};
    if (p.Desc.ValueType == 0) {
      values << TSQLParameter{QStringLiteral("Value"), p.Value.ToDouble()};
      ExecDefenceRow(QStringLiteral("INSERT INTO Параметры_УРЗА(Код_УРЗА, Код_типа_параметра, Значение_float,Выведен) "
                                    "VALUES (\r:DeviceID,:ParamID,:Value,:Disabled)"),
                     values, failure, unknown);
    } else if (p.Desc.ValueType == 1 || p.Desc.ValueType == 2) {
      values << TSQLParameter{QStringLiteral("Value"),
                              p.Value.IsEmpty() || p.Value.IsNull() ? QString() : p.Value.ToString()};
      ExecDefenceRow(QStringLiteral("INSERT INTO Параметры_УРЗА(Код_УРЗА, Код_типа_параметра, Значение_str,Выведен) "
                                    "VALUES (\r:DeviceID,:ParamID,:Value,:Disabled)"),
                     values, failure, unknown);
    }
  }
}

void TPowerDefence::WriteSettings() {
  ExecRows(QStringLiteral("DELETE FROM Уставки_УРЗА WHERE Код_УРЗА = :DeviceID"),
                      {{QStringLiteral("DeviceID"), FID}});
  const QVariant null{QMetaType::fromType<double>()};
  for (const TSetting& s : FSettings) {
    if (!s.Use || (s.PrimDisable && s.SecDisable)) continue;
    ExecDefenceRow(QStringLiteral("INSERT INTO Уставки_УРЗА(Код_УРЗА, Код_типа_уставки, Значение_первич, "
                                  "Значение_вторич) VALUES (\r:DeviceID,:SettingID,:Primary,:Secondary)"),
                   {{QStringLiteral("DeviceID"), FID},
                    {QStringLiteral("SettingID"), s.ID},
                    {QStringLiteral("Primary"), s.PrimDisable ? null : QVariant(s.PrimValue)},
                    {QStringLiteral("Secondary"), s.SecDisable ? null : QVariant(s.SecValue)}},
                   QStringLiteral("TPowerDefence.PostSettings: ошибка при записи уставок - "),
                   QStringLiteral("TPowerDefence.PostSettings: неизвестная ошибка при записи уставок"));
  }
}

// ---- Time stages ----

QString TPowerDefence::GetSettingTimesText() {
  return DefenceTimesText(FSettingTimes, FSettingTimeDisables, LocaleDecimalSeparator());
}

void TPowerDefence::SetSettingTimesText(const QString& Text) {
  SetSettingTimeCount(0);
  if (Text.isEmpty()) return;
  for (const QString& item : Text.split(QLatin1Char(';'))) {
    double value = 0;
    bool disabled = false;
    if (item == QLatin1String("NULL")) {
      disabled = true;
    } else {
      try {
        value = StrToFloatDotOrComma(item);
      } catch (const EConvertError&) {
        continue;  // not a number: no stage
      }
    }
    FSettingTimes << value;
    FSettingTimeDisables << disabled;
    FCommutatorIDs << 0;
    FCommutators << ComPtr<IPowerCommutator>();
  }
}

// ---- Storing and loading ----

void TPowerDefence::Post() {
  TPowerObject::Post();
  // What is stored now is what a later save compares with, so setting a
  // value back to the one loaded first is written as well.
  FProtectedObjectID = FProtectedObjectID2;
  FDefenceClassID = FDefenceClassID2;
  FDefenceUnomID = FDefenceUnomID2;
}

void TPowerDefence::PostRows(bool IsNew) {
  FInSave = true;
  struct TSaveEnd {
    bool& Flag;
    ~TSaveEnd() { Flag = false; }
  } end{FInSave};
  TPowerObject::PostRows(IsNew);
  if (FMainRelayTypeID == 0) FMainRelayCount = 0;
  TClassRow row(kDefenceTable, kDefenceKey, FID);
  row.Int(kDefenceKey, FID).Int(QStringLiteral("Код_типа_УРЗА"), FDefenceTypeID);
  if (FProtectedObjectID2 != FProtectedObjectID) row.FK(QStringLiteral("Код_защищаемого_объекта"), FProtectedObjectID2);
  if (FDefenceClassID2 != FDefenceClassID) row.FK(QStringLiteral("Код_класса_УРЗА"), FDefenceClassID2);
  if (FDefenceUnomID2 != FDefenceUnomID) row.FK(QStringLiteral("Код_класса_напряжения"), FDefenceUnomID2);
  row.FK(QStringLiteral("Код_типа_основного_реле"), FMainRelayTypeID)
      .Int(QStringLiteral("Количество_основных_реле"), FMainRelayCount)
      .Bool(QStringLiteral("Действие_на_сигнал"), FIsSignal)
      .Bool(QStringLiteral("Действие_на_отключение"), FIsSwitchOff)
      .Bool(QStringLiteral("Включена"), FIsEnabled)
      .Int(QStringLiteral("Ступень"), FStep)
      .Bool(QStringLiteral("Является_сложным"), FIsCompound)
      .Bool(QStringLiteral("Использовать_общие_Тр"), FUseCommonTrans)
      .FK(QStringLiteral("Код_группы_ТО"), FServiceGroupID)
      .StrIfChanged(QStringLiteral("Время"), GetSettingTimesText())
      .Str(QStringLiteral("Описание_ТТ"), FCurrentTransDesc)
      .Post();
  LoadRecords();
  PostLinks();
  PostAdditionalParams();
  PostSettings();
}

void TPowerDefence::LoadRecords() {
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(FDefenceTypeID, FDefenceType);
  FServiceGroup = DefenceServiceGroupRecord();
  LoadDefenceServiceGroupRecord(FServiceGroupID, FServiceGroup);
}

void TPowerDefence::PostLinks() {
  const QList<TSQLParameter> device{{QStringLiteral("DeviceID"), FID}};
  auto rewrite = [&](const QString& table, const QString& insert, const QList<QList<TSQLParameter>>& rows,
                     const QString& what) {
    ExecRows(QStringLiteral("DELETE FROM %1 WHERE Код_УРЗА = :DeviceID").arg(table), device);
    for (const QList<TSQLParameter>& values : rows)
      ExecDefenceRow(insert, device + values, QStringLiteral("TPowerDefence.Post: ошибка при записи %1 - ").arg(what),
                     QStringLiteral("TPowerDefence.Post: неизвестная ошибка при записи %1").arg(what));
  };
  QList<QList<TSQLParameter>> rows;
  for (int32_t id : FCurrentTransIDs) rows << QList<TSQLParameter>{{QStringLiteral("LinkID"), id}};
  rewrite(QStringLiteral("УРЗА_ТТ"), QStringLiteral("INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (:DeviceID,:LinkID)"),
          rows, QStringLiteral("ТТ"));
  rows.clear();
  for (int32_t id : FVoltageTransIDs) rows << QList<TSQLParameter>{{QStringLiteral("LinkID"), id}};
  rewrite(QStringLiteral("УРЗА_ТН"), QStringLiteral("INSERT INTO УРЗА_ТН (Код_УРЗА, Код_ТН) VALUES (:DeviceID,:LinkID)"),
          rows, QStringLiteral("ТН"));
  rows.clear();
  for (qsizetype i = 0; i < FAdditionalRelayTypeIDs.size(); ++i)
    rows << QList<TSQLParameter>{{QStringLiteral("LinkID"), FAdditionalRelayTypeIDs[i]},
                                 {QStringLiteral("Number"), int32_t(i + 1)}};
  rewrite(QStringLiteral("УРЗА_Типы_допреле"),
          QStringLiteral("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер)\r"
                         "  VALUES (:DeviceID,:LinkID,:Number)"),
          rows, QStringLiteral("дополнительных реле"));
  rows.clear();
  for (qsizetype i = 0; i < FCommutatorIDs.size(); ++i)
    if (FCommutatorIDs[i] > 0)
      rows << QList<TSQLParameter>{{QStringLiteral("LinkID"), FCommutatorIDs[i]},
                                   {QStringLiteral("Number"), int32_t(i)}};
  rewrite(QStringLiteral("УРЗА_Коммутаторы"),
          QStringLiteral("INSERT INTO УРЗА_Коммутаторы (Код_УРЗА, Код_коммутатора, Номер_значения_времени) "
                         "VALUES (:DeviceID,:LinkID, :Number)"),
          rows, QStringLiteral("исполнительных механизмов"));
}

void TPowerDefence::Refresh() {
  TPowerObject::Refresh();
  // The row is read whole before any other object is loaded: the owner's
  // load reuses the same query.
  bool protectedNull = true, classNull = true, unomNull = true;
  int32_t protectedID = 0, classID = 0, unomID = 0;
  QString times;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    if (!OpenClassRow(q, kDefenceTable, kDefenceKey, FID)) {
      MarkClassRowAbsent();
      return;
    }
    auto integer = [&](const char* column) {
      const TField& f = q.FieldByName(QString::fromUtf8(column));
      return f.IsNull() ? 0 : f.AsInteger();
    };
    auto flag = [&](const char* column) {
      const TField& f = q.FieldByName(QString::fromUtf8(column));
      return !f.IsNull() && f.AsBoolean();
    };
    FDefenceTypeID = integer("Код_типа_УРЗА");
    protectedNull = q.FieldByName(QStringLiteral("Код_защищаемого_объекта")).IsNull();
    protectedID = integer("Код_защищаемого_объекта");
    classNull = q.FieldByName(QStringLiteral("Код_класса_УРЗА")).IsNull();
    classID = integer("Код_класса_УРЗА");
    unomNull = q.FieldByName(QStringLiteral("Код_класса_напряжения")).IsNull();
    unomID = integer("Код_класса_напряжения");
    FMainRelayTypeID = integer("Код_типа_основного_реле");
    FMainRelayCount = integer("Количество_основных_реле");
    FIsSignal = flag("Действие_на_сигнал");
    FIsSwitchOff = flag("Действие_на_отключение");
    FIsEnabled = flag("Включена");
    FStep = integer("Ступень");
    FIsCompound = flag("Является_сложным");
    FUseCommonTrans = flag("Использовать_общие_Тр");
    FServiceGroupID = integer("Код_группы_ТО");
    times = q.FieldByName(QStringLiteral("Время")).AsString();
    FCurrentTransDesc = q.FieldByName(QStringLiteral("Описание_ТТ")).AsString();
  }
  // A value not stored comes from an owner that is a device. Owners load
  // their own owners in turn; a chain that loops back is cut off.
  static thread_local int ownerDepth = 0;
  struct TDepth {
    int& Depth;
    ~TDepth() { --Depth; }
  } depth{++ownerDepth};
  if ((protectedNull || classNull || unomNull) && FOwnerID != 0 && ownerDepth <= kOwnerChainLimit) {
    ComPtr<IPowerObject> owner = OwnerObject();
    if (owner && owner->ObjectTypeID() == potDefence) {
      if (ComPtr<IPowerDefence> device = owner.As<IPowerDefence>()) {
        if (protectedNull) protectedID = device->ProtectedObjectID();
        if (classNull) classID = device->DefenceClassID();
        if (unomNull) unomID = int32_t(device->DefenceUnomID());
      }
    }
  }
  FProtectedObjectID = FProtectedObjectID2 = protectedID;
  FDefenceClassID = FDefenceClassID2 = classID;
  FDefenceUnomID = FDefenceUnomID2 = unomID;
  FServiceGroup = DefenceServiceGroupRecord();
  LoadDefenceServiceGroupRecord(FServiceGroupID, FServiceGroup);
  SetSettingTimesText(times);
  RefreshLinks();
  RefreshAdditionalParams();
  RefreshSettings();
  FModified = false;
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(FDefenceTypeID, FDefenceType);
}

void TPowerDefence::RefreshLinks() {
  TRowsQuery q;
  const QList<TSQLParameter> device{{QStringLiteral("DeviceID"), FID}};
  auto ids = [&](const QString& text, int columns) {
    QList<QList<QVariant>> rows;
    TQueryGuard close{q};
    OpenRows(q, text, device);
    for (q.First(); !q.Eof(); q.Next()) {
      QList<QVariant> row;
      for (int c = 0; c < columns; ++c) row << q.Fields(c).Value();
      rows << row;
    }
    return rows;
  };
  // Every list is read first; the loads below read through queries of their own.
  const auto ct = ids(QStringLiteral("SELECT Код_ТТ FROM УРЗА_ТТ WHERE Код_УРЗА = :DeviceID"), 1);
  const auto vt = ids(QStringLiteral("SELECT Код_ТН FROM УРЗА_ТН WHERE Код_УРЗА = :DeviceID"), 1);
  const auto relays = ids(QStringLiteral("SELECT Код_типа_допреле, Описание\rFROM УРЗА_Типы_допреле\r"
                                         "INNER JOIN Справочник_типов_реле ON Код_типа_реле = Код_типа_допреле\r"
                                         "WHERE Код_УРЗА = :DeviceID\rORDER BY Порядковый_номер"),
                          2);
  const auto switches = ids(
      QStringLiteral("SELECT Код_коммутатора, Номер_значения_времени FROM УРЗА_Коммутаторы WHERE Код_УРЗА = :DeviceID"),
      2);
  FCurrentTransIDs.clear();
  FCurrentTrans.clear();
  for (const auto& r : ct) {
    FCurrentTransIDs << r[0].toInt();
    FCurrentTrans << EquipmentByID(r[0].toInt());
  }
  FVoltageTransIDs.clear();
  FVoltageTrans.clear();
  for (const auto& r : vt) {
    FVoltageTransIDs << r[0].toInt();
    FVoltageTrans << EquipmentByID(r[0].toInt());
  }
  FAdditionalRelayTypeIDs.clear();
  FAdditionalRelayTypeStrings.clear();
  for (const auto& r : relays) {
    FAdditionalRelayTypeIDs << r[0].toInt();
    FAdditionalRelayTypeStrings << r[1].toString();
  }
  const int32_t stages = int32_t(FSettingTimes.size());
  FCommutatorIDs.fill(0, stages);
  FCommutators.fill(ComPtr<IPowerCommutator>(), stages);
  for (const auto& r : switches) {
    const int32_t stage = r[1].toInt();
    if (r[1].isNull() || stage < 0 || stage >= stages) continue;
    FCommutatorIDs[stage] = r[0].toInt();
    FCommutators[stage] = CommutatorByID(r[0].toInt());
  }
}

// ---- Generic properties ----

QString TPowerDefence::GuidOf(int32_t ObjectID) {
  ComPtr<IPowerObject> o = ObjectID != 0 ? ObjectByID(ObjectID) : ComPtr<IPowerObject>();
  return o ? o->GUID() : GUIDToString(TGUID());
}

int32_t TPowerDefence::IDOfGuid(const QString& GUIDText, int32_t* ObjectType) {
  ComPtr<IPowerObject> o = RequireInfoSystem()->ObjectByGUID(GUIDText);
  if (ObjectType) *ObjectType = o ? int32_t(o->ObjectTypeID()) : 0;
  return o ? o->Id() : 0;
}

QString TPowerDefence::CurrentTransText() {
  QString text = QString::number(FCurrentTransIDs.size());
  for (int32_t id : FCurrentTransIDs) text += kTab + GuidOf(id);
  return text;
}

void TPowerDefence::SetCurrentTransText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    const int32_t id = IDOfGuid(fields.Next(), &type);
    if (id != 0 && (type == potCurrentTransformer || type == potCurrentTransGroup)) AddCurrentTrans(id);
  }
}

QString TPowerDefence::VoltageTransText() {
  QString text = QString::number(FVoltageTransIDs.size());
  for (int32_t id : FVoltageTransIDs) text += kTab + GuidOf(id);
  return text;
}

void TPowerDefence::SetVoltageTransText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    const int32_t id = IDOfGuid(fields.Next(), &type);
    if (id != 0 && (type == potVoltageTransformer || type == potVoltageTransGroup)) AddVoltageTrans(id);
  }
}

QString TPowerDefence::AdditionalRelaysText() {
  QString text = QString::number(FAdditionalRelayTypeIDs.size());
  for (int32_t id : FAdditionalRelayTypeIDs) text += kTab + QString::number(id);
  return text;
}

void TPowerDefence::SetAdditionalRelaysText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  for (int32_t i = 0; i < count; ++i) AddAdditionalRelay(fields.NextInt());
}

QString TPowerDefence::CommutatorsText() {
  QString text = QString::number(FCommutatorIDs.size());
  for (int32_t id : FCommutatorIDs) text += kTab + GuidOf(id);
  return text;
}

void TPowerDefence::SetCommutatorsText(const QString& Text) {
  TDefenceFields fields(Text);
  fields.Next();  // the count follows the time stages
  for (int32_t i = 0; i < int32_t(FCommutatorIDs.size()); ++i) SetCommutatorIDs(i, IDOfGuid(fields.Next()));
}

QString TPowerDefence::AdditionalParamsText() {
  QString text = QString::number(FParams.size());
  for (const TParam& p : FParams) {
    QString value;
    if (!p.Value.IsEmpty() && !p.Value.IsNull())
      value = p.Value.IsNumeric() ? DefenceNumberText(p.Value.ToDouble(), LocaleDecimalSeparator()) : p.Value.ToString();
    for (const QString& field :
         {QString::number(p.Desc.ParamID), p.Desc.ParamName, DefenceBoolText(p.Desc.OnlyValue != 0),
          QString::number(p.Desc.ValueType), p.Desc.Values, DefenceBoolText(p.Use), DefenceBoolText(p.Disable), value})
      text += kTab + field;
  }
  return text;
}

void TPowerDefence::SetAdditionalParamsText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  if (count < 0) throw EConvertError(QStringLiteral("Неверное число параметров (%1)").arg(count));
  FParams.resize(size_t(count));
  FModified = true;
  for (TParam& p : FParams) {
    p.Desc.ParamID = fields.NextInt();
    p.Desc.ParamName = fields.Next();
    p.Desc.OnlyValue = fields.NextBool() ? -1 : 0;
    p.Desc.ValueType = fields.NextInt();
    p.Desc.Values = fields.Next();
    p.Use = fields.NextBool();
    p.Disable = fields.NextBool();
    if (!p.Use) {
      fields.Next();
      continue;
    }
    if (p.Desc.ValueType == 0)
      p.Value = TVariant(fields.NextFloat());
    else if (p.Desc.ValueType == 1 || p.Desc.ValueType == 2)
      p.Value = TVariant(fields.Next());
    else
      fields.Next();
  }
}

QString TPowerDefence::SettingsText() {
  const QChar separator = LocaleDecimalSeparator();
  QString text = QString::number(FSettings.size());
  for (const TSetting& s : FSettings)
    for (const QString& field : {s.Name, DefenceBoolText(s.Use), QString::number(s.ID), DefenceBoolText(s.PrimDisable),
                                 DefenceBoolText(s.SecDisable), DefenceNumberText(s.PrimValue, separator),
                                 DefenceNumberText(s.SecValue, separator)})
      text += kTab + field;
  return text;
}

void TPowerDefence::SetSettingsText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  if (count < 0) throw EConvertError(QStringLiteral("Неверное число уставок (%1)").arg(count));
  FSettings.resize(size_t(count));
  FModified = true;
  for (TSetting& s : FSettings) {
    s.Name = fields.Next();
    s.Use = fields.NextBool();
    s.ID = fields.NextInt();
    s.PrimDisable = fields.NextBool();
    s.SecDisable = fields.NextBool();
    if (s.PrimDisable)
      fields.Next();
    else
      s.PrimValue = fields.NextFloat();
    if (s.SecDisable)
      fields.Next();
    else
      s.SecValue = fields.NextFloat();
  }
}

int32_t TPowerDefence::PropertyCount() { return TPowerObject::PropertyCount() + kOwnPropertyCount; }

QString TPowerDefence::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerObject::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kDefenceNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerDefence::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FDefenceTypeID);
    case 1: return TVariant(FDefenceClassID2);
    case 2: return TVariant(GuidOf(FProtectedObjectID2));
    case 3: return TVariant(FStep);
    case 4: return TVariant(FMainRelayTypeID);
    case 5: return TVariant(FMainRelayCount);
    case 6: return TVariant(FIsSwitchOff);
    case 7: return TVariant(FIsSignal);
    case 8: return TVariant(FIsEnabled);
    case 9: return TVariant(FIsCompound);
    case 10: return TVariant(FUseCommonTrans);
    case 11: return TVariant(FServiceGroupID);
    case 12: return TVariant(GetSettingTimesText());
    case 13: return TVariant(CurrentTransText());
    case 14: return TVariant(VoltageTransText());
    case 15: return TVariant(AdditionalRelaysText());
    case 16: return TVariant(CommutatorsText());
    case 17: return TVariant(AdditionalParamsText());
    case 18: return TVariant(SettingsText());
    case 19: return TVariant(uint32_t(FDefenceUnomID2));
    case 20: return TVariant(FCurrentTransDesc);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerDefence::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: SetDefenceTypeID(Value.ToInteger()); break;
    case 1: SetDefenceClassID(Value.ToInteger()); break;
    case 2: SetProtectedObjectID(IDOfGuid(Value.ToString())); break;
    case 3: SetStepNumber(Value.ToInteger()); break;
    case 4: SetMainRelayTypeID(Value.ToInteger()); break;
    case 5: SetMainRelayCount(Value.ToInteger()); break;
    case 6: SetIsSwitchOff(Value.ToBoolean()); break;
    case 7: SetIsSignal(Value.ToBoolean()); break;
    case 8: SetIsEnabled(Value.ToBoolean()); break;
    case 9: SetIsCompound(Value.ToBoolean()); break;
    case 10: SetUseCommonTrans(Value.ToBoolean()); break;
    case 11: SetServiceGroupID(Value.ToInteger()); break;
    case 12: SetSettingTimesText(Value.ToString()); break;
    case 13: SetCurrentTransText(Value.ToString()); break;
    case 14: SetVoltageTransText(Value.ToString()); break;
    case 15: SetAdditionalRelaysText(Value.ToString()); break;
    case 16: SetCommutatorsText(Value.ToString()); break;
    case 17: SetAdditionalParamsText(Value.ToString()); break;
    case 18: SetSettingsText(Value.ToString()); break;
    case 19: SetDefenceUnomID(UnomConstants(int32_t(uint32_t(uint64_t(Value.ToInt64()))))); break;
    case 20: SetCurrentTransDesc(Value.ToString()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
