/*
 * Hands out keys for new rows, inserts rows and finds the order number of a new child object, with
 * the SQL chosen by server type. GetNewRowID finds the sequence through GetSequenceName, draws
 * from it and compares the result with the stored maximum; NewObjectPost builds on it, except on
 * MS SQL Server, where the insert itself gives the key. InsertReturningKey runs the text of
 * BuildInsertReturningKey, and both key paths end in CheckedKey. LockObjectRows and
 * GetNewChildOrderNumber share the data module's ObjectsQuery and close it on leaving; within one
 * transaction the lock comes first, then the number is read.
 */
#include "db/keys/keys.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/regex/regex.h"
#include "db/dialect/dialect.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

// A connection the caller gives wins, and the module is then not looked at, so such calls work
// without a DBWorkModule. With neither, this raises instead of returning a reference to nothing.
TADOConnection& MainConnection(TADOConnection* given) {
  if (given) return *given;
  if (!DBWorkModule) throw Exception(QStringLiteral("Модуль подключения к БД не создан"));
  return *DBWorkModule->ADOConnection();
}

// The first column of the first row, null when there is no row.
QVariant ReadValue(TADOConnection& connection, const TSQLStatement& statement) {
  TADOQuery q;
  q.SetConnection(&connection);
  SetStatement(q, statement);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}
// For SQL without parameters, such as the max() query of GetNewRowID.
QVariant ReadValue(TADOConnection& connection, const QString& sql) { return ReadValue(connection, TSQLStatement{sql, {}}); }

[[noreturn]] void NoSequenceValue(const QString& table, const QString& key) {
  throw Exception(QStringLiteral("Внутренняя ошибка: GetNewRowID(%1, %2): Операция nextval не вернула никакого значения")
                      .arg(table, key));
}

}  // namespace

// Keys are computed in 64 bits and narrowed only here. 2147483647 passes; 2147483648 raises, where
// a plain cast would turn it into a negative key.
int32_t CheckedKey(int64_t Value, const QString& TableName) {
  if (Value < INT32_MIN || Value > INT32_MAX)
    throw Exception(QStringLiteral("Ключ %1 таблицы %2 не помещается в 32-битное целое").arg(Value).arg(TableName));
  return int32_t(Value);
}

// Asks the server's catalog for a text that contains the sequence name, then cuts the name out
// with a pattern. Note the argument order: the key field comes before the table, the reverse of
// GetNewRowID, and as both are QString a swap would compile.
QString GetSequenceName(const QString& KeyField, const QString& TableName, TADOConnection* Connection) {
  TADOConnection& connection = MainConnection(Connection);
  const QString type = ServerType();
  TSQLStatement sql;
  QString pattern;
  if (type == kPostgreSQL) {
    // pg_get_serial_sequence takes the column name literally, without folding its case as SQL text
    // does, so a mixed-case name has to be lowered here to match a column created unquoted.
    sql = {QStringLiteral("select pg_get_serial_sequence(:TableName, :KeyField) as TriggerBody"),
           {{QStringLiteral("TableName"), SQLName(TableName, QStringLiteral("таблицы")).toLower()},
            {QStringLiteral("KeyField"), SQLName(KeyField, QStringLiteral("поля")).toLower()}}};
    // Keeps what follows the schema prefix: "public.t_id_seq" gives "t_id_seq". A sequence in
    // another schema does not match.
    pattern = QStringLiteral("(?<=public\\.)(.+)");
  } else if (type == kOracle) {
    // The insert trigger is recognised by its WHEN clause: for the key field ID it must read
    // "new.ID IS NULL", compared without regard to case but with exactly this spacing.
    sql = {QStringLiteral("select trigger_body as TriggerBody from user_triggers where upper(table_name) = "
                          "upper(:TableName) and upper(when_clause) = upper(:WhenClause)"),
           {{QStringLiteral("TableName"), TableName},
            {QStringLiteral("WhenClause"), QStringLiteral("new.") + KeyField + QStringLiteral(" IS NULL")}}};
    // From a trigger body starting "BEGIN SELECT T_SEQ.nextval" this takes "T_SEQ". The match is
    // case-sensitive, so the trigger has to be written in this form.
    pattern = QStringLiteral("BEGIN SELECT (.*)\\.nextval");
  } else {
    // MS SQL Server ends here as well; GetNewRowID asks for a sequence only on PostgreSQL and
    // Oracle.
    throw Exception(QStringLiteral("Внутренняя ошибка: Main.GetSequenceName(): неподдерживаемый тип сервера: %1").arg(type));
  }
  const QString body = VariantAsString(ReadValue(connection, sql));
  return RegExFirstGroup(pattern, body, 1, TRegExCase::Sensitive);
}

