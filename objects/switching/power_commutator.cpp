#include "objects/switching/power_commutator.h"

#include "core/log/log.h"
#include "db/catalogue/history_records.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_codes.h"
#include "objects/model/power_object.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/switching/switching_rows.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kCommutatorTable = QStringLiteral("Коммутатор");
const QString kCommutatorKey = QStringLiteral("Код_коммутатора");
const QString kTelemetryTable = QStringLiteral("Коды_телеметрии");
const QString kTelemetryKey = QStringLiteral("Код_телеобъекта");

constexpr int kStateIndex = 0;
constexpr int kUnomIndex = 1;
constexpr int kNormalStateIndex = 2;
constexpr int kNeighbour1Index = 3;
constexpr int kNeighbour2Index = 4;

const char* const kCommutatorNames[TPowerCommutator::kOwnCommutatorPropertyCount] = {
    "Состояние", "UnomID", "Нормальное_состояние", "GUID_соседа_1", "GUID_соседа_2",
};

// A date-time as the text the server reads in its own zone, to the
// millisecond (the driver would turn a bound date-time into UTC).
QVariant DateParameter(TDateTime Value) {
  return DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The piece of Text after the first Key up to the next ";" (to the end when
// ToEnd); empty when the key is missing.
QString SettingsPiece(const QString& Text, const QString& Key, bool ToEnd) {
  const qsizetype at = Text.indexOf(Key);
  if (at < 0) return QString();
  const qsizetype from = at + Key.size();
  if (ToEnd) return Text.mid(from);
  const qsizetype end = Text.indexOf(QLatin1Char(';'), from);
  return end < 0 ? Text.mid(from) : Text.mid(from, end - from);
}

}  // namespace

const TDispatchTable& TPowerCommutator::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCommutator, IPowerObject, IPowerEquipment, IPowerCommutator, ITelemetryObject>();
}

