/*
 * Runs a dataset's SQL over a TADOConnection, hands the rows to the TDataSet base and writes
 * edited rows back one at a time. An open takes one of two paths: with an OnWait handler on
 * PostgreSQL the rows come through TPgRowReader, so the handler runs during the wait and a timeout
 * can cancel; otherwise a QSqlQuery runs, and a statement with parameters is borrowed from the
 * connection's cache and handed back at the end. Both paths set the field definitions before
 * adding rows. Posts and deletes find their row by primary key, or by its plain values where there
 * is none. Failures of a QSqlQuery go through the connection's StatementError, which also marks a
 * lost session as closed.
 */
#include "platform/data/dataset.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/pg_rows.h"
#include "platform/data/row_edits.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

TFieldType FieldTypeOf(const QSqlField& f) {
  switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
      return ftSmallint;
    case QMetaType::Int: case QMetaType::UInt:
      return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
      return ftLargeint;
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Double: case QMetaType::Float:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QUuid:
      return ftGuid;
    case QMetaType::QString:
      // A length from 1 to 7999 makes a plain string, so varchar(10) is ftWideString; an unknown
      // length, or 8000 and more, makes a memo.
      return f.length() > 0 && f.length() < 8000 ? ftWideString : ftWideMemo;
    default:
      return ftUnknown;
  }
}

}  // namespace

// ---------------------------------------------------------------- ADO datasets

TCustomADODataSet::TCustomADODataSet(const QString& Name) : TDataSet(Name) {
  // A provider's filter compares texts without regard to case and knows no
  // trailing-asterisk prefixes.
  SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
}

// The connection keeps a plain pointer to this dataset and calls it when it closes or is
// destroyed, so the pointer has to leave its list here.
TCustomADODataSet::~TCustomADODataSet() {
  SendFreeNotification();
  if (FConnection) FConnection->Detach(this);
}

// Setting the same connection again leaves an open dataset open. For another one the dataset
// closes first, while the old connection is still attached.
void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  Close();
  if (FConnection) FConnection->Detach(this);
  FConnection = Value;
  if (FConnection) FConnection->Attach(this);
}

// Called from the connection's destructor as it walks its list of datasets. The pointer is cleared
// directly, since Detach would change that list under the loop.
void TCustomADODataSet::ConnectionDestroyed() {
  ForgetData();
  FConnection = nullptr;
  DataEvent(deUpdateState);
}

// Opens a closed connection on demand, including one that StatementError marked closed after its
// session was lost.
TADOConnection& TCustomADODataSet::RequireConnection() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("%1: не задано соединение с базой данных").arg(Name()));
  if (!FConnection->Connected()) FConnection->Open();
  return *FConnection;
}

// Without parameters the text passes through and the query stays inactive, which tells
// InternalOpen to run it itself.
void TCustomADODataSet::BindParameters(QSqlQuery&, const QString& SQL, QString& Prepared) { Prepared = SQL; }

// Turns the named parameters found in Parameters into positional marks, with order holding the
// name for each position. If there are none, the text is executed directly and nothing is borrowed
// from the cache.
void TCustomADODataSet::RunStatement(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters) {
  TADOConnection& connection = RequireConnection();
  QStringList order;
  const QString text = Parameters ? dataset_internal::PositionalParameters(SQL, [&](const QString& n) { return Parameters->FindParam(n) != nullptr; }, order)
                                  : SQL;
  connection.NotifyStatement(text);
  if (order.isEmpty()) {
    if (!Query.exec(text)) throw connection.StatementError(Query.lastError());
    return;
  }
  // The session keeps the prepared statement: opened again, it is only executed.
  for (int attempt = 0;; ++attempt) {
    // The loan is recorded under the address of Query, so the same object must later go to
    // ReturnPrepared.
    connection.TakePrepared(text, Query);
    for (int i = 0; i < order.size(); ++i) {
      const TParameter& p = Parameters->ParamByName(order[i]);
      // A null with a declared type is bound as a null of that type, so that the driver still
      // learns the type.
      Query.bindValue(i, p.Value().isNull() && p.DataType() != ftUnknown ? QVariant(dataset_internal::MetaTypeOf(p.DataType()))
                                                                         : p.Value());
    }
    if (Query.exec()) return;
    // A kept statement whose tables changed is prepared again once, where
    // no transaction was spoiled by the failure.
    const QSqlError error = Query.lastError();
    if (attempt == 0 && TADOConnection::SchemaChangedError(error) && !connection.InTransaction()) {
      connection.ReturnPrepared(Query);  // not kept: it failed
      // Other kept statements may rest on the same changed tables, so all of them go and the next
      // pass prepares this one afresh.
      connection.DropPreparedStatements();
      continue;
    }
    throw connection.StatementError(error);
  }
}

