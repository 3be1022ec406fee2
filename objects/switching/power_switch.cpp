/*
 * Loads, saves and converts circuit breakers, with one layer shared by all breakers and a second
 * for a breaker of a kind. Saving runs from the base rows outwards: the commutator's rows, the
 * common breaker row, then the row in the kind's own table. Loading a breaker of a kind replaces
 * the layered reads with one joined statement, then reads the kind row and its catalogue model
 * separately. FObjectTypeID steers the second layer: it selects the kind table, the catalogue and
 * the extra columns. Generic properties are numbered layer by layer, each layer passing foreign
 * indexes down to its base.
 */
#include "objects/switching/power_switch.h"

#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "db/types/voltage_classes.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/switching/switch_kinds.h"
#include "objects/switching/switching_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The breaker key names the key column of both the common breaker table and the kind tables. The
// model key likewise serves twice: as a column of the kind row and as the key of the kind's
// catalogue.
const QString kBreakerTable = QStringLiteral("Выключатель");
const QString kBreakerKey = QStringLiteral("Код_коммутатора");
const QString kModelKey = QStringLiteral("Код_типа_выключателя");

// The order is a contract: a name's position here is the case number in Properties and
// SetProperties below. Moving or inserting a name without changing both switches makes a name
// reach another field.
const char* const kCommonSwitchNames[TPowerCommonSwitch::kOwnCommonSwitchPropertyCount] = {
    "Время_вкл",
    "Время_откл",
    "Количество_допустимых_КЗ",
    "Число_циклов_ВО",
    "Число_циклов_ВО_под_нагр",
    "Код_типа_привода",
    "Оперативное_напряжение",
};

// Positions match the case numbers of the TPowerSwitch property switches, in the same way as the
// common names above.
const char* const kSwitchNames[TPowerSwitch::kOwnSwitchPropertyCount] = {
    "Код_типа_выключателя",
    "Код_марки_масла",
    "Уставка_в_зоне_перегр",
    "Уставка_в_зоне_КЗ",
};

// The layers of a breaker of a kind, read with its common row in one
// statement (JoinedLoad). Every layer's row is joined outer: a breaker that
// lacks one still reads its common data, and the missing layer reads as
// empty.
const char* const kJoinedLayers =
    "Оборудование.Код_завода AS Оборудование_Код_завода, "
    "Оборудование.ClimaticAllocationID AS Оборудование_ClimaticAllocationID, "
    "Оборудование.ActualAllocationID AS Оборудование_ActualAllocationID, "
    "Оборудование.Заводской_номер AS Оборудование_Заводской_номер, "
    "Оборудование.Дата_изготовления AS Оборудование_Дата_изготовления, "
    "Коммутатор.Код_класса_напряжения AS Коммутатор_Код_класса_напряжения, "
    "Коммутатор.Состояние AS Коммутатор_Состояние, "
    "Коммутатор.Нормальное_состояние AS Коммутатор_Нормальное_состояние, "
    "Выключатель.Время_откл AS Выключатель_Время_откл, Выключатель.Время_вкл AS Выключатель_Время_вкл, "
    "Выключатель.Количество_допустимых_КЗ AS Выключатель_Количество_допустимых_КЗ, "
    "Выключатель.Код_типа_привода AS Выключатель_Код_типа_привода, "
    "Выключатель.Оперативное_напряжение AS Выключатель_Оперативное_напряжение, "
    "Выключатель.Число_циклов_ВО AS Выключатель_Число_циклов_ВО, "
    "Выключатель.Число_циклов_ВО_под_нагр AS Выключатель_Число_циклов_ВО_под_нагр, "
    "Коды_телеметрии.Код_телеобъекта AS Коды_телеметрии_Код_телеобъекта, "
    "Коды_телеметрии.Код_ММО AS Коды_телеметрии_Код_ММО, "
    "Коды_телеметрии.Код_Схемы_Омь AS Коды_телеметрии_Код_Схемы_Омь, "
    "Коды_телеметрии.Код_Объекта_Схемы_Омь AS Коды_телеметрии_Код_Объекта_Схемы_Омь, "
    "Коды_телеметрии.ИмяПеременной_Объекта_Схемы_Омь AS Коды_телеметрии_ИмяПеременной_Объекта_Схемы_Омь, "
    "Коды_телеметрии.Настройки AS Коды_телеметрии_Настройки\r\n"
    "FROM Объект о1 LEFT JOIN Объект о2 ON о2.Код_объекта = о1.Код_объекта_владельца "
    "AND о2.Код_объекта <> о1.Код_объекта "
    "LEFT JOIN Оборудование ON Оборудование.Код_оборудования = о1.Код_объекта "
    "LEFT JOIN Коммутатор ON Коммутатор.Код_коммутатора = о1.Код_объекта "
    "LEFT JOIN Выключатель ON Выключатель.Код_коммутатора = о1.Код_объекта "
    "LEFT JOIN Коды_телеметрии ON Коды_телеметрии.Код_телеобъекта = о1.Код_объекта "
    "WHERE о1.Код_объекта = :ObjectID";