bool TPowerCommutator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCommutator::IID) {
    *obj = static_cast<IPowerCommutator*>(this);
    return true;
  }
  if (iid == ITelemetryObject::IID) {
    *obj = static_cast<ITelemetryObject*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerCommutator::CheckIndex(qsizetype Size, int32_t Index) {
  if (Index < 0 || Index >= Size)
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

// ---- Plain members ----

void TPowerCommutator::SetNormalState(bool Value) {
  FNormalState = Value;
  FModified = true;
}

void TPowerCommutator::SetFDSTID(int32_t Value) {
  FFDSTID = Value;
  FModified = true;
}

void TPowerCommutator::SetOMShemaId(int32_t Value) {
  FOMShemaId = Value;
  FModified = true;
}

void TPowerCommutator::SetOMObjectId(int32_t Value) {
  FOMObjectId = Value;
  FModified = true;
}

void TPowerCommutator::SetOMVarName(const QString& Value) {
  FOMVarName = Value;
  FModified = true;
}

int32_t TPowerCommutator::UnomID() {
  if (FUnomID >= 1) return FUnomID;
  return TPowerEquipment::UnomID();
}

bool TPowerCommutator::SupportChildren(PowerObjectTypesConstants AObjectTypeID) {
  // The one child a switching device takes is a bushing: solid from 35 kV
  // up (classes up to 7, an unset class included), oil-filled below.
  return FUnomID <= 7 ? AObjectTypeID == potSolidInput : AObjectTypeID == potOilInput;
}

// ---- Telemetry ----

TIntegerArray* TPowerCommutator::TelemetryList(int32_t StateType) {
  switch (StateType) {
    case 0: return &FOnValues;
    case 1: return &FOffValues;
    case 2: return &FUnknownValues;
    case 3: return &FErrorValues;
    default: return nullptr;
  }
}

int32_t TPowerCommutator::TelemetryStatesCount(int32_t StateType) {
  const TIntegerArray* list = TelemetryList(StateType);
  return list ? int32_t(list->size()) : 0;
}

int32_t TPowerCommutator::TelemetryStates(int32_t StateType, int32_t Index) {
  const TIntegerArray* list = TelemetryList(StateType);
  if (!list) return 0;
  CheckIndex(list->size(), Index);
  return (*list)[Index];
}

void TPowerCommutator::SetTelemetryStates(int32_t StateType, int32_t Index, int32_t Value) {
  TIntegerArray* list = TelemetryList(StateType);
  if (!list) return;
  CheckIndex(list->size(), Index);
  (*list)[Index] = Value;
}

QString TPowerCommutator::FormatTelemetrySettings() const {
  return QStringLiteral("On=") + IntArrayToStr(FOnValues) + QStringLiteral(";Off=") + IntArrayToStr(FOffValues) +
         QStringLiteral(";Unknown=") + IntArrayToStr(FUnknownValues) + QStringLiteral(";Error=") +
         IntArrayToStr(FErrorValues);
}

void TPowerCommutator::ParseTelemetrySettings(const QString& Text) {
  FOnValues.clear();
  FOffValues.clear();
  FUnknownValues.clear();
  FErrorValues.clear();
  if (Text.isEmpty()) return;
  StrToIntArray(SettingsPiece(Text, QStringLiteral("On="), false), FOnValues);
  StrToIntArray(SettingsPiece(Text, QStringLiteral("Off="), false), FOffValues);
  StrToIntArray(SettingsPiece(Text, QStringLiteral("Unknown="), false), FUnknownValues);
  StrToIntArray(SettingsPiece(Text, QStringLiteral("Error="), true), FErrorValues);
}

QString TPowerCommutator::ConnectedObjectGUIDs(int32_t Index) {
  CheckIndex(qsizetype(FConnectedGUIDs.size()), Index);
  return FConnectedGUIDs[size_t(Index)];
}

void TPowerCommutator::SetConnectedObjectGUIDs(int32_t Index, const QString& Value) {
  CheckIndex(qsizetype(FConnectedGUIDs.size()), Index);
  FConnectedGUIDs[size_t(Index)] = Value;
  FModified = true;
}

// ---- Switchings ----

void TPowerCommutator::NoteSwitching(TPendingSwitching Kind, int32_t ReasonID, bool NewState) {
  // An archive row without its device would be lost to every reader.
  if (FID < 1)
    throw Exception(QStringLiteral("Коммутация не записана: коммутационный аппарат ещё не сохранён"));
  FPending = Kind;
  FPendingReason = ReasonID;
  FState = NewState;
  FModified = true;
}

bool TPowerCommutator::Switch(int32_t ReasonID) {
  NoteSwitching(TPendingSwitching::Reason, ReasonID, !FState);
  return FState;
}

bool TPowerCommutator::PostSwitching(bool IsNew) {
  if (IsNew) return true;
  // The row stays locked to the end of the save: a second switching of the
  // device waits here and then reads this one's state.
  bool hasRow = false, stored = false;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = :ID FOR UPDATE"),
             {{QStringLiteral("ID"), FID}});
    hasRow = !q.IsEmpty();
    stored = hasRow && !q.Fields(0).IsNull() && q.Fields(0).AsBoolean();
  }
  const bool telemetry = FPending == TPendingSwitching::Telemetry;
  // A state set without a switching (a script's SetState) is a switching too:
  // the archive holds every change of a stored device's state.
  if (!telemetry && FState == FStoredState) return !hasRow;
  const bool from = telemetry && hasRow ? stored : FStoredState;
  if (!telemetry && hasRow && stored != FStoredState)
    throw EPowerObjectChanged(
        QStringLiteral("Коммутационный аппарат \"%1\" переключён в базе данных другим пользователем после того, как "
                       "был прочитан. Переключение не записано.")
            .arg(FName));
  int32_t reason = FPending == TPendingSwitching::Reason ? FPendingReason : kOperativeSwitchingType;
  if (telemetry) reason = from ? kTelemetrySwitchingFromOn : kTelemetrySwitchingFromOff;
  TObjModifyQuery row(QStringLiteral("Архив_коммутаций"), QStringLiteral("Код_коммутации"), 0);
  row.AddFKAttribute(kCommutatorKey, FID);
  row.AddFKAttribute(QStringLiteral("Код_типа_коммутации"), reason);
  row.AddBoolAttribute(QStringLiteral("Старое_состояние"), from);
  row.AddBoolAttribute(QStringLiteral("Новое_состояние"), FState);
  row.AddAttribute(QStringLiteral("Дата"), DateParameter(Now()));
  row.AddStrAttribute(QStringLiteral("Пользователь"), AuditUserName());
  FPostedSwitching = row.Exec(false, true);
  return true;
}

