/*
 * Checks the SQL texts a dialect supplies in two ways: PostgreSQL slots and literals go into real
 * statements run on the test server, while SQL Server and Oracle texts are compared as strings.
 * RunOnServer carries the statements that yield one value; tests that bind parameters or read
 * several columns use a query of their own. The current dialect and the permission to render text
 * literals are shared by the whole process, so a test that changes one of them affects the tests
 * run after it.
 */
#include "db/dialect/dialect.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "platform/data/errors.h"

#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// One value of a statement built from the PostgreSQL dialect, run on the
// test server.
QVariant RunOnServer(const QString& sql) {
  QSqlQuery q(testing::Database());
  // A failed statement is recorded without leaving the test, and the invalid value returned reads
  // as 0 or an empty text, so the caller's own check usually fails as well. A fatal ASSERT cannot
  // stand here because the function returns a value.
  if (!q.exec(sql)) {
    ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return QVariant();
  }
  return q.next() ? q.value(0) : QVariant();
}

// Every slot of the PostgreSQL dialect in the kind of statement the
// builders put it in, run on the server.
TEST(DialectTest, PostgreSQLSlotsRunOnTheServer) {
  const TSQLDialect d = DialectFor("PostgreSQL");
  const QString ts = "timestamp '2011-03-05 07:04:09'";
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLFuncSchema + "abs(-3)").toInt(), 3);
  // The date slots open a call and leave it unclosed, hence the closing parenthesis added here and
  // in the five lines below.
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLYearOf + ts + ")").toInt(), 2011);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLMonthOf + ts + ")").toInt(), 3);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLDayOf + ts + ")").toInt(), 5);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLHourOf + ts + ")").toInt(), 7);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLMinuteOf + ts + ")").toInt(), 4);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLSecondOf + ts + ")").toInt(), 9);
  EXPECT_EQ(RunOnServer("SELECT date_part(" + d.SQLYearPart + ", " + ts + ")").toInt(), 2011);
  EXPECT_EQ(RunOnServer("SELECT date_part(" + d.SQLDayPart + ", " + ts + ")").toInt(), 5);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLIsNull + "(NULL, 5)").toInt(), 5);
  EXPECT_LT(qAbs(RunOnServer("SELECT " + d.SQLNow).toDateTime().secsTo(QDateTime::currentDateTime())), 120);
  EXPECT_TRUE(RunOnServer("SELECT 'ABC' " + d.SQLLikeNoCase + " 'a%'").toBool());
  EXPECT_TRUE(RunOnServer("SELECT " + d.SQLTrue + " AND NOT " + d.SQLFalse).toBool());
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLPosition("'b'", "'abc'")).toInt(), 2);
  EXPECT_EQ(RunOnServer("SELECT 'x' " + d.SQLConcat + " 'y'").toString(), "xy");
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLSubstring + "('abcdef', 2, 3)").toString(), "bcd");
  // The format slot goes between the number and the closing parenthesis. LTRIM drops a leading
  // blank that a formatted number may carry, which would give "U 5".
  EXPECT_EQ(RunOnServer("SELECT 'U' " + d.SQLConcat + " LTRIM(" + d.SQLNumToStr + "(5" + d.SQLNumFormat + "))").toString(),
            "U5");
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLStrToInt + "' 42') + 1").toInt(), 43);
  // Both row limits are written, one at the head of the select list and one at the end. Descending
  // order makes 3 the first of 3, 2, 1.
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLTop1 + " x FROM generate_series(1, 3) x ORDER BY x DESC " + d.SQLLimit1).toInt(), 3);
  // The filter leaves 5 and 6, and ascending order makes 5 the single row. SQLAndFirstRow extends
  // a WHERE that is already there, so it stands before ORDER BY.
  EXPECT_EQ(RunOnServer(d.SQLFirstRowHead + "SELECT x FROM generate_series(4, 6) x WHERE x > 4" + d.SQLAndFirstRow +
                " ORDER BY x " + d.SQLFirstRowTail + d.SQLLimit1)
                .toInt(),
            5);
  EXPECT_EQ(RunOnServer("SELECT 7" + d.SQLFromDual).toInt(), 7);
  EXPECT_EQ(RunOnServer("SELECT date '2011-03-05' = " + d.SQLDateOpen + SQLDateLiteral(QDateToDateTime(QDate(2011, 3, 5))) +
                d.SQLDateClose)
                .toBool(),
            true);
  EXPECT_EQ(RunOnServer("SELECT " + d.SQLDateTimeOpen +
                SQLDateTimeLiteral(QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9)))) +
                d.SQLDateTimeClose)
                .toDateTime()
                .time(),
            QTime(7, 4, 9));
  EXPECT_EQ(RunOnServer("SELECT count(*) FROM (SELECT 1) " + d.SQLDerivedAlias).toInt(), 1);
  EXPECT_EQ(RunOnServer("SELECT CAST('abc' AS " + d.SQLStringType + "(10))").toString(), "abc");
  // Temporary tables: created, filled by SELECT ... INTO, read.
  RunOnServer(d.SQLCreateTempTable + d.SQLTempPrefix + "tmp_probe (x int)");
  // A temporary table is visible only to the session that made it, so these statements rely on
  // RunOnServer reaching the same connection each time. The name tmp_table read below comes from
  // the SELECT INTO slots, not from this test.
  RunOnServer("INSERT INTO " + d.SQLTempPrefix + "tmp_probe VALUES (8)");
  RunOnServer(d.SQLSelectIntoHead + "SELECT x " + d.SQLSelectInto + "FROM " + d.SQLTempPrefix + "tmp_probe");
  EXPECT_EQ(RunOnServer("SELECT x FROM tmp_table").toInt(), 8);
  RunOnServer("DROP TABLE tmp_table");
}