// Writes whole numbers straight into the text and runs it unprepared, so a statement read once
// takes no place in the cache: "id = :A" runs as "id = 7" for 7 and as "id = (-7)" for -7. A value
// of another type, or another server, sends the whole statement to RunStatement instead.
void TCustomADODataSet::RunReadOnce(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters) {
  TADOConnection& connection = RequireConnection();
  if (!Parameters || connection.ServerKind() != TServerKind::PostgreSQL) return RunStatement(Query, SQL, Parameters);
  QString text;
  text.reserve(SQL.size() + 16);
  qsizetype copied = 0;
  for (const dataset_internal::TParameterPlace& place : *dataset_internal::ParameterPlaces(SQL)) {
    const TParameter* p = Parameters->FindParam(place.Name);
    // An unknown name stays in the text: copied does not move, so the next stretch takes it along.
    if (!p) continue;
    // Digits only: any other value keeps the kept statement and its binding.
    const QVariant& v = p->Value();
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
        break;
      default:
        return RunStatement(Query, SQL, Parameters);
    }
    text += QStringView(SQL).mid(copied, place.Start - copied);
    // A negative one in brackets: after a minus sign it would start a comment.
    const QString digits = v.toString();
    text += digits.startsWith(u'-') ? u'(' + digits + u')' : digits;
    copied = place.End;
  }
  text += QStringView(SQL).mid(copied);
  connection.NotifyStatement(text);
  if (!Query.exec(text)) throw connection.StatementError(Query.lastError());
}

namespace {
// Hands a statement taken from the session's cache back when the rows are read.
struct TPreparedReturn {
  TADOConnection& Connection;
  QSqlQuery& Query;
  // Does nothing for a query that was never lent, so a guard may stand over a statement that ran
  // unprepared.
  ~TPreparedReturn() { Connection.ReturnPrepared(Query); }
};
}  // namespace

