/*
 * Builds the SELECT behind a dictionary's record list and finds the columns elsewhere that refer
 * to that dictionary. ReferringColumns queries the server's catalogue; its result is handed to
 * DictItemsListStatement, which runs nothing itself and returns text plus bound parameters. Joins
 * and conditions are gathered in side lists while the select part grows, then appended in SQL
 * order at the end.
 */
#include "ui/dictionaries/dict_items_list.h"

#include "db/services/database_services.h"
#include "objects/rows/rows.h"
#include "ui/dictionaries/active_dict.h"

namespace tavex {

namespace {
const QString kBase = QStringLiteral("BaseDictTable");

QString Name(const QString& Text, const char* What) { return SQLName(Text, QString::fromUtf8(What)); }
}  // namespace

QString DescriptiveTextColumn(int Index) { return QStringLiteral("DescrText%1").arg(Index); }

QList<TReferringColumn> ReferringColumns(const TActiveDict& Dict) {
  QList<TReferringColumn> result;
  TRowsQuery q;
  TQueryGuard close{q};
  q.SetParamCheck(false);
  OpenRows(q, RowReferencesSQL(ServerType(), Dict.TableName));
  for (q.First(); !q.Eof(); q.Next()) {
    // Names are trimmed before comparing, so padding cannot make the same column look like two.
    const QString table = q.FieldByName(QStringLiteral("TableName")).AsString().trimmed();
    const QString column = q.FieldByName(QStringLiteral("ColumnName")).AsString().trimmed();
    // A reference of the dictionary's key to itself is no use.
    if (table.compare(Dict.TableName, Qt::CaseInsensitive) == 0 &&
        column.compare(Dict.KeyFieldName, Qt::CaseInsensitive) == 0)
      continue;
    bool seen = false;
    for (const TReferringColumn& r : result)
      seen = seen || (r.Table.compare(table, Qt::CaseInsensitive) == 0 &&
                      r.Column.compare(column, Qt::CaseInsensitive) == 0);
    if (!seen) result.append({table, column});
  }
  return result;
}

TSQLStatement DictItemsListStatement(const TActiveDict& Dict, TDictViewMode ViewMode, bool ShowHidden,
                                     const QList<TReferringColumn>& Referring) {
  const auto dialect = SQLDialect();
  const QString key = Name(Dict.KeyFieldName, "поле");
  const QString type = dialect->SQLStringType;
  // The cast lets numbers and dates pass the "contains" test like texts. The same expression
  // serves the select list and the filter, because WHERE cannot use a select alias.
  auto textOf = [&](const QString& Column) {
    return QStringLiteral("CAST(%1 as %2(1024))").arg(Column, type);
  };
  TSQLStatement s;
  // The constant first condition keeps the WHERE clause valid when no filter or mode adds another.
  QStringList joins, where{QStringLiteral("1=1")};
  auto filter = [&](const QString& Expression, const QString& Text) {
    if (Text.isEmpty()) return;
    // The number comes from the parameters added so far, not from the column: with an empty
    // description filter, the first filtered descriptive column gets Filter0. The parameter must
    // therefore be appended before the next call.
    const QString parameter = QStringLiteral("Filter%1").arg(s.Parameters.size());
    where << SQLContainsCondition(Expression, parameter);
    s.Parameters.append({parameter, SQLContainsPattern(Text)});
  };
  s.Text = QStringLiteral("SELECT %1.%2, %1.%3").arg(kBase, key, Name(Dict.DescrFieldName, "поле"));
  filter(textOf(kBase + QLatin1Char('.') + Name(Dict.DescrFieldName, "поле")), Dict.DescrFieldFilterString);
  for (size_t k = 0; k < Dict.Descriptives.size(); ++k) {
    const TActiveDictItem& item = *Dict.Descriptives[k];
    QString text;
    // Address items are not joined; their own column, cast to text, is selected instead.
    if (!item.SourceTable.isEmpty() && !item.SourceField.isEmpty() &&
        item.SourceTable.compare(QStringLiteral("Addresses"), Qt::CaseInsensitive) != 0) {
      const QString join = QStringLiteral("JoinTable%1").arg(k);
      text = textOf(join + QLatin1Char('.') + Name(item.SourceField, "поле"));
      // A left join keeps records whose lookup is empty or has no match. The numbered alias allows
      // two items to look up the same table.
      joins << QStringLiteral("left join %1 %2 on %2.%3 = %4.%5")
                   .arg(Name(item.SourceTable, "таблица"), join, Name(item.SourceKeyField, "поле"), kBase,
                        Name(item.FieldName, "поле"));
    } else {
      text = textOf(kBase + QLatin1Char('.') + Name(item.FieldName, "поле"));
    }
    s.Text += QStringLiteral(", %1 as %2").arg(text, DescriptiveTextColumn(int(k)));
    filter(text, item.FilterString);
  }
  // The flag comes after the descriptive columns, so with three of them it is at index 5, counting
  // from 0.
  if (!Dict.HiddenFlagFieldName.isEmpty()) s.Text += QStringLiteral(", %1.%2").arg(kBase, Name(Dict.HiddenFlagFieldName, "поле"));
  s.Text += QStringLiteral(" FROM %1 %2").arg(Name(Dict.TableName, "таблицы"), kBase);
  if (!joins.isEmpty()) s.Text += QLatin1Char('\r') + joins.join(QLatin1Char('\r'));
  if (ViewMode != dvmAll) {
    QStringList used;
    for (const TReferringColumn& r : Referring)
      used << QStringLiteral("EXISTS (SELECT 1 FROM %1 R WHERE R.%2 = %3.%4)")
                  .arg(Name(r.Table, "таблицы"), Name(r.Column, "поле"), kBase, key);
    if (used.isEmpty()) {
      if (ViewMode == dvmUsed) where << QStringLiteral("1=0");
    } else {
      // The parentheses make NOT cover the whole OR chain: with two referring columns, an unused
      // record must be absent from both.
      const QString any = QLatin1Char('(') + used.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      where << (ViewMode == dvmUsed ? any : QStringLiteral("NOT ") + any);
    }
  }
  // A NULL flag is read as false, so such a record counts as visible.
  if (!ShowHidden && !Dict.HiddenFlagFieldName.isEmpty())
    where << QStringLiteral("%1(%2.%3, %4) = %4").arg(dialect->SQLIsNull, kBase, Name(Dict.HiddenFlagFieldName, "поле"),
                                                      dialect->SQLFalse);
  s.Text += QStringLiteral("\rWHERE ") + where.join(QStringLiteral(" AND "));
  return s;
}

}  // namespace tavex