// MS SQL Server and Oracle are not here: a few of their texts, where they
// differ from PostgreSQL's in kind.
// The contains test matches a typed text only where it stands, quotes,
// percent signs and underscores included, on the server.
TEST(DialectTest, ContainsTestBindsTheTextAndMatchesItLiterally) {
  // SQLContainsCondition takes no server type and reads the current dialect, so the assignment has
  // to come first.
  AssignSQLDialect(kPostgreSQL);
  EXPECT_EQ(SQLContainsCondition("о.Наименование", "Name"), "о.Наименование ILIKE :Name ESCAPE '!'");
  EXPECT_EQ(SQLContainsPattern("50%_a!"), "%50!%!_a!!%");
  // Near misses stand beside the real matches: ONeil would be found if the quote were lost, 500 if
  // the percent sign acted as a wildcard, axb if the underscore did.
  const QStringList names{"O'Neil", "ONeil", "50%", "500", "a_b", "axb", "x!y", "Подстанция"};
  // The empty text becomes the pattern "%%" and so matches the whole list; "o'neil" also checks
  // that case is ignored.
  struct Case {
    const char* Text;
    QStringList Matches;
  } cases[] = {
      {"o'neil", {"O'Neil"}}, {"50%", {"50%"}}, {"_", {"a_b"}}, {"!", {"x!y"}}, {"станц", {"Подстанция"}}, {"", names},
  };
  for (const Case& c : cases) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.prepare("SELECT n FROM unnest(ARRAY['O''Neil','ONeil','50%','500','a_b','axb','x!y','Подстанция']) n "
                          "WHERE " + SQLContainsCondition("n", "Name") + " ORDER BY n"));
    q.bindValue(":Name", SQLContainsPattern(QString::fromUtf8(c.Text)));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList found;
    while (q.next()) found << q.value(0).toString();
    QStringList expected = c.Matches;
    // Both lists are sorted here because the server orders by its collation, which can differ from
    // the code unit order of QString.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << c.Text;
  }
  AssignSQLDialect(kMSSQLServer);
  EXPECT_EQ(SQLContainsCondition("Наименование", "N"), "Наименование LIKE :N ESCAPE '!'");
}

TEST(DialectTest, OtherServersTexts) {
  const TSQLDialect ms = DialectFor("MSSQLServer");
  const TSQLDialect ora = DialectFor("Oracle");
  EXPECT_EQ(ms.SQLTop1, "Top 1");
  EXPECT_EQ(ms.SQLTempPrefix, "#");
  EXPECT_EQ(ora.SQLFromDual, " from dual");
  EXPECT_EQ(ora.SQLFirstRowHead + "SELECT x FROM t" + ora.SQLFirstRowTail, "SELECT * from (\rSELECT x FROM t) WHERE ROWNUM = 1\r");
  // The argument order differs per server: CHARINDEX takes the sought text first, INSTR takes it
  // second.
  EXPECT_EQ(ms.SQLPosition("'a'", "x"), "CHARINDEX('a', x)");
  EXPECT_EQ(ora.SQLPosition("'a'", "x"), "INSTR(x, 'a', 1, 1)");
}

// The one quoting routine: every kind of value, per server.
TEST(DialectTest, LiteralsOfValues) {
  SetTextLiteralsAllowed(true);
  EXPECT_EQ(SQLLiteral(QVariant(), "PostgreSQL"), "NULL");
  EXPECT_EQ(SQLLiteral(QVariant(QMetaType::fromType<QString>()), "Oracle"), "NULL");
  EXPECT_EQ(SQLLiteral(-7, "MSSQLServer"), "-7");
  EXPECT_EQ(SQLLiteral(qlonglong(1) << 40, "MSSQLServer"), "1099511627776");
  EXPECT_EQ(SQLLiteral(0.1, "Oracle"), "0.1");
  EXPECT_EQ(SQLLiteral(1e20, "Oracle"), "1e+20");
  EXPECT_THROW(SQLLiteral(std::nan(""), "Oracle"), EDatabaseError);
  EXPECT_EQ(SQLLiteral(true, "PostgreSQL"), "TRUE");
  EXPECT_EQ(SQLLiteral(true, "MSSQLServer"), "1");
  EXPECT_EQ(SQLLiteral(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9)), "Oracle"), "'2011-3-5 7:4:9'");
  EXPECT_EQ(SQLLiteral(QString("O'Neil \\"), "MSSQLServer"), "'O''Neil \\'");
  EXPECT_THROW(SQLLiteral(QByteArray("x"), "PostgreSQL"), EDatabaseError);
  // A is a prefix of A1 on purpose: replacing ":A" as plain text would also hit ":A1" and leave
  // 'x'1 in the statement.
  const TSQLStatement st{"UPDATE T SET A = :A, A1 = :A1 WHERE K = :K", {{"A", "x"}, {"A1", 2}, {"K", 3}}};
  EXPECT_EQ(SQLStatementText(st, "Oracle"), "UPDATE T SET A = 'x', A1 = 2 WHERE K = 3");
  // Refusing text literals stops texts alone; the integer below still renders. The flag is set
  // back at the end because later tests render texts.
  SetTextLiteralsAllowed(false);
  EXPECT_THROW(SQLLiteral(QString("x"), "PostgreSQL"), EDatabaseError);
  EXPECT_EQ(SQLLiteral(5, "PostgreSQL"), "5");
  SetTextLiteralsAllowed(true);
}

