/*
 * Loads a protection device type with its relays, parameters and settings into one
 * TDefenceTypeEdit, and saves such a value back. PostDefenceType first refuses repeated names,
 * then lets SaveSpecialRecord write the record and, in the second callback, the three dependent
 * tables. Relay links are replaced as a whole, while parameters and settings are matched by key:
 * rows missing from the edit are deleted where the server allows it, known ones updated, the rest
 * inserted. Keys given to new rows reach the caller's edit after a successful save.
 */
#include "ui/dictionaries/pages/defence_types.h"

#include <QSet>
#include <QStringList>

#include "core/log/log.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

namespace {

// Possible values are written for this kind alone; the other kinds get NULL in that column.
constexpr int32_t kEnumerationKind = 2;

// Names are compared in lower case, so "Ток" and "ток" clash, and so do two empty names. Name
// picks the text out of a row, which lets settings and parameters share the check.
template <class T, class F>
bool HasEqualNames(const QList<T>& Rows, F Name) {
  QSet<QString> seen;
  for (const T& r : Rows) {
    const QString n = Name(r).toLower();
    if (seen.contains(n)) return true;
    seen.insert(n);
  }
  return false;
}

// Deletes the rows of Table for the type whose keys are not kept, each in
// its own inner level: a row the server keeps is logged and stays, and the
// save goes on (on PostgreSQL a refused statement would otherwise end the
// whole transaction).
void DeleteUnlisted(const QString& Table, const QString& KeyColumn, int32_t TypeKey, const QSet<int32_t>& Kept) {
  // The keys are collected first and the reading query goes out of scope before the first DELETE
  // runs. Table and column names go in through arg() because SQL parameters can stand for values
  // but not for identifiers.
  QList<int32_t> stored;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT %1 FROM %2 WHERE Код_типа_УРЗА = :Type").arg(KeyColumn, Table),
             {{QStringLiteral("Type"), TypeKey}});
    for (q.First(); !q.Eof(); q.Next()) stored << q.Fields(0).AsInteger();
  }
  for (int32_t key : stored) {
    if (Kept.contains(key)) continue;
    try {
      // A refused DELETE throws past Commit, so the level ends uncommitted and the loop moves on
      // to the next key.
      TTransactionLevel step(ObjectsTransactions());
      ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :Key").arg(Table, KeyColumn), {{QStringLiteral("Key"), key}});
      step.Commit();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("DictEdit: исключение при удалении записи из %1 - %2").arg(Table, e.Message()), lpMain);
    }
  }
}

}  // namespace

TDefenceTypeEdit ReadDefenceType(const TActiveDict& Dict) {
  TDefenceTypeEdit edit;
  const int32_t key = Dict.KeyFieldValue;
  // A missing subtype becomes -1, which selects nothing in a combo box; 0 would select the first
  // subtype.
  edit.SubType = Dict.GetDictItemValue(QStringLiteral("Подтип")).isValid() ? Dict.GetDictItemValue(QStringLiteral("Подтип")).toInt() : -1;
  edit.Comment = Dict.GetDictItemValue(QStringLiteral("Примечание")).toString();
  const QList<TSQLParameter> type{{QStringLiteral("Type"), key}};
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_типа_реле FROM Тип_УРЗА_тип_реле WHERE Код_типа_УРЗА = :Type"), type);
    for (q.First(); !q.Eof(); q.Next()) edit.Relays << q.Fields(0).AsInteger();
  }
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Код_типа_параметра, Описание, Отображать_без_названия, Тип, Возможные_значения FROM "
                            "Спр_параметров_УРЗА WHERE Код_типа_УРЗА = :Type ORDER BY Код_типа_параметра"),
             type);
    for (q.First(); !q.Eof(); q.Next())
      edit.Params.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), int16_t(q.Fields(2).AsBoolean() ? -1 : 0),
                          q.Fields(3).AsInteger(), q.Fields(4).AsString()});
  }
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Код_типа_уставки, Описание FROM Спр_уставок_УРЗА WHERE Код_типа_УРЗА = :Type ORDER "
                            "BY Код_типа_уставки"),
             type);
    for (q.First(); !q.Eof(); q.Next()) edit.Settings.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
  }
  return edit;
}