// Draws a sequence value first and then reads the column's maximum; the value is returned at once
// if it is above, otherwise the sequence is moved on past the maximum. Values drawn on the way are
// not given back, so gaps in the keys are normal. Other server types are worked out from the
// identity or the maximum at the end.
int32_t GetNewRowID(const QString& TableName, const QString& KeyField, TADOConnection* Connection) {
  TADOConnection& connection = MainConnection(Connection);
  const QString type = ServerType();
  const QString maxSql = QStringLiteral("select max(%1) as max_value from %2")
                             .arg(SQLName(KeyField, QStringLiteral("поля")), SQLName(TableName, QStringLiteral("таблицы")));
  if (type == kPostgreSQL || type == kOracle) {
    const QString sequence = GetSequenceName(KeyField, TableName, &connection);
    // PostgreSQL takes the sequence name as a text parameter of nextval. Oracle needs it as an
    // identifier inside the statement, where no parameter can stand, so there it goes through
    // SQLName.
    const TSQLStatement next =
        type == kPostgreSQL
            ? TSQLStatement{QStringLiteral("select nextval(:Sequence) as seqval"), {{QStringLiteral("Sequence"), sequence}}}
            : TSQLStatement{QStringLiteral("select %1.nextval as seqval %2")
                                .arg(SQLName(sequence, QStringLiteral("последовательности")), SQLDialect()->SQLFromDual),
                            {}};
    const QVariant first = ReadValue(connection, next);
    if (first.isNull() || VariantAsString(first).isEmpty()) NoSequenceValue(TableName, KeyField);
    int64_t value = VariantAsLargeInt(first);
    // max() over an empty table is null, which counts as 0 here, so a first sequence value of 1
    // already passes.
    const int64_t maximum = VariantAsLargeInt(ReadValue(connection, maxSql));
    if (value > maximum) return CheckedKey(value, TableName);
    // The sequence lags behind keys written without it. Every value it hands
    // out is ours alone, so drawing until one passes the maximum stays safe
    // while other clients draw too; no one ever writes max()+1.
    if (type == kPostgreSQL) {
      // Draws the whole gap in one round trip. With value 4 and maximum 40 the count is 37: a
      // sequence stepping by 1 hands out 5 to 41, and max(v) is 41. Values other clients take in
      // between only push the result higher.
      const QVariant v = ReadValue(connection, TSQLStatement{QStringLiteral("select max(v) as seqval from (select "
                                                                            "nextval(:Sequence) as v from "
                                                                            "generate_series(1, :Count)) s"),
                                                             {{QStringLiteral("Sequence"), sequence},
                                                              {QStringLiteral("Count"), qlonglong(maximum - value + 1)}}});
      if (v.isNull()) NoSequenceValue(TableName, KeyField);
      value = VariantAsLargeInt(v);
    } else {
      // One query per value, so the time grows with the gap: from 4 to a maximum of 40 takes 37
      // rounds at a step of 1.
      while (value <= maximum) {
        const QVariant v = ReadValue(connection, next);
        if (v.isNull()) NoSequenceValue(TableName, KeyField);
        value = VariantAsLargeInt(v);
      }
    }
    return CheckedKey(value, TableName);
  }
  // Stays 0 for server types other than MS SQL Server, so that maximum + 1 decides there: an empty
  // table gives 1, a maximum of 7 gives 8.
  int64_t sequence = 0;
  if (type == kMSSQLServer) {
    const QVariant v = ReadValue(connection, TSQLStatement{QStringLiteral("select IDENT_CURRENT(:TableName)+"
                                                                          "IDENT_INCR(:TableName) as seqval"),
                                                           {{QStringLiteral("TableName"), TableName}}});
    if (v.isNull() || VariantAsString(v).isEmpty()) NoSequenceValue(TableName, KeyField);
    sequence = VariantAsLargeInt(v);
  }
  const int64_t maximum = VariantAsLargeInt(ReadValue(connection, maxSql));
  // The larger of the two wins: an identity estimate of 8 with a stored maximum of 10 gives 11.
  return CheckedKey(std::max(sequence, maximum + 1), TableName);
}

