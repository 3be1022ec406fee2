/*
 * Moves references from old dictionary records to a kept one and deletes records. A caller that
 * lets the user choose reads captions and versions with ReadSeenRecords, then passes them to
 * SubstituteItemColumns inside its own transaction. There LockReplacedRecords locks the records
 * and compares versions before a loop rewrites the referring columns, each in an inner level, so
 * one refusal does not undo the others. SubstituteItem is the same loop without the version check.
 * Deletion is split into the statements and the message, so the message can wait until the
 * transaction is over.
 */
#include "ui/dictionaries/dict_substitute.h"

#include <QStringList>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/row_edits.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_items_list.h"
#include "ui/dictionaries/dict_record_post.h"

namespace tavex {

namespace {

// Rows of this table are objects themselves, so SubstituteItemColumns selects their keys directly;
// for other tables it asks OwningObjectsSelect for the owners.
bool IsObjectTable(const QString& Table) {
  return Table.compare(QStringLiteral("Объект"), Qt::CaseInsensitive) == 0 ||
         Table.compare(QStringLiteral("Objects"), Qt::CaseInsensitive) == 0;
}

// Keys 2 and 5 give "(2,5)". No keys would give "()", which is not valid after IN, so
// ReadSeenRecords and SubstituteItemColumns return early on an empty list.
QString KeyList(const QList<int32_t>& Keys) {
  QStringList keys;
  for (int32_t k : Keys) keys << QString::number(k);
  return QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Whether any column that refers to the dictionary holds Key: one statement.
bool RecordInUse(const QList<TReferringColumn>& Referring, int32_t Key) {
  // Without columns the joined condition would be empty and the CASE below would not parse.
  if (Referring.isEmpty()) return false;
  QStringList parts;
  for (const TReferringColumn& r : Referring)
    parts << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = :Key)")
                 .arg(SQLName(r.Table, QStringLiteral("таблицы")), SQLName(r.Column, QStringLiteral("поле")));
  TRowsQuery q;
  TQueryGuard close{q};
  // CASE turns the answer into 1 or 0, so reading it does not depend on how a server returns
  // Booleans.
  OpenRows(q, QStringLiteral("SELECT CASE WHEN ") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN 1 ELSE 0 END"),
           {{QStringLiteral("Key"), Key}});
  return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

}  // namespace

TSeenRecords ReadSeenRecords(const TActiveDict& Dict, const QList<int32_t>& Keys) {
  TSeenRecords seen;
  if (Keys.isEmpty()) return seen;
  // A table without versions selects the constant -1. LockReplacedRecords does the same, so the
  // two readings compare equal and only a vanished record is noticed.
  const QString version =
      Dict.VersionFieldName.isEmpty() ? QStringLiteral("-1") : SQLName(Dict.VersionFieldName, QStringLiteral("поля"));
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN %5")
                  .arg(SQLName(Dict.KeyFieldName, QStringLiteral("поля")), SQLName(Dict.DescrFieldName, QStringLiteral("поля")),
                       version, SQLName(Dict.TableName, QStringLiteral("таблицы")), KeyList(Keys)));
  for (q.First(); !q.Eof(); q.Next())
    seen.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString().trimmed(), q.Fields(2).AsLargeInt()});
  return seen;
}