bool PostDefenceType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, TDefenceTypeEdit& Edit) {
  // The name checks are skipped for an empty caption, and the call goes straight on to
  // SaveSpecialRecord.
  if (!Caption.isEmpty()) {
    if (HasEqualNames(Edit.Settings, [](const TDefenceSettingRow& r) { return r.Name; })) {
      ui::ShowError(QStringLiteral("В списке не должно быть уставок с одинаковым наименованием "));
      return false;
    }
    if (HasEqualNames(Edit.Params, [](const DefenceParamDescRecord& r) { return r.ParamName; })) {
      ui::ShowError(QStringLiteral("В списке не должно быть параметров с одинаковым наименованием "));
      return false;
    }
  }
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый тип защиты!"),
                    QStringLiteral("Не удалось сохранить изменения в типе защиты!")};
  // New keys are collected in this copy. If the save fails, Edit does not end up holding keys of
  // rows that were not kept.
  TDefenceTypeEdit written = Edit;
  const bool saved = SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddStrAttribute(QStringLiteral("Примечание"), Edit.Comment);
        Query.AddIntAttribute(QStringLiteral("Подтип"), Edit.SubType);
      },
      [&](int32_t Key) {
        // The link rows are identified here by their two codes alone, so deleting and inserting
        // them again loses nothing.
        ExecRows(QStringLiteral("DELETE FROM Тип_УРЗА_тип_реле WHERE Код_типа_УРЗА = :Type"), {{QStringLiteral("Type"), Key}});
        for (int32_t relay : Edit.Relays)
          ExecRows(QStringLiteral("INSERT INTO Тип_УРЗА_тип_реле (Код_типа_УРЗА, Код_типа_реле) VALUES (:Type, :Relay)"),
                   {{QStringLiteral("Type"), Key}, {QStringLiteral("Relay"), relay}});
        QSet<int32_t> params;
        for (const DefenceParamDescRecord& p : Edit.Params)
          if (p.ParamID > 0) params.insert(p.ParamID);
        // This has to run before the inserts below: the set holds the keys known beforehand, so
        // freshly inserted rows would count as unlisted and be deleted.
        DeleteUnlisted(QStringLiteral("Спр_параметров_УРЗА"), QStringLiteral("Код_типа_параметра"), Key, params);
        for (DefenceParamDescRecord& p : written.Params) {
          // For other kinds a null of string type is bound, so values left over from an earlier
          // enumeration are cleared from the row.
          const QVariant values = p.ValueType == kEnumerationKind ? QVariant(p.Values) : QVariant(QMetaType::fromType<QString>());
          const QList<TSQLParameter> row{{QStringLiteral("Name"), p.ParamName},
                                         {QStringLiteral("Type"), Key},
                                         {QStringLiteral("Kind"), p.ValueType},
                                         {QStringLiteral("Only"), p.OnlyValue != 0},
                                         {QStringLiteral("Values"), values}};
          // An UPDATE that touches no row means the stored parameter has gone; the code then falls
          // through to the INSERT and the parameter gets a new key. The key is appended for the
          // UPDATE alone, as the INSERT has no :Key.
          if (p.ParamID > 0 &&
              ExecRows(QStringLiteral("UPDATE Спр_параметров_УРЗА SET Описание = :Name, Код_типа_УРЗА = :Type, Тип = :Kind, "
                                      "Отображать_без_названия = :Only, Возможные_значения = :Values WHERE "
                                      "Код_типа_параметра = :Key"),
                       row + QList<TSQLParameter>{{QStringLiteral("Key"), p.ParamID}}) > 0)
            continue;
          TRowsQuery q;
          TQueryGuard close{q};
          OpenRows(q,
                   QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Описание, Код_типа_УРЗА, Тип, Отображать_без_названия, "
                                  "Возможные_значения) VALUES (:Name, :Type, :Kind, :Only, :Values) RETURNING "
                                  "Код_типа_параметра"),
                   row);
          // The key comes back from RETURNING, so no second query is needed to find the new row.
          p.ParamID = q.Fields(0).AsInteger();
        }
        QSet<int32_t> settings;
        for (const TDefenceSettingRow& s : Edit.Settings)
          if (s.Key > 0) settings.insert(s.Key);
        DeleteUnlisted(QStringLiteral("Спр_уставок_УРЗА"), QStringLiteral("Код_типа_уставки"), Key, settings);
        for (TDefenceSettingRow& s : written.Settings) {
          const QList<TSQLParameter> row{{QStringLiteral("Name"), s.Name}, {QStringLiteral("Type"), Key}};
          // Settings follow the same path as parameters: update by key, and insert when the key is
          // 0 or its row is gone.
          if (s.Key > 0 &&
              ExecRows(QStringLiteral("UPDATE Спр_уставок_УРЗА SET Описание = :Name, Код_типа_УРЗА = :Type WHERE "
                                      "Код_типа_уставки = :Key"),
                       row + QList<TSQLParameter>{{QStringLiteral("Key"), s.Key}}) > 0)
            continue;
          TRowsQuery q;
          TQueryGuard close{q};
          OpenRows(q,
                   QStringLiteral("INSERT INTO Спр_уставок_УРЗА (Описание, Код_типа_УРЗА) VALUES (:Name, :Type) RETURNING "
                                  "Код_типа_уставки"),
                   row);
          s.Key = q.Fields(0).AsInteger();
        }
      });
  if (saved) Edit = written;
  return saved;
}

}  // namespace tavex
