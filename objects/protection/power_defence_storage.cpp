// TPowerDefence: storing the device with its links, and loading it back.
#include "objects/protection/power_defence.h"

#include <QLocale>
#include <QSet>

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

// Writes the device's row and its link tables in a save, and rebuilds the same state on loading.
// PostRows stores the class row first, then the links, parameters and settings that carry its key.
// Refresh goes the other way: it reads the row, fills NULL columns from an owner device, sizes the
// time stages and then loads the lists. The pairs of loaded and current IDs join the two paths,
// since Refresh and Post make them equal and PostRows writes a column where they differ. A failed
// statement leaves by exception, so the steps after it do not run.
const QString kDefenceTable = QStringLiteral("УРЗА");
const QString kDefenceKey = QStringLiteral("Код_УРЗА");
// Devices nested deeper than this do not look further up for values.
constexpr int kOwnerChainLimit = 32;

}  // namespace

// ---- Storing and loading ----

void TPowerDefence::Post() {
  // The loaded values move up after the base call has returned. If it raises, they stay as they
  // were, and a repeated save still sees the differences and writes those columns.
  TPowerObject::Post();
  // What is stored now is what a later save compares with, so setting a
  // value back to the one loaded first is written as well.
  FProtectedObjectID = FProtectedObjectID2;
  FDefenceClassID = FDefenceClassID2;
  FDefenceUnomID = FDefenceUnomID2;
}

// FInSave tells the parameter and setting writers that the save's level already holds their
// statements, so they open none of their own. The base rows go first, then the row of this class,
// then the lists.
void TPowerDefence::PostRows(bool IsNew) {
  FInSave = true;
  // The destructor clears the flag on a failure as well; left set, it would make a later separate
  // PostAdditionalParams believe that a save is running.
  struct TSaveEnd {
    bool& Flag;
    ~TSaveEnd() { Flag = false; }
  } end{FInSave};
  TPowerObject::PostRows(IsNew);
  if (FMainRelayTypeID == 0) FMainRelayCount = 0;
  TClassRow row(kDefenceTable, kDefenceKey, FID);
  row.Int(kDefenceKey, FID).FK(QStringLiteral("Код_типа_УРЗА"), FDefenceTypeID);
  // A device loaded with class 4 and set to 0 differs and is written too, so clearing a value
  // counts as a change. Equal pairs leave the column out of the statement.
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

// Each record is reset before its load, so nothing of the record for an earlier ID can remain.
// PostRows calls this because the type or the group may have changed since loading.
void TPowerDefence::LoadRecords() {
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(FDefenceTypeID, FDefenceType);
  FServiceGroup = DefenceServiceGroupRecord();
  LoadDefenceServiceGroupRecord(FServiceGroupID, FServiceGroup);
}

// Link tables are not compared with what they held: the device's rows are deleted and the current
// lists inserted. An empty list still runs its DELETE, which is how a cleared list reaches the
// database.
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
  // This table does not go through rewrite, as some of its rows could not be inserted again after
  // a full delete.
  PostAdditionalRelays();
  rows.clear();
  // The number stored is the stage index from 0, and stages without a device get no row. IDs 0,
  // 41, 0, 57 give the rows (41, 1) and (57, 3), which RefreshLinks puts back at stages 1 and 3.
  for (qsizetype i = 0; i < FCommutatorIDs.size(); ++i)
    if (FCommutatorIDs[i] > 0)
      rows << QList<TSQLParameter>{{QStringLiteral("LinkID"), FCommutatorIDs[i]},
                                   {QStringLiteral("Number"), int32_t(i)}};
  rewrite(QStringLiteral("УРЗА_Коммутаторы"),
          QStringLiteral("INSERT INTO УРЗА_Коммутаторы (Код_УРЗА, Код_коммутатора, Номер_значения_времени) "
                         "VALUES (:DeviceID,:LinkID, :Number)"),
          rows, QStringLiteral("исполнительных механизмов"));
}

// Splits the card's types by whether the dictionary has them: present ones are deleted and
// inserted, the others updated in place. With types 3, 8, 5 and 8 gone, the DELETE spares 8, then
// 3 is inserted as number 1, 8 is updated to 2 and 5 is inserted as 3.
void TPowerDefence::PostAdditionalRelays() {
  const QList<TSQLParameter> device{{QStringLiteral("DeviceID"), FID}};
  // A row whose relay type is gone from the dictionary (a database updated
  // from an earlier version keeps such rows) cannot be written again: the
  // key refuses a new one. It stays as it is, renumbered, unless the card
  // removed it. One statement finds which of the card's types are there.
  QSet<int32_t> present;
  // An empty list skips the query, since IN () with no keys is not valid SQL; the DELETE below
  // still runs.
  if (!FAdditionalRelayTypeIDs.isEmpty()) {
    QStringList keys;
    for (int32_t id : FAdditionalRelayTypeIDs) keys << QString::number(id);
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_типа_реле FROM Справочник_типов_реле WHERE Код_типа_реле IN (%1)")
                    .arg(keys.join(QLatin1Char(','))));
    for (q.First(); !q.Eof(); q.Next()) present.insert(q.Fields(0).AsInteger());
  }
  QStringList kept;
  for (int32_t id : FAdditionalRelayTypeIDs)
    if (!present.contains(id)) kept << QString::number(id);
  // With nothing to spare, the condition is left off and every row of the device goes. Otherwise a
  // missing type that the card no longer lists is not in kept, and its row is deleted.
  ExecRows(QStringLiteral("DELETE FROM УРЗА_Типы_допреле WHERE Код_УРЗА = :DeviceID") +
               (kept.isEmpty() ? QString() : QStringLiteral(" AND Код_типа_допреле NOT IN (%1)").arg(kept.join(u','))),
           device);
  const QString failure = QStringLiteral("TPowerDefence.Post: ошибка при записи дополнительных реле - ");
  const QString unknown = QStringLiteral("TPowerDefence.Post: неизвестная ошибка при записи дополнительных реле");
  for (qsizetype i = 0; i < FAdditionalRelayTypeIDs.size(); ++i) {
    const QList<TSQLParameter> values = device + QList<TSQLParameter>{{QStringLiteral("LinkID"), FAdditionalRelayTypeIDs[i]},
                                                                      {QStringLiteral("Number"), int32_t(i + 1)}};
    if (present.contains(FAdditionalRelayTypeIDs[i]))
      ExecDefenceRow(QStringLiteral("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер)\r"
                                    "  VALUES (:DeviceID,:LinkID,:Number)"),
                     values, failure, unknown);
    else
      ExecDefenceRow(QStringLiteral("UPDATE УРЗА_Типы_допреле SET Порядковый_номер = :Number\r"
                                    "WHERE Код_УРЗА = :DeviceID AND Код_типа_допреле = :LinkID"),
                     values, failure, unknown);
  }
}

