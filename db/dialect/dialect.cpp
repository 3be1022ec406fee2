/*
 * Keeps the SQL fragments that differ between SQL Server, PostgreSQL and Oracle, and writes
 * values, names and search conditions for them. DialectFor builds a fragment set by server type,
 * AssignSQLDialect publishes one as the current set, and SQLDialect hands it to readers on any
 * thread. The current server type is a separate value under the same mutex: SetServerType leaves
 * the dialect alone and AssignSQLDialect leaves the type alone, so a switch of server needs both
 * calls. SetStatement passes values as parameters, while SQLStatementText writes them into the
 * text through SQLLiteral.
 */
#include "db/dialect/dialect.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/data/sql_names.h"

namespace tavex {

const QString kMSSQLServer = QStringLiteral("MSSQLServer");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kOracle = QStringLiteral("Oracle");

// The three forms take the same arguments but place them differently; Oracle wants the searched
// string first. Each yields a position counted from 1, or 0 when Sub is absent. Both arguments are
// pasted as SQL, so a literal must bring its own quotes: "'-'" and "Grade" give CHARINDEX('-',
// Grade).
QString MSSQLPosition(const QString& Sub, const QString& Str) { return "CHARINDEX(" + Sub + ", " + Str + ")"; }
QString PostgreSQLPosition(const QString& Sub, const QString& Str) { return "Position(" + Sub + " in " + Str + ")"; }
QString OraclePosition(const QString& Sub, const QString& Str) { return "INSTR(" + Str + ", " + Sub + ", 1, 1)"; }

namespace {

// Fragments that end in "(" leave the closing bracket to the builder: SQLYearOf, a column and ")"
// make Year(column). Function names such as SQLIsNull come without a bracket. An empty fragment
// means that this server needs nothing at that place, so builders can join the pieces without
// asking which server it is.
TSQLDialect MSSQLServerDialect() {
  TSQLDialect d;
  d.SQLFuncSchema = "dbo.";
  d.SQLYearOf = "Year(";
  d.SQLMonthOf = "Month(";
  d.SQLIsNull = "IsNull";
  d.SQLYearPart = "year";
  d.SQLDayPart = "day";
  d.SQLNow = "GetDate()";
  d.SQLTempPrefix = "#";
  d.SQLCreateTempTable = "CREATE TABLE ";
  d.SQLSelectIntoHead = "";
  // Stands inside the SELECT, before its FROM. Oracle uses SQLSelectIntoHead in front of the whole
  // query instead, so a builder has to write both fragments.
  d.SQLSelectInto = "INTO #tmp_table\r";
  d.SQLLikeNoCase = "LIKE";
  d.SQLTrue = "1";
  d.SQLFalse = "0";
  d.SQLPosition = &MSSQLPosition;
  d.SQLConcat = "+";
  d.SQLSubstring = "SUBSTRING";
  d.SQLNumToStr = "Str";
  // The limit to one row has a different place on each server: "Top 1" follows SELECT,
  // PostgreSQL's "Limit 1" ends the query, and Oracle uses the FirstRow fragments.
  d.SQLTop1 = "Top 1";
  d.SQLLimit1 = "";
  d.SQLFromDual = "";
  d.SQLFirstRowHead = "";
  d.SQLFirstRowTail = "";
  d.SQLAndFirstRow = "";
  d.SQLDateOpen = "";
  d.SQLDateClose = "";
  d.SQLDateTimeOpen = "";
  d.SQLDayOf = "Day(";
  d.SQLHourOf = "DATEPART(hh,";
  d.SQLMinuteOf = "DATEPART(mi,";
  d.SQLSecondOf = "DATEPART(ss,";
  d.SQLDateTimeClose = "";
  d.SQLStrToInt = "convert(int,";
  d.SQLDerivedAlias = "as Alias";
  d.SQLNumFormat = "";
  d.SQLStringType = "nvarchar";
  return d;
}

TSQLDialect PostgreSQLDialect() {
  TSQLDialect d;
  d.SQLFuncSchema = "";
  d.SQLYearOf = "date_part('year',";
  d.SQLMonthOf = "date_part('Month',";
  d.SQLIsNull = "COALESCE";
  // The part is a quoted string here, as date_part takes it, while SQL Server wants the bare word.
  d.SQLYearPart = "'year'";
  d.SQLDayPart = "'day'";
  d.SQLNow = "localtimestamp";
  d.SQLTempPrefix = "";
  d.SQLCreateTempTable = "CREATE TEMPORARY TABLE ";
  d.SQLSelectIntoHead = "";
  d.SQLSelectInto = "INTO TEMP TABLE tmp_table\r";
  d.SQLLikeNoCase = "ILIKE";
  d.SQLTrue = "TRUE";
  d.SQLFalse = "FALSE";
  d.SQLPosition = &PostgreSQLPosition;
  d.SQLConcat = "||";
  d.SQLSubstring = "Substr";
  d.SQLNumToStr = "Text";
  d.SQLTop1 = "";
  d.SQLLimit1 = "Limit 1";
  d.SQLFromDual = "";
  d.SQLFirstRowHead = "";
  d.SQLFirstRowTail = "";
  d.SQLAndFirstRow = "";
  d.SQLDateOpen = "";
  d.SQLDateClose = "";
  // Open and close go around a quoted literal such as SQLDateTimeLiteral returns, giving
  // to_timestamp('...','yyyy-mm-dd hh24:mi:ss'). On SQL Server both are empty and the literal
  // stands alone.
  d.SQLDateTimeOpen = "to_timestamp(";
  d.SQLDayOf = "date_part('Day',";
  d.SQLHourOf = "date_part('Hour',";
  d.SQLMinuteOf = "date_part('Minute',";
  d.SQLSecondOf = "date_part('Second',";
  d.SQLDateTimeClose = ",'yyyy-mm-dd hh24:mi:ss')";
  // PostgreSQL's to_number needs a format and text() takes none: a
  // function-style cast and no format give the one-argument forms the
  // builders write.
  d.SQLStrToInt = "int4(";
  d.SQLDerivedAlias = "as Alias";
  d.SQLNumFormat = "";
  d.SQLStringType = "varchar";
  return d;
}

TSQLDialect OracleDialect() {
  TSQLDialect d;
  d.SQLFuncSchema = "";
  d.SQLYearOf = "extract(Year from ";
  d.SQLMonthOf = "extract(Month from ";
  d.SQLIsNull = "COALESCE";
  d.SQLYearPart = "'year'";
  d.SQLDayPart = "'day'";
  d.SQLNow = "localtimestamp";
  d.SQLTempPrefix = "";
  d.SQLCreateTempTable = "CREATE GLOBAL TEMPORARY TABLE ";
  d.SQLSelectIntoHead = "CREATE TABLE tmp_table AS\r";
  d.SQLSelectInto = "";
  d.SQLLikeNoCase = "LIKE";
  d.SQLTrue = "1";
  d.SQLFalse = "0";
  d.SQLPosition = &OraclePosition;
  d.SQLConcat = "||";
  d.SQLSubstring = "Substr";
  d.SQLNumToStr = "to_char";
  d.SQLTop1 = "";
  d.SQLLimit1 = "";
  // Completes a SELECT that reads no table, for which Oracle has the one-row table dual.
  d.SQLFromDual = " from dual";
  // The query is wrapped because Oracle numbers rows before it sorts them: ROWNUM = 1 beside an
  // ORDER BY would take a row first and sort afterwards. SQLAndFirstRow is the short form for a
  // WHERE that needs no sorting.
  d.SQLFirstRowHead = "SELECT * from (\r";
  d.SQLFirstRowTail = ") WHERE ROWNUM = 1\r";
  d.SQLAndFirstRow = " AND ROWNUM = 1 ";
  d.SQLDateOpen = "To_Date(";
  d.SQLDateClose = ")";
  d.SQLDateTimeOpen = "to_timestamp(";
  d.SQLDayOf = "extract(Day from ";
  d.SQLHourOf = "extract(Hour from ";
  d.SQLMinuteOf = "extract(Minute from ";
  d.SQLSecondOf = "extract(Second from ";
  d.SQLDateTimeClose = ",'yyyy-mm-dd hh24:mi:ss')";
  d.SQLStrToInt = "to_number(";
  // Oracle refuses "as" before a table alias and does not require an alias on a subquery in FROM.
  d.SQLDerivedAlias = "";
  d.SQLNumFormat = "";
  d.SQLStringType = "nvarchar2";
  return d;
}

// The refresh thread reads the server type while the user-interface thread
// may reconnect; the texts are guarded so a read never sees a torn value.
std::mutex& StateMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const TSQLDialect>& Current() {
  // Until AssignSQLDialect is first called this is a default-built set, not one of the three
  // above, although the server type already reads as SQL Server.
  static std::shared_ptr<const TSQLDialect> d = std::make_shared<const TSQLDialect>();
  return d;
}
QString& CurrentServerType() {
  static QString s = kMSSQLServer;
  return s;
}

// Atomic, so it is read and written without StateMutex.
std::atomic<bool> gTextLiteralsAllowed{true};

}  // namespace

// Writes a CASE that cuts a value after its first separator, or after the other separator when the
// first is absent, and else keeps it whole. The cut includes the separator: with '-' the value
// "AB-12" has it at position 3, so characters 1 to 3 give "AB-". Separator is a quoted SQL
// literal, and Column is pasted as it stands.
QString SQLGradeFamily(const TSQLDialect& Dialect, const QString& Separator, const QString& Column) {
  // A blank falls back to a hyphen; every other separator falls back to a blank.
  const QString other = Separator == QLatin1String("' '") ? QStringLiteral("'-'") : QStringLiteral("' '");
  const auto position = [&](const QString& Sub) {
    return Dialect.SQLPosition ? Dialect.SQLPosition(Sub, Column) : QString();
  };
  const auto prefix = [&](const QString& Sub) {
    return Dialect.SQLSubstring + QStringLiteral("(") + Column + QStringLiteral(", 1, ") + position(Sub) +
           QStringLiteral(")");
  };
  return QStringLiteral("CASE WHEN ") + position(Separator) + QStringLiteral(" > 0 THEN ") + prefix(Separator) +
         QStringLiteral(" WHEN ") + position(other) + QStringLiteral(" > 0 THEN ") + prefix(other) +
         QStringLiteral(" ELSE ") + Column + QStringLiteral(" END");
}

// The names are compared exactly, case included; anything but the PostgreSQL and Oracle names, an
// empty one too, gets the SQL Server set.
TSQLDialect DialectFor(const QString& ServerType) {
  if (ServerType == kPostgreSQL) return PostgreSQLDialect();
  if (ServerType == kOracle) return OracleDialect();
  return MSSQLServerDialect();
}

// Returns a shared pointer, so a reader keeps a whole, unchanging set even if AssignSQLDialect
// replaces the current one meanwhile. Code that needs several matching fragments should take the
// pointer once.
std::shared_ptr<const TSQLDialect> SQLDialect() {
  std::lock_guard<std::mutex> lock(StateMutex());
  return Current();
}

void AssignSQLDialect(const QString& ServerType) {
  // Built before the lock is taken, so readers wait only for the pointer to change.
  auto d = std::make_shared<const TSQLDialect>(DialectFor(ServerType));
  std::lock_guard<std::mutex> lock(StateMutex());
  Current() = std::move(d);
}

QString ServerType() {
  std::lock_guard<std::mutex> lock(StateMutex());
  return CurrentServerType();
}

void SetServerType(const QString& Value) {
  std::lock_guard<std::mutex> lock(StateMutex());
  CurrentServerType() = Value;
}

// Month and day are not padded: month 3 and day 5 give "-3-5", not "-03-05". The quotes are part
// of the result.
QString SQLDateLiteral(TDateTime Value) {
  const QDate d = DateTimeToQDate(Value);
  return QStringLiteral("'%1-%2-%3'").arg(d.year()).arg(d.month()).arg(d.day());
}

// Unpadded like SQLDateLiteral, and cut to whole seconds: milliseconds are dropped.
QString SQLDateTimeLiteral(TDateTime Value) {
  const QDateTime dt = DateTimeToQDateTime(Value);
  const QDate d = dt.date();
  const QTime t = dt.time();
  return QStringLiteral("'%1-%2-%3 %4:%5:%6'")
      .arg(d.year())
      .arg(d.month())
      .arg(d.day())
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second());
}

