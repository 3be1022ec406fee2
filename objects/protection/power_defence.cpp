/*
 * Keeps a defence device in memory: its type and service group, its linked equipment, commutators
 * and additional relays, its time stages, and the parameters and settings that go with its type.
 * Setters change the copy and mark it modified; a new type also reloads parameters and settings
 * from the database. The Post methods write these two sets back by deleting the device's rows and
 * inserting the used ones, inside a transaction level guarded by the row version. Lists that
 * describe the same entries run in parallel and must change together, since the members index them
 * separately.
 */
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
#include "objects/protection/power_defence_internal.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

using namespace defence_internal;

namespace {

[[noreturn]] void DefenceIndexError(int64_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

// Strict check for the plain lists: with three entries 0 to 2 pass, while -1 and 3 throw, so a
// caller may index the list right after it.
template <class L>
void CheckDefenceIndex(const L& List, int32_t Index) {
  if (Index < 0 || Index >= List.size()) DefenceIndexError(Index);
}

// Names compare with the Latin letters a-z folded, every other character
// exactly.
bool DefenceNamesEqual(const QString& A, const QString& B) {
  // Equal lengths are needed below, where one counter indexes both strings.
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    QChar a = A[i], b = B[i];
    // Adding 32 turns 'A' (65) into 'a' (97), so "Imax" equals "IMAX", but the Cyrillic "Ток" and
    // "ток" stay different.
    if (a >= u'A' && a <= u'Z') a = QChar(a.unicode() + 32);
    if (b >= u'A' && b <= u'Z') b = QChar(b.unicode() + 32);
    if (a != b) return false;
  }
  return true;
}

bool DefenceIntegerSelector(const TVariant& V) {
  // The mask drops the array and by-reference bits and leaves the base type, so an integer passed
  // by reference is accepted as well. The range from varShortInt to varInt64 takes in the byte,
  // word and longword types between them.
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
  // An integer is a zero-based position and throws when out of range, while a name that is not
  // found gives -1. Callers have to expect both outcomes.
  if (DefenceIntegerSelector(Selector)) {
    const int64_t index = Selector.ToInt64();
    // Compared as 64 bits before narrowing: 4294967296 would become 0 as an int and pick the first
    // entry.
    if (index < 0 || index >= Count) DefenceIndexError(index);
    return int(index);
  }
  // Other variant types, such as an empty one or a double, count as not found rather than as an
  // error.
  if (!DefenceNameSelector(Selector)) return -1;
  const QString name = Selector.ToString();
  // Of entries with equal names the first one wins, so a later duplicate can be reached only by
  // its position.
  for (int i = 0; i < Count; ++i)
    if (DefenceNamesEqual(NameAt(i), name)) return i;
  return -1;
}

QString DefenceRelayText(int32_t ID) {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_типов_реле"), QStringLiteral("Код_типа_реле"),
                    QStringLiteral("Описание"), ID, value);
  return value.IsNull() || value.IsEmpty() ? QString() : value.ToString();
}

}  // namespace

namespace defence_internal {

// Runs one statement and logs a failure in the caller's wording before passing it on. The rethrow
// is essential: a level opened by InOwnLevel is rolled back when the exception arrives there, and
// that also undoes the delete that came before the inserts.
void ExecDefenceRow(const QString& Text, const QList<TSQLParameter>& Parameters, const QString& Failure,
                    const QString& UnknownFailure) {
  try {
    ExecRows(Text, Parameters);
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    // An exception without text would leave the prefix with nothing after it, so the other message
    // is logged instead.
    LogMessage(message.isEmpty() ? UnknownFailure : Failure + message, lpMain);
    throw;
  } catch (...) {
    LogMessage(UnknownFailure, lpMain);
    throw;
  }
}

}  // namespace defence_internal

// Joins the stages in order with semicolons, so a decimal comma cannot be taken for the end of an
// item. With times 0.5 and 1.2 and disables false and true, the second item is NULL and its 1.2 is
// not shown. When the disables list is shorter than the times, the remaining stages count as
// enabled.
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
  // Assigning the present type changes nothing and spares the reload below.
  if (FDefenceTypeID == Value) return;
  FModified = true;
  FDefenceTypeID = Value;
  // Reset first, so that whatever the load leaves unset does not keep a value of the former type.
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(Value, FDefenceType);
  // Both queries bind FDefenceTypeID, so they have to run after the assignment. They refill the
  // lists from stored rows, which drops edits not yet posted.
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