void TPowerCommutator::Post() {
  FPostedSwitching = 0;
  try {
    TPowerEquipment::Post();
  } catch (...) {
    // Rolled back with the save: the switching still waits, the list
    // keeps only stored rows.
    FPostedSwitching = 0;
    throw;
  }
  if (FPostedSwitching > 0) FSwitchings << FPostedSwitching;
  if (!FModified) {
    FStoredState = FState;
    FPending = TPendingSwitching::None;
  }
  FPostedSwitching = 0;
}

bool TPowerCommutator::SetNewValue(const TVariant& Value, TOleDate, int32_t) {
  bool state = !FState;
  switch (Value.VarType() & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      // Telemetry reports 0 for a closed contact.
      state = Value.ToInt64() == 0;
      break;
    case varOleStr:
    case varString: state = Value.ToBoolean(); break;  // a number or True/False, else the call fails
    case varBoolean: state = Value.ToBoolean(); break;
    default: break;  // anything else toggles
  }
  // The reason tells where the switching started (from on, from off): the
  // save takes it from the state as stored.
  NoteSwitching(TPendingSwitching::Telemetry, 0, state);
  return true;
}

SwitchingRecord TPowerCommutator::Switchings(int32_t Index) {
  CheckIndex(FSwitchings.size(), Index);
  return SwitchingByID(FSwitchings[Index]);
}

SwitchingRecord TPowerCommutator::SwitchingByID(int32_t Id) {
  SwitchingRecord rec;
  LoadSwitchingRecord(Id, rec);
  return rec;
}

void TPowerCommutator::RefreshCommutations(TOleDate DateTime) {
  QList<int32_t> keys;
  TRowsQuery q;
  TQueryGuard close{q};
  // The date is a bound value: a text in the user's formats would be
  // misread or refused by the session's date style.
  OpenRows(q,
                  QStringLiteral("SELECT Код_коммутации FROM Архив_коммутаций WHERE Код_коммутатора = :DeviceID AND "
                                 "Дата >= :FromDate ORDER BY Дата, Код_коммутации"),
                  {{QStringLiteral("DeviceID"), FID}, {QStringLiteral("FromDate"), DateParameter(DateTime.Value)}});
  for (q.First(); !q.Eof(); q.Next()) keys << q.Fields(0).AsInteger();
  FSwitchings = keys;
}

// ---- Relay protection ----

int32_t TPowerCommutator::DefenceIDs(int32_t Index) {
  CheckIndex(FDefences.size(), Index);
  return FDefences[Index];
}

int32_t TPowerCommutator::SettingTimeIndexes(int32_t Index) {
  CheckIndex(FSettingTimeIndexes.size(), Index);
  return FSettingTimeIndexes[Index];
}

ComPtr<IPowerDefence> TPowerCommutator::Defences(int32_t Id) {
  CheckIndex(FDefences.size(), Id);
  ComPtr<IPowerObject> o = ObjectByID(FDefences[Id]);
  if (!o) return {};
  ComPtr<IPowerDefence> d = o.As<IPowerDefence>();
  if (!d)
    throw EIntfCastError(
        QStringLiteral("Объект %1 не является устройством релейной защиты (IPowerDefence)").arg(FDefences[Id]));
  return d;
}

