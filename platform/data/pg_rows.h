#pragma once
// The rows of a statement that gives them, read on a PostgreSQL session one
// at a time (libpq's single-row mode) while the caller's window stays alive,
// as TADOConnection::ExecuteWaiting runs a statement that gives none: the
// caller may stop the statement, or stop reading at what it can hold.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "platform/data/dataset.h"

namespace tavex {

class TADOConnection;

// A column of a result as the server describes it.
struct TResultColumn {
  QString Name;
  uint32_t Type = 0;  // the type's OID
  int Length = -1;    // as Qt's driver gives a field's length: the type's size, or a text's declared length
};

// What the reader of results does with a result of each libpq status:
// rows to hand on, a command's end, a failure, a COPY the server started
// (its data read and thrown away, or its input ended at once), or a state
// it cannot end, whose session is closed.
enum class TPgResultKind { Rows, Done, Failed, CopyOut, CopyIn, CloseSession };
TPgResultKind PgResultKind(int Status);

// The field a column makes, of the kind Qt's PostgreSQL driver gives it.
TFieldDef FieldDefOf(const TResultColumn& Column);

// One result of a read: a row, or (the last) none that still names the columns.
class TPgRow {
 public:
  bool HasRow() const;
  int ColumnCount() const;
  TResultColumn Column(int Column) const;
  // The bytes of the cell's text as the server sent it.
  int Length(int Column) const;
  // The cell as Qt's PostgreSQL driver gives it (a null of the column's
  // kind for NULL).
  QVariant Value(int Column) const;

 private:
  friend class TPgRowReader;
  explicit TPgRow(const void* Result) : FResult(Result) {}
  const void* FResult;  // libpq's PGresult
};

class TPgRowReader {
 public:
  explicit TPgRowReader(TADOConnection& Connection) : FConnection(Connection) {}
  TPgRowReader(const TPgRowReader&) = delete;
  TPgRowReader& operator=(const TPgRowReader&) = delete;

  // The columns of the statement TADOConnection::CheckOneStatement last
  // parsed, as the server describes it unrun (Wait as Read calls it).
  QList<TResultColumn> CheckedColumns(const std::function<void()>& Wait = {});
  // Runs SQL (one statement that gives rows; empty: the statement
  // CheckOneStatement last parsed). Wait is called about every 50 ms until
  // the last row has come, also between rows, and may handle the
  // application's events and call Cancel. Row is handed each result as it
  // comes; when it answers false the statement is stopped, the rest thrown
  // away unread and no error raised, and Read returns true. Raises
  // EADOException with the server's message (SQL state 57014 once
  // cancelled), EDatabaseError on another server. The statement ends as
  // TADOConnection::ExecuteWaiting's does.
  // Arriving, when given, is told the bytes of the row under way as they
  // come in, before libpq holds it whole: false stops the statement there
  // and closes its session (Read returns true; the next statement opens a
  // new one), so one huge row costs no more memory than the caller allows.
  // Values, when given, are SQL's $1, $2 ... sent beside it (a null as NULL,
  // bytes as binary, the rest as text the server reads by the place's type).
  bool Read(const QString& SQL, const std::function<void()>& Wait, const std::function<bool(const TPgRow&)>& Row,
            const std::function<bool(qint64 Arrived)>& Arriving = {}, const QList<QVariant>* Values = nullptr);
  // Asks the server to stop the statement Read is reading; nothing when none is.
  void Cancel();

 private:
  TADOConnection& FConnection;
};

}  // namespace tavex