// The key is drawn on the table's own connection, so it comes from the same database the row is
// posted to.
int32_t NewObjectPost(TADOTable& Table, const QString& TableName, const QString& KeyField) {
  if (ServerType() == kMSSQLServer) {
    // The server gives the identity; the post reads the stored row back.
    Table.Post();
    return Table.FieldByName(KeyField).AsInteger();
  }
  TADOConnection* connection = Table.Connection();
  // Outside the try block: a failure to get a key reaches the caller without the log entry below,
  // which needs the key.
  const int32_t key = GetNewRowID(TableName, KeyField, connection);
  try {
    Table.FieldByName(KeyField).SetAsInteger(key);
    Table.Post();
  } catch (const Exception& e) {
    // Class name and message go in through one arg call, so a "%1" inside the server's message is
    // not taken for a placeholder.
    LogMessage(QStringLiteral("NewObjectPost(%1): Не удалось добавить новую запись с кодом %2: ошибка %3(%4)")
                   .arg(TableName)
                   .arg(key)
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()),
               lpMain);
    // A bare throw keeps the exception's real class, so callers can still catch EOleException.
    throw;
  }
  return key;
}

// Skipping an equal value keeps the field unmodified, so a post with no real change has nothing to
// send. A missing field is passed over silently.
void SetFieldIfChanged(TCustomADODataSet& DataSet, const QString& FieldName, const QString& Value) {
  TField* field = DataSet.FindField(FieldName);
  if (field && field->AsString() != Value) field->SetAsString(Value);
}

// Only builds the text and the parameters and does not touch a connection; the server type is an
// argument, so any dialect can be built whatever server is in use.
TSQLStatement BuildInsertReturningKey(const QString& ServerType, const QString& TableName, const QString& KeyField,
                                      const QStringList& Columns, const QVariantList& Values) {
  if (Columns.size() != Values.size())
    throw Exception(QStringLiteral("Внутренняя ошибка: BuildInsertReturningKey(%1): %2 столбцов и %3 значений")
                        .arg(TableName)
                        .arg(Columns.size())
                        .arg(Values.size()));
  const QString table = SQLName(TableName, QStringLiteral("таблицы"));
  const QString key = SQLName(KeyField, QStringLiteral("поля"));
  TSQLStatement statement;
  QStringList marks;
  for (qsizetype i = 0; i < Columns.size(); ++i) {
    // Called for its check alone: a bad column name raises here, before the names are joined into
    // the text.
    SQLName(Columns[i], QStringLiteral("поля"));
    const QString name = QStringLiteral("Value%1").arg(i);
    marks << QLatin1Char(':') + name;
    statement.Parameters << TSQLParameter{name, Values[i]};
  }
  const QString columns = Columns.join(QStringLiteral(", "));
  const QString values = marks.join(QStringLiteral(", "));
  if (ServerType == kMSSQLServer) {
    // An empty column list needs DEFAULT VALUES, as "() VALUES ()" is not valid here. OUTPUT has
    // to stand before the VALUES part, so the key cannot simply be appended as for the other
    // servers.
    statement.Text = Columns.isEmpty()
                         ? QStringLiteral("INSERT INTO %1 OUTPUT INSERTED.%2 DEFAULT VALUES").arg(table, key)
                         : QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.%3 VALUES (%4)").arg(table, columns, key, values);
    return statement;
  }
  // Table T, key K and columns A, B give "INSERT INTO T (A, B) VALUES (:Value0, :Value1)", and the
  // branch below adds " RETURNING K". A server type that is not known gets the PostgreSQL form.
  statement.Text = Columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values);
  if (ServerType == kOracle)
    statement.Text += QStringLiteral(" RETURNING %1 INTO :NewKey").arg(key);
  else
    statement.Text += QStringLiteral(" RETURNING %1").arg(key);
  return statement;
}

