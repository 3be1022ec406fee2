/*
 * Turns libpq results into Qt values and field definitions, and sends statements whose rows are
 * handed on as they arrive. TPgResultRows reads cells of a result a QSqlQuery already holds, while
 * TPgRowReader sends the statement itself and passes each result to a callback wrapped as a
 * TPgRow. Both keep a borrowed PGresult pointer that nothing here frees. FieldDefOf and
 * TPgRow::Value share PgMetaType, so a column's field type and its values agree. Read keeps a
 * fixed order: open the session, send, switch to single-row mode, then let the connection's
 * ReadResults drive the callbacks.
 */
#include "platform/data/pg_rows.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <libpq-fe.h>

#include <vector>

#include "platform/data/connection.h"
#include "platform/data/libpq_handles.h"

namespace tavex {

// The result stays the query's, so the query must outlive this reader. With a null FResult libpq
// reports cells as null with length 0, and the readers below then give 0, false or an empty
// string.
TPgResultRows::TPgResultRows(const QSqlQuery& Query) : FResult(PostgreSQLResult(Query)) {}

bool TPgResultRows::IsNull(int Row, int Column) const {
  return PQgetisnull(static_cast<const PGresult*>(FResult), Row, Column) != 0;
}

// The pointer leads into the result's own memory and is valid no longer than the result. A NULL
// cell has length 0, just like an empty text; IsNull tells them apart.
const char* TPgResultRows::Text(int Row, int Column, int& Length) const {
  const auto* r = static_cast<const PGresult*>(FResult);
  Length = PQgetlength(r, Row, Column);
  return PQgetvalue(r, Row, Column);
}

// Parses in place without a temporary string. The cell must be an integer that fits 32 bits, since
// the characters are not checked. NULL gives 0.
int32_t TPgResultRows::Integer(int Row, int Column) const {
  int length = 0;
  const char* text = Text(Row, Column, length);
  if (length == 0) return 0;
  // The server writes integers as plain decimal digits with an optional sign.
  const bool negative = text[0] == '-';
  // Summed in 64 bits so that -2147483648 works: its digits make 2147483648, which an int32_t
  // could not hold before the sign is applied. "-42" goes 4, 42, then -42.
  int64_t v = 0;
  for (int i = negative ? 1 : 0; i < length; ++i) v = v * 10 + (text[i] - '0');
  return int32_t(negative ? -v : v);
}

bool TPgResultRows::Boolean(int Row, int Column) const {
  int length = 0;
  const char* text = Text(Row, Column, length);
  // The server writes a boolean as "t" or "f" in text format; a NULL has no characters and reads
  // as false.
  return length > 0 && text[0] == 't';
}

QString TPgResultRows::String(int Row, int Column) const {
  int length = 0;
  const char* text = Text(Row, Column, length);
  return length ? QString::fromUtf8(text, length) : QString();
}

namespace {

// The kind Qt's PostgreSQL driver gives a value of the type.
QMetaType PgMetaType(uint32_t Type) {
  switch (Type) {
    case 16: return QMetaType(QMetaType::Bool);
    case 20: return QMetaType(QMetaType::LongLong);
    case 21: case 23: case 26: return QMetaType(QMetaType::Int);
    case 700: case 701: case 1700: return QMetaType(QMetaType::Double);
    case 1082: return QMetaType(QMetaType::QDate);
    case 1083: case 1266: return QMetaType(QMetaType::QTime);
    case 1114: case 1184: return QMetaType(QMetaType::QDateTime);
    case 17: return QMetaType(QMetaType::QByteArray);
    // Types not listed travel as the server's text, so an unfamiliar type still shows a readable
    // value.
    default: return QMetaType(QMetaType::QString);
  }
}

TResultColumn ColumnOf(const PGresult* r, int Column) {
  TResultColumn c;
  c.Name = QString::fromUtf8(PQfname(r, Column));
  c.Type = PQftype(r, Column);
  // A varying type's length is its declared one, as Qt's driver reads it.
  c.Length = PQfsize(r, Column);
  const int modifier = PQfmod(r, Column);
  // PostgreSQL's modifier for a varchar counts a 4-byte header: varchar(20) has size -1 and
  // modifier 24, giving 20. A text without a declared length has modifier -1 and keeps Length at
  // -1.
  if (c.Length == -1 && modifier >= 4) c.Length = modifier - 4;
  return c;
}

}  // namespace

TFieldDef FieldDefOf(const TResultColumn& Column) {
  TFieldType type = ftUnknown;
  switch (PgMetaType(Column.Type).id()) {
    case QMetaType::Bool: type = ftBoolean; break;
    case QMetaType::LongLong: type = ftLargeint; break;
    case QMetaType::Int: type = ftInteger; break;
    case QMetaType::Double: type = ftFloat; break;
    case QMetaType::QDate: type = ftDate; break;
    case QMetaType::QTime: type = ftTime; break;
    case QMetaType::QDateTime: type = ftDateTime; break;
    case QMetaType::QByteArray: type = ftBlob; break;
    // A declared length of 20 makes a ftWideString; -1 (no limit declared) or 8000 and above makes
    // a ftWideMemo.
    default: type = Column.Length > 0 && Column.Length < 8000 ? ftWideString : ftWideMemo; break;
  }
  return TFieldDef{Column.Name, type, Column.Length, 0};
}

// False for the closing result, which has no rows but still answers ColumnCount and Column. Length
// and Value read row 0, so check this first.
bool TPgRow::HasRow() const { return PQntuples(static_cast<const PGresult*>(FResult)) > 0; }

int TPgRow::ColumnCount() const { return PQnfields(static_cast<const PGresult*>(FResult)); }

TResultColumn TPgRow::Column(int Column) const { return ColumnOf(static_cast<const PGresult*>(FResult), Column); }

int TPgRow::Length(int Column) const { return PQgetlength(static_cast<const PGresult*>(FResult), 0, Column); }

QVariant TPgRow::Value(int Column) const {
  const auto* r = static_cast<const PGresult*>(FResult);
  const QMetaType type = PgMetaType(PQftype(r, Column));
  // A null that still carries the column's type, so callers can tell the kind of an empty cell.
  if (PQgetisnull(r, 0, Column)) return QVariant(type);
  const int length = PQgetlength(r, 0, Column);
  const char* text = PQgetvalue(r, 0, Column);
  switch (type.id()) {
    case QMetaType::Bool:
      return length > 0 && text[0] == 't';
    case QMetaType::LongLong:
      // fromRawData wraps the result's bytes without copying; that holds because the number is
      // parsed before the statement ends.
      return QByteArray::fromRawData(text, length).toLongLong();
    case QMetaType::Int:
      return QByteArray::fromRawData(text, length).toInt();
    case QMetaType::Double:
      return QByteArray::fromRawData(text, length).toDouble();
    case QMetaType::QDate:
      return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime:
      // Twelve characters keep milliseconds, the finest QTime stores: "12:34:56.789012" becomes
      // "12:34:56.789".
      return QTime::fromString(QString::fromLatin1(text, length).left(12), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
      QString stamp = QString::fromLatin1(text, length);
      // "+03" as the server writes a zone, "+03:00" as Qt reads one.
      if (stamp.size() > 3 && (stamp.at(stamp.size() - 3) == u'+' || stamp.at(stamp.size() - 3) == u'-'))
        stamp += QStringLiteral(":00");
      const QDateTime value = QDateTime::fromString(stamp, Qt::ISODateWithMs);
      // A value of this type arrives with a zone offset, so the same instant is re-expressed in
      // the machine's local time; the other timestamp type stays as written.
      return PQftype(r, Column) == 1184 ? value.toLocalTime() : value;
    }
    case QMetaType::QByteArray: {
      size_t size = 0;
      // Results come in text format, so the bytes are escaped. libpq allocates the decoded buffer;
      // QByteArray copies it before PQfreemem releases it.
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
      const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
      PQfreemem(bytes);
      return value;
    }
    default:
      return QString::fromUtf8(text, length);
  }
}

TPgResultKind PgResultKind(int Status) {
  switch (static_cast<ExecStatusType>(Status)) {
    case PGRES_TUPLES_OK:
    case PGRES_SINGLE_TUPLE:
      return TPgResultKind::Rows;
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
      // An empty statement is a normal end, not an error.
      return TPgResultKind::Done;
    case PGRES_BAD_RESPONSE:
    case PGRES_NONFATAL_ERROR:
    case PGRES_FATAL_ERROR:
      return TPgResultKind::Failed;
    case PGRES_COPY_OUT:
      return TPgResultKind::CopyOut;
    case PGRES_COPY_IN:
      return TPgResultKind::CopyIn;
    // Replication's copy and the pipeline's states are never asked for
    // here; whatever a newer libpq adds is not known either.
    case PGRES_COPY_BOTH:
    case PGRES_PIPELINE_SYNC:
    case PGRES_PIPELINE_ABORTED:
    default:
      return TPgResultKind::CloseSession;
  }
}

QList<TResultColumn> TPgRowReader::CheckedColumns(const std::function<void()>& Wait) {
  // Unlike Read, this does not open a closed connection: a parsed statement lives in its session,
  // and a fresh session would have none to describe.
  PGconn* conn = FConnection.Connected() && FConnection.ServerKind() == TServerKind::PostgreSQL
                     ? PostgreSQLHandle(FConnection.Database())
                     : nullptr;
  if (!conn) throw EDatabaseError(QStringLiteral("Нет проверенной инструкции для описания"));
  // The empty name is PostgreSQL's unnamed prepared statement, the same one Read runs when its SQL
  // is empty.
  if (!PQsendDescribePrepared(conn, "")) throw FConnection.StatementError(LibpqError(conn, nullptr));
  QList<TResultColumn> columns;
  // A description arrives with a command's status rather than as rows, so the row callback is left
  // empty and the columns are taken in the one after it.
  FConnection.ReadResults(conn, Wait, {}, [&](const void* r) {
    const auto* described = static_cast<const PGresult*>(r);
    for (int i = 0; i < PQnfields(described); ++i) columns << ColumnOf(described, i);
  });
  return columns;
}

bool TPgRowReader::Read(const QString& SQL, const std::function<void()>& Wait,
                        const std::function<bool(const TPgRow&)>& Row,
                        const std::function<bool(qint64)>& Arriving, const QList<QVariant>* Values) {
  if (!FConnection.Connected()) FConnection.Open();
  PGconn* conn =
      FConnection.ServerKind() == TServerKind::PostgreSQL ? PostgreSQLHandle(FConnection.Database()) : nullptr;
  if (!conn) throw EDatabaseError(QStringLiteral("Чтение строк с ожиданием возможно только в сеансе PostgreSQL"));
  // Built before anything is sent and destroyed on leaving by return or exception, so it spans
  // both the send and the reading.
  const TADOConnection::TOwnReadOnlyTransaction own(FConnection, conn);
  int sent = 0;
  if (SQL.isEmpty()) {
    // Values is not looked at on this path; the parsed statement runs without parameters.
    sent = PQsendQueryPrepared(conn, "", 0, nullptr, nullptr, nullptr, 0);
  } else {
    FConnection.NotifyStatement(SQL);
    const QByteArray text = SQL.toUtf8();
    const int count = Values ? int(Values->size()) : 0;
    // held owns the encoded bytes while values points into them. Its size is fixed here, so the
    // pointers stay good until the send.
    std::vector<QByteArray> held(static_cast<size_t>(count));
    std::vector<const char*> values(static_cast<size_t>(count), nullptr);
    std::vector<int> lengths(static_cast<size_t>(count), 0), formats(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
      const QVariant& v = (*Values)[i];
      // The pointer stays nullptr, which libpq sends as NULL; an empty string gets a non-null
      // pointer and remains an empty string.
      if (v.isNull()) continue;
      switch (v.metaType().id()) {
        case QMetaType::QByteArray:
          held[size_t(i)] = v.toByteArray();
          formats[size_t(i)] = 1;
          break;
        case QMetaType::Bool: held[size_t(i)] = v.toBool() ? "true" : "false"; break;
        case QMetaType::Double:
        // Seventeen significant digits bring a double back exactly: 0.1 goes as
        // 0.10000000000000001.
        case QMetaType::Float: held[size_t(i)] = QByteArray::number(v.toDouble(), 'g', 17); break;
        case QMetaType::QDate: held[size_t(i)] = v.toDate().toString(Qt::ISODate).toUtf8(); break;
        case QMetaType::QTime: held[size_t(i)] = v.toTime().toString(Qt::ISODateWithMs).toUtf8(); break;
        case QMetaType::QDateTime: held[size_t(i)] = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8(); break;
        default: held[size_t(i)] = v.toString().toUtf8(); break;
      }
      values[size_t(i)] = held[size_t(i)].constData();
      lengths[size_t(i)] = int(held[size_t(i)].size());
    }
    // No parameter types are given, so the server infers them from the SQL. The final 0 asks for
    // text results, which TPgRow::Value relies on to parse cells.
    sent = PQsendQueryParams(conn, text.constData(), count, nullptr, count ? values.data() : nullptr,
                             count ? lengths.data() : nullptr, count ? formats.data() : nullptr, 0);
  }
  if (!sent) throw FConnection.StatementError(LibpqError(conn, nullptr));
  // Row by row, so the caller may stop at what it can hold.
  PQsetSingleRowMode(conn);
  // Set through ReadResults when a callback ends the reading early; a failed statement raises an
  // exception instead.
  bool stopped = false;
  FConnection.ReadResults(
      conn, Wait, [&](const void* r) { return Row(TPgRow(r)); }, {}, &stopped, Arriving);
  return stopped;
}

// Meant to be called from within Wait, while Read is still running further up the same stack.
void TPgRowReader::Cancel() { FConnection.CancelStatement(); }

}  // namespace tavex