void TCustomADODataSet::OpenWaiting(TADOConnection& Connection, const QString& SQL, const TParameters* Parameters) {
  // Each parameter's place becomes $1, $2 ... (as the places RunStatement
  // binds), its value sent beside the text.
  QString Text;
  QList<QVariant> values;
  if (!Parameters) {
    Text = SQL;
  } else {
    Text.reserve(SQL.size() + 16);
    qsizetype copied = 0;
    for (const dataset_internal::TParameterPlace& place : *dataset_internal::ParameterPlaces(SQL)) {
      const TParameter* p = Parameters->FindParam(place.Name);
      if (!p) continue;
      values << p->Value();
      Text += QStringView(SQL).mid(copied, place.Start - copied);
      // The value is already in the list, so numbering starts at 1: "a = :X AND b = :Y" becomes "a
      // = $1 AND b = $2".
      Text += u'$' + QString::number(values.size());
      copied = place.End;
    }
    Text += QStringView(SQL).mid(copied);
  }
  const int timeout = Connection.CommandTimeout();
  QElapsedTimer clock;
  clock.start();
  bool timedOut = false;
  bool described = false;
  int read = 0;
  TPgRowReader reader(Connection);
  try {
    reader.Read(
        Text,
        [&] {
          // A timeout of zero or less sets no limit. The seconds are widened to 64 bits before the
          // multiplication, so a large timeout cannot overflow.
          if (timeout > 0 && clock.hasExpired(qint64(timeout) * 1000)) {
            timedOut = true;
            Connection.CancelStatement();
          }
          if (OnWait) OnWait();
        },
        [&](const TPgRow& r) {
          // Done on the first call, ahead of the HasRow test, so a call that brings columns but no
          // row still defines the fields.
          if (!described) {
            described = true;
            std::vector<TFieldDef> defs;
            for (int c = 0; c < r.ColumnCount(); ++c) defs.push_back(FieldDefOf(r.Column(c)));
            SetFieldDefs(defs);
          }
          if (!r.HasRow()) return true;
          // Returning false ends the reading: with FMaxRecords at 2 the third row arrives but is
          // not added.
          if (FMaxRecords > 0 && read >= FMaxRecords) return false;
          QList<QVariant> row;
          row.reserve(r.ColumnCount());
          for (int c = 0; c < r.ColumnCount(); ++c) row << r.Value(c);
          AddRow(std::move(row));
          ++read;
          return true;
        },
        {}, &values);
  } catch (const EADOException& e) {
    // 57014 is the state of any cancelled query, so timedOut tells this time limit from a cancel
    // made elsewhere, which keeps its own error.
    if (timedOut && (e.Error().SQLState == QLatin1String("57014") || e.Error().Number == kADOErrorSessionAbandoned))
      throw EDatabaseError(QStringLiteral("%1: запрос прерван: он выполнялся дольше %2 с (время ожидания команды)")
                               .arg(Name())
                               .arg(timeout));
    throw;
  }
}

void TCustomADODataSet::InternalOpen() {
  TADOConnection& connection = RequireConnection();
  if (OnWait && connection.ServerKind() == TServerKind::PostgreSQL) {
    const QString text = WaitingText();
    // An empty text falls through to the ordinary path below.
    if (!text.isEmpty()) return OpenWaiting(connection, text, WaitingParameters());
  }
  QSqlQuery q(connection.Database());
  // Declared after q so that it is destroyed first, while q still exists; it also runs when
  // something below throws.
  TPreparedReturn giveBack{connection, q};
  // Both settings must be made before the statement runs: TakePrepared reads them off this query
  // and puts them on the one it swaps in. The precision policy brings numeric columns as doubles.
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  const QString sql = SelectText();
  QString prepared;
  BindParameters(q, sql, prepared);
  if (!q.isActive()) RunStatement(q, sql, nullptr);
  if (!q.isSelect()) throw EDatabaseError(QStringLiteral("%1: команда не возвращает набор данных").arg(Name()));
  const QSqlRecord record = q.record();
  std::vector<TFieldDef> defs;
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    TFieldDef d{f.name(), FieldTypeOf(f), int(f.length()), 0};
    // A column the server numbers itself is not marked required, since an insert may leave it out.
    if (f.requiredStatus() == QSqlField::Required && !f.isAutoValue()) d.Attributes |= faRequired;
    if (f.isReadOnly()) d.Attributes |= faReadonly;
    defs.push_back(d);
  }
  SetFieldDefs(defs);
  int read = 0;
  // The limit is tested before next(), so no row beyond it is fetched; 0 means no limit.
  while ((FMaxRecords == 0 || read < FMaxRecords) && q.next()) {
    QList<QVariant> row;
    row.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) row << q.value(i);
    AddRow(std::move(row));
    ++read;
  }
}

QString TCustomADODataSet::QuotedName(const QString& Name) const {
  return FConnection->Database().driver()->escapeIdentifier(Name, QSqlDriver::FieldName);
}

