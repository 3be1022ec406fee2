// The summary reports on substations (kinds 121 and 122) on the test database.
#include "reports/standard/summary/substation_reports.h"

#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

// The by-type report joins the type directory, so the fixture fills it with two known types. The
// reports are run through RunSummaryReport, which sets the unit state they read.
class SubstationReports : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // Emptied first so that codes 1 and 2 can be inserted whatever rows the table held.
    Exec(QStringLiteral("DELETE FROM Справочник_типов_подстанций"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES "
                        "(1, 'КТП'), (2, 'ЗТП')"));
  }
  void TearDown() override {
    // The current object sits in a static that outlives the test, so it is released before the
    // base class tears down.
    ReleaseSummaryState();
    TReportTest::TearDown();
  }
  static void Typed(int id, int type) {
    // The first arg call fills %1 and the second %2, so the type is passed before the id, the
    // reverse of the parameter order.
    Exec(QStringLiteral("UPDATE Подстанция SET Код_типа_подстанции = %1 WHERE Код_подстанции = %2").arg(type).arg(id));
  }
};

TEST_F(SubstationReports, ByTypeWithGroupAndGrandTotals) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "КТП-1");
  Object(3, potSubStation, 1, "ЗТП-1");
  Object(4, potSubStation, 1, "КТП-2");
  // Ids 2 and 4 get type 1 and id 3 gets type 2. A report that followed the ids would change type
  // twice and show three groups instead of two.
  Typed(2, 1);
  Typed(3, 2);
  Typed(4, 1);
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummarySubstationsByType, net.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по подстанциям в сети \"Сеть\""));
  EXPECT_EQ(Text(s, "C3"), QStringLiteral("Принадлежность"));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("КТП"));
  // Only the numbers are checked in these two rows: the query orders by type alone, so either
  // КТП-1 or КТП-2 may come first.
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого: 2 шт."));
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("ЗТП"));
  EXPECT_EQ(Text(s, "B9"), QStringLiteral("ЗТП-1"));
  EXPECT_EQ(Text(s, "A9"), QStringLiteral("3")) << "the running number goes on";
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("Итого: 1 шт."));
  EXPECT_EQ(Text(s, "A11"), QStringLiteral("Всего подстанций: 3 шт."));
}

TEST_F(SubstationReports, ByTypeWithoutSubstationsIsTheHeaderAlone) {
  Object(1, potPowerNet, 0, "Сеть");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummarySubstationsByType, net.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "B3"), QStringLiteral("Наименование"));
  // No ids come back, so the counter stays 0 and both totals are left out; row 4, the first below
  // the header, stays blank.
  EXPECT_TRUE(Text(s, "A4").isEmpty());
}

TEST_F(SubstationReports, ASubstationWithoutApparatus) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС Южная");
  ComPtr<IPowerObject> station = FInfo->ObjectByID(2);
  // The station is not a net, so it stays the current object and both the title and the SQL
  // condition come from it. It needs no type, since this query does not join the directory.
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummarySubstationEquipment, station.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по подстанции \"ПС Южная\" и оборудованию на ней"));
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("ПС Южная"));
  EXPECT_TRUE(s["cells"]["B4"]["bold"].toBool());
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("Силовые трансформаторы"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("Выключатели"));
  EXPECT_EQ(Text(s, "B7"), QStringLiteral("Прочее"));
  // Row 8 would hold the first model of the last group, so a blank here shows that the captions
  // stand alone.
  EXPECT_TRUE(Text(s, "B8").isEmpty());
}

TEST_F(SubstationReports, ANetAsCurrentObjectBecomesTheScope) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummarySubstationEquipment, net.get(), QString());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << "no dialog";
  // The report cleared the unit's reference while turning the net into its scope; the local net
  // still holds its own.
  EXPECT_FALSE(SummaryCurrentObject()) << "the unit no longer holds the net";
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по подстанциям и оборудованию в сети\"Сеть\""));
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("ПС-1"));
}

}  // namespace
}  // namespace tavex