// Resizes the four parallel lists of the time stages together; a negative count becomes 0. Growing
// from 1 to 3 adds two enabled stages of time 0 without a commutator, and shrinking back to 2
// drops the last stage together with its commutator.
void TPowerDefence::SetSettingTimeCount(int32_t Value) {
  const int32_t count = qMax(0, Value);
  FSettingTimes.resize(count, 0.0);
  FSettingTimeDisables.resize(count, false);
  FCommutatorIDs.resize(count, 0);
  FCommutators.resize(count);
  FModified = true;
}

double TPowerDefence::SettingTimes(int32_t Index) {
  // Unlike the disables and commutators of a stage, a time outside the list reads as 0 and its
  // setter ignores the call, both without an error.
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

// An id without an object gives a null pointer, while an object of another kind throws. A null
// result therefore means that nothing was found, not that the kind was wrong.
ComPtr<IPowerEquipment> TPowerDefence::EquipmentByID(int32_t ID) {
  ComPtr<IPowerObject> o = ObjectByID(ID);
  if (!o) return {};
  ComPtr<IPowerEquipment> e = o.As<IPowerEquipment>();
  if (!e) throw EIntfCastError(QStringLiteral("Объект %1 не является оборудованием (IPowerEquipment)").arg(ID));
  return e;
}

// Follows the same split as EquipmentByID: null for no object, an exception for the wrong kind.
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

// The id and an empty object are appended before the lookup, so the two lists keep equal lengths
// even when EquipmentByID throws; the id then stays with an empty object.
void TPowerDefence::AddCurrentTrans(int32_t Id) {
  FCurrentTransIDs << Id;
  FCurrentTrans << ComPtr<IPowerEquipment>();
  FCurrentTrans.last() = EquipmentByID(Id);
  FModified = true;
}

void TPowerDefence::DeleteCurrentTrans() {
  // With nothing to remove the modified flag stays as it was, whereas DeleteAllCurrentTranses sets
  // it even for empty lists.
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

// Keeps its pair of lists in step by the same order of appends as AddCurrentTrans.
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
  // The old object goes before the lookup, so a failing CommutatorByID leaves the new id with no
  // object and not with the commutator of the former id.
  FCommutators[Index] = ComPtr<IPowerCommutator>();
  FModified = true;
  // Id 0 means no commutator and needs no lookup.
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
  // Read before either list grows, so a failing query leaves ids and texts unchanged and still
  // paired.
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
  // Positions refer to FParams as last rebuilt. A type change or a refresh may shift them, so a
  // name is the steadier selector.
  return DefenceSelect(IndexOrName, int(FParams.size()), [this](int i) { return FParams[size_t(i)].Desc.ParamName; });
}

int TPowerDefence::SettingIndex(const TVariant& IndexOrName) const {
  return DefenceSelect(IndexOrName, int(FSettings.size()), [this](int i) { return FSettings[size_t(i)].Name; });
}

DefenceParamDescRecord TPowerDefence::AdditionalParamDescs(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  // An unknown name yields an empty record, but a bad position has already thrown inside
  // ParamIndex.
  return i < 0 ? DefenceParamDescRecord() : FParams[size_t(i)].Desc;
}

TVariant TPowerDefence::AdditionalParams(const TVariant& IndexOrName) {
  const int i = ParamIndex(IndexOrName);
  // A name that is not found reads as a byte 0 and not as an empty variant, so testing the result
  // for emptiness does not reveal a missing parameter.
  return i < 0 ? TVariant(uint8_t(0)) : FParams[size_t(i)].Value;
}

void TPowerDefence::SetAdditionalParams(const TVariant& IndexOrName, const TVariant& Value) {
  const int i = ParamIndex(IndexOrName);
  // An unknown name is ignored and does not mark the device modified; the other setters that take
  // a selector do the same.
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

// Changes the number alone. PrimDisable keeps its state, so a value set on a disabled side is
// still written as NULL.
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

// Disabling leaves the number in memory, so enabling the side again before a refresh brings it
// back.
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

// Clearing the flag removes the setting from the database at the next write, because WriteSettings
// deletes all rows and skips unused settings.
void TPowerDefence::SetSettingUses(const TVariant& IndexOrName, bool Value) {
  const int i = SettingIndex(IndexOrName);
  if (i < 0) return;
  FSettings[size_t(i)].Use = Value;
  FModified = true;
}

// Lists the parameters of the device's type plus those it has stored values for, even if they
// belong to another type. The left join leaves Код_УРЗА NULL where the device has no row, which is
// how used and unused parameters are told apart.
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
    // The record carries this flag as a number, with -1 for true.
    p.Desc.OnlyValue = q.FieldByName(QStringLiteral("Отображать_без_названия")).AsBoolean() ? -1 : 0;
    p.Desc.ValueType = q.FieldByName(QStringLiteral("Тип")).AsInteger();
    p.Desc.Values = q.FieldByName(QStringLiteral("Возможные_значения")).AsString();
    // Without a stored row the parameter is still listed, with the defaults of TParam for its
    // value and flags.
    if (!q.FieldByName(QStringLiteral("Код_УРЗА")).IsNull()) {
      p.Use = true;
      // Type 0 lives in the float column, types 1 and 2 in the text column. WriteAdditionalParams
      // makes the same split, and the two must agree or a value would be read from a column that
      // was not filled.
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

// Selects rows in the same way as the parameter refresh, but here a NULL value column means that
// side is disabled. A stored row with 5 and NULL gives PrimValue 5, SecValue 0 and SecDisable
// true; a setting without a row comes out unused with both sides disabled.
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
  // During a save Write runs directly, and commit or rollback is left to that save.
  if (FInSave) {
    Write();
    return;
  }
  // The device's own rows rewritten from this copy: its version is
  // compared first (another user's change in between refuses the write) and
  // moves on with them, so the copy's own save afterwards is not refused.
  const int32_t version = KnownVersion();
  TTransactionLevel level(ObjectsTransactions());
  try {
    // Comes before Write, so a version conflict stops the work while the rows are still untouched.
    LockOwnVersion();
    Write();
  } catch (const std::exception& e) {
    // The rollback returns the database to the old version, and the copy has to name the same one
    // again or its next save would be refused.
    RestoreKnownVersion(version);
    InternalRollbackTrans(level, QString::fromUtf8(e.what()));
    throw;
  } catch (...) {
    RestoreKnownVersion(version);
    InternalRollbackTrans(level, QStringLiteral("неизвестная ошибка"));
    throw;
  }
  InternalCommitTrans(level);
}

void TPowerDefence::PostAdditionalParams() {
  // Nothing is written for an unmodified device or an id below 1, and no transaction level is
  // opened for them.
  if (!Modified() || FID < 1) return;
  InOwnLevel([this] { WriteAdditionalParams(); });
}

void TPowerDefence::PostSettings() {
  if (!Modified() || FID < 1) return;
  InOwnLevel([this] { WriteSettings(); });
}

void TPowerDefence::WriteAdditionalParams() {
  // All stored rows go first, so a parameter whose Use was cleared disappears simply by not being
  // inserted again. Delete and inserts must share one transaction, since a failure between them
  // would otherwise lose the stored values.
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
      // An unset value goes in as a null QString, so no text conversion of an empty variant is
      // attempted.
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
  // A null that still carries the type double, for the sides that are disabled.
  const QVariant null{QMetaType::fromType<double>()};
  for (const TSetting& s : FSettings) {
    // With both sides disabled a row would hold no value at all, so none is written, and the next
    // RefreshSettings shows the setting as unused.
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
  // A disabled stage appears as NULL, so its number is lost if this text is later set back.
  return DefenceTimesText(FSettingTimes, FSettingTimeDisables, LocaleDecimalSeparator());
}

// Rebuilds the stages from text. If "abc" fails the conversion, "0.5;NULL;abc;2" gives three
// stages: 0.5, a disabled one with time 0, and 2, which moves up to index 2. Commutators are not
// part of the text, so they have to be assigned again afterwards.
void TPowerDefence::SetSettingTimesText(const QString& Text) {
  // Empties all four lists and sets FModified, so even an empty text marks the device modified.
  SetSettingTimeCount(0);
  if (Text.isEmpty()) return;
  for (const QString& item : Text.split(QLatin1Char(';'))) {
    double value = 0;
    bool disabled = false;
    // The match is exact and case-sensitive; "null" goes to the number conversion instead.
    if (item == QLatin1String("NULL")) {
      disabled = true;
    } else {
      try {
        value = StrToFloatDotOrComma(item);
      } catch (const EConvertError&) {
        continue;  // not a number: no stage
      }
    }
    // These four appends belong together, because the stage getters check and index their own
    // lists and rely on equal lengths.
    FSettingTimes << value;
    FSettingTimeDisables << disabled;
    FCommutatorIDs << 0;
    FCommutators << ComPtr<IPowerCommutator>();
  }
}

}  // namespace tavex