// The common row's part is the base load's (owner's name and type, the
// version), taken by TakeCommonRow.
QString JoinedLoad() {
  // The layer columns carry their table's name as a prefix because о1.* already brings every
  // column of the common row under its plain name. The readers in Refresh pass the same prefixes,
  // so an alias and its reader must change together. An object recorded as its own owner gets no
  // owner name, since the join on о2 excludes the same id.
  return QStringLiteral("SELECT о1.*, о2.Наименование AS Владелец_Наименование, о2.Код_типа_объекта AS Владелец_Тип, ") +
         VersionColumn(QStringLiteral("о1")) + QStringLiteral(", ") + QString::fromUtf8(kJoinedLayers);
}

}  // namespace

// ---- Breaker without a kind, and the common layer ----

const TDispatchTable& TPowerCommonSwitch::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCommonSwitch, IPowerObject, IPowerEquipment, IPowerCommutator,
                                IPowerCommonSwitch, ITelemetryObject>();
}

bool TPowerCommonSwitch::GetInterface(const TGUID& iid, void** obj) {
  // The cast yields the address of the interface's own subobject, which can differ from this under
  // virtual inheritance, so it must not be replaced by storing this directly.
  if (iid == IPowerCommonSwitch::IID) {
    *obj = static_cast<IPowerCommonSwitch*>(this);
    return true;
  }
  return TPowerCommutator::GetInterface(iid, obj);
}

void TPowerCommonSwitch::PostRows(bool IsNew) {
  TPowerCommutator::PostRows(IsNew);
  // Written after the commutator's rows. The id is given both as the key to find the row by and as
  // a column value.
  TClassRow(kBreakerTable, kBreakerKey, FID)
      .Int(kBreakerKey, FID)
      .Float(QStringLiteral("Время_вкл"), FTurnOnDelay)
      .Float(QStringLiteral("Время_откл"), FTurnOffDelay)
      .Int(QStringLiteral("Количество_допустимых_КЗ"), FMaxShortCircuitCount)
      .Int(QStringLiteral("Число_циклов_ВО"), FCycleCount)
      .Int(QStringLiteral("Число_циклов_ВО_под_нагр"), FCycleCountLoad)
      .Float(QStringLiteral("Оперативное_напряжение"), FControlVoltage)
      .FK(QStringLiteral("Код_типа_привода"), FDriveTypeID)
      .Post();
}

// Shared by two loads that name the columns differently. With an empty prefix it reads "Время_вкл"
// from the breaker's own row; with "Выключатель_" it reads "Выключатель_Время_вкл" from the joined
// statement.
void TPowerCommonSwitch::ReadBreakerColumns(const TCustomADODataSet& Row, const QString& Prefix) {
  using namespace switching_rows;
  FTurnOnDelay = Float(Row, Prefix + QStringLiteral("Время_вкл"));
  FTurnOffDelay = Float(Row, Prefix + QStringLiteral("Время_откл"));
  FMaxShortCircuitCount = Int(Row, Prefix + QStringLiteral("Количество_допустимых_КЗ"));
  FCycleCount = Int(Row, Prefix + QStringLiteral("Число_циклов_ВО"));
  FCycleCountLoad = Int(Row, Prefix + QStringLiteral("Число_циклов_ВО_под_нагр"));
  FControlVoltage = Float(Row, Prefix + QStringLiteral("Оперативное_напряжение"));
  FDriveTypeID = Int(Row, Prefix + QStringLiteral("Код_типа_привода"));
}