void SetTextLiteralsAllowed(bool Value) { gTextLiteralsAllowed = Value; }
bool TextLiteralsAllowed() { return gTextLiteralsAllowed; }

QString SQLLiteral(const QVariant& Value, const QString& ServerType) {
  // Null is tested before the type, so a null text or byte array also gives NULL and does not
  // reach the exceptions below.
  if (Value.isNull()) return QStringLiteral("NULL");
  switch (Value.metaType().id()) {
    case QMetaType::Bool: {
      // Goes by the ServerType passed in, not by the current dialect: true is TRUE for PostgreSQL
      // and 1 for the others.
      const TSQLDialect d = DialectFor(ServerType);
      return Value.toBool() ? d.SQLTrue : d.SQLFalse;
    }
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
      return Value.toString();
    case QMetaType::Double: case QMetaType::Float: {
      const double v = Value.toDouble();
      // NaN and the infinities would print as words, not as numbers, so they are refused.
      if (!std::isfinite(v)) throw EDatabaseError(QStringLiteral("Недопустимое числовое значение: %1").arg(v));
      // QString::number ignores the locale: the point is always a point.
      return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime:
      return SQLDateTimeLiteral(QDateTimeToDateTime(Value.toDateTime()));
    case QMetaType::QDate:
      // A plain date is written with a time too, as 0:0:0.
      return SQLDateTimeLiteral(QDateToDateTime(Value.toDate()));
    case QMetaType::QByteArray:
      throw EDatabaseError(QStringLiteral("Двоичное значение передаётся только параметром"));
    default:
      break;
  }
  // Each type not handled above comes here as text. Doubling quotes is enough only while a
  // backslash is an ordinary character; otherwise a text ending in one would swallow the closing
  // quote.
  if (!TextLiteralsAllowed())
    throw EDatabaseError(QStringLiteral("Текст нельзя передать серверу внутри запроса: в сеансе PostgreSQL "
                                        "выключен параметр standard_conforming_strings, и обратная косая черта "
                                        "в тексте изменила бы запрос"));
  QString text = Value.toString();
  // Doubled quotes keep the text one literal: it's becomes 'it''s'.
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Scans the text once from left to right and writes into a separate string, so an inserted value
// that itself holds ":Name" is not replaced again.
QString SQLStatementText(const TSQLStatement& Statement, const QString& ServerType) {
  QString text = Statement.Text;
  // Longest names first, so that :Value1 does not eat the start of :Value10.
  QList<TSQLParameter> parameters = Statement.Parameters;
  std::sort(parameters.begin(), parameters.end(),
            [](const TSQLParameter& a, const TSQLParameter& b) { return a.Name.size() > b.Name.size(); });
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] == QLatin1Char(':') && i + 1 < text.size()) {
      bool replaced = false;
      for (const TSQLParameter& p : parameters) {
        // SQLLiteral throws on bytes, so such a parameter keeps its :Name in the result; a null
        // one is still written as NULL.
        if (p.Value.metaType().id() == QMetaType::QByteArray && !p.Value.isNull()) continue;
        const qsizetype end = i + 1 + p.Name.size();
        // The name must end where the parameter's name ends: in ":Value10" the name Value1 is
        // followed by "0" and does not match. Case counts.
        if (QStringView(text).mid(i + 1, p.Name.size()) == p.Name &&
            (end >= text.size() || !(text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))) {
          out += SQLLiteral(p.Value, ServerType);
          i = end;
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    // A colon that starts no known parameter is copied like any other character.
    out += text[i++];
  }
  return out;
}

const QString& SQLName(const QString& Name, const QString& What) {
  const QString type = ServerType();
  // An unknown server type counts as SQL Server, the same fallback as in DialectFor.
  const TServerKind kind = type == kPostgreSQL ? TServerKind::PostgreSQL
                           : type == kOracle   ? TServerKind::Oracle
                                               : TServerKind::MSSQLServer;
  return CheckSQLName(Name, kind, What);
}

void SetStatement(TADOQuery& Query, const TSQLStatement& Statement) {
  // The order matters: the query is closed before its text changes, and the text is set with
  // parameter checking on before ParamByName asks for the names in it.
  Query.Close();
  Query.SetParamCheck(true);
  Query.SetSQL(Statement.Text);
  for (const TSQLParameter& p : Statement.Parameters) {
    TParameter& parameter = Query.Parameters().ParamByName(p.Name);
    parameter.SetDirection(pdInput);
    parameter.SetValue(p.Value);
  }
}

// With column Name and parameter Text, PostgreSQL gets: Name ILIKE :Text ESCAPE '!'. The value
// bound to the parameter must come from SQLContainsPattern, which marks with the same "!". Column
// is pasted unquoted.
QString SQLContainsCondition(const QString& Column, const QString& ParameterName) {
  return Column + u' ' + SQLDialect()->SQLLikeNoCase + QStringLiteral(" :") + ParameterName + QStringLiteral(" ESCAPE '!'");
}

// Makes a "contains" pattern in which the user's own "%" and "_" stand for themselves: "50%_a"
// becomes "%50!%!_a%". An empty text gives "%%", which matches every value that is not null.
QString SQLContainsPattern(const QString& Text) {
  QString pattern;
  pattern.reserve(Text.size() + 8);
  pattern += u'%';
  for (const QChar c : Text) {
    // The mark itself is doubled too, or a "!" typed by the user would act on the character after
    // it.
    if (c == u'!' || c == u'%' || c == u'_') pattern += u'!';
    pattern += c;
  }
  pattern += u'%';
  return pattern;
}

}  // namespace tavex
