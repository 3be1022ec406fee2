// The equipment summary reports (kinds 131 to 135) on the test database.
#include "reports/standard/summary/equipment_reports.h"

#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

// Runs the reports against a single net, object 1, to which a test adds its own substation and
// apparatus.
class EquipmentReports : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // The two transformer tables refer to the dictionaries, so they are emptied before them. The
    // numbering test can then insert its fixed keys.
    for (const char* t : {"Двухобмоточный_трансформатор", "Трехобмоточный_трансформатор", "Справочник_двухобм_тр",
                          "Справочник_трехобм_тр"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Object(1, potPowerNet, 0, "Сеть");
  }
};

// Every kind's statement runs on the server; a scope without apparatus
// gives the grand total alone.
TEST_F(EquipmentReports, AScopeWithoutApparatusGivesTheGrandTotalAlone) {
  // The expected texts differ in the final full stop, which each report takes from its own entry.
  for (const auto& [kind, total] : {std::pair{rkSummaryPowerTransformers, "Всего: 0 шт"}, {rkSummarySwitches, "Всего: 0 шт"}, {rkSummaryOtherCommutators, "Всего: 0 шт."},
                                    {rkSummaryInstrumentTransformers, "Всего: 0 шт."}, {rkSummaryOtherEquipment, "Всего: 0 шт."}}) {
    const QJsonObject s = RunSummary(kind, 1);
    // Row 4 is the first below the header, so finding the total there shows that no empty kind
    // left a caption behind.
    EXPECT_EQ(Text(s, "A4"), QString::fromUtf8(total)) << kind;
    EXPECT_TRUE(FAnswers.Questions().isEmpty()) << "a net as current object: no dialog";
  }
}

// Two kinds with one model each, in amounts of 2 and 1, are enough to tell the running number
// apart from the amounts.
TEST_F(EquipmentReports, NumberingRunsOnAcrossKinds) {
  Object(2, potSubStation, 1, "ПС-1");
  for (int id : {3, 4}) Object(id, potTransformer2W, 2, "Т");
  Object(5, potTransformer3W, 2, "Т3");
  // The model names come from the dictionaries; both use type code 1, which is separate for each
  // kind.
  Exec(QStringLiteral("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание) VALUES (1, 'ТМ-400')"));
  Exec(QStringLiteral("INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание) VALUES (1, 'ТДТН-16000')"));
  // Every transformer needs its rows in the general tables as well as in the table of its own
  // kind.
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (3), (4), (5)"));
  Exec(QStringLiteral("INSERT INTO Трансформатор (Код_трансформатора) VALUES (3), (4), (5)"));
  Exec(QStringLiteral("INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) "
                      "VALUES (3, 1), (4, 1)"));
  Exec(QStringLiteral("INSERT INTO Трехобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) "
                      "VALUES (5, 1)"));
  // The current object is the substation, so the title names it instead of the net.
  const QJsonObject s = RunSummary(rkSummaryPowerTransformers, 2);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по силовым трансформаторам на подстанции \"ПС-1\""));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("Двухобмоточные трансформаторы"));
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("ТМ-400"));
  // Objects 3 and 4 share type 1 and collapse into one row.
  EXPECT_EQ(Text(s, "C5"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "C6"), QStringLiteral("Итого: 2 шт."));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Трехобмоточные трансформаторы"));
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("2")) << "the running number goes on";
  EXPECT_EQ(Text(s, "C9"), QStringLiteral("Итого: 1 шт."));
  // The grand total adds the kind totals, 2 + 1.
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("Всего: 3 шт"));
}

}  // namespace
}  // namespace tavex