void TPowerCommutator::RefreshDefences() {
  FDefences.clear();
  FSettingTimeIndexes.clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Код_УРЗА, Номер_значения_времени FROM УРЗА_Коммутаторы WHERE "
                                 "Код_коммутатора = :DeviceID ORDER BY Код_УРЗА, Номер_значения_времени"),
                  {{QStringLiteral("DeviceID"), FID}});
  for (q.First(); !q.Eof(); q.Next()) {
    FDefences << q.Fields(0).AsInteger();
    FSettingTimeIndexes << (q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger());
  }
}

void TPowerCommutator::AddDefence(int32_t DefenceID) {
  ComPtr<IPowerObject> o = ObjectByID(DefenceID);
  if (!o) return;
  ComPtr<IPowerDefence> device = o.As<IPowerDefence>();
  if (!device)
    throw EIntfCastError(
        QStringLiteral("Объект %1 не является устройством релейной защиты (IPowerDefence)").arg(DefenceID));
  // A stage naming a device without id would store no link.
  if (FID < 1) throw Exception(QStringLiteral("Защита не привязана: коммутационный аппарат ещё не сохранён"));
  const int32_t stage = device->SettingTimeCount();
  device->SetSettingTimeCount(stage + 1);
  device->SetCommutatorIDs(stage, FID);
  device->SetSettingTimeDisables(stage, true);
  {
    // The link's rows belong to both: both taken first, the switch's raise
    // this card's own edit.
    TTransactionLevel level(ObjectsTransactions());
    try {
      LockObjectsForOwnItems({FID, DefenceID});
      device->Post();
    } catch (const std::exception& e) {
      InternalRollbackTrans(level, QString::fromUtf8(e.what()));
      throw;
    }
    InternalCommitTrans(level);
  }
  FDefences << DefenceID;
  FSettingTimeIndexes << stage;
}

bool TPowerCommutator::DeleteDefence(int32_t DefenceID) {
  // The device's own stages that name this switching device are cleared and
  // the device saved in the same level as the link rows' delete; otherwise
  // its next save would write the links back.
  TTransactionLevel level(ObjectsTransactions());
  try {
    // Both objects before their link's row: a card of the device saving
    // meanwhile holds the device and then rewrites its links.
    LockObjectsForOwnItems({FID, DefenceID});
    {
      TRowsQuery q;
      TQueryGuard close{q};
      ExecRows(q,
                          QStringLiteral("DELETE FROM УРЗА_Коммутаторы WHERE Код_коммутатора = :DeviceID AND "
                                         "Код_УРЗА = :DefenceID"),
                          {{QStringLiteral("DeviceID"), FID}, {QStringLiteral("DefenceID"), DefenceID}});
    }
    if (FID > 0) {
      if (ComPtr<IPowerObject> o = ObjectByID(DefenceID)) {
        if (ComPtr<IPowerDefence> device = o.As<IPowerDefence>()) {
          bool changed = false;
          for (int32_t i = 0; i < device->CommutatorCount(); ++i) {
            if (device->CommutatorIDs(i) != FID) continue;
            device->SetCommutatorIDs(i, 0);
            changed = true;
          }
          if (changed) device->Post();
        }
      }
    }
  } catch (const std::exception& e) {
    InternalRollbackTrans(level, QString::fromUtf8(e.what()));
    throw;
  }
  InternalCommitTrans(level);
  const qsizetype at = FDefences.indexOf(DefenceID);
  if (at >= 0) {
    FDefences.removeAt(at);
    FSettingTimeIndexes.removeAt(at);
  }
  return true;
}

// ---- Rows ----

