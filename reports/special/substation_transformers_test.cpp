#include <gtest/gtest.h>

#include "db/dialect/dialect.h"
#include "reports/special/temp_table.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SubstationTransformers : public TSpecialReportTest {};

// Category rows: 220, 110, 35, 6-10 kV power transformers, own-needs
// transformers, reactors; power (kVA) in column 4, units in column 5.
TEST_F(SubstationTransformers, SumsUnitsByCategoryRow) {
  const QJsonObject all = Run(rkSubstationTransformers, 0, QStringLiteral("(%1,%2,%3)").arg(ID(1)).arg(ID(4)).arg(ID(13)));
  ASSERT_FALSE(all.isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  const std::vector<std::tuple<int, double, int>> rows{
      {5, 40000, 1}, {6, 32000, 2}, {7, 16300, 2}, {8, 400, 1}, {9, 100, 1}, {10, 480, 1}};
  for (const auto& [row, power, count] : rows) {
    EXPECT_EQ(Value(all, QStringLiteral("D%1").arg(row).toUtf8()).toDouble(), power) << row;
    EXPECT_EQ(Value(all, QStringLiteral("E%1").arg(row).toUtf8()).toInt(), count) << row;
  }
  EXPECT_EQ(Value(all, "A1"),
            QStringLiteral("Трансформаторы (силовые, ТСН, дугогасящие катушки) (с детализацией)"));

  // One substation: its categories only, the others as the template has them.
  const QJsonObject one = Run(rkSubstationTransformers, 10);
  EXPECT_EQ(Value(one, "A1"), QStringLiteral("Трансформаторы (силовые, ТСН, дугогасящие катушки) на подстанции "
                                             "\"ПС Центральная\" (с детализацией)"));
  EXPECT_EQ(Value(one, "D6").toDouble(), 32000);
  EXPECT_EQ(Value(one, "E10").toInt(), 1);
  EXPECT_FALSE(Value(one, "D5").isDouble());
  EXPECT_FALSE(Value(one, "D7").isDouble());

  // The summary sheet gets its title.
  const QString file = FDir.filePath(QStringLiteral("summary.xlsx"));
  FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
  const QJsonObject summary = testing::ReadWorkbook(file)["sheets"].toArray().at(1).toObject();
  EXPECT_EQ(summary["name"].toString(), QStringLiteral("Трансформаторы"));
  EXPECT_EQ(Value(summary, "A1"), QStringLiteral("Трансформаторы (силовые, ТСН, дугогасящие катушки) на подстанции "
                                                 "\"ПС Центральная\""));
}

// A failure after the temporary table was made drops it: the next run on
// the same connection makes it again.
TEST_F(SubstationTransformers, AFailedRunLeavesNoTemporaryTable) {
  Exec(QStringLiteral("ALTER FUNCTION fn_ForReport61(double precision, double precision, integer) RENAME TO fn_away"));
  EXPECT_ANY_THROW(Run(rkSubstationTransformers, 10));
  Exec(QStringLiteral("ALTER FUNCTION fn_away(double precision, double precision, integer) RENAME TO fn_ForReport61"));
  EXPECT_FALSE(DBWorkModule->ReportsQuery()->Active());
  EXPECT_EQ(FAnswers.BusyDepth(), 0);
  const QJsonObject again = Run(rkSubstationTransformers, 10);
  EXPECT_EQ(Value(again, "D6").toDouble(), 32000);
}

// The temporary table per dialect: a session's own table on MS SQL Server
// and PostgreSQL, a name of the run's own on Oracle.
TEST_F(SubstationTransformers, TemporaryTableNamesPerDialect) {
  AssignSQLDialect(kMSSQLServer);
  TReportTempTable ms;
  EXPECT_EQ(ms.Head(), QString());
  EXPECT_EQ(ms.Into(), QStringLiteral("INTO #tmp_table\r"));
  EXPECT_EQ(ms.Name(), QStringLiteral("#tmp_table"));
  AssignSQLDialect(kOracle);
  TReportTempTable a, b;
  EXPECT_TRUE(a.Head().startsWith(QStringLiteral("CREATE TABLE tmp_table_")));
  EXPECT_TRUE(a.Head().endsWith(QStringLiteral(" AS\r")));
  EXPECT_EQ(a.Into(), QString());
  EXPECT_NE(a.Name(), b.Name());
  EXPECT_TRUE(a.Head().contains(a.Name()));
  AssignSQLDialect(kPostgreSQL);
  TReportTempTable pg;
  EXPECT_EQ(pg.Into(), QStringLiteral("INTO TEMP TABLE tmp_table\r"));
  EXPECT_EQ(pg.Name(), QStringLiteral("tmp_table"));
}

}  // namespace
}  // namespace tavex::reporttest