void TPowerCommonSwitch::Refresh() {
  RefreshCommutatorLayers();
  TRowsQuery q;
  TQueryGuard close{q};
  // When no breaker row is opened, the seven fields keep the values they had before the call.
  if (OpenClassRow(q, kBreakerTable, kBreakerKey, FID)) ReadBreakerColumns(q, QString());
  FModified = false;
}

// Works in the order lock, delete, retype, insert, audit, all inside one transaction level. Memory
// takes the new type only after the commit. A caught exception reaches the caller as an exception,
// while a commit that does not go through gives false.
bool TPowerCommonSwitch::ChangeSwitchType(PowerObjectTypesConstants ObjectType, int32_t SwitchTypeID) {
  if (ObjectType == FObjectTypeID) return false;
  if (!IsSwitchTypeChangeTarget(ObjectType)) return false;
  // An unsaved breaker has no rows to move. The model id is not used here; the override in
  // TPowerSwitch applies it afterwards.
  if (FID < 1) {
    FObjectTypeID = ObjectType;
    return true;
  }
  // A kind with no kind row of its own (the thyristor breaker) has none to move.
  if (FObjectTypeID != potSwitch && GetSwitchKindTable(FObjectTypeID).isEmpty()) return false;
  TNestedTransactionManager& manager = ObjectsTransactions();
  auto logFailure = [&](const QString& Reason) {
    LogMessage(QStringLiteral("TPowerCommonSwitch.ChangeSwitchType: Не удалось изменить тип выключателя! Откат "
                              "транзакции вызван следующим исключением: ") +
                   Reason,
               lpMain);
    const QString errors = manager.ADOConnectionErrors();
    if (!errors.isEmpty()) LogMessage(errors, lpMain);
  };
  // Both values are put back on either failure path, so after a rollback the object still carries
  // the version and transaction mark it had before the attempt.
  const int32_t version = FLastChange;
  const QString transaction = FSaveTransaction;
  // A refused change goes back alone: the caller's level goes on.
  TTransactionLevel level(manager);
  try {
    // The breaker's row and version first: a card open across the change
    // is refused afterwards, and a change from a copy read before another
    // user's save is refused here.
    LockOwnVersion();
    TRowsQuery q;
    TQueryGuard close{q};
    const QList<TSQLParameter> id{{QStringLiteral("ObjectID"), FID}};
    // An empty target stands for the breaker without a kind, or for a kind that has no table.
    // Every kind row is then deleted and the insert below is skipped.
    const QString target = ObjectType == potSwitch ? QString() : GetSwitchKindTable(ObjectType);
    // Every other kind's row goes, not only the one the copy names: rows an
    // earlier version left behind in a second kind table are removed too.
    // The table names come from the fixed list of kinds, never from input.
    QStringList removed;
    for (const TBreakerKind& kind : kBreakerKinds) {
      const QString table = kind.KindTable ? QString::fromUtf8(kind.KindTable) : QString();
      // The target table is left out because the insert below updates a row already there. The
      // list of handled tables keeps a table shared by several kinds from being cleared twice.
      if (table.isEmpty() || table == target || removed.contains(table)) continue;
      removed << table;
      ExecRows(q, QStringLiteral("DELETE FROM %1 WHERE Код_коммутатора = :ObjectID").arg(table), id);
    }
    ExecRows(q, QStringLiteral("UPDATE Objects SET Код_типа_объекта = :ObjectType WHERE Код_объекта = :ObjectID"),
             {{QStringLiteral("ObjectType"), ObjectKindNumber(ObjectType)}, {QStringLiteral("ObjectID"), FID}});
    // If the target table already holds a row for this breaker, only its model is replaced and its
    // other columns stay as they are.
    if (!target.isEmpty())
      ExecRows(q,
               QStringLiteral("INSERT INTO %1 (Код_коммутатора, Код_типа_выключателя) VALUES (:ObjectID, :ModelID) "
                              "ON CONFLICT (Код_коммутатора) DO UPDATE SET Код_типа_выключателя = "
                              "EXCLUDED.Код_типа_выключателя")
                   .arg(target),
               {{QStringLiteral("ObjectID"), FID}, {QStringLiteral("ModelID"), NullableKey(SwitchTypeID)}});
    WriteAuditRow(QStringLiteral("Объект"), FID);
  } catch (const std::exception& e) {
    logFailure(QString::fromUtf8(e.what()));
    level.Rollback();
    FLastChange = version;
    // A version conflict keeps its own exception type, so callers can tell it from the lock,
    // deadlock and general errors built below.
    FSaveTransaction = transaction;
    // Said why: another user's change, rows held, or the server's refusal.
    if (dynamic_cast<const EPowerObjectChanged*>(&e)) throw;
    const QString what = QStringLiteral("Тип выключателя \"%1\" не изменён").arg(FName);
    if (IsLockTimeout(e)) throw ERowsLocked(LockTimeoutText(what));
    if (IsDeadlock(e)) throw ERowsLocked(DeadlockText(what));
    throw Exception(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(e.what())));
  }
  // Reached when every statement succeeded but the level could not be committed. There is no
  // exception to pass on, so the reason is logged and the caller gets false.
  if (!level.TryCommit()) {
    logFailure(QStringLiteral("Одна из вложенных транзакций была отменена"));
    FLastChange = version;
    FSaveTransaction = transaction;
    return false;
  }
  // Set last, so that no failure path above has to restore the type.
  FObjectTypeID = ObjectType;
  return true;
}

