#include "db/dialect/dialect.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "testing/pg_fixture.h"

namespace tavex {
namespace {

struct SlotRow {
  const char* Name;
  QString TSQLDialect::*Slot;
  const char* MSSQL;
  const char* PostgreSQL;
  const char* Oracle;
};

const SlotRow kSlots[] = {
    {"SQLFuncSchema", &TSQLDialect::SQLFuncSchema, "dbo.", "", ""},
    {"SQLYearOf", &TSQLDialect::SQLYearOf, "Year(", "date_part('year',", "extract(Year from "},
    {"SQLMonthOf", &TSQLDialect::SQLMonthOf, "Month(", "date_part('Month',", "extract(Month from "},
    {"SQLIsNull", &TSQLDialect::SQLIsNull, "IsNull", "COALESCE", "COALESCE"},
    {"SQLYearPart", &TSQLDialect::SQLYearPart, "year", "'year'", "'year'"},
    {"SQLDayPart", &TSQLDialect::SQLDayPart, "day", "'day'", "'day'"},
    {"SQLNow", &TSQLDialect::SQLNow, "GetDate()", "localtimestamp", "localtimestamp"},
    {"SQLTempPrefix", &TSQLDialect::SQLTempPrefix, "#", "", ""},
    {"SQLCreateTempTable", &TSQLDialect::SQLCreateTempTable, "CREATE TABLE ", "CREATE TEMPORARY TABLE ",
     "CREATE GLOBAL TEMPORARY TABLE "},
    {"SQLSelectIntoHead", &TSQLDialect::SQLSelectIntoHead, "", "", "CREATE TABLE tmp_table AS\r"},
    {"SQLSelectInto", &TSQLDialect::SQLSelectInto, "INTO #tmp_table\r", "INTO TEMP TABLE tmp_table\r", ""},
    {"SQLLikeNoCase", &TSQLDialect::SQLLikeNoCase, "LIKE", "ILIKE", "LIKE"},
    {"SQLTrue", &TSQLDialect::SQLTrue, "1", "TRUE", "1"},
    {"SQLFalse", &TSQLDialect::SQLFalse, "0", "FALSE", "0"},
    {"SQLConcat", &TSQLDialect::SQLConcat, "+", "||", "||"},
    {"SQLSubstring", &TSQLDialect::SQLSubstring, "SUBSTRING", "Substr", "Substr"},
    {"SQLNumToStr", &TSQLDialect::SQLNumToStr, "Str", "Text", "to_char"},
    {"SQLTop1", &TSQLDialect::SQLTop1, "Top 1", "", ""},
    {"SQLLimit1", &TSQLDialect::SQLLimit1, "", "Limit 1", ""},
    {"SQLFromDual", &TSQLDialect::SQLFromDual, "", "", " from dual"},
    {"SQLFirstRowHead", &TSQLDialect::SQLFirstRowHead, "", "", "SELECT * from (\r"},
    {"SQLFirstRowTail", &TSQLDialect::SQLFirstRowTail, "", "", ") WHERE ROWNUM = 1\r"},
    {"SQLAndFirstRow", &TSQLDialect::SQLAndFirstRow, "", "", " AND ROWNUM = 1 "},
    {"SQLDateOpen", &TSQLDialect::SQLDateOpen, "", "", "To_Date("},
    {"SQLDateClose", &TSQLDialect::SQLDateClose, "", "", ")"},
    {"SQLDateTimeOpen", &TSQLDialect::SQLDateTimeOpen, "", "to_timestamp(", "to_timestamp("},
    {"SQLDayOf", &TSQLDialect::SQLDayOf, "Day(", "date_part('Day',", "extract(Day from "},
    {"SQLHourOf", &TSQLDialect::SQLHourOf, "DATEPART(hh,", "date_part('Hour',", "extract(Hour from "},
    {"SQLMinuteOf", &TSQLDialect::SQLMinuteOf, "DATEPART(mi,", "date_part('Minute',", "extract(Minute from "},
    {"SQLSecondOf", &TSQLDialect::SQLSecondOf, "DATEPART(ss,", "date_part('Second',", "extract(Second from "},
    {"SQLDateTimeClose", &TSQLDialect::SQLDateTimeClose, "", ",'yyyy-mm-dd hh24:mi:ss')",
     ",'yyyy-mm-dd hh24:mi:ss')"},
    {"SQLStrToInt", &TSQLDialect::SQLStrToInt, "convert(int,", "to_number(", "to_number("},
    {"SQLDerivedAlias", &TSQLDialect::SQLDerivedAlias, "as Alias", "as Alias", ""},
    {"SQLNumFormat", &TSQLDialect::SQLNumFormat, "", ",999.99", ""},
    {"SQLStringType", &TSQLDialect::SQLStringType, "nvarchar", "varchar", "nvarchar2"},
};

TEST(DialectTest, SlotsOfEveryServer) {
  ASSERT_EQ(std::size(kSlots), 35u);  // plus the position builder: 36 slots
  const TSQLDialect ms = DialectFor("MSSQLServer");
  const TSQLDialect pg = DialectFor("PostgreSQL");
  const TSQLDialect ora = DialectFor("Oracle");
  for (const SlotRow& row : kSlots) {
    EXPECT_EQ(ms.*row.Slot, QString::fromUtf8(row.MSSQL)) << row.Name;
    EXPECT_EQ(pg.*row.Slot, QString::fromUtf8(row.PostgreSQL)) << row.Name;
    EXPECT_EQ(ora.*row.Slot, QString::fromUtf8(row.Oracle)) << row.Name;
  }
  EXPECT_EQ(ms.SQLPosition("'a'", "x"), "CHARINDEX('a', x)");
  EXPECT_EQ(pg.SQLPosition("'a'", "x"), "Position('a' in x)");
  EXPECT_EQ(ora.SQLPosition("'a'", "x"), "INSTR(x, 'a', 1, 1)");
}

TEST(DialectTest, UnknownServerTypeGetsMSSQLServerValues) {
  for (const char* type : {"postgresql", "POSTGRESQL", "", "Sybase"}) {
    const TSQLDialect d = DialectFor(type);
    EXPECT_EQ(d.SQLTrue, "1") << type;
    EXPECT_EQ(d.SQLFuncSchema, "dbo.") << type;
    EXPECT_EQ(d.SQLPosition, &MSSQLPosition) << type;
  }
}

TEST(DialectTest, AssignSwapsTheCurrentSet) {
  auto before = SQLDialect();
  AssignSQLDialect("Oracle");
  EXPECT_EQ(SQLDialect()->SQLFromDual, " from dual");
  AssignSQLDialect("PostgreSQL");
  EXPECT_EQ(SQLDialect()->SQLTrue, "TRUE");
  EXPECT_NE(before.get(), SQLDialect().get());  // a reader keeps the set it took
}

TEST(DialectTest, DateLiterals) {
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
