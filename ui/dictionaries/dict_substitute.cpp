#include "ui/dictionaries/dict_substitute.h"

#include <QStringList>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_items_list.h"

namespace tavex {

bool SubstituteItem(const TActiveDict& Dict, int32_t NewKey, bool Report, int Count, const QList<int32_t>& OldKeys) {
  QStringList keys;
  for (int32_t k : OldKeys) keys << QString::number(k);
  const QString keyList = QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
  int failed = 0;
  if (!OldKeys.isEmpty()) {
    for (const TReferringColumn& r : ReferringColumns(Dict)) {
      // The party tables carry the legal entities' keys themselves.
      if ((Dict.pdType == pdOrganization && r.Table.compare(QStringLiteral("Организация"), Qt::CaseInsensitive) == 0) ||
          (Dict.pdType == pdIndividual && r.Table.compare(QStringLiteral("Individuals"), Qt::CaseInsensitive) == 0))
        continue;
      const QString table = SQLName(r.Table, QStringLiteral("таблицы"));
      const QString column = SQLName(r.Column, QStringLiteral("поле"));
      try {
        TTransactionLevel level(ObjectsTransactions());
        QList<TSQLParameter> params{{QStringLiteral("NewKey"), NewKey > 0 ? QVariant(NewKey) : QVariant(QMetaType::fromType<int>())}};
        ExecRows(QStringLiteral("update %1\rset %2 = :NewKey\rwhere %2 in %3").arg(table, column, keyList), params);
        level.Commit();
      } catch (const Exception& e) {
        LogMessage(QStringLiteral("! Ошибка в функции SubstituteItem, таблица %1 поле %2: %3").arg(r.Table, r.Column, e.Message()),
                   lpMain);
        ++failed;
      }
    }
  }
  if (failed == 0) {
    LogMessage(QStringLiteral("Произведена замена записей в таблице %1: записи (ID=%2) заменены на запись (ID=%3)")
                   .arg(Dict.TableName, keyList)
                   .arg(NewKey),
               lpMain);
    if (Report)
      ui::MessageDlg(QStringLiteral("Места вхождения всех выбранных записей (%1 таблиц) были успешно заменены.").arg(Count),
                     ui::mtInformation, ui::mbOKOnly);
    return true;
  }
  if (Report)
    ui::MessageDlg(QStringLiteral("Не удалось произвести замену в %1 из %2 таблиц.").arg(failed).arg(Count),
                   ui::mtWarning, ui::mbOKOnly);
  return false;
}

bool DeleteCurrentRecord(const TActiveDict& Dict, const QString& Caption) {
  try {
    TTransactionLevel level(ObjectsTransactions());
    // The party is its dictionary row and its "LegalEntities" row: both go
    // (the schema does not cascade from one to the other).
    ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :Key")
                   .arg(SQLName(Dict.TableName, QStringLiteral("таблицы")), SQLName(Dict.KeyFieldName, QStringLiteral("поле"))),
               {{QStringLiteral("Key"), Dict.KeyFieldValue}});
    if (Dict.IsLegalEntityDict())
      ExecRows(QStringLiteral("DELETE FROM LegalEntities WHERE LegalEntityID = :Key"),
               {{QStringLiteral("Key"), Dict.KeyFieldValue}});
    level.Commit();
    return true;
  } catch (const Exception& e) {
    ui::ShowError(QStringLiteral("Данная запись (") + Caption +
                  QStringLiteral(")\rуже используется в описаниях объектов, \rи поэтому в данный момент ее невозможно "
                                 "удалить, \rтак как нарушится целостность описания объектов.\r\rДля того, чтобы удалить "
                                 "запись, необходимо во всех \rописаниях объектов, где встречается эта запись\r(") +
                  Caption + QStringLiteral("),\rустановить другое значение и затем \rпроизвести удаление записи из справочника."));
    LogMessage(QStringLiteral("Редактор справочников: исключение при удаление записи \"%1\" (таблица %2) - %3")
                   .arg(Caption, Dict.TableName, e.Message()),
               lpMain);
    return false;
  }
}

}  // namespace tavex