int32_t TPowerCommonSwitch::PropertyCount() {
  return TPowerCommutator::PropertyCount() + kOwnCommonSwitchPropertyCount;
}

QString TPowerCommonSwitch::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerCommutator::PropertyCount();
  // Only indexes of this layer are answered here; smaller and larger ones both go to the base. If
  // the base had 20 properties, index 25 would give own number 5, "Код_типа_привода".
  if (own >= 0 && own < kOwnCommonSwitchPropertyCount) return QString::fromUtf8(kCommonSwitchNames[own]);
  return TPowerCommutator::PropertyNames(Index);
}

TVariant TPowerCommonSwitch::Properties(const TVariant& IndexOrName) {
  // The name or index is resolved against the whole object, so a name belonging to a derived class
  // also yields its final index. The base receives that number, not the name.
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerCommutator::PropertyCount()) {
    case 0: return TVariant(FTurnOnDelay);
    case 1: return TVariant(FTurnOffDelay);
    case 2: return TVariant(FMaxShortCircuitCount);
    case 3: return TVariant(FCycleCount);
    case 4: return TVariant(FCycleCountLoad);
    case 5: return TVariant(FDriveTypeID);
    case 6: return TVariant(FControlVoltage);
    default: return TPowerCommutator::Properties(TVariant(index));
  }
}

// Values go through the setters, so a generic assignment has the same effect as a direct call.
void TPowerCommonSwitch::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerCommutator::PropertyCount()) {
    case 0: SetTurnOnDelay(Value.ToDouble()); break;
    case 1: SetTurnOffDelay(Value.ToDouble()); break;
    case 2: SetMaxShortCircuitCount(Value.ToInteger()); break;
    case 3: SetCycleCount(Value.ToInteger()); break;
    case 4: SetCycleCountLoad(Value.ToInteger()); break;
    case 5: SetDriveTypeID(Value.ToInteger()); break;
    case 6: SetControlVoltage(Value.ToDouble()); break;
    default: TPowerCommutator::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Breaker of a kind ----

const TDispatchTable& TPowerSwitch::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSwitch, IPowerObject, IPowerEquipment, IPowerCommutator, IPowerCommonSwitch,
                                IPowerSwitch, ITelemetryObject>();
}

bool TPowerSwitch::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSwitch::IID) {
    *obj = static_cast<IPowerSwitch*>(this);
    return true;
  }
  return TPowerCommonSwitch::GetInterface(iid, obj);
}

// The record is loaded into a local first, so a load that throws leaves the previous model and
// both delays in place. The delays are copied here only: a later change to them by hand stands
// until another model is set.
void TPowerSwitch::SetSwitchModelID(int32_t Value) {
  if (Value == FSwitchModelID) return;
  FSwitchModelID = Value;
  PowerSwitchTypeRecord model;
  LoadPowerSwitchTypeRecord(Value, FObjectTypeID, model);
  FSwitchModel = model;
  FTurnOnDelay = model.TurnOnDelay;
  FTurnOffDelay = model.TurnOffDelay;
  FModified = true;
}

// Looked up by id on request; the object stores only the oil grade's id.
OilTypeRecord TPowerSwitch::OilModel() { return LoadedRecord(&LoadOilTypeRecord, FOilModelID); }

