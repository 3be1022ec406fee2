// The summary reports on wire grades, supports and cable grades (kinds 113
// to 115) on the test database.
#include "reports/standard/summary/grade_reports.h"

#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

class GradeReports : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // Segments, spans and supports are emptied before the dictionaries they refer to, so no row is
    // left pointing at a deleted entry.
    for (const char* t : {"Отрезок_ВЛЭП", "Отрезок_кабеля", "Пролет", "Опора", "Справочник_проводов",
                          "Справочник_видов_опор", "Справочник_кабелей"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
    Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание) VALUES (1, 'П10-1')"));
    Exec(QStringLiteral("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (1, 'ААБл-10')"));
    // A net (1) with line 2 (two air segments, three supports on two spans,
    // a cable segment) and line 5 (one long segment).
    Object(1, potPowerNet, 0, "Сеть");
    Object(2, potLine10, 1, "ВЛ-10 №1");
    Object(3, potAirLinePiece, 2, "Отрезок 1");
    Object(4, potAirLinePiece, 2, "Отрезок 2");
    Object(5, potLine10, 1, "ВЛ-10 №2");
    Object(6, potAirLinePiece, 5, "Отрезок 3");
    for (int id : {7, 8, 9}) Object(id, potSupport, 2, "Опора");
    for (int id : {10, 11}) Object(id, potAirSpan, 2, "Пролет");
    Object(12, potCableSegment, 2, "Кабель");
    Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES "
                        "(3, 1, 100), (4, 1, 50), (6, 1, 999)"));
    Exec(QStringLiteral("INSERT INTO Опора (Код_опоры, Код_вида_опоры) VALUES (7, 1), (8, 1), (9, 1)"));
    // The two spans have four ends, 7, 8, 8 and 9, on three supports. Counting span ends would
    // give 4 where the report must give 3.
    Exec(QStringLiteral("INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2) VALUES (10, 7, 8), (11, 8, 9)"));
    Exec(QStringLiteral("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (12, 1, 70)"));
  }
};

TEST_F(GradeReports, ALineTakesItsOwnSegmentsAndSupports) {
  QJsonObject s = RunSummary(rkSummaryWireModels, 2);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по маркам провода ВЛЭП \"ВЛ-10 №1\""));
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("АС-70"));
  // Segments 3 and 4 share wire grade 1, so they fall into one group: 100 + 50 = 150.
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("150"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Итого: 150 м"));
  s = RunSummary(rkSummarySupports, 2);
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("П10-1"));
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("3")) << "a support between two spans counts once";
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Итого: 3 шт"));
  s = RunSummary(rkSummaryCableModels, 2);
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("ААБл-10"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Итого: 70 м"));
}

TEST_F(GradeReports, ANetTakesAllItsLines) {
  const QJsonObject s = RunSummary(rkSummaryWireModels, 1);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по маркам провода ВЛЭП в сети \"Сеть\""));
  // Both lines use the same wire grade, so the net still has a single row: 100 + 50 + 999 = 1149.
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("1149"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Итого: 1149 м"));
}

TEST_F(GradeReports, AnEmptyScopeGivesTheTotalAlone) {
  Object(20, potPowerNet, 0, "Пустая сеть");
  for (const auto& [kind, total] : {std::pair{rkSummaryWireModels, "Итого: 0 м"}, {rkSummarySupports, "Итого: 0 шт"}, {rkSummaryCableModels, "Итого: 0 м"}}) {
    const QJsonObject s = RunSummary(kind, 20);
    // With no group rows the total moves up to row 4, where the first group would otherwise stand.
    EXPECT_EQ(Text(s, "A4"), QString::fromUtf8(total)) << kind;
  }
}

}  // namespace
}  // namespace tavex
