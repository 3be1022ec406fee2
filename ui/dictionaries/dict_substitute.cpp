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

namespace tavex {

namespace {

bool IsObjectTable(const QString& Table) {
  return Table.compare(QStringLiteral("Объект"), Qt::CaseInsensitive) == 0 ||
         Table.compare(QStringLiteral("Objects"), Qt::CaseInsensitive) == 0;
}

}  // namespace

int SubstituteItemColumns(const TActiveDict& Dict, int32_t NewKey, const QList<int32_t>& OldKeys, QString* Locked) {
  if (OldKeys.isEmpty()) return 0;
  QStringList keys;
  for (int32_t k : OldKeys) keys << QString::number(k);
  const QString keyList = QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
  const QList<TReferringColumn> referring = ReferringColumns(Dict);
  int failed = 0;
  for (const TReferringColumn& r : referring) {
    // The party tables carry the legal entities' keys themselves.
    if ((Dict.pdType == pdOrganization && r.Table.compare(QStringLiteral("Организация"), Qt::CaseInsensitive) == 0) ||
        (Dict.pdType == pdIndividual && r.Table.compare(QStringLiteral("Individuals"), Qt::CaseInsensitive) == 0))
      continue;
    const QString table = SQLName(r.Table, QStringLiteral("таблицы"));
    const QString column = SQLName(r.Column, QStringLiteral("поле"));
    try {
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
        LockObjectRowsOf(objects);
        WriteAuditRows(QStringLiteral("Объект"), objects);
      }
      QList<TSQLParameter> params{{QStringLiteral("NewKey"), NewKey > 0 ? QVariant(NewKey) : QVariant(QMetaType::fromType<int>())}};
      ExecRows(QStringLiteral("update %1\rset %2 = :NewKey\rwhere %2 in %3").arg(table, column, keyList), params);
      level.Commit();
    } catch (const Exception& e) {
      // Rows another user holds: who, in the user's words (the step is
      // undone already, so the session can read it).
      if (Locked && Locked->isEmpty() && IsLockTimeout(e)) *Locked = LockTimeoutText(QStringLiteral("Замена не произведена"));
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

void ReportSubstitution(int Failed, int Count, const QString& Locked) {
  if (Failed == 0)
    ui::MessageDlg(QStringLiteral("Места вхождения всех выбранных записей (%1 таблиц) были успешно заменены.").arg(Count),
                   ui::mtInformation, ui::mbOKOnly);
  else
    ui::MessageDlg(QStringLiteral("Не удалось произвести замену в %1 из %2 таблиц.").arg(Failed).arg(Count) +
                       (Locked.isEmpty() ? QString() : QStringLiteral("\n") + Locked),
                   ui::mtWarning, ui::mbOKOnly);
}

bool SubstituteItem(const TActiveDict& Dict, int32_t NewKey, bool Report, int Count, const QList<int32_t>& OldKeys) {
  QString locked;
  const int failed = SubstituteItemColumns(Dict, NewKey, OldKeys, &locked);
  if (Report) ReportSubstitution(failed, Count, locked);
  return failed == 0;
}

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