void TPowerCommutator::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // A stored device's state is written only with the archive row of its
  // change: a save of other fields leaves another user's switching as it is.
  const bool writeState = PostSwitching(IsNew);
  TClassRow row(kCommutatorTable, kCommutatorKey, FID);
  row.Int(kCommutatorKey, FID).FK(QStringLiteral("Код_класса_напряжения"), FUnomID);
  if (writeState) row.Bool(QStringLiteral("Состояние"), FState);
  row.Bool(QStringLiteral("Нормальное_состояние"), FNormalState).Post();
  if (FFDSTID < 1) {
    ExecRows(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта = :ObjectID"),
                        {{QStringLiteral("ObjectID"), FID}});
    return;
  }
  TClassRow(kTelemetryTable, kTelemetryKey, FID)
      .Int(kTelemetryKey, FID)
      .Str(QStringLiteral("GUID"), TPowerObject::GUID())
      .FK(QStringLiteral("Код_ММО"), FFDSTID)
      .Int(QStringLiteral("Код_Схемы_Омь"), FOMShemaId)
      .Int(QStringLiteral("Код_Объекта_Схемы_Омь"), FOMObjectId)
      .Str(QStringLiteral("ИмяПеременной_Объекта_Схемы_Омь"), FOMVarName)
      .Str(QStringLiteral("Настройки"), FormatTelemetrySettings())
      .Post();
}

void TPowerCommutator::ReadCommutatorColumns(const TCustomADODataSet& Row, const QString& Prefix) {
  using namespace switching_rows;
  FUnomID = Int(Row, Prefix + QStringLiteral("Код_класса_напряжения"));
  FState = Bool(Row, Prefix + QStringLiteral("Состояние"));
  FStoredState = FState;
  FPending = TPendingSwitching::None;
  FNormalState = Bool(Row, Prefix + QStringLiteral("Нормальное_состояние"));
}

void TPowerCommutator::ReadTelemetryColumns(const TCustomADODataSet& Row, const QString& Prefix) {
  using namespace switching_rows;
  FFDSTID = Int(Row, Prefix + QStringLiteral("Код_ММО"));
  FOMShemaId = Int(Row, Prefix + QStringLiteral("Код_Схемы_Омь"));
  FOMObjectId = Int(Row, Prefix + QStringLiteral("Код_Объекта_Схемы_Омь"));
  FOMVarName = Text(Row, Prefix + QStringLiteral("ИмяПеременной_Объекта_Схемы_Омь"));
  const QString settings = Text(Row, Prefix + QStringLiteral("Настройки"));
  ParseTelemetrySettings(settings.isEmpty() ? QString::fromLatin1(kDefaultTelemetrySettings) : settings);
}

void TPowerCommutator::RefreshCommutatorLayers() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a row the fields keep what they hold; the kind's row decides
  // whether the object is there.
  if (OpenClassRow(q, kCommutatorTable, kCommutatorKey, FID)) ReadCommutatorColumns(q, QString());
  q.Close();
  if (OpenClassRow(q, kTelemetryTable, kTelemetryKey, FID))
    ReadTelemetryColumns(q, QString());
  else
    FFDSTID = 0;  // the settings lists stay as they were
}

void TPowerCommutator::Refresh() {
  RefreshCommutatorLayers();
  FModified = false;
}

// ---- Generic properties ----

int32_t TPowerCommutator::PropertyCount() {
  return TPowerEquipment::PropertyCount() + kOwnCommutatorPropertyCount;
}

QString TPowerCommutator::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnCommutatorPropertyCount) return QString::fromUtf8(kCommutatorNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerCommutator::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case kStateIndex: return TVariant(FState);
    case kUnomIndex: return TVariant(FUnomID);  // the stored class, not the owner's
    case kNormalStateIndex: return TVariant(FNormalState);
    case kNeighbour1Index: return TVariant(FConnectedGUIDs[0]);
    case kNeighbour2Index: return TVariant(FConnectedGUIDs[1]);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerCommutator::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case kStateIndex: SetState(Value.ToBoolean()); break;
    case kUnomIndex: SetUnomID(Value.ToInteger()); break;  // virtual: a kind's override applies
    case kNormalStateIndex: SetNormalState(Value.ToBoolean()); break;
    case kNeighbour1Index: SetConnectedObjectGUIDs(0, Value.ToString()); break;
    case kNeighbour2Index: SetConnectedObjectGUIDs(1, Value.ToString()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