void LockReplacedRecords(const TActiveDict& Dict, int32_t KeptKey, const QList<int32_t>& OldKeys,
                         const TSeenRecords& Seen) {
  QList<int32_t> all = OldKeys;
  // A kept key of 0 or less means the references become NULL, so there is no kept row to lock.
  if (KeptKey > 0) all << KeptKey;
  // Reading inside a lambda ends the query before the checks below run queries of their own.
  const TSeenRecords now = [&] {
    // Key order: the lock of every replacement is taken the same way round.
    const QString version =
        Dict.VersionFieldName.isEmpty() ? QStringLiteral("-1") : SQLName(Dict.VersionFieldName, QStringLiteral("поля"));
    TSeenRecords read;
    TRowsQuery q;
    TQueryGuard close{q};
    // Replacing 2 and 3 by 1 reads "IN (2,3,1) ORDER BY" the key, so the rows are locked as 1, 2,
    // 3. If another transaction holds one, PostgreSQL at its default isolation level waits and
    // then returns the row as that transaction left it, which is what the version check needs. For
    // other servers the suffix is empty and the statement only reads.
    OpenRows(q, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN %5 ORDER BY %1%6")
                    .arg(SQLName(Dict.KeyFieldName, QStringLiteral("поля")),
                         SQLName(Dict.DescrFieldName, QStringLiteral("поля")), version,
                         SQLName(Dict.TableName, QStringLiteral("таблицы")), KeyList(all),
                         ServerType() == kPostgreSQL ? QStringLiteral(" FOR UPDATE") : QString()));
    for (q.First(); !q.Eof(); q.Next())
      read.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString().trimmed(), q.Fields(2).AsLargeInt()});
    return read;
  }();
  // Messages use the caption the user saw, even if it has changed since; a key without one is
  // shown as its number.
  const auto caption = [&](int32_t Key) {
    const QString c = Seen.value(Key).Caption;
    return c.isEmpty() ? QString::number(Key) : c;
  };
  const QString notDone = QStringLiteral(" Замена не произведена; прочитайте список заново и повторите её.");
  // The kept record first: a crossing replacement has just replaced it.
  QList<int32_t> order;
  if (KeptKey > 0) order << KeptKey;
  order << OldKeys;
  for (int32_t key : order) {
    const bool kept = key == KeptKey;
    const QString role = kept ? QStringLiteral("Запись «%1», которую следует оставить,") : QStringLiteral("Заменяемая запись «%1»");
    // A key missing from Seen is refused as well: it was already gone when the list was read, and
    // there is no version to compare.
    if (!now.contains(key) || !Seen.contains(key))
      throw EPowerObjectChanged(role.arg(caption(key)) +
                                QStringLiteral(" только что удалена другим пользователем (возможно, заменена другой записью).") +
                                notDone);
    if (now.value(key).Version == Seen.value(key).Version) continue;
    const QString who = LastWriterText(Dict.TableName, key);
    // A replacement raises the version of the records it replaces and moves their references away.
    // A kept record with a changed version that nothing refers to is therefore taken as replaced;
    // one still in use was edited.
    if (kept && !RecordInUse(ReferringColumns(Dict), key))
      throw EPowerObjectChanged(role.arg(caption(key)) +
                                QStringLiteral(" только что заменил другой пользователь%1: теперь вместо неё используется "
                                               "другая запись.")
                                    .arg(who) +
                                notDone);
    throw EPowerObjectChanged(role.arg(caption(key)) + QStringLiteral(" только что изменил другой пользователь%1.").arg(who) +
                              notDone);
  }
  // Only the replaced records get a new version here. The kept one does not, so two replacements
  // onto the same record do not refuse each other because of this step.
  if (Dict.VersionFieldName.isEmpty() || OldKeys.isEmpty()) return;
  // The server raises the version of a row written; the audit rows say who.
  const QString table = SQLName(Dict.TableName, QStringLiteral("таблицы"));
  const QString key = SQLName(Dict.KeyFieldName, QStringLiteral("поля"));
  ExecRows(QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE %3 IN %4")
               .arg(table, SQLName(Dict.VersionFieldName, QStringLiteral("поля")), key, KeyList(OldKeys)));
  WriteAuditRows(Dict.TableName, QStringLiteral("SELECT %1 AS id FROM %2 WHERE %1 IN %3").arg(key, table, KeyList(OldKeys)));
}

int SubstituteItemColumns(const TActiveDict& Dict, int32_t NewKey, const QList<int32_t>& OldKeys, QString* Reason,
                          const TSeenRecords* Seen) {
  if (OldKeys.isEmpty()) return 0;
  // Runs outside the try below, so EPowerObjectChanged goes to the caller before a column is
  // touched, instead of being counted as a refused column.
  if (Seen) LockReplacedRecords(Dict, NewKey, OldKeys, *Seen);
  const QString keyList = KeyList(OldKeys);
  const QList<TReferringColumn> referring = ReferringColumns(Dict);
  int failed = 0;
  // For organisations, a rewrite of Организация would change the old party's own key into the kept
  // one's, so that table is passed over; Individuals likewise for individuals.
  for (const TReferringColumn& r : referring) {
    // The party tables carry the legal entities' keys themselves.
    if ((Dict.pdType == pdOrganization && r.Table.compare(QStringLiteral("Организация"), Qt::CaseInsensitive) == 0) ||
        (Dict.pdType == pdIndividual && r.Table.compare(QStringLiteral("Individuals"), Qt::CaseInsensitive) == 0))
      continue;
    const QString table = SQLName(r.Table, QStringLiteral("таблицы"));
    const QString column = SQLName(r.Column, QStringLiteral("поле"));
    try {
      // An exception destroys the level before the catch body runs, so by then this column's work
      // is undone and the loop can go on with the next.
      TTransactionLevel level(ObjectsTransactions());
      // The objects whose rows change are taken first, in the order every
      // writer of many objects takes them: a card open on one waits, and
      // finds its version raised (the server raises it with the rows), so
      // it is refused and offered a reload instead of writing the replaced
      // record back. Their audit rows keep the history.
      const QString objects = IsObjectTable(r.Table)
                                  ? QStringLiteral("SELECT Код_объекта AS id FROM Objects WHERE %1 in %2").arg(column, keyList)
                                  : OwningObjectsSelect(table, QStringLiteral("%1 in %2").arg(column, keyList));
      if (!objects.isEmpty()) {
        // Lock and audit must come before the update: the select finds objects through rows that
        // still hold the old keys, and afterwards it would find none of them.
        LockObjectRowsOf(objects);
        WriteAuditRows(QStringLiteral("Объект"), objects);
      }
      // A new key of 0 or less clears the references. The NULL carries the integer type, so the
      // parameter has the column's type either way.
      QList<TSQLParameter> params{{QStringLiteral("NewKey"), NewKey > 0 ? QVariant(NewKey) : QVariant(QMetaType::fromType<int>())}};
      // The carriage returns are plain white space to the server. Moving 2 to 1 in Тип becomes
      // "update Дома_проверки set Тип = :NewKey where Тип in (2)" with NewKey 1.
      ExecRows(QStringLiteral("update %1\rset %2 = :NewKey\rwhere %2 in %3").arg(table, column, keyList), params);
      level.Commit();
    } catch (const Exception& e) {
      // Rows another user holds: who, in the user's words (the step is
      // undone already, so the session can read it); else the server's
      // reason with the table and the column it was given for.
      if (Reason && Reason->isEmpty())
        *Reason = IsLockTimeout(e) ? LockTimeoutText(QStringLiteral("Замена не произведена"))
                                   : QStringLiteral("Таблица «%1», поле «%2»: %3").arg(r.Table, r.Column, e.Message());
      LogMessage(QStringLiteral("! Ошибка в функции SubstituteItem, таблица %1 поле %2: %3").arg(r.Table, r.Column, e.Message()),
                 lpMain);
      ++failed;
    }
  }
  if (failed == 0)
    LogMessage(QStringLiteral("Произведена замена записей в таблице %1: записи (ID=%2) заменены на запись (ID=%3)")
                   .arg(Dict.TableName, keyList)
                   .arg(NewKey),
               lpMain);
  return failed;
}