int32_t InsertReturningKey(const QString& TableName, const QString& KeyField, const QStringList& Columns,
                           const QVariantList& Values, TADOConnection* Connection) {
  TADOConnection& connection = MainConnection(Connection);
  const QString type = ServerType();
  // Oracle returns the key in the output parameter :NewKey, not as a row, while this method reads
  // the key from a result row.
  if (type == kOracle)
    throw Exception(QStringLiteral("Внутренняя ошибка: InsertReturningKey: сервер Oracle недоступен этому клиенту"));
  TADOQuery q;
  q.SetConnection(&connection);
  SetStatement(q, BuildInsertReturningKey(type, TableName, KeyField, Columns, Values));
  // Open rather than a plain execute, because the INSERT yields a one-row result set holding the
  // key.
  q.Open();
  if (q.IsEmpty()) throw Exception(QStringLiteral("Внутренняя ошибка: InsertReturningKey(%1): ключ не получен").arg(TableName));
  return CheckedKey(q.Fields(0).AsLargeInt(), TableName);
}

// The list is taken by value, so sorting and trimming it leaves the caller's list alone. Without a
// data module nothing is locked and no error is raised.
void LockObjectRows(QList<int32_t> Keys) {
  if (!DBWorkModule) return;
  Keys.removeIf([](int32_t Key) { return Key <= 0; });
  // Sorting serves two ends: std::unique drops only neighbouring duplicates, and a common order
  // keeps two saves from each holding a row the other waits for. {5, 0, 3, 5} becomes {3, 5}.
  std::sort(Keys.begin(), Keys.end());
  Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
  // An empty "IN ()" would be a syntax error.
  if (Keys.isEmpty()) return;
  QStringList names;
  QList<TSQLParameter> params;
  for (int i = 0; i < Keys.size(); ++i) {
    names << QStringLiteral(":Key%1").arg(i);
    params << TSQLParameter{QStringLiteral("Key%1").arg(i), Keys[i]};
  }
  const QString server = ServerType();
  const QString condition = QStringLiteral("Код_объекта IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
  // A statement of its own: the reads after it take a new snapshot (READ
  // COMMITTED), which sees what the save that held the lock stored.
  QString text;
  // MS SQL Server takes row locks for a plain SELECT through table hints; UPDLOCK is held to the
  // end of the transaction and still lets ordinary shared reads through.
  if (server == kMSSQLServer)
    text = QStringLiteral("SELECT Код_объекта FROM Объект WITH (UPDLOCK, ROWLOCK) WHERE ") + condition +
           QStringLiteral(" ORDER BY Код_объекта");
  else
    text = QStringLiteral("SELECT Код_объекта FROM Объект WHERE ") + condition +
           QStringLiteral(" ORDER BY Код_объекта FOR ") +
           (server == kPostgreSQL ? QStringLiteral("NO KEY UPDATE") : QStringLiteral("UPDATE"));
  TADOQuery& q = *DBWorkModule->ObjectsQuery();
  // Closes the shared query on every way out, an exception from Open included. The row locks
  // belong to the transaction and outlive the close.
  struct TClose {
    TADOQuery& Q;
    ~TClose() { Q.Close(); }
  } closer{q};
  SetStatement(q, TSQLStatement{text, params});
  q.Open();
}

int32_t GetNewChildOrderNumber(int32_t OwnerID, PowerObjectTypesConstants ChildType) {
  TNewChildOwner owner;
  return GetNewChildOrderNumber(OwnerID, ChildType, owner);
}

namespace {
// The folder types an owner's first number goes on after leave out the lines
// of the first nine voltage classes (the 0.4 kV line and the classes added
// later count), as the numbering has always done.
constexpr PowerObjectTypesConstants kLinesNotCountedAsFolders[] = {potLine1150, potLine750, potLine500,
                                                                   potLine330,  potLine220, potLine110,
                                                                   potLine35,   potLine10,  potLine6};

// Gives the codes as a comma-separated list for NOT IN. They are fixed constants, so they go into
// the text directly.
QString LinesNotCountedAsFolders() {
  QStringList codes;
  for (const PowerObjectTypesConstants kind : kLinesNotCountedAsFolders)
    codes << QString::number(ObjectKindNumber(kind));
  return codes.join(QLatin1Char(','));
}
}  // namespace

// The statement picks the number by cases. For a type kept among the owner's objects: siblings
// numbered 6 and 3 give 7; only unnumbered ones give 0; none at all gives the count of the owner's
// folder types, say 2. For a folder or unlisted type only its own kind counts: a highest number of
// 30 gives 31, and no numbered sibling gives 0.
int32_t GetNewChildOrderNumber(int32_t OwnerID, PowerObjectTypesConstants ChildType, TNewChildOwner& Owner) {
  // Clears what an earlier call left, so no early return or exception leaves a previous owner's
  // name behind.
  Owner = TNewChildOwner();
  // The same 0 as for a missing owner or a first child; Owner.Read staying false tells this case
  // apart.
  if (!DBWorkModule) return 0;
  TADOQuery& q = *DBWorkModule->ObjectsQuery();
  struct TClose {
    TADOQuery& Q;
    ~TClose() { Q.Close(); }
  } closer{q};
  // One statement, as every save of a new object asks it. A type the owner
  // shows as a folder (or does not list) is numbered among its own type from
  // 0; the others go on after the owner's objects of such types, or after
  // its folders when it has none. The keys and type codes go as parameters.
  const auto d = SQLDialect();
  // Each sibling type is read at the end of the index of owner, type and
  // number: one row per type, however many siblings the owner has. Whether
  // an unnumbered sibling exists is asked only when no sibling has a number.
  const QString nonFolder =
      QStringLiteral("FROM Характеристики_типов_объектов h WHERE h.Код_типа_объекта = o.Код_типа_объекта "
                     "AND (h.Представлять_папкой IS NULL OR h.Представлять_папкой = %1)")
          .arg(d->SQLFalse);
  // Builds a scalar subquery giving one column of the first sibling of a type in the wanted order.
  // Each server limits rows in its own place, so the dialect's pieces stand at the head, in the
  // condition and at the tail.
  auto firstSibling = [&](const QString& Column, const QString& Type, const QString& Condition,
                          const QString& Order) {
    return QStringLiteral("(") + d->SQLFirstRowHead + QStringLiteral("SELECT ") + d->SQLTop1 + QLatin1Char(' ') +
           Column + QStringLiteral(" FROM Objects c WHERE c.Код_объекта_владельца = :OwnerID AND c.Код_типа_объекта = ") +
           Type + Condition + d->SQLAndFirstRow + QStringLiteral(" ORDER BY c.Порядковый_номер ") + Order +
           d->SQLFirstRowTail + QLatin1Char(' ') + d->SQLLimit1 + QLatin1Char(')');
  };
  // PostgreSQL and Oracle sort nulls first in descending order, so without this condition one
  // unnumbered sibling would come up as the last one and hide the real numbers.
  const QString numbered = QStringLiteral(" AND c.Порядковый_номер IS NOT NULL");
  const QString text =
      QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM Характеристики_типов_объектов f "
                     "WHERE f.Код_типа_объекта = o.Код_типа_объекта AND f.Код_типа_подобъекта = :ChildType "
                     "AND (f.Представлять_папкой IS NULL OR f.Представлять_папкой = %1)) THEN COALESCE("
                     "(SELECT MAX(s.m) + 1 FROM (SELECT %3 AS m %4) s), "
                     "(SELECT MIN(s.e) FROM (SELECT %5 AS e %4) s), "
                     "(SELECT COUNT(*) FROM Характеристики_типов_объектов f WHERE f.Код_типа_объекта = "
                     "o.Код_типа_объекта AND f.Представлять_папкой = %2 AND f.Код_типа_подобъекта NOT IN (%7))) "
                     "ELSE COALESCE(%6 + 1, 0) END AS N, o.Наименование, o.Код_типа_объекта "
                     "FROM Объект o WHERE o.Код_объекта = :OwnerID")
          .arg(d->SQLFalse, d->SQLTrue,
               firstSibling(QStringLiteral("c.Порядковый_номер"), QStringLiteral("h.Код_типа_подобъекта"), numbered,
                            QStringLiteral("DESC")),
               nonFolder,
               firstSibling(QStringLiteral("0"), QStringLiteral("h.Код_типа_подобъекта"), QString(), QStringLiteral("ASC")),
               firstSibling(QStringLiteral("c.Порядковый_номер"), QStringLiteral(":ChildType"), numbered,
                            QStringLiteral("DESC")))
          .arg(LinesNotCountedAsFolders());
  // The owner's row is locked against deletion until the caller's
  // transaction ends: a save under it reads the owner here, and an owner
  // another user is deleting is waited for and then found missing.
  QString locked = text;
  // Must repeat the end of the statement above character for character: replace does nothing when
  // it finds no match, and the owner would then be read without a lock and without an error.
  const QString ownerRow = QStringLiteral("FROM Объект o WHERE o.Код_объекта = :OwnerID");
  // FOR KEY SHARE stops a delete of the owner but is compatible with the NO KEY UPDATE lock
  // LockObjectRows takes, so it does not wait for saves that merely hold the row.
  if (ServerType() == kPostgreSQL)
    locked.replace(ownerRow, ownerRow + QStringLiteral(" FOR KEY SHARE OF o"));
  else if (ServerType() == kMSSQLServer)
    locked.replace(ownerRow, QStringLiteral("FROM Объект o WITH (HOLDLOCK, ROWLOCK) WHERE o.Код_объекта = :OwnerID"));
  else
    locked.replace(ownerRow, ownerRow + QStringLiteral(" FOR UPDATE OF o.Код_объекта"));
  SetStatement(q, TSQLStatement{locked,
                                {{QStringLiteral("OwnerID"), OwnerID},
                                 {QStringLiteral("ChildType"), ObjectKindNumber(ChildType)}}});
  q.Open();  // the module's BeforeOpen rewrites the table names
  // Set only after Open has succeeded; if it raises, Read stays false.
  Owner.Read = true;
  // 0 is also a valid first number, so a caller that must know whether the owner exists has to
  // look at Owner.Found.
  if (q.IsEmpty()) return 0;
  Owner.Found = true;
  Owner.Name = q.Fields(1).AsString();
  Owner.TypeID = RowObjectKind(q.Fields(2).AsInteger());
  return q.Fields(0).AsInteger();
}

}  // namespace tavex