// What the server reads back from each literal is the value rendered.
TEST(DialectTest, PostgreSQLReadsTheLiteralsBack) {
  const QVariant values[] = {QString("O'Neil"), QString("a\\'b\\"), QString("Опора «5»"), 42, 0.1, true};
  for (const QVariant& v : values) {
    const QVariant back = RunOnServer("SELECT " + SQLLiteral(v, "PostgreSQL"));
    EXPECT_EQ(back.toString(), v.toString()) << v.toString().toStdString();
  }
}

TEST(DialectTest, UnknownServerTypeGetsMSSQLServerValues) {
  // The first two differ from the known name in case alone, which shows that the match is exact.
  for (const char* type : {"postgresql", "POSTGRESQL", "", "Sybase"}) {
    const TSQLDialect d = DialectFor(type);
    EXPECT_EQ(d.SQLTrue, "1") << type;
    EXPECT_EQ(d.SQLFuncSchema, "dbo.") << type;
    EXPECT_EQ(d.SQLPosition, &MSSQLPosition) << type;
  }
}

TEST(DialectTest, AssignSwapsTheCurrentSet) {
  // Holding the old set keeps its memory in use, so the new set cannot land at the same address
  // and the pointer comparison below means something.
  auto before = SQLDialect();
  AssignSQLDialect("Oracle");
  EXPECT_EQ(SQLDialect()->SQLFromDual, " from dual");
  AssignSQLDialect("PostgreSQL");
  EXPECT_EQ(SQLDialect()->SQLTrue, "TRUE");
  EXPECT_NE(before.get(), SQLDialect().get());  // a reader keeps the set it took
}

TEST(DialectTest, DateLiterals) {
  // The half second must be cut, not rounded up to 7:4:10.
  const TDateTime d = QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9, 500)));
  EXPECT_EQ(SQLDateLiteral(d), "'2011-3-5'");
  EXPECT_EQ(SQLDateTimeLiteral(d), "'2011-3-5 7:4:9'");
  EXPECT_EQ(SQLDateTimeLiteral(QDateToDateTime(QDate(2020, 12, 31))), "'2020-12-31 0:0:0'");
  EXPECT_EQ(SQLDateLiteral(QDateToDateTime(QDate(987, 6, 1))), "'987-6-1'");
}

TEST(DialectTest, PostgreSQLAcceptsTheLiterals) {
  QSqlDatabase db = testing::Database();
  const TSQLDialect pg = DialectFor("PostgreSQL");
  const TDateTime d = QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9)));
  QSqlQuery q(db);
  const QString sql = "SELECT date " + SQLDateLiteral(d) + ", timestamp " + SQLDateTimeLiteral(d) + ", " +
                      pg.SQLDateTimeOpen + SQLDateTimeLiteral(d) + pg.SQLDateTimeClose + ", " + pg.SQLYearOf +
                      "timestamp " + SQLDateTimeLiteral(d) + "), " + pg.SQLHourOf + "timestamp " +
                      SQLDateTimeLiteral(d) + "), " + pg.SQLPosition("'b'", "'abc'") + ", " + pg.SQLIsNull +
                      "(NULL, 5), " + pg.SQLTrue + ", 'x' " + pg.SQLConcat + " 'y', " + pg.SQLNow;
  ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDate(), QDate(2011, 3, 5));
  EXPECT_EQ(q.value(1).toDateTime(), QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9)));
  EXPECT_EQ(q.value(2).toDateTime().time(), QTime(7, 4, 9));
  EXPECT_EQ(q.value(3).toInt(), 2011);
  EXPECT_EQ(q.value(4).toInt(), 7);
  EXPECT_EQ(q.value(5).toInt(), 2);
  EXPECT_EQ(q.value(6).toInt(), 5);
  EXPECT_TRUE(q.value(7).toBool());
  EXPECT_EQ(q.value(8).toString(), "xy");
}

}  // namespace
}  // namespace tavex