void ReportSubstitution(int Failed, int Count, const QString& Reason) {
  if (Failed == 0)
    ui::MessageDlg(QStringLiteral("Места вхождения всех выбранных записей (%1 таблиц) были успешно заменены.").arg(Count),
                   ui::mtInformation, ui::mbOKOnly);
  else
    ui::MessageDlg(QStringLiteral("Не удалось произвести замену в %1 из %2 таблиц.").arg(Failed).arg(Count) +
                       (Reason.isEmpty() ? QString() : QStringLiteral("\n") + Reason),
                   ui::mtWarning, ui::mbOKOnly);
}

// Passes no Seen, so the dictionary's own records are neither locked nor compared. The reason is
// collected in any case but shown only with Report.
bool SubstituteItem(const TActiveDict& Dict, int32_t NewKey, bool Report, int Count, const QList<int32_t>& OldKeys) {
  QString locked;
  const int failed = SubstituteItemColumns(Dict, NewKey, OldKeys, &locked);
  if (Report) ReportSubstitution(failed, Count, locked);
  return failed == 0;
}

// Deletes the record at Dict.KeyFieldValue. A refusal of either statement leaves before Commit, so
// a party never loses just one of its two rows.
void DeleteRecord(const TActiveDict& Dict) {
  TTransactionLevel level(ObjectsTransactions());
  // The party is its dictionary row and its "LegalEntities" row: both go
  // (the schema does not cascade from one to the other).
  ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :Key")
               .arg(SQLName(Dict.TableName, QStringLiteral("таблицы")), SQLName(Dict.KeyFieldName, QStringLiteral("поле"))),
           {{QStringLiteral("Key"), Dict.KeyFieldValue}});
  if (Dict.IsLegalEntityDict())
    ExecRows(QStringLiteral("DELETE FROM LegalEntities WHERE LegalEntityID = :Key"), {{QStringLiteral("Key"), Dict.KeyFieldValue}});
  level.Commit();
}

// The box gives the in-use explanation whatever Error holds; the server's own message goes to the
// log.
void ReportRecordInUse(const TActiveDict& Dict, const QString& Caption, const Exception& Error) {
  ui::ShowError(QStringLiteral("Данная запись (") + Caption +
                QStringLiteral(")\rуже используется в описаниях объектов, \rи поэтому в данный момент ее невозможно "
                               "удалить, \rтак как нарушится целостность описания объектов.\r\rДля того, чтобы удалить "
                               "запись, необходимо во всех \rописаниях объектов, где встречается эта запись\r(") +
                Caption + QStringLiteral("),\rустановить другое значение и затем \rпроизвести удаление записи из справочника."));
  LogMessage(QStringLiteral("Редактор справочников: исключение при удаление записи \"%1\" (таблица %2) - %3")
                 .arg(Caption, Dict.TableName, Error.Message()),
             lpMain);
}

// The box appears after DeleteRecord's level has ended, so the level is not kept open while the
// user reads.
bool DeleteCurrentRecord(const TActiveDict& Dict, const QString& Caption) {
  try {
    DeleteRecord(Dict);
    return true;
  } catch (const Exception& e) {
    ReportRecordInUse(Dict, Caption, e);
    return false;
  }
}

}  // namespace tavex
