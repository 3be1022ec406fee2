/*
 * Looks up the primary key columns of a table and runs a single-row write that is rolled back when
 * it touches no row or several. The lookup chooses a catalogue query by server kind, binds the
 * table name as a value, and falls back to Qt's primaryIndex where there is no such query. The
 * write wrapper judges by the count its callback returns, so the callback has to write through the
 * same connection for the undo to reach its changes.
 */
#include "platform/data/row_edits.h"

#include <QSqlDatabase>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/errors.h"
#include "platform/data/sql_names.h"
#include "platform/system/exception.h"

namespace tavex {

TKeyColumnsStatement KeyColumnsStatement(TServerKind Kind, const QString& Table) {
  switch (Kind) {
    // indkey lists column numbers in key order, so array_position sorts by place in the key: for a
    // key declared (b, a), b comes first even when a is the earlier column of the table.
    case TServerKind::PostgreSQL:
      // The name is resolved by the server as the statements name it, so an
      // unquoted Cyrillic name folds its case as they do.
      return {QStringLiteral("SELECT a.attname AS column_name FROM pg_index i JOIN pg_attribute a ON a.attrelid = "
                             "i.indrelid AND a.attnum = ANY(i.indkey) WHERE i.indrelid = ?::regclass AND "
                             "i.indisprimary ORDER BY array_position(i.indkey::int2[], a.attnum)"),
              {Table},
              QStringLiteral("column_name")};
    case TServerKind::MSSQLServer: {
      // sp_pkeys takes the owner and the table apart, without brackets.
      QString name = Table;
      QString owner;
      const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
      // "db.dbo.T" splits at its last dot into "db.dbo" and "T", then the owner is cut to "dbo".
      // Without a dot the owner stays empty and is left out of the call.
      if (dot > 0) {
        owner = name.left(dot);
        name = name.mid(dot + 1);
        const qsizetype ownerDot = owner.lastIndexOf(QLatin1Char('.'));
        if (ownerDot >= 0) owner = owner.mid(ownerDot + 1);
      }
      auto bare = [](QString part) {
        // The size test keeps a lone quote, which both starts and ends with itself, from counting
        // as a quoted pair.
        if (part.size() >= 2 && ((part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) ||
                                 (part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))))
          part = part.mid(1, part.size() - 2);
        return part;
      };
      if (owner.isEmpty())
        return {QStringLiteral("EXEC sp_pkeys @table_name = ?"), {bare(name)}, QStringLiteral("COLUMN_NAME")};
      return {QStringLiteral("EXEC sp_pkeys @table_name = ?, @table_owner = ?"), {bare(name), bare(owner)},
              QStringLiteral("COLUMN_NAME")};
    }
    default:
      return {};
  }
}

QStringList ReadKeyColumns(TADOConnection& Connection, const QString& Table) {
  CheckSQLName(Table, Connection.ServerKind(), QStringLiteral("таблицы"));
  const TKeyColumnsStatement statement = KeyColumnsStatement(Connection.ServerKind(), Table);
  QStringList columns;
  if (statement.Text.isEmpty()) {
    const QSqlIndex index = Connection.Database().primaryIndex(Table);
    for (int i = 0; i < index.count(); ++i) columns << index.fieldName(i);
    return columns;
  }
  QSqlQuery q(Connection.Database());
  q.setForwardOnly(true);
  if (!q.prepare(statement.Text)) throw Connection.StatementError(q.lastError());
  for (int i = 0; i < statement.Values.size(); ++i) q.bindValue(i, statement.Values[i]);
  if (!q.exec()) throw Connection.StatementError(q.lastError());
  // sp_pkeys answers with several columns, so the wanted one is found by name; the first is read
  // only when that name is absent.
  const int column = q.record().indexOf(statement.ColumnField);
  while (q.next()) columns << q.value(column < 0 ? 0 : column).toString();
  return columns;
}

void WriteOneRow(TADOConnection& Connection, const QString& Table, const QString& NotFound,
                 const std::function<int()>& Write) {
  // An open transaction belongs to the caller: a savepoint inside it lets the undo drop this write
  // alone and keep the caller's earlier work.
  const bool own = !Connection.InTransaction();
  const bool mssql = Connection.ServerKind() == TServerKind::MSSQLServer;
  const QString savepoint = QStringLiteral("tavex_one_row");
  if (own)
    Connection.BeginTrans();
  else
    Connection.Execute((mssql ? QStringLiteral("SAVE TRANSACTION ") : QStringLiteral("SAVEPOINT ")) + savepoint);
  auto undo = [&] {
    try {
      if (own) {
        Connection.RollbackTrans();
      } else if (mssql) {
        Connection.Execute(QStringLiteral("ROLLBACK TRANSACTION ") + savepoint);
      } else {
        // Rolling back to a savepoint leaves it defined, so it is released too.
        Connection.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        Connection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
      }
    } catch (const Exception&) {
      // The write's own error is the one to report.
    }
  };
  int touched = 0;
  try {
    touched = Write();
  } catch (...) {
    // After a failed statement PostgreSQL refuses further ones in the transaction until this
    // rollback.
    undo();
    throw;
  }
  // A count of 0 or 2 is undone, 1 is kept, and -1 passes both tests.
  if (touched == 0) {
    undo();
    throw EDatabaseError(NotFound);
  }
  // A driver that cannot count (-1) is trusted as before.
  if (touched > 1) {
    undo();
    throw EDatabaseError(
        QStringLiteral("Таблица %1: изменение затронуло бы %2 строк вместо одной (у таблицы нет ключа, и строка не "
                       "отличается от других); изменение отменено")
            .arg(Table)
            .arg(touched));
  }
  // SQL Server has no statement to release a savepoint; it lasts until the transaction ends.
  if (own)
    Connection.CommitTrans();
  else if (!mssql)
    Connection.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
}

}  // namespace tavex