// The description is read from the catalogue of the present kind at each call. A kind without a
// catalogue gives an empty string.
QString TPowerSwitch::ModelString() {
  const QString catalogue = GetSwitchCatalogue(FObjectTypeID);
  if (catalogue.isEmpty()) return QString();
  TVariant value;
  GetFieldValueByID(catalogue, kModelKey, QStringLiteral("Описание"), FSwitchModelID, value);
  return ApparatusValueText(value);
}

// A model whose voltage maps to no class skips FUnomID_ and goes straight to the base's answer.
// FUnomID_ counts only while the model id is 0, and it is a different field from FUnomID, which
// PostRows sets.
int32_t TPowerSwitch::UnomID() {
  const int32_t own = FSwitchModelID != 0 ? KVToVoltageClass(FSwitchModel.Unom) : FUnomID_;
  return own != 0 ? own : TPowerCommutator::UnomID();
}

double TPowerSwitch::CalculateUnits() {
  // Uses the resolved class, so the model decides before any assigned value. Class 6 gives 14.0,
  // while 8, 9 and 11 share 3.1. A class not listed, such as 10, gives 0.
  switch (UnomID()) {
    case 5: return 23.0;
    case 6: return 14.0;
    case 7: return 6.4;
    case 8:
    case 9:
    case 11: return 3.1;
    default: return 0;
  }
}

void TPowerSwitch::PostRows(bool IsNew) {
  const TBreakerKind* kind = FindBreakerKind(FObjectTypeID);
  // The stored class follows the model; a failed save puts the old one back.
  const int32_t storedClass = FUnomID;
  try {
    // Must run before the base writes its rows, because the class is to be stored with them. The
    // voltage is read afresh from the catalogue, not taken from the loaded model. A missing or
    // null voltage, or one that maps to class 0, leaves the present class alone.
    if (kind && kind->Catalogue && FSwitchModelID != 0) {
      TVariant unom;
      GetFieldValueByID(QString::fromUtf8(kind->Catalogue), kModelKey, QStringLiteral("Unom"), FSwitchModelID, unom);
      if (!unom.IsEmpty() && !unom.IsNull())
        if (const int32_t c = KVToVoltageClass(unom.ToDouble()); c != 0) FUnomID = c;
    }
    TPowerCommonSwitch::PostRows(IsNew);
    // The thyristor breaker has no kind row; its other rows are written all
    // the same.
    if (!kind || !kind->KindTable) return;
    const QString table = QString::fromUtf8(kind->KindTable);
    TClassRow row(table, kBreakerKey, FID);
    row.Int(kBreakerKey, FID).FK(kModelKey, FSwitchModelID);
    // The oil grade and the trip settings are written only for the kind that owns them, since the
    // tables of the other kinds are not given these columns. ReadKindRow applies the same two
    // conditions, so both must change together.
    if (FObjectTypeID == potOilSwitch) row.FK(QStringLiteral("Код_марки_масла"), FOilModelID);
    if (FObjectTypeID == potAutoSwitch)
      row.Float(QStringLiteral("Уставка_в_зоне_перегр"), FReleaseOverload)
          .Float(QStringLiteral("Уставка_в_зоне_КЗ"), FReleaseShortCircuit);
    row.Post();
  } catch (...) {
    // Covers a failure in the base rows as well as in the kind row. The exception goes on
    // unchanged.
    FUnomID = storedClass;
    throw;
  }
}

// An unknown type is an error, but a kind without a table or a breaker without its kind row is
// not: the method then returns with the model fields untouched.
void TPowerSwitch::ReadKindRow() {
  const TBreakerKind* kind = FindBreakerKind(FObjectTypeID);
  if (!kind)
    throw Exception(
        QStringLiteral("Внутренняя ошибка: TPowerSwitch.Refresh: неизвестный тип объекта %1")
            .arg(ObjectKindNumber(FObjectTypeID)));
  if (!kind->KindTable) return;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QString::fromUtf8(kind->KindTable), kBreakerKey, FID)) return;
  using namespace switching_rows;
  const int32_t model = Int(q, kModelKey);
  if (FObjectTypeID == potOilSwitch) FOilModelID = Int(q, QStringLiteral("Код_марки_масла"));
  if (FObjectTypeID == potAutoSwitch) {
    FReleaseOverload = Float(q, QStringLiteral("Уставка_в_зоне_перегр"));
    FReleaseShortCircuit = Float(q, QStringLiteral("Уставка_в_зоне_КЗ"));
  }
  // All values have been taken from the row by now; the catalogue is read only after this query is
  // closed.
  q.Close();
  // Assigned directly and not through SetSwitchModelID, which would overwrite the delays just read
  // from the breaker's row with the catalogue's and mark the object modified.
  FSwitchModelID = model;
  PowerSwitchTypeRecord rec;
  LoadPowerSwitchTypeRecord(model, FObjectTypeID, rec);
  FSwitchModel = rec;
}

