#pragma once
// The SQL dialect of the connected server: 35 text fragments and the
// string-position builder that every SQL builder concatenates, filled when
// the main connection completes, and the server type text it was filled for.

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/system/datetime.h"

namespace tavex {

class TADOQuery;

// (Sub, Str) -> the SQL expression of the position of Sub within Str.
using TSQLPositionBuilder = QString (*)(const QString& Sub, const QString& Str);

QString MSSQLPosition(const QString& Sub, const QString& Str);
QString PostgreSQLPosition(const QString& Sub, const QString& Str);
QString OraclePosition(const QString& Sub, const QString& Str);
inline QString BuildStrPosMSSQLServer(const QString& Sub, const QString& Str) { return MSSQLPosition(Sub, Str); }
inline QString BuildStrPosPostgreSQL(const QString& Sub, const QString& Str) { return PostgreSQLPosition(Sub, Str); }
inline QString BuildStrPosOracle(const QString& Sub, const QString& Str) { return OraclePosition(Sub, Str); }

// The 36 slots, in the order the connection handler assigns them.
struct TSQLDialect {
  QString SQLFuncSchema;
  QString SQLYearOf;
  QString SQLMonthOf;
  QString SQLIsNull;
  QString SQLYearPart;
  QString SQLDayPart;
  QString SQLNow;
  QString SQLTempPrefix;
  QString SQLCreateTempTable;
  QString SQLSelectIntoHead;
  QString SQLSelectInto;
  QString SQLLikeNoCase;
  QString SQLTrue;
  QString SQLFalse;
  TSQLPositionBuilder SQLPosition = nullptr;
  QString SQLConcat;
  QString SQLSubstring;
  QString SQLNumToStr;
  QString SQLTop1;
  QString SQLLimit1;
  QString SQLFromDual;
  QString SQLFirstRowHead;
  QString SQLFirstRowTail;
  QString SQLAndFirstRow;
  QString SQLDateOpen;
  QString SQLDateClose;
  QString SQLDateTimeOpen;
  QString SQLDayOf;
  QString SQLHourOf;
  QString SQLMinuteOf;
  QString SQLSecondOf;
  QString SQLDateTimeClose;
  QString SQLStrToInt;
  QString SQLDerivedAlias;
  QString SQLNumFormat;
  QString SQLStringType;
};

// The family of a grade, for the first level of a type tree: Column up to
// and including its first Separator (a quoted literal, "'-'" or "' '"),
// failing that up to its first of the other one, failing both the whole
// text: a grade with no separator (АВБбШв 4х95 by '-', АС-50/8 by ' ') is
// its own family, not one of "?".
QString SQLGradeFamily(const TSQLDialect& Dialect, const QString& Separator, const QString& Column);

// The server type names of the settings table.
extern const QString kMSSQLServer;  // "MSSQLServer"
extern const QString kPostgreSQL;   // "PostgreSQL"
extern const QString kOracle;       // "Oracle"

// The slots for a server type (exact, case-sensitive); any other text gets
// the MSSQLServer values.
TSQLDialect DialectFor(const QString& ServerType);

// The current slots; all empty before the first connection. Written only by
// the main connection's set-up, read by every builder (any thread): a
// reconnection swaps in a new set, and a reader keeps the one it took.
std::shared_ptr<const TSQLDialect> SQLDialect();
void AssignSQLDialect(const QString& ServerType);

// The server type text of the main connection: "MSSQLServer" until the first
// connection reads another.
QString ServerType();
void SetServerType(const QString& Value);

// Values travel as parameters. A statement that must be text (one shown or
// compared per server type) renders its values here, the one place that
// quotes.
//
// PostgreSQL reads a backslash inside quotes as an escape unless the
// session's standard_conforming_strings is on; the main connection's set-up
// reports what the session has. While it is off, no text is rendered as a
// literal.
void SetTextLiteralsAllowed(bool Value);
bool TextLiteralsAllowed();

// The literal of Value for ServerType: NULL for a null value; integers and
// floating-point numbers in C form ("1.5", "1e+20"); a Boolean as the
// dialect's true or false; a date or date-time as SQLDateTimeLiteral; any
// other value as a text in single quotes with each quote doubled. Raises
// EDatabaseError for bytes, for a number that is not finite, and for a text
// while text literals are refused.
QString SQLLiteral(const QVariant& Value, const QString& ServerType);

// A statement and the values of its ":Name" parameters, in order.
struct TSQLParameter {
  QString Name;
  QVariant Value;  // a typed null for NULL
};
struct TSQLStatement {
  QString Text;
  QList<TSQLParameter> Parameters;
};

// The statement with each parameter replaced by SQLLiteral of its value;
// bytes stay parameters.
QString SQLStatementText(const TSQLStatement& Statement, const QString& ServerType);

// Name as it stands when it is a name for the current server type (see
// IsSQLName); otherwise raises EDatabaseError naming What ("таблицы").
const QString& SQLName(const QString& Name, const QString& What);

// Gives Query the statement's text with parameter checking on and binds
// every parameter as an input of the value given.
void SetStatement(TADOQuery& Query, const TSQLStatement& Statement);

// A "contains" test whose text travels as a bound parameter, never inside
// the statement: Column + " " + SQLLikeNoCase + " :" + ParameterName + " ESCAPE '!'",
// with the parameter's value from SQLContainsPattern. The text's own "%",
// "_" and "!" match themselves.
QString SQLContainsCondition(const QString& Column, const QString& ParameterName);
// "%" + Text with "!", "%" and "_" escaped by "!" + "%".
QString SQLContainsPattern(const QString& Text);

// '2011-3-5': the date part, no leading zeros, in single quotes.
QString SQLDateLiteral(TDateTime Value);
// '2011-3-5 7:4:9': no leading zeros, no fraction of a second.
QString SQLDateTimeLiteral(TDateTime Value);

}  // namespace tavex