// Gives the field indexes that identify a row. The key is cached by table name, so the catalogue
// is asked again only when the table changes, and a table without a key is remembered too.
QList<int> TCustomADODataSet::KeyColumns() {
  const QString table = UpdateTableName();
  if (table != FKeyTable) {
    FKeyTable = table;
    FKeyCache.clear();
    // From the server's catalogue: Qt's own lookup misses unquoted Cyrillic names.
    const QStringList key = ReadKeyColumns(*FConnection, table);
    for (const QString& name : key)
      if (TField* f = FindField(name); f && f->FieldKind() == fkData) FKeyCache << f->Index();
    // Part of a key could match several rows: with a key of (a, b) and only a selected, the plain
    // values are used instead.
    if (FKeyCache.size() != key.size()) FKeyCache.clear();
  }
  if (!FKeyCache.isEmpty()) return FKeyCache;
  // Without a primary key the row is found by all its plain values.
  QList<int> all;
  // Blobs and floats are left out; a number that went through a double may no longer equal the
  // stored one.
  for (int i = 0; i < DataFieldCount(); ++i)
    if (!Fields(i).IsBlob() && Fields(i).DataType() != ftFloat) all << i;
  return all;
}

// Appends to Binds in the order of the marks, after whatever is already there. A null needs IS
// NULL, since "= NULL" is never true: the values 5 and null give one mark and one bind.
QString TCustomADODataSet::WhereForRow(const QList<QVariant>& Row, const QList<int>& Keys, QList<QVariant>& Binds) const {
  QStringList parts;
  for (int k : Keys) {
    const QString name = QuotedName(Fields(k).FieldName());
    if (Row[k].isNull()) {
      parts << name + QStringLiteral(" IS NULL");
    } else {
      parts << name + QStringLiteral(" = ?");
      Binds << Row[k];
    }
  }
  return parts.join(QStringLiteral(" AND "));
}

// Matches by name, because the server returns all the table's columns in its own order and the
// dataset may hold fewer. If no row came back, Row keeps the posted values.
void TCustomADODataSet::RefreshRowFrom(QSqlQuery& Query, QList<QVariant>& Row) {
  if (!Query.isSelect() || !Query.next()) return;
  const QSqlRecord record = Query.record();
  for (int i = 0; i < record.count(); ++i)
    if (TField* f = FindField(record.fieldName(i)); f && f->Index() < Row.size() && f->FieldKind() == fkData)
      Row[f->Index()] = Query.value(i);
}

// Writes only the modified columns, so an insert leaves the others to the server's defaults and an
// update does not overwrite them. Values is also the result: it takes what the server returned.
void TCustomADODataSet::InternalPost(bool Inserting, const QList<QVariant>& Original, QList<QVariant>& Values,
                                     const QList<bool>& Modified) {
  TADOConnection& connection = RequireConnection();
  const TServerKind kind = connection.ServerKind();
  const QString table = CheckSQLName(UpdateTableName(), kind, QStringLiteral("таблицы"));
  QList<QVariant> binds;
  QString sql;
  if (Inserting) {
    QStringList columns, marks;
    for (int i = 0; i < Values.size(); ++i) {
      if (!Modified.value(i)) continue;
      columns << QuotedName(Fields(i).FieldName());
      marks << QStringLiteral("?");
      binds << Values[i];
    }
    // The row comes back as the server stored it (keys, defaults).
    sql = QStringLiteral("INSERT INTO ") + table;
    // SQL Server takes OUTPUT before VALUES, while PostgreSQL takes RETURNING at the end, added
    // below. Other kinds get neither, and RefreshRowFrom then finds nothing to read.
    const QString output = kind == TServerKind::MSSQLServer ? QStringLiteral(" OUTPUT INSERTED.*") : QString();
    if (columns.isEmpty())
      sql += output + QStringLiteral(" DEFAULT VALUES");
    else
      sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')') + output +
             QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  } else {
    QStringList sets;
    for (int i = 0; i < Values.size(); ++i) {
      if (!Modified.value(i)) continue;
      sets << QuotedName(Fields(i).FieldName()) + QStringLiteral(" = ?");
      binds << Values[i];
    }
    // Nothing was modified, and an UPDATE with an empty SET would not parse.
    if (sets.isEmpty()) return;
    // Searches by the values as they were read, so a row whose key is being changed is still
    // found. The call comes after the SET loop because its marks follow those of SET.
    const QString where = WhereForRow(Original, KeyColumns(), binds);
    sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
          QStringLiteral(" WHERE ") + where;
  }
  if (kind == TServerKind::PostgreSQL) sql += QStringLiteral(" RETURNING *");
  QSqlQuery q(connection.Database());
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  // Prepared on q itself rather than taken from the connection's cache, so there is nothing to
  // hand back.
  auto write = [&] {
    if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
    for (const QVariant& b : binds) q.addBindValue(b);
    if (!q.exec()) throw connection.StatementError(q.lastError());
    return q.numRowsAffected();
  };
  if (Inserting)
    write();
  else  // a row matched by plain values may have twins: exactly one row changes, or none
    WriteOneRow(connection, table,
                QStringLiteral("%1: строка для изменения не найдена; возможно, её изменили после чтения").arg(Name()),
                write);
  RefreshRowFrom(q, Values);
}