// Loads in an order that matters: own row, values from the owner, time stages, then the lists. The
// modified flag is cleared after them.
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
    // NULL is noted apart from the number, because integer turns it into 0 and a stored 0 must not
    // be replaced by the owner's value.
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
  // The destructor lowers the depth on each way out, exceptions included, so one failed load does
  // not use up the limit for later loads on this thread.
  struct TDepth {
    int& Depth;
    ~TDepth() { --Depth; }
  } depth{++ownerDepth};
  // The device loaded first has depth 1, so depths 1 to 32 may ask their owner. At depth 33 the
  // lookup is skipped and NULL columns stay 0, which ends a loop of owners.
  if ((protectedNull || classNull || unomNull) && FOwnerID != 0 && ownerDepth <= kOwnerChainLimit) {
    ComPtr<IPowerObject> owner = OwnerObject();
    if (owner && owner->ObjectTypeID() == potDefence) {
      if (ComPtr<IPowerDefence> device = owner.As<IPowerDefence>()) {
        // The owner answers with its current values, which it may have taken from its own owner,
        // so a value can come down several levels. Columns stored in this row are left alone.
        if (protectedNull) protectedID = device->ProtectedObjectID();
        if (classNull) classID = device->DefenceClassID();
        if (unomNull) unomID = int32_t(device->DefenceUnomID());
      }
    }
  }
  // Both halves of each pair get the same value, inherited or not. With class 4 taken from the
  // owner, PostRows sees 4 and 4 and skips the column; after setting 6 it writes 6.
  FProtectedObjectID = FProtectedObjectID2 = protectedID;
  FDefenceClassID = FDefenceClassID2 = classID;
  FDefenceUnomID = FDefenceUnomID2 = unomID;
  FServiceGroup = DefenceServiceGroupRecord();
  LoadDefenceServiceGroupRecord(FServiceGroupID, FServiceGroup);
  // Must run before RefreshLinks, which sizes the commutator lists by the number of stages and
  // drops rows outside them.
  SetSettingTimesText(times);
  RefreshLinks();
  RefreshAdditionalParams();
  RefreshSettings();
  // The calls above go through code that marks the device modified, such as the time-stage setter;
  // a device just loaded has no changes to save.
  FModified = false;
  FDefenceType = DefenceTypeRecord();
  LoadDefenceTypeRecord(FDefenceTypeID, FDefenceType);
}

void TPowerDefence::RefreshLinks() {
  TRowsQuery q;
  const QList<TSQLParameter> device{{QStringLiteral("DeviceID"), FID}};
  // Copies the rows out and closes the query on return, so the same q can serve the next list.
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
  // A relay whose type is gone from the dictionary is listed too (as
  // missing): the save keeps it, the export names it.
  const auto relays = ids(QStringLiteral("SELECT Код_типа_допреле, Описание, Код_типа_реле\rFROM УРЗА_Типы_допреле\r"
                                         "LEFT JOIN Справочник_типов_реле ON Код_типа_реле = Код_типа_допреле\r"
                                         "WHERE Код_УРЗА = :DeviceID\rORDER BY Порядковый_номер"),
                          3);
  const auto switches = ids(
      QStringLiteral("SELECT Код_коммутатора, Номер_значения_времени FROM УРЗА_Коммутаторы WHERE Код_УРЗА = :DeviceID"),
      2);
  FCurrentTransIDs.clear();
  FCurrentTrans.clear();
  // ID and object are added in pairs, so one index serves both lists whatever the lookup returned.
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
  // The third column decides whether the type is missing: the LEFT JOIN leaves it NULL when there
  // is no dictionary row, while a NULL description could also belong to a type that exists.
  for (const auto& r : relays) {
    FAdditionalRelayTypeIDs << r[0].toInt();
    FAdditionalRelayTypeStrings << (r[2].isNull() ? MissingRelayTypeText(r[0].toInt()) : r[1].toString());
  }
  const int32_t stages = int32_t(FSettingTimes.size());
  FCommutatorIDs.fill(0, stages);
  FCommutators.fill(ComPtr<IPowerCommutator>(), stages);
  // With 3 stages, numbers 0 to 2 are taken and 5 is passed over. The NULL test is needed because
  // toInt gives 0 for NULL, which would put the device at the first stage.
  for (const auto& r : switches) {
    const int32_t stage = r[1].toInt();
    if (r[1].isNull() || stage < 0 || stage >= stages) continue;
    FCommutatorIDs[stage] = r[0].toInt();
    FCommutators[stage] = CommutatorByID(r[0].toInt());
  }
}

}  // namespace tavex