// Does not call the base Refresh; it fills the same layers from the one joined row. The inner
// block ends the query's life before the further reads start.
void TPowerSwitch::Refresh() {
  using namespace switching_rows;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, JoinedLoad(), {{QStringLiteral("ObjectID"), FID}});
    if (q.IsEmpty()) {
      // No common row: the object reads as no object, as the base load does.
      FID = 0;
      FGUID = TGUID();
      return;
    }
    TakeCommonRow(q);

    FFactoryID = Int(q, QStringLiteral("Оборудование_Код_завода"));
    FClimaticAllocationID = Int(q, QStringLiteral("Оборудование_ClimaticAllocationID"));
    FActualAllocationID = Int(q, QStringLiteral("Оборудование_ActualAllocationID"));
    FFactoryNumber = Text(q, QStringLiteral("Оборудование_Заводской_номер"));
    FMadeDate = q.FieldByName(QStringLiteral("Оборудование_Дата_изготовления")).IsNull()
                    ? 0
                    : q.FieldByName(QStringLiteral("Оборудование_Дата_изготовления")).AsDateTime();

    ReadCommutatorColumns(q, QStringLiteral("Коммутатор_"));
    // The key of the telemetry row is null only when the outer join found no row, which tells a
    // missing row from one whose other columns are empty.
    if (IsNull(q, QStringLiteral("Коды_телеметрии_Код_телеобъекта")))
      FFDSTID = 0;
    else
      ReadTelemetryColumns(q, QStringLiteral("Коды_телеметрии_"));
    ReadBreakerColumns(q, QStringLiteral("Выключатель_"));
  }
  // The owner and user sets read with queries of their own, after the row
  // has been consumed.
  RefreshSets();
  ReadKindRow();
  // Cleared last, once every layer has been read. A load that throws, or finds no common row, does
  // not get here.
  FModified = false;
}

bool TPowerSwitch::ChangeSwitchType(PowerObjectTypesConstants ObjectType, int32_t SwitchTypeID) {
  // The base must come first: it sets the new type, and SetSwitchModelID loads from the catalogue
  // of whatever type the object has at that moment.
  if (!TPowerCommonSwitch::ChangeSwitchType(ObjectType, SwitchTypeID)) return false;
  SetSwitchModelID(SwitchTypeID);
  return true;
}

// These four follow the seven common ones. With 20 commutator properties, the common layer takes
// 20 to 26 and this one 27 to 30.
int32_t TPowerSwitch::PropertyCount() { return TPowerCommonSwitch::PropertyCount() + kOwnSwitchPropertyCount; }

QString TPowerSwitch::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerCommonSwitch::PropertyCount();
  if (own >= 0 && own < kOwnSwitchPropertyCount) return QString::fromUtf8(kSwitchNames[own]);
  return TPowerCommonSwitch::PropertyNames(Index);
}

TVariant TPowerSwitch::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerCommonSwitch::PropertyCount()) {
    case 0: return TVariant(FSwitchModelID);
    case 1: return TVariant(FOilModelID);
    case 2: return TVariant(FReleaseOverload);
    case 3: return TVariant(FReleaseShortCircuit);
    default: return TPowerCommonSwitch::Properties(TVariant(index));
  }
}

void TPowerSwitch::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerCommonSwitch::PropertyCount()) {
    // Setting a different model also replaces both delays. When properties are assigned one after
    // another, the delays must come after the model, although their indexes are lower, or the
    // catalogue's values win.
    case 0: SetSwitchModelID(Value.ToInteger()); break;
    case 1: SetOilModelID(Value.ToInteger()); break;
    case 2: SetReleaseOverload(Value.ToDouble()); break;
    case 3: SetReleaseShortCircuit(Value.ToDouble()); break;
    default: TPowerCommonSwitch::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