// RequireConnection comes first because KeyColumns and QuotedName use FConnection directly and
// need it open.
void TCustomADODataSet::InternalDelete(const QList<QVariant>& Values) {
  TADOConnection& connection = RequireConnection();
  const QString table = CheckSQLName(UpdateTableName(), connection.ServerKind(), QStringLiteral("таблицы"));
  QList<QVariant> binds;
  const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                      WhereForRow(Values, KeyColumns(), binds);
  QSqlQuery q(connection.Database());
  WriteOneRow(connection, table,
              QStringLiteral("%1: строка для удаления не найдена; возможно, её изменили после чтения").arg(Name()), [&] {
                if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
                for (const QVariant& b : binds) q.addBindValue(b);
                if (!q.exec()) throw connection.StatementError(q.lastError());
                return q.numRowsAffected();
              });
}

// ---------------------------------------------------------------- query and table

void TADOQuery::SQLChanged() {
  // Closes before the parameters are rebuilt, so no rows of the old statement stay open beside the
  // new text.
  Close();
  if (FParamCheck) FParameters.Rebuild(ParseSQLParameterNames(SQLText()));
}

void TADOQuery::SetSQL(const QString& Text) {
  // The whole text is kept as one item, line breaks included; an empty text gives an empty list.
  FSQL = Text.isEmpty() ? QStringList() : QStringList{Text};
  SQLChanged();
}

// Each added line closes the dataset and parses the whole text again.
void TADOQuery::AddSQL(const QString& Line) {
  FSQL << Line;
  SQLChanged();
}

void TADOQuery::ClearSQL() {
  FSQL.clear();
  SQLChanged();
}


// Runs the statement here already, so InternalOpen finds the query active and does not run it
// again without its parameters.
void TADOQuery::BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) {
  Prepared = SQL;
  RunStatement(Query, SQL, &FParameters);
}

int TADOQuery::ExecSQL() {
  TADOConnection& connection = RequireConnection();
  QSqlQuery q(connection.Database());
  TPreparedReturn giveBack{connection, q};
  RunStatement(q, SQLText(), &FParameters);
  // Read before giveBack hands the statement over, which finishes the query.
  FRowsAffected = q.numRowsAffected();
  return FRowsAffected;
}

// With no connection set, the name is checked as for an unknown server.
QString TADOTable::SelectText() {
  // The name is code's, not the user's, but it is still only ever a name.
  const TServerKind kind = Connection() ? Connection()->ServerKind() : TServerKind::Unknown;
  return QStringLiteral("SELECT * FROM ") + CheckSQLName(FTableName, kind, QStringLiteral("таблицы"));
}

}  // namespace tavex
